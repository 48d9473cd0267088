// The shared routines screens use to fill and read controls, number documents,
// filter keys, check texts and copy files.
#include "core/Db.h"
#include "core/Routines.h"
#include "support/TestClinic.h"
#include "ui/Fill.h"
#include "ui/KeyFilter.h"
#include "ui/NamedRecordForm.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

// Each private slot runs as one QtTest test; a slot with a matching _data slot runs once per row
// that slot adds, and it reads the row's columns by name with QFETCH.
class TestForms : public QObject {
    Q_OBJECT
private slots:
    void namedRecordState_data();
    void namedRecordState();
    void nextIdShowsErrorAndGivesZero();
    void nextFileNumber_data();
    void nextFileNumber();
    void nextFileNumberReportsError();
    void fillCodeNameCombo_data();
    void fillCodeNameCombo();
    void selectComboItemRaisesHandler();
    void fillListAndSelectCode();
    void fillGridEmptyShowsLayoutHeaders();
    void fillGridWithRows();
    void fillGridShowsErrors();
    void filterKey_data();
    void filterKey();
    void keyFilterOnBox();
    void validateText_data();
    void validateText();
    void containsPatternIsLiteral();
    void properCaseName_data();
    void properCaseName();
    void selectAllText();
    void copyFileBytes_data();
    void copyFileBytes();
    void deleteFileIfExists();
};

// NextId on a table that does not exist must give 0 and record exactly one message. That message
// must name the table, carry the fixed application title and use the information icon.
void TestForms::nextIdShowsErrorAndGivesZero() {
    // NextId takes no connection, so it works against the database and message record that the
    // live TestClinic provides; the clinic must exist before the call.
    TestClinic clinic;
    QCOMPARE(NextId("no_such_table", "id"), 0);
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY(clinic.messages().lastText().contains("no_such_table"));
    QCOMPARE(clinic.messages().last().title, QStringLiteral("Harborlind Software"));
    QCOMPARE(clinic.messages().last().icon, MessageIcon::Information);
}

