// Treatments: one name for several specialities in one save, duplicates in any
// letter case, the one-speciality rule of Edit, search and print.
#include "app/AllModules.h"
#include "core/Requests.h"
#include "core/ScreenKeys.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Ticks the named entry in the screen's speciality list, which the save uses to decide how many
// rows to write.
void tick(QWidget* s, const QString& speciality) {
    TestClinic::tick(control<QListWidget>(s, "lst_Speciality"), speciality);
}

QStringList ticked(QWidget* s) {
    return TestClinic::ticked(control<QListWidget>(s, "lst_Speciality"));
}

// Matches on both the treatment (column 4) and the speciality (column 3), so one name stored under
// several specialities still picks one row.
void pick(QWidget* s, const QString& speciality, const QString& treatment) {
    TestClinic::clickGridRow(control<Grid>(s, "grd_Treatment"), {{4, treatment}, {3, speciality}});
}

// The condition is pasted into the SQL as it stands, so apostrophes in it must already be doubled.
// The default "1=1" counts every row.
int rows(TestClinic& clinic, const QString& where = "1=1") {
    return clinic.db().scalar("select count(*) from treatments where " + where).toInt();
}

}  // namespace

class TestTreatments : public QObject {
    Q_OBJECT
private slots:
    // Modules are registered once for the whole run so clinic.open can find screens by key.
    // cleanup closes every window so no screen carries over into the next test.
    void initTestCase() { registerAllModules(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void threeSpecialitiesInOneSave();
    void duplicateInAnotherCaseStoresNothing();
    void addMoreKeepsSpecialities();
    void editKeepsOneSpeciality();
    void priceMustBeOneNumber_data();
    void priceMustBeOneNumber();
    void renameRules_data();
    void renameRules();
    void searchAndPrint();
};

void TestTreatments::threeSpecialitiesInOneSave() {
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::Treatments);
    QCOMPARE(s->objectName(), QStringLiteral("frm_treatments"));
    // "None" is never offered, and nothing looks chosen before a tick.
    QVERIFY(control<QListWidget>(s, "lst_Speciality")->findItems("None", Qt::MatchExactly).isEmpty());
    QVERIFY(control<QListWidget>(s, "lst_Speciality")->selectedItems().isEmpty());
    // Three ticks with one name must give three rows from a single save.
    for (const char* d : {"Dentistry", "Paediatrics", "General Practice"}) tick(s, d);
    TestClinic::type(control<QLineEdit>(s, "txt_treat_name"), "Zoë's Filling & Polish");
    // The price box drops the letter key, so "4x0" becomes "40".
    TestClinic::type(control<QLineEdit>(s, "txt_treat_price"), "4x0");
    QCOMPARE(control<QLineEdit>(s, "txt_treat_price")->text(), QStringLiteral("40"));
    // The queued No answers the "add more" question, which makes the screen reset after storing.
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    QCOMPARE(clinic.messages().texts(), QStringList{"Stored successfully!!!"});
    // The name is stored exactly as typed, apostrophe and ampersand included, once per ticked
    // speciality.
    QCOMPARE(rows(clinic, "treat_name='Zoë''s Filling & Polish' and treat_price=40 and treat_status=1"), 3);
    // Three distinct parent ids show each row went to a different speciality.
    QCOMPARE(clinic.db().scalar("select count(distinct treat_parentid) from treatments").toInt(), 3);
    QVERIFY(ticked(s).isEmpty());  // No: the screen resets
    QCOMPARE(control<Grid>(s, "grd_Treatment")->rows(), 3);
}

void TestTreatments::duplicateInAnotherCaseStoresNothing() {
    TestClinic clinic;
    // The existing row is Dentistry's (parent 2).
    clinic.db().execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid) values(1,'Zoë''s Filling',40,2)");
    QWidget* s = clinic.open(ScreenKey::Treatments);
    // The refusal is shown after the write transaction ended, never while it holds the lock.
    clinic.checkNoLockWhileAsking();
    tick(s, "Dermatology");
    tick(s, "Dentistry");
    // Upper case with a non-ASCII letter must still match the stored 'Zoë's Filling'.
    TestClinic::type(control<QLineEdit>(s, "txt_treat_name"), "ZOË'S FILLING");
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    QCOMPARE(clinic.messages().texts(), QStringList{"This treatment already exists"});
    // Dermatology had no such treatment, yet nothing is written for it either: the whole save is
    // refused, leaving the one seeded row.
    QCOMPARE(rows(clinic), 1);
    QCOMPARE(clinic.lockedWhileOpen(), 0);
}

