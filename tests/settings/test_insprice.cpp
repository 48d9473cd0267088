// Insurance Price: one price for several insurers in one Save (all or nothing),
// one insurer while editing, delete with its question, search and print; and two
// desks saving the same pair at once.
#include "app/AllModules.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "reports/ReportViewer.h"
#include "settings/InsurancePriceStore.h"
#include "settings/InsurancePricesScreen.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Dentistry (2) with Filling (1) and Crown (2); insurers Alpha (2), Beta (3), Gamma (4).
void seed(TestClinic& clinic) {
    // Treatments hang under a parent through treat_parentid: Filling and Crown sit under 2 and
    // Check-up under 1. Dentistry therefore offers two treatments, while Check-up only adds a
    // third row to the unfiltered list.
    clinic.db().execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid) "
        "values(1,'Filling',40,2),(2,'Crown',300,2),(3,'Check-up',30,1)");
    // All three insurers have ids above 1, so each can appear in lst_Insurance, unlike insurer 1.
    clinic.db().execute(
        "insert into patient_insurances(insid,ins_name,ins_country) "
        "values(2,'Alpha',133),(3,'Beta',133),(4,'Gamma',133)");
}

// Selects by visible text rather than by index. Index 0 is the placeholder, so requiring index > 0
// rejects text that is absent (-1) and also stops a test from choosing the placeholder. QVERIFY2
// returns only from this helper, so the calling test keeps running after a failure.
void choose(QWidget* s, const char* box, const QString& text) {
    auto* combo = control<QComboBox>(s, box);
    const int index = combo->findText(text);
    QVERIFY2(index > 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Items are matched by their text, so the names must be spelt exactly as in seed.
void tick(QWidget* s, const QString& insurer) {
    TestClinic::tick(control<QListWidget>(s, "lst_Insurance"), insurer);
}

QStringList ticked(QWidget* s) {
    return TestClinic::ticked(control<QListWidget>(s, "lst_Insurance"));
}

// A price row is found by its treatment name in column 5 and its insurer name in column 6; the
// price is read from column 7.
void pick(QWidget* s, const QString& treatment, const QString& insurer) {
    TestClinic::clickGridRow(control<Grid>(s, "grd_InsPrice"), {{5, treatment}, {6, insurer}});
}

// Counts every ins_price row whatever its ins_status. A count of 0 after a delete therefore shows
// that the row was removed, not merely flagged.
int prices(TestClinic& clinic) {
    return clinic.db().scalar("select count(*) from ins_price").toInt();
}

}  // namespace

class TestInsprice : public QObject {
    Q_OBJECT
private slots:
    // Registers the screen modules once for the whole run, so that clinic.open can resolve each
    // ScreenKey.
    void initTestCase() { registerAllModules(); }
    // Each test builds its own clinic; closing all windows afterwards stops a screen left open by
    // one test from being found by the next.
    void cleanup() { TestClinic::closeAllWindows(); }
    void oneSaveForThreeInsurers();
    void oneDuplicateStoresNothing();
    void editKeepsOneInsurer();
    void deleteAsksFirst();
    void checksInOrder_data();
    void checksInOrder();
    void searchAndPrint();
    void twoDesksSaveTheSamePairOnce();
};

// Walks one full Add. The form opens with price 0.00 and Save disabled. Save becomes enabled once
// a speciality, a treatment and at least one insurer are set. One click then writes a row for each
// ticked insurer.
void TestInsprice::oneSaveForThreeInsurers() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::InsurancePrices);
    QCOMPARE(s->objectName(), QStringLiteral("frm_Insprice"));
    QCOMPARE(control<QLineEdit>(s, "txtprice")->text(), QStringLiteral("0.00"));
    // "None" (insurer 1) is not offered.
    QVERIFY(control<QListWidget>(s, "lst_Insurance")->findItems("None", Qt::MatchExactly).isEmpty());
    QVERIFY(!control<QPushButton>(s, "cmdsave")->isEnabled());
    choose(s, "cmbSpeciality", "Dentistry");
    QCOMPARE(control<QComboBox>(s, "cmbTname")->itemText(0), QStringLiteral("--Select--"));
    choose(s, "cmbTname", "Filling");
    for (const char* i : {"Alpha", "Beta", "Gamma"}) tick(s, i);
    QVERIFY(control<QPushButton>(s, "cmdsave")->isEnabled());
    // The x is a stray key. The query below finds price 35.5, so only the digits "35.50" reach the
    // stored value.
    TestClinic::type(control<QLineEdit>(s, "txtprice"), "35.5x0");
    TestClinic::click(control<QPushButton>(s, "cmdsave"));
    // texts() keeps every message shown, so this one-element list proves that no warning came
    // before the success message.
    QCOMPARE(clinic.messages().texts(), QStringList{"Stored successfully!!!"});
    // Three rows with the same treatment, price and active status, one for each ticked insurer.
    QCOMPARE(
        clinic.db().scalar("select count(*) from ins_price where treat_code=1 and price=35.5 and ins_status=1").toInt(),
        3);
    // Reset: the list shows the three prices and the form is empty again.
    QCOMPARE(control<Grid>(s, "grd_InsPrice")->rows(), 3);
    // Row 1 is the first price line, and the grid shows two decimals: 35.5 becomes "35.50".
    QCOMPARE(control<Grid>(s, "grd_InsPrice")->textMatrix(1, 7), QStringLiteral("35.50"));
    QVERIFY(ticked(s).isEmpty());
    // "Select" empties the treatments to their first entry; Save stays disabled.
    choose(s, "cmbSpeciality", "Dentistry");
    control<QComboBox>(s, "cmbSpeciality")->setCurrentIndex(0);
    QCOMPARE(control<QComboBox>(s, "cmbTname")->count(), 1);
    QVERIFY(!control<QPushButton>(s, "cmdsave")->isEnabled());
}