// Mode 1 numbers without a prefix and mode 2 puts the prefix before the number. The number part is
// padded with zeros to five digits but never cut, so 123455 gives 123456. Any other mode gives an
// empty text.
void TestForms::nextFileNumber_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected");
    // An empty table starts numbering at 1, padded to 00001.
    QTest::newRow("mode 1 empty") << QStringList{} << 1 << ""
                                  << "00001";
    QTest::newRow("mode 1 next") << QStringList{"00001", "00041"} << 1 << ""
                                 << "00042";
    QTest::newRow("mode 1 six digits stay") << QStringList{"123455"} << 1 << ""
                                            << "123456";
    QTest::newRow("mode 2 empty") << QStringList{} << 2 << "P"
                                  << "P00001";
    QTest::newRow("mode 2 after P00009") << QStringList{"P00008", "P00009"} << 2 << "P"
                                         << "P00010";
    QTest::newRow("mode 2 two-letter prefix") << QStringList{"AB00012"} << 2 << "AB"
                                              << "AB00013";
    // A text maximum would take "99999" over "100000" and stall there for ever.
    QTest::newRow("numeric maximum") << QStringList{"10", "9"} << 1 << ""
                                     << "00011";
    // At the five-digit edge the next number just grows: 99999 + 1 gives 100000, which needs no
    // padding.
    QTest::newRow("99999 then 100000") << QStringList{"99998", "99999"} << 1 << ""
                                       << "100000";
    // 100000 must then count as the maximum over 99999. A numeric comparison gives that, while a
    // text comparison would pick 99999 again.
    QTest::newRow("after 100000") << QStringList{"99999", "100000"} << 1 << ""
                                  << "100001";
    // The prefix is set aside before the numbers are compared, so P100000 beats both P99999 and
    // P00007, and the result is P100001.
    QTest::newRow("mode 2 six digits") << QStringList{"P99999", "P100000", "P00007"} << 2 << "P"
                                       << "P100001";
    // Only the numbers of the current prefix count; words and other prefixes do not.
    QTest::newRow("mode 2 other prefixes") << QStringList{"Q99999", "P00003", "X-12", "P12A", "00400"} << 2 << "P"
                                           << "P00004";
    // In mode 1 only texts that read wholly as a number count. ABC and P00090 are skipped, so 41
    // is the maximum and 00042 follows.
    QTest::newRow("mode 1 ignores words") << QStringList{"00041", "ABC", "P00090"} << 1 << ""
                                          << "00042";
    // Blanks around the digits are tolerated: "00041 " still reads as 41.
    QTest::newRow("blanks around a number") << QStringList{"00041 "} << 1 << ""
                                            << "00042";
    // Too long for a whole number: skipped, never a conversion error.
    QTest::newRow("overlong digits") << QStringList{"00041", "12345678901234567890", "-5", "4.5"} << 1 << ""
                                     << "00042";
    // Numbers typed by hand: a shorter text may hold the larger number.
    QTest::newRow("shorter but larger") << QStringList{"00042", "999", "0007"} << 1 << ""
                                        << "01000";
    // Leading zeros and blanks do not change the value: 0042, " 77" and "41 " read as 42, 77 and
    // 41. So 78 follows, padded to 00078.
    QTest::newRow("blanks and zeros") << QStringList{"0042", " 77", "41 "} << 1 << ""
                                      << "00078";
    // Words as long as the numbers must not win a text comparison. ZZZZZ, AAAAA and Z0009 are all
    // skipped, so only 7 is left and 00008 follows.
    QTest::newRow("words as long as the numbers") << QStringList{"ZZZZZ", "00007", "AAAAA", "Z0009"} << 1 << ""
                                                  << "00008";
    // After the prefix P, the texts 00042, 999 and 0007 read as 42, 999 and 7, so 1000 follows as
    // P01000. Q12345678 has another prefix and is ignored.
    QTest::newRow("mode 2 shorter but larger") << QStringList{"P00042", "P999", "P0007", "Q12345678"} << 2 << "P"
                                               << "P01000";
    // After P, the text " 78" reads as 78 with its blank tolerated, which is the largest value
    // here, so 79 follows. PZZZZZ and PAAAA are words and are skipped.
    QTest::newRow("mode 2 blanks and words") << QStringList{"P0042", " P77 ", "PZZZZZ", "P 78", "PAAAA"} << 2 << "P"
                                             << "P00079";
    // More texts of the prefix that are not numbers than one read of them holds.
    QStringList words;
    // arg pads i to three digits, so the words run from PX000 to PX149.
    for (int i = 0; i < 150; ++i) words << QStringLiteral("PX%1").arg(i, 3, 10, QLatin1Char('0'));
    // Rows get ids in list order, so the 150 words come before the only real number. The result
    // P00018 shows that P00017 was still found after them.
    QTest::newRow("mode 2 many words first") << (words + QStringList{"P00017"}) << 2 << "P"
                                             << "P00018";
    // With prefix "P " the blank belongs to the prefix. "P 00017" matches and reads as 17, while
    // P00020 does not start with "P " and is ignored. The result keeps the prefix exactly as
    // given.
    QTest::newRow("mode 2 prefix with a blank is compared as typed") << QStringList{"P 00017", "P00020"} << 2 << "P "
                                                                     << "P 00018";
    // Mode 3, mode 0 and an unknown mode all give an empty text, whatever numbers are stored.
    QTest::newRow("mode 3 manual") << QStringList{"00041"} << 3 << ""
                                   << "";
    QTest::newRow("mode 0 not set up") << QStringList{"00041"} << 0 << ""
                                       << "";
    QTest::newRow("other mode") << QStringList{"00041"} << 7 << ""
                                << "";
}

// Rows are inserted with ids 1, 2, 3 and so on, in list order. No row may raise a message, not
// even the ones with words or overlong digits.
void TestForms::nextFileNumber() {
    QFETCH(QStringList, existing);
    QFETCH(int, mode);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);
    TestClinic clinic;
    int id = 1;
    for (const QString& number : existing)
        clinic.db().execute("insert into invoices(inv_id,inv_number) values(?,?)", {id++, number});
    QCOMPARE(NextFileNumber("invoices", "inv_number", mode, prefix), expected);
    QVERIFY(clinic.messages().seen().isEmpty());
}

