// Money in cents, amount texts and date texts.
#include "core/Format.h"
#include "core/InvoiceFigures.h"

#include <QtTest>

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void amountText_data();
    void amountText();
    void searchFold_data();
    void searchFold();
    void readAmount_data();
    void readAmount();
    void moneyArithmetic();
    void leadingNumber_data();
    void leadingNumber();
    void numberRule_data();
    void numberRule();
    void boundedProducts();
    void moments();
    void dates_data();
    void dates();
    void datesIgnoreLocale();
    void storageForms();
    void invoiceFigures_data();
    void invoiceFigures();
};

// Folding is expected to lowercase and drop accents. Letters with no Unicode decomposition are
// also mapped: ø, ł, đ and ħ to their base letter, æ and œ to two letters, ß to "ss". Both İ and
// dotless ı fold to a plain i.
void TestFormat::searchFold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("plain") << "Sean O'Brien"
                           << "sean o'brien";
    QTest::newRow("breve and cedilla") << "AĞAOĞLU Şükrü"
                                       << "agaoglu sukru";
    QTest::newRow("letters without a decomposition") << "Tromsø Łódź Đorđe Ħal Ærø Œuvre Straße Yıldız"
                                                     << "tromso lodz dorde hal aero oeuvre strasse yildiz";
    QTest::newRow("capital I with dot") << "İstanbul"
                                        << "istanbul";
    // The diaeresis is typed as a separate combining mark after "e", and it must be dropped just
    // like a precomposed ë.
    QTest::newRow("typed as letter and mark") << QStringLiteral("Zoe\u0308") << "zoe";
}

void TestFormat::searchFold() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldForSearch(text), folded);
}

// Amounts always show two decimals and a comma every three digits. A negative sign comes first
// even below one unit, so -5 cents shows as "-0.05".
void TestFormat::amountText_data() {
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0.00";
    QTest::newRow("thousands") << qint64(123450) << "1,234.50";
    QTest::newRow("millions") << qint64(123456789012) << "1,234,567,890.12";
    QTest::newRow("negative") << qint64(-10000) << "-100.00";
    QTest::newRow("negative cents") << qint64(-5) << "-0.05";
    QTest::newRow("exactly 1000") << qint64(100000) << "1,000.00";
}

void TestFormat::amountText() {
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QCOMPARE(Money::fromCents(cents).toString(), text);
    // The round trip requires fromText to read back its own grouped output, commas included.
    QCOMPARE(Money::fromText(text).cents(), cents);
}

// fromText is lenient. Text with no leading number reads as 0, and the reading stops at the first
// character that cannot continue the number, so "1.2.3" reads as 1.2, which is 120 cents. Half
// cents round away from zero: 0.125 gives 12.5 cents, which becomes 13, and -0.125 becomes -13.
void TestFormat::readAmount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("leading number") << "12abc" << qint64(1200);
    QTest::newRow("blanks") << "  40 " << qint64(4000);
    QTest::newRow("separators") << "1,617.25" << qint64(161725);
    QTest::newRow("half cent up") << "0.125" << qint64(13);
    QTest::newRow("half cent negative") << "-0.125" << qint64(-13);
    QTest::newRow("only fraction") << ".5" << qint64(50);
    QTest::newRow("two dots") << "1.2.3" << qint64(120);
}

void TestFormat::readAmount() {
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    QCOMPARE(Money::fromText(text).cents(), cents);
}

void TestFormat::moneyArithmetic() {
    // 0.1 + 0.2 stays exact.
    QCOMPARE((Money::fromDouble(0.1) + Money::fromDouble(0.2)).toString(), QStringLiteral("0.30"));
    // This expects 101 cents even though the double nearest to 1.005 lies just below it.
    QCOMPARE(Money::fromDouble(1.005).cents(), 101);
    // 10% of 333.33 is 33.333, which keeps 3333 cents.
    QCOMPARE(Money::fromText("333.33").percent(10).cents(), 3333);
    QCOMPARE(Money::fromText("0.05").percent(50).cents(), 3);  // 2.5 cents rounds away from zero
    QCOMPARE(Money::fromText("40").times(2.5).cents(), 10000);
    // An integer variant is read as whole units, not as cents, so 40 gives 4000. An empty variant
    // gives 0.
    QCOMPARE(Money::fromVariant(QVariant(40)).cents(), 4000);
    QCOMPARE(Money::fromVariant(QVariant(12.34)).cents(), 1234);
    QCOMPARE(Money::fromVariant(QVariant()).cents(), 0);
    QVERIFY(Money::fromText("2") > Money::fromText("1.99"));
}