// Beta already has a price for Filling, so one of the three ticked insurers collides. The count
// staying at 1 shows that Alpha and Gamma were not stored either: the Save is all or nothing.
void TestInsprice::oneDuplicateStoresNothing() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().execute("insert into ins_price(treat_code,ins_compid,price,ins_status) values(1,3,20,1)");
    QWidget* s = clinic.open(ScreenKey::InsurancePrices);
    // Works with lockedWhileOpen below, which must read 0 once the duplicate message has been
    // shown.
    clinic.checkNoLockWhileAsking();
    choose(s, "cmbSpeciality", "Dentistry");
    choose(s, "cmbTname", "Filling");
    for (const char* i : {"Alpha", "Beta", "Gamma"}) tick(s, i);
    TestClinic::click(control<QPushButton>(s, "cmdsave"));
    QCOMPARE(clinic.messages().texts(), QStringList{"The Insurance Price already exists for the treatment"});
    QCOMPARE(prices(clinic), 1);
    QCOMPARE(clinic.lockedWhileOpen(), 0);
}

// Crown is priced for Alpha and Beta. The test edits the Alpha pair and checks that Beta's row
// keeps its price.
void TestInsprice::editKeepsOneInsurer() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().execute(
        "insert into ins_price(treat_code,ins_compid,price,ins_status) values(2,2,250.25,1),(2,3,260,1)");
    QWidget* s = clinic.open(ScreenKey::InsurancePrices);
    // Clicking the grid row loads the speciality, the treatment, the price and exactly one ticked
    // insurer.
    pick(s, "Crown", "Alpha");
    QCOMPARE(control<QComboBox>(s, "cmbSpeciality")->currentText(), QStringLiteral("Dentistry"));
    QCOMPARE(control<QComboBox>(s, "cmbTname")->currentText(), QStringLiteral("Crown"));
    QCOMPARE(control<QLineEdit>(s, "txtprice")->text(), QStringLiteral("250.25"));
    QCOMPARE(ticked(s), QStringList{"Alpha"});
    // Speciality and treatment are locked, not disabled: they take the focus
    // (where "No" to the delete question sends it) but keys and clicks change nothing.
    TestClinic::showActive(s);
    // Down, Up and a mouse click are the usual ways to change a combo box, and none of them may
    // alter the text here.
    for (const char* name : {"cmbSpeciality", "cmbTname"}) {
        auto* key = control<QComboBox>(s, name);
        QVERIFY(key->isEnabled());
        const QString before = key->currentText();
        key->setFocus();
        QVERIFY(key->hasFocus());
        QTest::keyClick(key, Qt::Key_Down);
        QTest::keyClick(key, Qt::Key_Up);
        QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(key->currentText(), before);
    }
    // After "No" the form must stay in its edit state, with the focus sent back to cmbSpeciality.
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::click(control<QPushButton>(s, "cmddelete"));
    QVERIFY(control<QComboBox>(s, "cmbSpeciality")->hasFocus());
    QVERIFY(!control<QListWidget>(s, "lst_Insurance")->isEnabled());
    // In the edit state Edit and Delete stay enabled and Save stays disabled.
    QVERIFY(control<QPushButton>(s, "cmdedit")->isEnabled());
    QVERIFY(control<QPushButton>(s, "cmddelete")->isEnabled());
    QVERIFY(!control<QPushButton>(s, "cmdsave")->isEnabled());
    // Another tick leaves one insurer ticked.
    tick(s, "Gamma");
    QCOMPARE(ticked(s), QStringList{"Gamma"});
    // Returning to Alpha before Edit points the update at the loaded pair. Beta's 260 and the row
    // count of 2 must be unchanged afterwards.
    tick(s, "Alpha");
    TestClinic::type(control<QLineEdit>(s, "txtprice"), "199.9");
    TestClinic::click(control<QPushButton>(s, "cmdedit"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
    // 199.9 replaces 250.25 for Crown with Alpha only.
    QCOMPARE(clinic.db().scalar("select price from ins_price where treat_code=2 and ins_compid=2").toDouble(), 199.9);
    QCOMPARE(clinic.db().scalar("select price from ins_price where treat_code=2 and ins_compid=3").toDouble(), 260.0);
    QCOMPARE(prices(clinic), 2);
}

// No keeps the row and Yes removes it. Both questions are covered by the lock check at the end.
void TestInsprice::deleteAsksFirst() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().execute("insert into ins_price(treat_code,ins_compid,price,ins_status) values(1,2,30,1)");
    QWidget* s = clinic.open(ScreenKey::InsurancePrices);
    clinic.checkNoLockWhileAsking();
    pick(s, "Filling", "Alpha");
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::click(control<QPushButton>(s, "cmddelete"));
    QCOMPARE(prices(clinic), 1);
    // The row is picked again before the second delete, so the test does not rely on the form
    // keeping its selection after "No".
    pick(s, "Filling", "Alpha");
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(s, "cmddelete"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Deleted successfully!!!"));
    QCOMPARE(prices(clinic), 0);
    QCOMPARE(clinic.lockedWhileOpen(), 0);
}

// Each row fills one more of speciality, treatment and insurer than the row before, so the
// expected message is the first check that fails. The last row fills all three but gives a price
// with two decimal points, which is quoted back in the message.
void TestInsprice::checksInOrder_data() {
    QTest::addColumn<int>("filled");  // how many of speciality, treatment, insurer are given
    QTest::addColumn<QString>("message");
    QTest::newRow("speciality") << 0 << "Select the Speciality";
    QTest::newRow("treatment") << 1 << "Select the Treatment";
    QTest::newRow("insurer") << 2 << "Select the Insurance Company";
    QTest::newRow("price") << 3 << "Price takes a number such as 1,250.50; \"1.2.3\" is not one.";
}

// Calls save() directly, because the disabled button cannot be clicked. No row may be stored in
// any case.
void TestInsprice::checksInOrder() {
    QFETCH(int, filled);
    QFETCH(QString, message);
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::InsurancePrices);
    if (filled > 0) choose(s, "cmbSpeciality", "Dentistry");
    if (filled > 1) choose(s, "cmbTname", "Filling");
    if (filled > 2) tick(s, "Alpha");
    if (filled > 2) control<QLineEdit>(s, "txtprice")->setText("1.2.3");
    // Save is disabled while something is missing; its checks hold when it is reached anyway.
    qobject_cast<InsurancePricesScreen*>(s)->save();
    QCOMPARE(clinic.messages().texts(), QStringList{message});
    QCOMPARE(prices(clinic), 0);
}