// A bad table gives an empty string and one message that names the table.
void TestForms::nextFileNumberReportsError() {
    TestClinic clinic;
    QCOMPARE(NextFileNumber("no_such_table", "patient_regno", 1, ""), QString());
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY(clinic.messages().lastText().contains("no_such_table"));
}

// The columns are an extra condition for the query, the first entry's text, the index to select,
// the item texts expected afterwards and the index expected afterwards.
void TestForms::fillCodeNameCombo_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");
    QTest::newRow("first entry") << ""
                                 << "Select" << 0 << QStringList{"Select", "Cash", "Card"} << 0;
    QTest::newRow("index chosen") << ""
                                  << "Select" << 2 << QStringList{"Select", "Cash", "Card"} << 2;
    // A first entry made only of blanks adds no item, so Cash sits at index 0.
    QTest::newRow("blank first entry") << ""
                                       << "  " << 0 << QStringList{"Cash", "Card"} << 0;
    // " and 1=0" leaves the query without rows. Then no first entry is added either, and nothing
    // is selected (-1).
    QTest::newRow("no rows: empty even with first entry") << " and 1=0"
                                                          << "Select" << 0 << QStringList{} << -1;
    // An index past the end falls back to 0, which is the first entry.
    QTest::newRow("index out of range") << ""
                                        << "All" << 9 << QStringList{"All", "Cash", "Card"} << 0;
}

void TestForms::fillCodeNameCombo() {
    QFETCH(QString, where);
    QFETCH(QString, first);
    QFETCH(int, index);
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    TestClinic clinic;
    QComboBox combo;
    // The stray item checks that filling clears what the combo held before.
    combo.addItem("left over");
    FillCodeNameCombo(
        &combo,
        clinic.db().codeNames("select modeid as code,mode as name from payment_modes where modeid in (1,2)" + where +
                              " order by modeid"),
        first, index);
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i) shown << combo.itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(combo.currentIndex(), selected);
    // The last item's data must be the query's code, modeid 2; a first entry, when added, shifts
    // the codes down by one index.
    if (!items.isEmpty()) QCOMPARE(combo.itemData(items.size() - 1).toLongLong(), 2);
}

// SelectComboItem picks an item by code, or by its text when a text is given. The
// currentIndexChanged handler must run every time, and comboCode reads the code of the current
// item.
void TestForms::selectComboItemRaisesHandler() {
    TestClinic clinic;
    QComboBox combo;
    FillCodeNameCombo(&combo,
                      clinic.db().codeNames("select modeid as code,mode as name from payment_modes order by modeid"),
                      "Select");
    QList<qint64> handled;
    connect(&combo, &QComboBox::currentIndexChanged, [&](int) { handled << comboCode(&combo); });
    // Selecting the entry that is already selected still raises the handler.
    SelectComboItem(&combo, 0);
    // The "Select" entry at index 0 reads as code 0.
    QCOMPARE(handled.last(), 0);
    // Code 3 selects the payment mode whose modeid is 3.
    SelectComboItem(&combo, 3);
    QCOMPARE(combo.currentText(), QStringLiteral("Cheque"));
    QCOMPARE(handled.last(), 3);
    // A text wins over the code and is compared exactly.
    SelectComboItem(&combo, 3, "Card");
    QCOMPARE(comboCode(&combo), 2);
    // "card" matches no item, so nothing is selected and comboCode gives 0 for no selection.
    SelectComboItem(&combo, 3, "card");
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(comboCode(&combo), 0);
    // A code that no item holds leaves nothing selected.
    SelectComboItem(&combo, 99);
    QCOMPARE(combo.currentIndex(), -1);
}

