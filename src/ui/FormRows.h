#pragma once
// Builds the rows of a data screen: a caption, a red "*" for required fields,
// and the control, named as the screens name them.

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QString>
#include "core/Clock.h"
#include "ui/KeyFilter.h"

class FormRows {
public:
    explicit FormRows(QGridLayout* grid) : grid_(grid) {}
    // Adds "caption" (with a red star when required) and the control on a new row.
    template <class T>
    T* add(const QString& caption, T* control, const QString& objectName, bool required = false) {
        control->setObjectName(objectName);
        auto* label = new QLabel(
            required ? QStringLiteral("%1 <span style=\"color:#c62828\">*</span>").arg(caption.toHtmlEscaped())
                     : caption.toHtmlEscaped());
        label->setTextFormat(Qt::RichText);
        label->setBuddy(control);
        grid_->addWidget(label, row_, 0);
        grid_->addWidget(control, row_, 1);
        ++row_;
        return control;
    }
    // The same with a caption the screen made itself (one that changes, say).
    template <class T>
    T* add(QWidget* caption, T* control, const QString& objectName) {
        control->setObjectName(objectName);
        grid_->addWidget(caption, row_, 0);
        grid_->addWidget(control, row_, 1);
        ++row_;
        return control;
    }
    int row() const { return row_; }

private:
    QGridLayout* grid_;
    int row_ = 0;
};

// A push button with its caption and name.
// What the data screens' short verbs do, for the ones a user may misread ("Edit"
// stores; it does not open the record for editing).
inline QString buttonTip(const QString& caption) {
    if (caption == QLatin1String("Edit"))
        return QStringLiteral("Store the changes made to the record picked from the list");
    if (caption == QLatin1String("Save")) return QStringLiteral("Store what is typed as a new record");
    if (caption == QLatin1String("Add")) return QStringLiteral("Empty the form to type a new record");
    if (caption == QLatin1String("Delete")) return QStringLiteral("Delete the record picked from the list");
    if (caption == QLatin1String("Clear"))
        return QStringLiteral("Take the picture off the record (stored by Save or Edit)");
    return QString();
}

inline QPushButton* namedButton(const QString& caption, const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setToolTip(buttonTip(caption));
    return b;
}

// Dates as every screen shows them: "MMM dd, yyyy" in English, with a calendar.
inline void showAsDate(QDateEdit* box) {
    box->setDisplayFormat(QStringLiteral("MMM dd, yyyy"));
    box->setLocale(QLocale::c());
    box->setCalendarPopup(true);
}

// A date picker on today, shown as showAsDate does.
inline QDateEdit* datePicker(QWidget* parent, const QString& objectName = QString()) {
    auto* box = new QDateEdit(Clock::today(), parent);
    if (!objectName.isEmpty()) box->setObjectName(objectName);
    showAsDate(box);
    return box;
}

// A figure the screen computes: right-aligned, not typed into.
inline QLineEdit* figureBox(QWidget* parent, const QString& text = QStringLiteral("0")) {
    auto* box = new QLineEdit(text, parent);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// An amount, quantity or percentage the user types: right-aligned, keeping the
// number rule's characters. No length limit: a paste is never cut short, and a
// number past the largest amount is refused with a message when it is read.
inline QLineEdit* amountBox(QWidget* parent, const QString& text = QStringLiteral("0")) {
    auto* box = new QLineEdit(text, parent);
    box->setAlignment(Qt::AlignRight);
    installKeyFilter(box, KeyClass::Decimal);
    return box;
}
