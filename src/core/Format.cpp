/*
 * Converts between exact cent amounts and the texts, doubles and database values the screens use,
 * and formats and reads dates in a fixed English locale. Every text-to-number path goes through
 * scanLeadingNumber, which splits the sign, integer digits and fraction digits; fromText rounds
 * that split to the cent, and tenThousandths rounds it to four places for percent and times. Those
 * two multiply in 128 bits and divide with roundedQuotient, so no double arithmetic touches a
 * result. readTypedNumber is the strict check for typed boxes, and numberRefusal, typedMoney and
 * typedNumber build on it.
 */
#include "core/Format.h"
#include "core/Clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// The sign, integer digits and fraction digits of the leading number of a text.
struct LeadingNumber {
    bool negative = false;
    QString whole;
    QString fraction;
};

// Commas are removed anywhere before scanning, so "1,2,3" reads as 123. The scan skips leading
// blanks, takes one sign, digits, and then digits after one "." and stops at the first other
// character: "-12.5kg" gives negative, "12", "5". A sign with no digits leaves both parts empty.
LeadingNumber scanLeadingNumber(const QString& raw) {
    QString text = raw;
    text.remove(QLatin1Char(','));
    LeadingNumber n;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        n.negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) n.whole += text.at(i++);
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            n.fraction += text.at(i++);
    }
    return n;
}

// A function-local static is built once on first use, and C++ makes that first construction
// thread-safe. Month names therefore match the date forms whatever the machine's locale is.
const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

}  // namespace

// A non-finite value gives 0. Nine decimals keep far more places than the rounding digit, for
// example 1.005 becomes "1.005000000" and then 101 cents.
Money Money::fromDouble(double value) {
    if (!std::isfinite(value)) return Money();
    // Through a decimal text, so that 1.005 is the 1.005 the user typed, not 1.00499...
    return fromText(QString::number(value, 'f', 9));
}

Money Money::fromVariant(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return Money();
    // Integer types are whole currency units, not cents, so 12 becomes 1200 cents. Any other type
    // goes through its text, for example "1,234.50".
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: return Money(value.toLongLong() * 100);
        case QMetaType::Double:
        case QMetaType::Float: return fromDouble(value.toDouble());
        default: return fromText(value.toString());
    }
}

// Only the third fraction digit decides rounding. "-1,234.567" gives 123400 + 56 = 123456, the 7
// adds one to make 123457, and the sign makes it -123457. "0.0049" gives 0, because its third
// digit is 4.
Money Money::fromText(const QString& text) {
    const LeadingNumber n = scanLeadingNumber(text);
    if (n.whole.isEmpty() && n.fraction.isEmpty()) return Money();
    // At most 16 integer digits are taken, which keeps the product times 100 inside qint64.
    qint64 cents = n.whole.left(16).toLongLong() * 100;
    const QString frac = (n.fraction + QStringLiteral("000")).left(3);
    cents += frac.left(2).toLongLong();
    // Rounding is done on the magnitude before the sign is applied, which makes it half away from
    // zero.
    if (frac.at(2) >= QLatin1Char('5')) cents += 1;  // half away from zero
    return Money(n.negative ? -cents : cents);
}

QString Money::toString() const {
    const qint64 absolute = cents_ < 0 ? -cents_ : cents_;
    QString whole = QString::number(absolute / 100);
    // Inserting from the right leaves the positions still to the left unchanged. "1234567" gets a
    // comma at 4 and then at 1, giving "1,234,567".
    for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3) whole.insert(pos, QLatin1Char(','));
    // The cents are padded to two digits, so -5 cents shows as "-0.05".
    return QStringLiteral("%1%2.%3")
        .arg(cents_ < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(absolute % 100, 2, 10, QLatin1Char('0'));
}