// FillCodeNameList makes the first row current and leaves every row unchecked. SelectListCode(2)
// must then leave only code 2 checked, clearing the check that was set by hand.
void TestForms::fillListAndSelectCode() {
    TestClinic clinic;
    QListWidget list;
    FillCodeNameList(&list, clinic.db().codeNames("select deptid as code,dept_name as name from departments "
                                                  "where deptid between ? and ? order by deptid",
                                                  {1, 3}));
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.currentRow(), 0);
    QVERIFY(checkedCodes(&list).isEmpty());
    list.item(0)->setCheckState(Qt::Checked);
    SelectListCode(&list, 2);
    QCOMPARE(checkedCodes(&list), QList<qint64>{2});
    // A refill with no rows must empty the list and leave no current row.
    FillCodeNameList(&list,
                     clinic.db().codeNames("select deptid as code,dept_name as name from departments where 1=0"));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.currentRow(), -1);
}

// The layout gives "|"-separated headers and widths. With no rows the grid still shows the
// layout's headers and one numbered row with an empty id, which reads as 0.
void TestForms::fillGridEmptyShowsLayoutHeaders() {
    TestClinic clinic;
    Grid grid;
    FillGrid(&grid, clinic.db().rows("select diseaseid,disease_name as \"Disease Name\" from diseases where 1=0"),
             {"No|Id|Disease Name", "500|0|3000"});
    // rows() counts data rows only, and row 0 of textMatrix holds the headers.
    QCOMPARE(grid.rows(), 1);
    QCOMPARE(grid.textMatrix(0, 2), QStringLiteral("Disease Name"));
    QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("No"));
    QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("1"));
    QCOMPARE(grid.textMatrix(1, 1), QString());
    QCOMPARE(grid.idAt(1, 1), 0);
    // A layout width of 0 hides the column, while 3000 becomes a width of 200.
    QVERIFY(grid.isColumnHidden(1));
    QCOMPARE(grid.columnWidth(2), 200);
}

// Column 0 is a running row number that the grid adds, so query columns start at 1. The layout's
// third part gives column kinds, which set how dates and amounts are shown.
void TestForms::fillGridWithRows() {
    TestClinic clinic;
    clinic.db().execute("insert into expense_category(exp_catid,exp_name) values(1,'Rent')");
    clinic.db().execute(
        "insert into expenses(expid,exp_category,exp_details,exp_quantity,exp_price,exp_date) "
        "values(1,1,'Zoë''s rent',2,1617.25,'2026-12-05'),(2,1,'Water',1,-100,'2026-01-31')");
    Grid grid;
    FillGrid(&grid,
             clinic.db().rows("select expid,exp_date as \"Date\",exp_details as \"Description\",exp_price as \"Price\","
                              "exp_quantity*exp_price as \"Total\" from expenses where exp_category=? order by expid",
                              {1}),
             {"No|ExpId|Date|Description|Price|Total",
              "500|0|1500|3000|1000|1000",
              {{2, ColumnKind::Date}, {4, ColumnKind::Amount}, {5, ColumnKind::Amount}}});
    QCOMPARE(grid.rows(), 2);
    // With data the query's column names show, not the layout's.
    QCOMPARE(grid.textMatrix(0, 3), QStringLiteral("Description"));
    QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("No"));
    QCOMPARE(grid.textMatrix(2, 0), QStringLiteral("2"));
    QCOMPARE(grid.idAt(1, 1), 1);
    // A Date column shows 2026-12-05 as Dec 05, 2026.
    QCOMPARE(grid.textMatrix(1, 2), QStringLiteral("Dec 05, 2026"));
    QCOMPARE(grid.textMatrix(1, 3), QStringLiteral("Zoë's rent"));
    QCOMPARE(grid.textMatrix(1, 4), QStringLiteral("1,617.25"));
    // Total is computed in SQL as 2 × 1617.25 = 3234.50, then shown with a thousands separator and
    // two decimals.
    QCOMPARE(grid.textMatrix(1, 5), QStringLiteral("3,234.50"));
    // A negative amount keeps its sign and two decimals.
    QCOMPARE(grid.textMatrix(2, 5), QStringLiteral("-100.00"));
    QVERIFY(grid.isColumnHidden(1));
    QVERIFY(!grid.isColumnHidden(2));
    const auto alignment = grid.model()->index(0, 4).data(Qt::TextAlignmentRole).toInt();
    // Amount columns must be right-aligned.
    QVERIFY(alignment & Qt::AlignRight);
    // A refill with a shorter result forgets the old rows.
    FillGrid(&grid, clinic.db().rows("select expid from expenses where expid=2"), {"No|ExpId", "500|800"});
    QCOMPARE(grid.rows(), 1);
    QCOMPARE(grid.cols(), 2);
    QVERIFY(!grid.isColumnHidden(1));
}