// With all three prices listed, the search narrows first by speciality and insurer, then by
// treatment, and print reuses the last choices.
void TestInsprice::searchAndPrint() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().execute(
        "insert into ins_price(treat_code,ins_compid,price,ins_status) values"
        "(1,2,30,1),(2,3,250,1),(3,4,25,1)");
    QWidget* s = clinic.open(ScreenKey::InsurancePrices);
    auto* grid = control<Grid>(s, "grd_InsPrice");
    // One seeded price for each insurer gives three rows.
    QCOMPARE(grid->rows(), 3);
    choose(s, "cmbSrchSpeciality", "Dentistry");
    // Choosing a search speciality refills the treatment filter. Its first entry is --All--, so
    // leaving it there does not filter by treatment.
    QCOMPARE(control<QComboBox>(s, "cmbSrchTreatment")->itemText(0), QStringLiteral("--All--"));
    choose(s, "cmbSrchInsurance", "Beta");
    TestClinic::click(control<QPushButton>(s, "cmdsearch"));
    // Dentistry plus Beta leaves only Crown at 250. Filling is priced for Alpha, and Check-up lies
    // outside Dentistry.
    QCOMPARE(grid->rows(), 1);
    QCOMPARE(grid->textMatrix(1, 5), QStringLiteral("Crown"));
    choose(s, "cmbSrchTreatment", "Filling");
    TestClinic::click(control<QPushButton>(s, "cmdsearch"));
    // Filling has no price for Beta, so this search finds nothing.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("No search record found"));
    TestClinic::click(control<QPushButton>(s, "cmdprint"));
    // Print builds its selection formula from the current search choices (speciality 2, treatment
    // 1, insurer 3), joined by "and", even though the last search returned no rows.
    QCOMPARE(Reports::lastReportRun().Number, 11);
    QCOMPARE(Reports::lastReportRun().SelectionFormula,
             QStringLiteral("{departments.deptid}=2 and {treatments.treatid}=1 and {patient_insurances.insid}=3"));
    // With the changed rights, the same print is refused with a message.
    clinic.setRights("111111011");
    TestClinic::click(control<QPushButton>(s, "cmdprint"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to open this module"));
}

// Two desks insert the same pair, treatment 1 with insurer 2 at 3000 cents (30.00), each through
// its own connection. Exactly one insert succeeds and the other returns false, so one row remains.
void TestInsprice::twoDesksSaveTheSamePairOnce() {
    TestClinic clinic;
    seed(clinic);
    // The counters are atomic so that both callbacks can update them at the same time.
    std::atomic<int> stored{0}, refused{0};
    const int failed = clinic.atTwoDesks([&](DbConnection& own, int) {
        if (InsurancePriceStore(own).insert(1, {2}, Money::fromCents(3000)))
            ++stored;
        else
            ++refused;
    });
    QCOMPARE(failed, 0);
    QCOMPARE(stored.load(), 1);
    QCOMPARE(refused.load(), 1);
    QCOMPARE(prices(clinic), 1);
}

QTEST_MAIN(TestInsprice)
#include "test_insprice.moc"