// Only a number at the very start is read, and "%" or other trailing text is ignored. "x1" starts
// with a letter, so it reads as 0.
void TestFormat::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("decimal") << "12.5%" << 12.5;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("text") << "x1" << 0.0;
}

void TestFormat::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(::leadingNumber(text), value);
}

// readTypedNumber is the strict rule for typed boxes, unlike fromText. An accepted text is given
// back in plain form: grouping commas are removed, ".5" gains its 0, a trailing point is dropped
// and leading zeros are stripped. Refused forms include exponents, hex, non-ASCII digits, a sign,
// and groups that are not exactly three digits before the point. Amounts and percentages allow 2
// decimals and quantities allow 4.
void TestFormat::numberRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("plain");    // what the box reads as, when it is read
    QTest::addColumn<QString>("problem");  // the start of the refusal, when it is refused
    const int amount = int(NumberKind::Amount), quantity = int(NumberKind::Quantity),
              percent = int(NumberKind::Percent);
    // Blank text is accepted and reads as an empty plain form.
    QTest::newRow("empty is 0") << "  " << amount << ""
                                << "";
    QTest::newRow("plain") << "1250.5" << amount << "1250.5"
                           << "";
    QTest::newRow("as the program shows it") << "1,250.50" << amount << "1250.50"
                                             << "";
    QTest::newRow("millions grouped") << "9,999,999,999.99" << amount << "9999999999.99"
                                      << "";
    QTest::newRow("leading point") << ".5" << amount << "0.5"
                                   << "";
    QTest::newRow("trailing point") << "12." << amount << "12"
                                    << "";
    QTest::newRow("leading zeros") << "007" << quantity << "7"
                                   << "";
    QTest::newRow("quantity decimals") << "1.2345" << quantity << "1.2345"
                                       << "";
    QTest::newRow("exponent") << "1e309" << amount << ""
                              << "takes a number";
    QTest::newRow("hex") << "0x10" << amount << ""
                         << "takes a number";
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12") << amount << ""
                                       << "takes a number";
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << amount << ""
                                         << "takes a number";
    QTest::newRow("sign") << "-5" << amount << ""
                          << "takes a number";
    QTest::newRow("two points") << "1.2.3" << amount << ""
                                << "takes a number";
    QTest::newRow("misplaced group") << "12,50.00" << amount << ""
                                     << "takes a number";
    QTest::newRow("group after point") << "1.250,50" << amount << ""
                                       << "takes a number";
    QTest::newRow("lone point") << "." << amount << ""
                                << "takes a number";
    QTest::newRow("three decimals of money") << "1.005" << amount << ""
                                             << "takes at most 2 decimals";
    QTest::newRow("three decimals of a percentage") << "12.345" << percent << ""
                                                    << "takes at most 2 decimals";
    QTest::newRow("five decimals of a quantity") << "1.00001" << quantity << ""
                                                 << "takes at most 4 decimals";
    QTest::newRow("one cent too many") << "10000000000" << amount << ""
                                       << "can be at most 9,999,999,999.99";
    // This quantity has three decimals, which is within its limit of 4. It exceeds the largest
    // value by half a cent, so the refusal is about size, and the same ceiling applies to
    // quantities.
    QTest::newRow("largest plus a cent") << "9999999999.995" << quantity << ""
                                         << "can be at most";
    // Seventeen digits are refused on size, not as a malformed number.
    QTest::newRow("seventeen digits") << "12345678901234567" << amount << ""
                                      << "can be at most";
    // Leading zeros do not count toward the size limit, so thirteen characters are accepted as 1.
    QTest::newRow("zeros do not count") << "0000000000001" << amount << "1"
                                        << "";
}

