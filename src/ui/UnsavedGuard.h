#pragma once
// Keeps typed work from being thrown away unseen. A data screen's guard reads the
// state of the record's controls (boxes, notes, drop-downs, ticks, dates, tick
// lists and editable lists) when the record is loaded, started or stored
// (markClean); before Add, Clear, picking another row or closing the screen,
// mayDiscard() asks whether to throw changes away when there are any.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

class UnsavedGuard : public QObject {
    Q_OBJECT
public:
    // parts: the widgets whose controls make up the record; ignored: controls (or
    // panels) under them that are not the record's (a search box, a clock).
    UnsavedGuard(QWidget* screen, QList<QWidget*> parts, QList<QWidget*> ignored = {});

    // Typed work held outside the controls (a picture chosen to store) counts too.
    void watch(std::function<QString()> state) { extra_ << std::move(state); }
    // The controls as they are now count as stored.
    void markClean();
    bool changed() const;
    // True when nothing typed would be lost, or the user chose to discard it (the
    // state then counts as clean); false when the user keeps working on it.
    bool mayDiscard();
    // The guard of a screen, or nullptr when it has none.
    static UnsavedGuard* of(QWidget* screen);

protected:
    // Closing the screen asks first; "No" keeps it open.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString snapshot() const;
    bool ignoredControl(const QWidget* control) const;

    QPointer<QWidget> screen_;
    QList<QPointer<QWidget>> parts_, ignored_;
    QList<std::function<QString()>> extra_;
    QString clean_;
};
