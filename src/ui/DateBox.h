#pragma once
// A date the user may leave empty (a date of birth nobody knows yet) and type
// whole in the program's forms: "Mar 04, 1990", "4 Mar 1990", "04-Mar-1990",
// "1990-03-04", month names in any letter case. Still a QDateEdit, with its
// calendar and its arrow keys; an empty box holds the lowest date (empty()).

#include <QDateEdit>

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The date shown, or an invalid QDate while the box is empty.
    QDate typedDate() const;
    // Shows date, or empties the box for an invalid one.
    void setTypedDate(const QDate& date);
    // The text is empty or one of the forms above.
    bool readable() const;
    // The date that stands for "empty".
    static QDate empty();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    QString textFromDateTime(const QDateTime& dateTime) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