// The first fill gives the grid content; the second one fails.
void TestForms::fillGridShowsErrors() {
    TestClinic clinic;
    Grid grid;
    FillGrid(&grid, clinic.db().rows("select 1 as A"), {"No|A", "500|500"});
    // Passed as a lambda, the failing query runs inside FillGrid, which then returns false instead
    // of filling.
    QVERIFY(!FillGrid(&grid, [&] { return clinic.db().rows("select x from nowhere"); }, {"No|A", "500|500"}));
    // The grid keeps what it showed, and the error is shown once.
    QCOMPARE(grid.textMatrix(1, 1), QStringLiteral("1"));
    QCOMPARE(clinic.messages().texts().size(), 1);
    // The message text is printed if the check fails, to help tell why.
    QVERIFY2(clinic.messages().lastText().contains("nowhere"), qPrintable(clinic.messages().lastText()));
}

// Each row pairs a key class with text it must accept whole and characters it must refuse one by
// one.
void TestForms::filterKey_data() {
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("kept");     // typed whole, every character stays
    QTest::addColumn<QString>("refused");  // each character refused on its own
    using K = KeyClass;
    // Digits accept only digits, with no dot, minus, comma or blank.
    QTest::newRow("port") << int(K::Digits) << "5432"
                          << "a.-, ";
    // Decimal adds comma and dot but still refuses minus, blank, the letter e and the escaped
    // non-ASCII character.
    QTest::newRow("price") << int(K::Decimal) << "1,250.50"
                           << "a- e\uFF11";
    // Phone accepts plus, blank, comma, brackets and hyphen with digits, but refuses letters, dot,
    // # and /.
    QTest::newRow("phone") << int(K::Phone) << "+44 20 7946 0001, (0117) 496-0000"
                           << "a.#/";
    // Name accepts letters beyond ASCII, blanks, both apostrophes, hyphen, dot and ampersand, but
    // no digits or @, / and #.
    QTest::newRow("name") << int(K::Name) << "Zoë O'Brien-Ağaoğlu St. Tromsø & Müller’s"
                          << "1@/#";
    // Company accepts digits as well.
    QTest::newRow("company") << int(K::Company) << "Ağaoğlu Sigorta & Co 3M Clinic"
                             << "@/#";
    // Postcode accepts letters, digits, blank and hyphen, but not dot, comma or slash.
    QTest::newRow("postcode") << int(K::Postcode) << "BS1 4DJ 1010-Wien"
                              << ".,/";
}

// keyAllowed is checked character by character first. Then the same class is installed on a line
// edit, and typing must match the per-character verdicts.
void TestForms::filterKey() {
    QFETCH(int, keys);
    QFETCH(QString, kept);
    QFETCH(QString, refused);
    const auto k = KeyClass(keys);
    for (QChar c : kept) QVERIFY2(keyAllowed(c, k), qPrintable(QString(c)));
    for (QChar c : refused) QVERIFY2(!keyAllowed(c, k), qPrintable(QString(c)));
    // Typed into a box, the kept text stays whole; a refused key changes nothing.
    QLineEdit box;
    installKeyFilter(&box, k);
    box.show();
    TestClinic::typeKeys(&box, kept);
    QCOMPARE(box.text(), kept);
    // The spy starts after the kept text is typed, so the single rejection it counts comes from
    // the refused key.
    QSignalSpy rejected(&box, &QLineEdit::inputRejected);
    TestClinic::typeKeys(&box, refused.left(1));
    QCOMPARE(box.text(), kept);
    QCOMPARE(rejected.count(), 1);
}