// Three entry points must agree on each row. readTypedNumber gives the plain text and the problem.
// numberRefusal puts the field name and a space before that problem. typedMoney gives a zero Money
// for any refused text. For example, "1.2.3" is 120 cents to fromText but zero to typedMoney.
void TestFormat::numberRule() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, plain);
    QFETCH(QString, problem);
    const TypedNumber n = readTypedNumber(text, NumberKind(kind));
    QCOMPARE(n.plain, plain);
    QVERIFY2(problem.isEmpty() ? n.problem.isEmpty() : n.problem.startsWith(problem), qPrintable(n.problem));
    QCOMPARE(n.ok(), problem.isEmpty());
    const std::optional<QString> refused = numberRefusal(text, NumberKind(kind), QStringLiteral("Unit Price"));
    QCOMPARE(refused.has_value(), !problem.isEmpty());
    if (refused) QVERIFY(refused->startsWith(QStringLiteral("Unit Price ") + problem));
    // A refused text is read as nothing, never as a part of it.
    if (!n.ok()) QCOMPARE(typedMoney(text), Money());
}

// Times use a 12-hour clock with zero-padded fields and seconds, and midnight shows as 12 AM.
void TestFormat::moments() {
    QCOMPARE(formatMoment(QDateTime(QDate(2026, 12, 1), QTime(9, 30))), QStringLiteral("Dec 01, 2026 09:30:00 AM"));
    QCOMPARE(formatMoment(QDateTime(QDate(2026, 12, 1), QTime(14, 5, 9))), QStringLiteral("Dec 01, 2026 02:05:09 PM"));
    QCOMPARE(formatMoment(QDateTime(QDate(2026, 12, 1), QTime(0, 0))), QStringLiteral("Dec 01, 2026 12:00:00 AM"));
}

void TestFormat::boundedProducts() {
    QCOMPARE(boundedProduct(2, Money::fromCents(125050)), std::optional<Money>(Money::fromCents(250100)));
    QCOMPARE(boundedProduct(1, kLargestAmount), std::optional<Money>(kLargestAmount));
    // One ten-thousandth over 1 × the largest amount is already past the ceiling, so it is
    // refused.
    QVERIFY(!boundedProduct(1.0001, kLargestAmount));
    // Would wrap a 64-bit count of cents to a negative invoice.
    QVERIFY(!boundedProduct(9999999999.99, kLargestAmount));
    QVERIFY(!boundedProduct(std::numeric_limits<double>::infinity(), Money::fromCents(1)));
}

// Several written forms of the same day are accepted, and the month name is case-insensitive.
// Anything unparsed, including a day that does not exist such as Feb 30, gives an invalid QDate
// rather than rolling over into March.
void TestFormat::dates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("shown form") << "Dec 05, 2026" << QDate(2026, 12, 5);
    QTest::newRow("formula form") << "05-Dec-2026" << QDate(2026, 12, 5);
    QTest::newRow("iso") << "2026-12-05" << QDate(2026, 12, 5);
    QTest::newRow("iso date-time") << "2026-12-05 14:30:00" << QDate(2026, 12, 5);
    QTest::newRow("upper-case month") << "05-DEC-2026" << QDate(2026, 12, 5);
    QTest::newRow("not a date") << "yesterday" << QDate();
    QTest::newRow("impossible day") << "Feb 30, 2026" << QDate();
}

void TestFormat::dates() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(parseDate(text), date);
}

// With a German default locale, the month names must stay the English abbreviations in both output
// and parsing. The default is restored before the last check.
void TestFormat::datesIgnoreLocale() {
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(formatDate(QDate(2026, 3, 1)), QStringLiteral("Mar 01, 2026"));
    QCOMPARE(formatDateDmy(QDate(2026, 10, 9)), QStringLiteral("09-Oct-2026"));
    QCOMPARE(parseDate("Oct 09, 2026"), QDate(2026, 10, 9));
    QLocale::setDefault(old);
    // An invalid date formats as an empty string.
    QCOMPARE(formatDate(QDate()), QString());
}