namespace {

// A factor as the decimal the user typed, in ten-thousandths (12.5 -> 125000),
// rounded half away from zero: the same reading a server's NUMERIC makes of it.
qint64 tenThousandths(double factor) {
    if (!std::isfinite(factor)) return 0;
    // The factor takes the same nine-decimal text route as fromDouble. 12.5 gives 120000 plus
    // "5000" = 125000. 0.00005 gives 0 plus a rounding 1 from its fifth digit.
    const LeadingNumber n = scanLeadingNumber(QString::number(factor, 'f', 9));
    // Fourteen integer digits times 10000 still fit in qint64.
    qint64 scaled = n.whole.left(14).toLongLong() * 10000;
    const QString frac = (n.fraction + QStringLiteral("00000")).left(5);
    scaled += frac.left(4).toLongLong();
    if (frac.at(4) >= QLatin1Char('5')) scaled += 1;
    return n.negative ? -scaled : scaled;
}

// value / divisor, rounded half away from zero.
qint64 roundedQuotient(__int128 value, qint64 divisor) {
    // Half the divisor is added to the magnitude before the truncating division. 150/100 gives 2
    // and -150/100 gives -2. The callers pass positive constant divisors.
    const __int128 magnitude = value < 0 ? -value : value;
    const qint64 q = static_cast<qint64>((magnitude + divisor / 2) / divisor);
    return value < 0 ? -q : q;
}

}  // namespace

Money Money::percent(double percentage) const {
    // The divisor is 100 × 10000, one factor for the percent and one for the four-place scale.
    // 100.00 at 12.5% is 10000 × 125000 / 1000000 = 1250 cents. The 128-bit product avoids
    // overflow before the division.
    return Money(roundedQuotient(static_cast<__int128>(cents_) * tenThousandths(percentage), 1000000));
}

Money Money::times(double quantity) const {
    // 19.99 × 1.5 is 1999 × 15000 / 10000 = 2998.5, which rounds to 2999 cents (29.99).
    return Money(roundedQuotient(static_cast<__int128>(cents_) * tenThousandths(quantity), 10000));
}

double leadingNumber(const QString& text) {
    const LeadingNumber n = scanLeadingNumber(text);
    if (n.whole.isEmpty() && n.fraction.isEmpty()) return 0.0;
    const double value = QString(n.whole + QLatin1Char('.') + n.fraction + QLatin1Char('0')).toDouble();
    return n.negative ? -value : value;
}

QString formatAmount(double value) {
    return Money::fromDouble(value).toString();
}

QString formatDate(const QDate& date) {
    return date.isValid() ? english().toString(date, QStringLiteral("MMM dd, yyyy")) : QString();
}

QString formatMoment(const QDateTime& dateTime) {
    return dateTime.isValid() ? english().toString(dateTime, QStringLiteral("MMM dd, yyyy hh:mm:ss AP")) : QString();
}

QString formatDateDmy(const QDate& date) {
    return date.isValid() ? english().toString(date, QStringLiteral("dd-MMM-yyyy")) : QString();
}

