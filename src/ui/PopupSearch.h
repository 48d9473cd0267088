#pragma once
// A pop-up list of matches under one or more text boxes, searching as the user
// types: each typed text is handed to a store call, the rows drop below the box
// (showBelow), Escape in the box or leaving the boxes and the list hides it, and a
// picked row comes back with the box it served. Screens connect typed() (forget
// what the box held) and picked() (take the row).

#include "core/Db.h"
#include "ui/Grid.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QLineEdit;

class PopupSearch : public QObject {
    Q_OBJECT
public:
    // grid: the pop-up, a hidden child of the screen; rows: the matches of a text.
    PopupSearch(Grid* grid, GridLayout layout, std::function<QueryRows(const QString& text)> rows, int width);

    void attach(QLineEdit* box);
    void hide();
    Grid* grid() const { return grid_; }

signals:
    // The user typed into box, before the list is searched.
    void typed(QLineEdit* box);
    // A row of grid() was picked for box (its id in column 1; 0 for an empty row).
    void picked(QLineEdit* box, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(QLineEdit* box);

    Grid* grid_;
    GridLayout layout_;
    std::function<QueryRows(const QString&)> rows_;
    int width_;
    QList<QLineEdit*> boxes_;
    QPointer<QLineEdit> serving_;
};