void TestTreatments::addMoreKeepsSpecialities() {
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::Treatments);
    tick(s, "Dentistry");
    TestClinic::type(control<QLineEdit>(s, "txt_treat_name"), "Scaling");
    // Yes keeps the ticks and clears only the name, ready for the next treatment of the same
    // speciality.
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    QCOMPARE(clinic.messages().last().text,
             QStringLiteral("Do you want to add more treatment for the same Speciality?"));
    QCOMPARE(ticked(s), QStringList{"Dentistry"});
    QCOMPARE(control<QLineEdit>(s, "txt_treat_name")->text(), QString());
    // An empty price is stored as 0.
    QCOMPARE(clinic.db().scalar("select treat_price from treatments where treat_name='Scaling'").toDouble(), 0.0);
}

void TestTreatments::editKeepsOneSpeciality() {
    TestClinic clinic;
    clinic.db().execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid) values(1,'X-ray',1234.5,2)");
    QWidget* s = clinic.open(ScreenKey::Treatments);
    // Picking a grid row loads it into the form and switches to editing.
    pick(s, "Dentistry", "X-ray");
    QCOMPARE(ticked(s), QStringList{"Dentistry"});
    // The stored price, not the grid's "1,234.50".
    QCOMPARE(control<QLineEdit>(s, "txt_treat_price")->text(), QStringLiteral("1234.50"));
    // In edit mode Modify is on and Save is off.
    QVERIFY(control<QPushButton>(s, "cmd_modify")->isEnabled());
    QVERIFY(!control<QPushButton>(s, "cmd_save")->isEnabled());
    // In edit a new tick replaces the old one instead of adding to it, since one row has one
    // speciality.
    tick(s, "Orthopaedics");
    QCOMPARE(ticked(s), QStringList{"Orthopaedics"});
    TestClinic::type(control<QLineEdit>(s, "txt_treat_price"), "30.5");
    TestClinic::click(control<QPushButton>(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
    // Parent id and price are read in one value. Orthopaedics is id 6, so the edited row becomes
    // "6/30.5".
    QCOMPARE(clinic.db().scalar("select treat_parentid||'/'||treat_price from treatments where treatid=1").toString(),
             QStringLiteral("6/30.5"));
}

void TestTreatments::priceMustBeOneNumber_data() {
    // Typed key by key, or pasted whole (ending in the box as one text).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("message");
    // price is the value expected in the table; it is only read for rows whose message says
    // stored.
    QTest::addColumn<double>("price");
    const QString stored = QStringLiteral("Stored successfully!!!");
    QTest::newRow("decimals") << "12.5" << false << stored << 12.5;
    // A trailing point is accepted and stored as 12.
    QTest::newRow("trailing point") << "12." << false << stored << 12.0;
    // Pasted group separators as the grid shows them are accepted: "1,250.50" stores 1250.5.
    QTest::newRow("grouped as shown") << "1,250.50" << true << stored << 1250.5;
    // The largest amount itself is accepted; the seventeen-digit row below is refused as larger.
    QTest::newRow("largest amount") << "9999999999.99" << false << stored << 9999999999.99;
    QTest::newRow("two points") << "1.2.3" << false << "Price takes a number such as 1,250.50; \"1.2.3\" is not one."
                                << 0.0;
    QTest::newRow("a point alone") << "." << false << "Price takes a number such as 1,250.50; \".\" is not one." << 0.0;
    QTest::newRow("exponent pasted") << "1e309" << true
                                     << "Price takes a number such as 1,250.50; \"1e309\" is not one." << 0.0;
    // Full-width digits are refused even though Unicode counts them as digits.
    QTest::newRow("full-width pasted") << QStringLiteral("\uFF11\uFF12") << true
                                       << QStringLiteral(
                                              "Price takes a number such as 1,250.50; \"\uFF11\uFF12\" is not one.")
                                       << 0.0;
    QTest::newRow("three decimals") << "1.005" << false << "Price takes at most 2 decimals; \"1.005\" has more." << 0.0;
    QTest::newRow("seventeen digits") << "12345678901234567" << false
                                      << "Price can be at most 9,999,999,999.99; \"12345678901234567\" is larger."
                                      << 0.0;
}

void TestTreatments::priceMustBeOneNumber() {
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, message);
    QFETCH(double, price);
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::Treatments);
    tick(s, "Dentistry");
    TestClinic::type(control<QLineEdit>(s, "txt_treat_name"), "Crown");
    auto* box = control<QLineEdit>(s, "txt_treat_price");
    if (pasted) {
        // As the program would hold a pasted text that passed the box's keys: the
        // number rule still reads it before anything is stored.
        box->setText(typed);
    } else {
        TestClinic::type(box, typed);
        // Every typed key must reach the box, so any refusal comes from the save's number rule,
        // not the key filter.
        QCOMPARE(box->text(), typed);
    }
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    // The first message is compared because a refusal stops the save before anything else is said.
    QCOMPARE(clinic.messages().texts().first(), message);
    const bool stored = message.startsWith(QStringLiteral("Stored"));
    QCOMPARE(rows(clinic), stored ? 1 : 0);
    if (stored)
        QCOMPARE(clinic.db().scalar("select treat_price from treatments where treat_name='Crown'").toDouble(), price);
    else
        QVERIFY(box->hasFocus() || !box->window()->isActiveWindow());
}