QDate parseDate(const QString& raw) {
    const QString text = raw.trimmed();
    static const QStringList forms = {QStringLiteral("MMM dd, yyyy"), QStringLiteral("MMM d, yyyy"),
                                      QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy"),
                                      QStringLiteral("yyyy-MM-dd")};
    // QLocale::toDate must match the whole text, and the forms are tried in order, the first valid
    // one winning.
    for (const QString& form : forms) {
        const QDate date = english().toDate(text, form);
        if (date.isValid()) return date;
    }
    // Month names in any letter case ("DEC 05, 2026", "05-dec-2026").
    if (text.size() >= 3) {
        for (int month = 1; month <= 12; ++month) {
            const QString name = english().monthName(month, QLocale::ShortFormat);
            const qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                QString fixed = text;
                fixed.replace(at, name.size(), name);
                if (fixed != text) return parseDate(fixed);
            }
        }
    }
    // The last two forms read only a prefix, so trailing text passes. "2026-12-05 14:30:00.123" is
    // read through its first 19 characters, and "2026-12-05T09:00" through its first 10.
    const QDateTime dateTime = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dateTime.isValid()) return dateTime.date();
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QString toDbDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString toDbDateTime(const QDateTime& dateTime) {
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Typed date and datetime values are used directly. Any other value is read from its first ten
// characters as ISO, so "2026-12-05 14:30:00" gives 5 Dec 2026.
QDate dateFromDb(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::QDate) return value.toDate();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime dateTimeFromDb(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    const QString text = value.toString();
    QDateTime dateTime = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text without a time, such as "2026-12-05", becomes midnight of that date. Unreadable text
    // stays invalid.
    if (!dateTime.isValid()) dateTime = QDateTime(dateFromDb(value), QTime(0, 0));
    return dateTime;
}

QVariant dbDate(const QDate& date) {
    // The null variant carries the string type, so the bound Null has a type just as a real date
    // text does.
    return date.isValid() ? QVariant(toDbDate(date)) : QVariant(QMetaType(QMetaType::QString));
}

QString dbToday() {
    return toDbDate(Clock::today());
}

QString foldForSearch(const QString& text) {
    // Plain ASCII (most names, every number) takes the short way.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    // For ASCII, case folding is plain lowercasing and there is nothing to decompose.
    if (ascii) return text.toLower();
    // Compatibility decomposition splits accented letters into base letter and mark, so "Müller"
    // becomes "Mu", a combining diaeresis, then "ller". Dropping the mark and folding gives
    // "muller".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.isMark()) continue;
        const QString folded = QString(c).toCaseFolded();
        for (QChar f : folded) {
            switch (f.unicode()) {
                case 0x0131: out += QLatin1Char('i'); break;      // ı
                case 0x00F8: out += QLatin1Char('o'); break;      // ø
                case 0x0142: out += QLatin1Char('l'); break;      // ł
                case 0x0111: out += QLatin1Char('d'); break;      // đ
                case 0x0127: out += QLatin1Char('h'); break;      // ħ
                case 0x00E6: out += QStringLiteral("ae"); break;  // æ
                case 0x0153: out += QStringLiteral("oe"); break;  // œ
                case 0x00DF: out += QStringLiteral("ss"); break;  // ß
                default: out += f;
            }
        }
    }
    return out;
}

