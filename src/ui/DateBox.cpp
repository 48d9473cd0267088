#include "ui/DateBox.h"

#include "core/Format.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

QDate readDate(const QString& raw) {
    const QString text = raw.simplified();
    if (text.isEmpty()) return {};
    const QDate date = parseDate(text);
    if (date.isValid()) return date;
    // Without the comma, or the day first; month names in any letter case.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString fixed = text;
    for (int m = 1; m <= 12; ++m) {
        const QString name = english.monthName(m, QLocale::ShortFormat);
        fixed.replace(name, name, Qt::CaseInsensitive);
    }
    for (const char* form : {"MMM d yyyy", "d MMM yyyy", "d MMM, yyyy"}) {
        const QDate d = english.toDate(fixed, QLatin1String(form));
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("MMM dd, yyyy"));
    setLocale(QLocale::c());
    setCalendarPopup(true);
    setMinimumDate(empty());
    setDate(empty());
    // The box reads the first key typed into an empty box only once it has been
    // edited before; one edit now makes the first real key count.
    lineEdit()->insert(QStringLiteral("0"));
    lineEdit()->clear();
}

QDate DateBox::empty() {
    return QDate(1800, 1, 1);
}

QDate DateBox::typedDate() const {
    return date() == empty() ? QDate() : date();
}

void DateBox::setTypedDate(const QDate& date) {
    setDate(date.isValid() && date > empty() ? date : empty());
}

bool DateBox::readable() const {
    const QString text = lineEdit()->text();
    return text.trimmed().isEmpty() || readDate(text).isValid();
}

QValidator::State DateBox::validate(QString& input, int&) const {
    if (input.trimmed().isEmpty()) return QValidator::Acceptable;
    const QDate d = readDate(input);
    return d.isValid() && d > empty() && d <= maximumDate() ? QValidator::Acceptable : QValidator::Intermediate;
}

void DateBox::fixup(QString&) const {
    // A text that is not yet a date stays as typed; leaving the box says why.
}

QDateTime DateBox::dateTimeFromText(const QString& text) const {
    const QDate d = readDate(text);
    return QDateTime(d.isValid() ? d : empty(), QTime(0, 0), timeSpec());
}

QString DateBox::textFromDateTime(const QDateTime& dateTime) const {
    return dateTime.date() == empty() ? QString() : formatDate(dateTime.date());
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    // Typed characters and deletions work on the text whole; the sections of a
    // date edit would take only digits where they stand.
    const bool typed =
        !event->text().isEmpty() && event->text().at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier);
    if (typed) {
        lineEdit()->insert(event->text());
    } else if (event->key() == Qt::Key_Backspace) {
        lineEdit()->backspace();
    } else if (event->key() == Qt::Key_Delete) {
        lineEdit()->del();
    } else if (typedDate().isValid() || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down &&
                                         event->key() != Qt::Key_PageUp && event->key() != Qt::Key_PageDown)) {
        // An empty box has no date to step from.
        QDateEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DateBox::focusInEvent(QFocusEvent* event) {
    // An empty text, or one typed in another form, has no section to select.
    if (lineEdit()->text().isEmpty() || lineEdit()->text() != textFromDateTime(dateTime()))
        QAbstractSpinBox::focusInEvent(event);
    else
        QDateEdit::focusInEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    // A text that is no date stays as typed (a date edit would put the last
    // date back); Save names the box.
    if (!readable()) {
        QWidget::focusOutEvent(event);
        return;
    }
    QDateEdit::focusOutEvent(event);
}