// A paste is checked as a whole, text set by the program bypasses the filter, and editing keys
// still work on such text.
void TestForms::keyFilterOnBox() {
    // A paste goes through the same rule: one refused character refuses it whole.
    QLineEdit phone;
    installKeyFilter(&phone, KeyClass::Phone);
    phone.show();
    QSignalSpy rejected(&phone, &QLineEdit::inputRejected);
    QApplication::clipboard()->setText(QStringLiteral("+44 20 7946 0001"));
    phone.paste();
    QCOMPARE(phone.text(), QStringLiteral("+44 20 7946 0001"));
    phone.clear();
    // "tel." holds letters and a dot, which Phone refuses, so the whole paste is refused and one
    // inputRejected is raised.
    QApplication::clipboard()->setText(QStringLiteral("tel. +44 20"));
    phone.paste();
    QCOMPARE(phone.text(), QString());
    QCOMPARE(rejected.count(), 1);
    // What the program puts in the box is shown as stored, whatever it holds.
    phone.setText(QStringLiteral("old: 0555"));
    QCOMPARE(phone.text(), QStringLiteral("old: 0555"));
    // Backspace is not refused even though the box holds characters Phone would refuse.
    QTest::keyClick(&phone, Qt::Key_Backspace);
    QCOMPARE(phone.text(), QStringLiteral("old: 055"));
}

// Blank or empty text passes in every mode. Otherwise mode 1 needs at least one letter (é alone
// does not count), mode 2 checks a mail address, and any other mode fails.
void TestForms::validateText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty passes mode 1") << "   " << 1 << true;
    QTest::newRow("empty passes other mode") << "" << 9 << true;
    QTest::newRow("letter") << "12a" << 1 << true;
    QTest::newRow("digits only") << "1234" << 1 << false;
    QTest::newRow("accented only") << "éé" << 1 << false;
    QTest::newRow("other mode fails") << "abc" << 9 << false;
    QTest::newRow("mail ok") << "ann@clinic.com" << 2 << true;
    // The mail rules drawn from these rows are one @ and at least one dot. Neither may start or
    // end the text, and no dot may touch the @.
    QTest::newRow("dot before single at, no dot after") << "a.b@c" << 2 << true;
    QTest::newRow("ends with dot") << "ann@clinic." << 2 << false;
    QTest::newRow("dot right after at") << "ann@.com" << 2 << false;
    QTest::newRow("at right after dot") << "ann.@clinic.com" << 2 << false;
    QTest::newRow("second at") << "ann@b@c.com" << 2 << false;
    QTest::newRow("no dot") << "ann@clinic" << 2 << false;
    QTest::newRow("no at") << "ann.clinic.com" << 2 << false;
    QTest::newRow("starts with dot") << ".ann@clinic.com" << 2 << false;
    QTest::newRow("starts with at") << "@clinic.com" << 2 << false;
    QTest::newRow("ends with at") << "ann.b@" << 2 << false;
}

void TestForms::validateText() {
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(bool, valid);
    QCOMPARE(ValidateText(text, mode), valid);
}

// containsPattern turns typed text into a LIKE pattern for this backslash escape, so the text
// matches anywhere in the value and the wildcards match only themselves.
void TestForms::containsPatternIsLiteral() {
    TestClinic clinic;
    const QString sql = "select ? like ? escape '\\'";
    QVERIFY(clinic.db().scalar(sql, {"Scaling 100% off", containsPattern("100%")}).toBool());
    // The % is literal, so "Scaling 1000" does not match "100%".
    QVERIFY(!clinic.db().scalar(sql, {"Scaling 1000", containsPattern("100%")}).toBool());
    QVERIFY(!clinic.db().scalar(sql, {"aXb", containsPattern("a_b")}).toBool());
    // A typed backslash must match a real backslash in the value, followed by a literal
    // underscore.
    QVERIFY(clinic.db().scalar(sql, {"C:\\x_y", containsPattern("\\x_")}).toBool());
    // Case is ignored beyond ASCII, so ZOË'S matches zoë's. The apostrophe is passed as a bound
    // value, so no quoting is needed.
    QVERIFY(clinic.db().scalar(sql, {"ZOË'S", containsPattern("zoë's")}).toBool());
}

