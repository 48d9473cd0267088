#pragma once
// Money in exact cents, and the amount and date texts the screens show and read.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // Rounds half away from zero to the cent.
    static Money fromDouble(double value);
    // Database value (REAL, INTEGER, text or Null = 0).
    static Money fromVariant(const QVariant& value);
    // Reads a typed or shown amount: "," removed, the leading number taken; empty
    // or non-numeric text is 0.
    static Money fromText(const QString& text);

    constexpr qint64 cents() const { return cents_; }
    double toDouble() const { return double(cents_) / 100.0; }
    // "###,###,##0.00": 1,234.50  -100.00  0.00
    QString toString() const;
    // This amount times a percentage or a quantity, each read as a decimal of at
    // most four places, rounded half away from zero to the cent: exact decimal
    // arithmetic, the same a server's NUMERIC does (net_fee, line_amount).
    Money percent(double percentage) const;
    Money times(double quantity) const;

    constexpr Money operator+(Money o) const { return Money(cents_ + o.cents_); }
    constexpr Money operator-(Money o) const { return Money(cents_ - o.cents_); }
    constexpr Money operator-() const { return Money(-cents_); }
    Money& operator+=(Money o) {
        cents_ += o.cents_;
        return *this;
    }
    Money& operator-=(Money o) {
        cents_ -= o.cents_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 cents) : cents_(cents) {}
    qint64 cents_ = 0;
};

// The leading number of a text, as typed boxes are read: "12abc" -> 12, "" -> 0.
double leadingNumber(const QString& text);

// A text as searches compare it: case folded, accents dropped (Unicode
// decomposition without its marks), and the letters that have no decomposition
// written plainly: ı→i, ø→o, ł→l, đ→d, ħ→h, æ→ae, œ→oe, ß→ss. "Ağaoğlu" and "aga",
// "Müller" and "muller", "Tromsø" and "tromso" meet.
QString foldForSearch(const QString& text);

// The one rule for typed amounts, quantities and percentages: ASCII digits with
// at most one decimal separator ("." or the locale's), "," only where the program
// itself groups thousands ("1,250.50"), no sign, exponent, hex or other scripts'
// digits, at most 2 decimals (4 for a quantity), and no more than the largest
// amount. Empty text is 0.
enum class NumberKind { Amount, Quantity, Percent };
inline constexpr Money kLargestAmount = Money::fromCents(999'999'999'999);  // 9,999,999,999.99
struct TypedNumber {
    QString plain;    // the number as "1250.5" ("" for empty text); empty when refused
    QString problem;  // why it is refused, to follow the box's caption; empty when read
    bool ok() const { return problem.isEmpty(); }
};
TypedNumber readTypedNumber(const QString& text, NumberKind kind);
// "Unit Price takes ..." naming the box, or nothing when the text keeps the rule.
std::optional<QString> numberRefusal(const QString& text, NumberKind kind, const QString& caption);
// The value of a typed box by that rule; 0 when the text breaks it.
Money typedMoney(const QString& text);
double typedNumber(const QString& text);
// quantity × price to the cent, or nothing when it passes the largest amount.
std::optional<Money> boundedProduct(double quantity, Money price);

// "###,###,##0.00" of any number (quantities with decimals are rounded to 2 places).
QString formatAmount(double value);
inline QString formatAmount(Money value) {
    return value.toString();
}

// "MMM dd, yyyy" with English month names whatever the machine's locale.
QString formatDate(const QDate& date);
// "MMM dd, yyyy hh:mm:ss AM", English whatever the locale.
QString formatMoment(const QDateTime& dateTime);
// A time slot's time read from its text ("9:15", "09:15 AM"); invalid when it is none.
QTime slotTime(const QString& text);
// "dd-MMM-yyyy", the form dates take in selection formulas.
QString formatDateDmy(const QDate& date);
// Reads "MMM dd, yyyy", "dd-MMM-yyyy", ISO "yyyy-MM-dd" (with or without time);
// an invalid QDate when the text is none of them.
QDate parseDate(const QString& text);

// Storage forms: ISO text.
QString toDbDate(const QDate& date);
QString toDbDateTime(const QDateTime& dateTime);
QDate dateFromDb(const QVariant& value);
QDateTime dateTimeFromDb(const QVariant& value);
// Today as stored: the date a record is created or changed.
QString dbToday();
// A bindable value: ISO text, or Null for an invalid date.
QVariant dbDate(const QDate& date);