namespace {

// Empty text counts as digits; readTypedNumber refuses the case where both parts are empty on its
// own.
bool asciiDigits(QStringView text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// This gives the sample shown in the refusal message. The trailing return covers values outside
// the enum.
QString example(NumberKind kind) {
    switch (kind) {
        case NumberKind::Amount: return QStringLiteral("1,250.50");
        case NumberKind::Quantity: return QStringLiteral("2 or 1.5");
        case NumberKind::Percent: return QStringLiteral("12.5");
    }
    return QString();
}

}  // namespace

// Empty text is accepted with an empty plain and no problem. Otherwise the text must have at most
// one decimal point, commas only in proper thousands groups, ASCII digits only, a limited number
// of decimals and a size within kLargestAmount. The result is normalised to a plain text without
// commas or leading zeros.
TypedNumber readTypedNumber(const QString& text, NumberKind kind) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const auto notANumber = [&] {
        return TypedNumber{QString(),
                           QStringLiteral("takes a number such as %1; \"%2\" is not one.").arg(example(kind), t)};
    };
    // "." is always a decimal point; the locale's own (a comma in much of Europe)
    // when the text has no "." and one comma.
    QChar point = QLatin1Char('.');
    // In a comma-decimal locale, "1,5" reads as 1.5, while "1,250" becomes 1.250, which is too
    // many decimals for an amount but a valid quantity. In an English locale, "1,5" fails the
    // grouping pattern.
    if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1 &&
        QLocale().decimalPoint() == QStringLiteral(","))
        point = QLatin1Char(',');
    const qsizetype at = t.indexOf(point);
    // A second decimal point, as in "1.2.3", is refused.
    if (at >= 0 && t.indexOf(point, at + 1) >= 0) return notANumber();
    QString whole = at >= 0 ? t.left(at) : t;
    const QString fraction = at >= 0 ? t.mid(at + 1) : QString();
    if (whole.contains(QLatin1Char(','))) {
        // Thousands grouped the way the program shows them, nothing else.
        static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(,[0-9]{3})+$"));
        // "1,250" passes the pattern. "12,50" and "1,2500" do not.
        if (!grouped.match(whole).hasMatch()) return notANumber();
        whole.remove(QLatin1Char(','));
    }
    // A sign, as in "-5", fails the digit test, so negatives are refused. A lone "." is refused as
    // empty.
    if (!asciiDigits(whole) || !asciiDigits(fraction) || (whole.isEmpty() && fraction.isEmpty())) return notANumber();
    const int decimals = kind == NumberKind::Quantity ? 4 : 2;
    if (fraction.size() > decimals)
        return {QString(), QStringLiteral("takes at most %1 decimals; \"%2\" has more.").arg(decimals).arg(t)};
    qsizetype lead = 0;
    while (lead < whole.size() - 1 && whole.at(lead) == QLatin1Char('0')) ++lead;
    whole = whole.mid(lead);
    // The fraction is padded to four places so that amounts and quantities are compared on one
    // scale. "9999999999.99" gives 99999999990000 + 9900 = 99999999999900, which equals the limit
    // and is accepted. A fraction of ".991" exceeds it.
    const QString cents = (fraction + QStringLiteral("0000")).left(4);
    const bool tooLarge =
        whole.size() > 10 ||
        (whole.size() == 10 && (whole.toLongLong() * 10000 + cents.toLongLong()) > kLargestAmount.cents() * 100);
    if (tooLarge)
        return {QString(), QStringLiteral("can be at most %1; \"%2\" is larger.").arg(kLargestAmount.toString(), t)};
    // ".5" becomes "0.5" and "1,250.50" becomes "1250.50". The fraction digits are kept as typed.
    return {(whole.isEmpty() ? QStringLiteral("0") : whole) +
                (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction),
            QString()};
}

std::optional<QString> numberRefusal(const QString& text, NumberKind kind, const QString& caption) {
    const TypedNumber n = readTypedNumber(text, kind);
    // Empty text also gives nothing, since it is accepted.
    if (n.ok()) return std::nullopt;
    return caption + QLatin1Char(' ') + n.problem;
}

Money typedMoney(const QString& text) {
    const TypedNumber n = readTypedNumber(text, NumberKind::Amount);
    // The rule allows at most two decimals here, so fromText never rounds. Empty text gives "",
    // which fromText reads as 0.
    return n.ok() ? Money::fromText(n.plain) : Money();
}

double typedNumber(const QString& text) {
    // The quantity rule applies, allowing four decimals. An empty plain converts to 0.0.
    const TypedNumber n = readTypedNumber(text, NumberKind::Quantity);
    return n.ok() ? n.plain.toDouble() : 0.0;
}

std::optional<Money> boundedProduct(double quantity, Money price) {
    // Far beyond the largest amount either way is refused before the exact product
    // could pass what cents hold.
    if (!std::isfinite(quantity) || std::abs(quantity) * std::abs(price.toDouble()) > 2 * kLargestAmount.toDouble())
        return std::nullopt;
    // times reads the quantity to four places, so the bound is checked on the rounded product.
    const Money product = price.times(quantity);
    if (product > kLargestAmount || product < -kLargestAmount) return std::nullopt;
    return product;
}

QTime slotTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* form : {"H:mm", "h:mm AP", "hh:mm AP", "h:mm ap", "HH:mm"}) {
        // The C locale keeps the AM/PM markers in English. The first form that gives a valid time
        // wins, and an invalid QTime means no form matched.
        const QTime time = QLocale::c().toTime(t, QLatin1String(form));
        if (time.isValid()) return time;
    }
    return {};
}