// Only the first letter of each word is raised and the rest keep their case. Runs of blanks inside
// the text fold to one blank, but blanks at the start and end stay.
void TestForms::properCaseName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two words, two blanks") << "john  smith"
                                           << "John Smith";
    QTest::newRow("other letters keep case") << "mcDONALD"
                                             << "McDONALD";
    QTest::newRow("trailing blank stays") << "ann "
                                          << "Ann ";
    // An apostrophe does not start a word, so o'brien becomes O'brien.
    QTest::newRow("two leading blanks") << "  zoë o'brien"
                                        << "  Zoë O'brien";
    QTest::newRow("non-ascii first letter") << "ömer ağaoğlu"
                                            << "Ömer Ağaoğlu";
}

void TestForms::properCaseName() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(ProperCaseName(name), expected);
}

void TestForms::selectAllText() {
    QLineEdit box(" Ann  ");
    SelectAllText(&box);
    QCOMPARE(box.selectionStart(), 0);
    QCOMPARE(box.selectedText(), QStringLiteral(" An"));
}

// The rows cover binary content, a destination that already exists and holds more bytes, and an
// empty source.
void TestForms::copyFileBytes_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("destinationExists");
    // Giving the length keeps the embedded zero bytes, which would otherwise end the literal
    // early.
    QTest::newRow("picture bytes") << QByteArray("\x89PNG\r\n\x1a\n\0\0data", 14) << false;
    QTest::newRow("replaces destination") << QByteArray("new") << true;
    QTest::newRow("empty file") << QByteArray() << true;
}

// The source name has a blank and quotes in it. The copy must replace the destination byte for
// byte and raise no message.
void TestForms::copyFileBytes() {
    QFETCH(QByteArray, content);
    QFETCH(bool, destinationExists);
    TestClinic clinic;
    QTemporaryDir dir;
    const QString source = dir.filePath("photo 'one'.png");
    const QString destination = dir.filePath("copy.png");
    QFile s(source);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write(content);
    s.close();
    if (destinationExists) {
        QFile d(destination);
        QVERIFY(d.open(QIODevice::WriteOnly));
        // The old content is longer, so a copy that did not truncate would leave its tail behind.
        d.write("old and longer content");
    }
    QVERIFY(CopyFileBytes(source, destination));
    QFile d(destination);
    QVERIFY(d.open(QIODevice::ReadOnly));
    QCOMPARE(d.readAll(), content);
    QVERIFY(clinic.messages().seen().isEmpty());
    // A missing source does nothing.
    QVERIFY(CopyFileBytes(dir.filePath("missing.png"), dir.filePath("other.png")));
    QVERIFY(!QFileInfo::exists(dir.filePath("other.png")));
}

// A missing file counts as success. A read-only file must give false, stay in place and raise one
// message. Once it is writable again it is deleted.
void TestForms::deleteFileIfExists() {
    TestClinic clinic;
    QTemporaryDir dir;
    const QString path = dir.filePath("old.jpg");
    QVERIFY(DeleteFileIfExists(path));  // missing: nothing to do
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner));
    QVERIFY(!DeleteFileIfExists(path));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(DeleteFileIfExists(path));
    QVERIFY(!QFileInfo::exists(path));
}

// Save is enabled for a new record and Modify for a picked one. Neither is enabled when the name
// is empty or only blanks.
void TestForms::namedRecordState_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("new, named") << "Ağaoğlu Sigorta & Co" << false << "save";
    QTest::newRow("picked, named") << "O'Brien" << true << "modify";
    QTest::newRow("blanks only") << "   " << false << "";
    QTest::newRow("picked, name cleared") << "" << true << "";
}

void TestForms::namedRecordState() {
    QFETCH(QString, name);
    QFETCH(bool, edit);
    QFETCH(QString, enabled);
    NamedRecordForm f;
    f.mode = edit ? EditMode::Edit : EditMode::Add;
    f.name = name;
    const NamedRecordForm::State s = f.state();
    // The two flags are joined into one text: "" means neither, and "savemodify" would mean both.
    QCOMPARE(QStringList({s.save ? "save" : "", s.modify ? "modify" : ""}).join(QString()), enabled);
}

// In a widgets build QTEST_MAIN creates the QApplication that the widgets and clipboard need, then
// runs the slots.
QTEST_MAIN(TestForms)
#include "test_forms.moc"