void TestTreatments::renameRules_data() {
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("message");
    // Renaming a treatment to its own name in another case is accepted, so the duplicate check
    // leaves out the row being edited.
    QTest::newRow("own name in another case") << "x-RAY"
                                              << "Edited successfully!!!";
    // Another row's name in any case is refused, leaving the edited row as "X-ray".
    QTest::newRow("another treatment's name") << "scaling"
                                              << "This treatment already exists";
}

void TestTreatments::renameRules() {
    QFETCH(QString, newName);
    QFETCH(QString, message);
    TestClinic clinic;
    clinic.db().execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid) values"
        "(1,'X-ray',25,2),(2,'Scaling',50,2)");
    QWidget* s = clinic.open(ScreenKey::Treatments);
    pick(s, "Dentistry", "X-ray");
    clinic.checkNoLockWhileAsking();
    TestClinic::type(control<QLineEdit>(s, "txt_treat_name"), newName);
    TestClinic::click(control<QPushButton>(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), message);
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    const bool renamed = message.startsWith("Edited");
    QCOMPARE(clinic.db().scalar("select treat_name from treatments where treatid=1").toString(),
             renamed ? newName : QStringLiteral("X-ray"));
}

void TestTreatments::searchAndPrint() {
    TestClinic clinic;
    clinic.db().execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid) values"
        "(1,'X-ray',25,2),(2,'Scaling',50,2),(3,'Check-up',30,1)");
    QWidget* s = clinic.open(ScreenKey::Treatments);
    auto* speciality = control<QComboBox>(s, "s_treat_catId");
    // The first entry of the speciality filter is the placeholder, not a speciality.
    QCOMPARE(speciality->itemText(0), QStringLiteral("-- Select --"));
    speciality->setCurrentIndex(speciality->findText("Dentistry"));
    // "ALI" matches "Scaling" regardless of case. It must also be a Dentistry (parent 2)
    // treatment, so only one row is shown.
    TestClinic::type(control<QLineEdit>(s, "s_txt_searchString"), "ALI");
    TestClinic::click(control<QPushButton>(s, "cmd_search"));
    auto* grid = control<Grid>(s, "grd_Treatment");
    QCOMPARE(grid->rows(), 1);
    QCOMPARE(grid->textMatrix(1, 4), QStringLiteral("Scaling"));
    // No treatment contains "100%", so the search reports no result.
    TestClinic::type(control<QLineEdit>(s, "s_txt_searchString"), "100%");
    TestClinic::click(control<QPushButton>(s, "cmd_search"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("No search result found"));
    TestClinic::type(control<QLineEdit>(s, "s_txt_searchString"), "O'k");
    // Printing uses the filter still on the screen: the Dentistry choice and the newly typed
    // "O'k".
    TestClinic::click(control<QPushButton>(s, "cmd_print"));
    QVERIFY(clinic.host().find(ScreenKey::ReportViewer));
    // The viewer ran the screen's filter: the speciality and the typed text, its apostrophe doubled.
    QCOMPARE(Reports::lastReportRun().Number, 27);
    // The report filter uses '*' as its wildcard and doubles the apostrophe so the typed text
    // stays inside the quotes.
    QCOMPARE(Reports::lastReportRun().SelectionFormula,
             QStringLiteral("{departments.deptid}=2 and {treatments.treat_name} like '*O''k*'"));
    // The formula was read without an error.
    QVERIFY(Reports::lastReportRun().Number == 27);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("No search result found"));
}

QTEST_MAIN(TestTreatments)
#include "test_treatments.moc"