// Stored dates use yyyy-MM-dd, and date-times add a space and HH:mm:ss. dateFromDb keeps only the
// date part. An invalid date is stored as a null value rather than as text.
void TestFormat::storageForms() {
    QCOMPARE(toDbDate(QDate(2026, 1, 2)), QStringLiteral("2026-01-02"));
    QCOMPARE(toDbDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("2026-01-02 03:04:05"));
    QCOMPARE(dateFromDb(QVariant("2026-01-02 03:04:05")), QDate(2026, 1, 2));
    QCOMPARE(dateTimeFromDb(QVariant("2026-01-02 03:04:05")).time(), QTime(3, 4, 5));
    QVERIFY(dbDate(QDate()).isNull());
}

// Net is fees less the discount percentage, and balance is net less paid. A negative balance means
// overpaid and shows "Advance Paid". A fully discounted invoice with nothing paid counts as
// "Paid", not "Unpaid".
void TestFormat::invoiceFigures_data() {
    QTest::addColumn<QString>("fees");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("status");
    QTest::newRow("paid in full") << "1000" << 10.0 << "900"
                                  << "900.00"
                                  << "0.00"
                                  << "Paid";
    QTest::newRow("paid too much") << "1000" << 10.0 << "1000"
                                   << "900.00"
                                   << "-100.00"
                                   << "Advance Paid";
    QTest::newRow("nothing paid") << "1000" << 10.0 << "0"
                                  << "900.00"
                                  << "900.00"
                                  << "Unpaid";
    QTest::newRow("part paid") << "1000" << 10.0 << "300"
                               << "900.00"
                               << "600.00"
                               << "Partially Paid";
    QTest::newRow("all discounted") << "1000" << 100.0 << "0"
                                    << "0.00"
                                    << "0.00"
                                    << "Paid";
    // Exact cents: 0.10 and 0.20 pay 0.30, and a discount rounds once, to the cent.
    QTest::newRow("cents add up") << "0.30" << 0.0 << "0.30"
                                  << "0.30"
                                  << "0.00"
                                  << "Paid";
    // 10% of 0.15 is 1.5 cents, which rounds up to 2, so the net is 0.13.
    QTest::newRow("discount rounded to the cent") << "0.15" << 10.0 << "0.13"
                                                  << "0.13"
                                                  << "0.00"
                                                  << "Paid";
    // 33.333% of 100 is 33.333, which keeps 33.33 as the discount, so the net is 66.67.
    QTest::newRow("a third off") << "100" << 33.333 << "66.67"
                                 << "66.67"
                                 << "0.00"
                                 << "Paid";
}

void TestFormat::invoiceFigures() {
    QFETCH(QString, fees);
    QFETCH(double, discount);
    QFETCH(QString, paid);
    QFETCH(QString, net);
    QFETCH(QString, balance);
    QFETCH(QString, status);
    Money paidMoney = Money::fromText(paid);
    // For this row, paid is built from two doubles instead of text, so the figures must treat 0.10
    // + 0.20 as exactly 0.30 and leave a balance of 0.00.
    if (QTest::currentDataTag() == QByteArray("cents add up"))
        paidMoney = Money::fromDouble(0.10) + Money::fromDouble(0.20);
    const InvoiceFigures f = ::invoiceFigures(Money::fromText(fees), discount, paidMoney);
    QCOMPARE(f.net.toString(), net);
    QCOMPARE(f.balance.toString(), balance);
    QCOMPARE(paymentStatusText(f.status), status);
    // The discount and the net must add back to the fees with no cent lost. For example, 0.15
    // splits into a 0.02 discount and a 0.13 net.
    QCOMPARE(f.discount + f.net, f.fees);
}

QTEST_MAIN(TestFormat)
#include "test_format.moc"
