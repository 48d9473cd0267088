// Insurance Companies: the list without insurer 1, Save and Edit with their checks
// in order, the e-mail check on leaving, key filters, the plan's 255 characters
// and print.
#include "app/AllModules.h"
#include "core/ScreenKeys.h"
#include "reports/ReportViewer.h"
#include "settings/InsuranceStore.h"
#include "settings/InsurancesScreen.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Index 0 is the "Select" placeholder, so index > 0 rules out both a country that is absent and
// the placeholder itself.
void choose(QWidget* s, const QString& country) {
    auto* combo = control<QComboBox>(s, "cmb_Country");
    const int index = combo->findText(country);
    QVERIFY2(index > 0, qPrintable(country));
    combo->setCurrentIndex(index);
}

// Rows are found by the company name in column 3, the column whose header is "Company".
void pick(QWidget* s, const QString& company) {
    TestClinic::clickGridRow(control<Grid>(s, "grd_Insurance"), {{3, company}});
}

// The column name is spliced into the SQL text because a bound parameter cannot stand for a
// column. The company name is bound, so apostrophes in names need no escaping.
QString stored(TestClinic& clinic, const QString& column, const QString& company) {
    return clinic.db()
        .scalar(QStringLiteral("select %1 from patient_insurances where ins_name=?").arg(column), {company})
        .toString();
}

}  // namespace

class TestInsurances : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void emptyListHidesInsurerOne();
    void saveThenEdit();
    void checksInOrder_data();
    void checksInOrder();
    void emailCheckedOnLeaving_data();
    void emailCheckedOnLeaving();
    void keyFiltersAndPlanLength();
    void insurerOneCannotBeEdited();
    void printNeedsTheReportsRight();
};

// A fresh clinic holds only insurer 1, and both Save and Modify start disabled.
void TestInsurances::emptyListHidesInsurerOne() {
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::Insurances);
    QCOMPARE(s->objectName(), QStringLiteral("frm_insurance"));
    QCOMPARE(s->windowTitle(), QStringLiteral("Insurance Companies"));
    auto* grid = control<Grid>(s, "grd_Insurance");
    // Header line only: insurer 1 "None" is never listed.
    QCOMPARE(grid->rows(), 1);
    // Row 1 carries id 0, so the single row belongs to no insurer.
    QCOMPARE(grid->idAt(1, 1), 0);
    QCOMPARE(grid->textMatrix(0, 3), QStringLiteral("Company"));
    QVERIFY(grid->isColumnHidden(1) && grid->isColumnHidden(2));
    QVERIFY(!control<QPushButton>(s, "cmd_save")->isEnabled());
    QVERIFY(!control<QPushButton>(s, "cmd_modify")->isEnabled());
    QCOMPARE(control<QComboBox>(s, "cmb_Country")->itemText(0), QStringLiteral("Select"));
    // A name of spaces only counts as empty, so Save stays disabled.
    TestClinic::type(control<QLineEdit>(s, "txt_CompanyName"), "   ");
    QVERIFY(!control<QPushButton>(s, "cmd_save")->isEnabled());
}

void TestInsurances::saveThenEdit() {
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::Insurances);
    // Leading and trailing spaces are trimmed before storing; the stored() lookups below find the
    // row as "Nordic Care".
    TestClinic::type(control<QLineEdit>(s, "txt_CompanyName"), "  Nordic Care ");
    TestClinic::type(control<QLineEdit>(s, "txt_Phone"), "22-33,44");
    TestClinic::type(control<QLineEdit>(s, "txt_Address"), "O'Neill Quay 1");
    TestClinic::type(control<QLineEdit>(s, "txt_Email"), "claims@nordic.example");
    TestClinic::type(control<QLineEdit>(s, "txt_Name"), "Zoe Berg");
    control<QPlainTextEdit>(s, "txt_Notes")->setPlainText("Plan A: 80 % of dental; Zoë's note");
    choose(s, "Norway");
    QVERIFY(control<QPushButton>(s, "cmd_save")->isEnabled());
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    // Trimmed, apostrophes and letters beyond ASCII as typed.
    QCOMPARE(stored(clinic, "ins_address", "Nordic Care"), QStringLiteral("O'Neill Quay 1"));
    QCOMPARE(stored(clinic, "ins_notes", "Nordic Care"), QStringLiteral("Plan A: 80 % of dental; Zoë's note"));
    QCOMPARE(stored(clinic, "ins_status", "Nordic Care"), QStringLiteral("1"));
    // The new insurer gets an id above 1, never the reserved insurer 1.
    QVERIFY(stored(clinic, "insid", "Nordic Care").toInt() > 1);
    auto* grid = control<Grid>(s, "grd_Insurance");
    // One insurer gives one row, and after the save the form is cleared.
    QCOMPARE(grid->rows(), 1);
    QCOMPARE(grid->textMatrix(1, 10), QStringLiteral("Norway"));
    QCOMPARE(control<QLineEdit>(s, "txt_CompanyName")->text(), QString());

    // Picking the row loads every field, including the notes with their non-ASCII letter.
    pick(s, "Nordic Care");
    QCOMPARE(control<QLineEdit>(s, "txt_Phone")->text(), QStringLiteral("22-33,44"));
    QCOMPARE(control<QComboBox>(s, "cmb_Country")->currentText(), QStringLiteral("Norway"));
    QCOMPARE(control<QPlainTextEdit>(s, "txt_Notes")->toPlainText(),
             QStringLiteral("Plan A: 80 % of dental; Zoë's note"));
    QVERIFY(control<QPushButton>(s, "cmd_modify")->isEnabled());
    QVERIFY(!control<QPushButton>(s, "cmd_save")->isEnabled());
    // A new name and a new country go through Edit. The count of insid > 1 staying at 1 shows an
    // update, not a second insert, and the e-mail that was not touched is kept.
    TestClinic::type(control<QLineEdit>(s, "txt_CompanyName"), "Nordic Care Plus");
    choose(s, "Sweden");
    TestClinic::click(control<QPushButton>(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
    QCOMPARE(clinic.db().scalar("select count(*) from patient_insurances where insid>1").toInt(), 1);
    QCOMPARE(stored(clinic, "ins_email", "Nordic Care Plus"), QStringLiteral("claims@nordic.example"));
    QCOMPARE(grid->textMatrix(1, 10), QStringLiteral("Sweden"));
    // The tool tip of a cell is its whole text.
    QCOMPARE(grid->model()->index(0, 14).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Plan A: 80 % of dental; Zoë's note"));
}

// The name is checked before the country, so a name of spaces fails first even though no country
// is set either.
void TestInsurances::checksInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("country");
    QTest::addColumn<QString>("message");
    QTest::newRow("name first") << "  " << false << "Type the Insurance Company Name";
    QTest::newRow("then the country") << "Nordic Care" << false << "Select the Country";
}

void TestInsurances::checksInOrder() {
    QFETCH(QString, name);
    QFETCH(bool, country);
    QFETCH(QString, message);
    TestClinic clinic;
    auto* s = qobject_cast<InsurancesScreen*>(clinic.open(ScreenKey::Insurances));
    QVERIFY(s);
    control<QLineEdit>(s, "txt_CompanyName")->setText(name);
    if (country) choose(s, "Norway");
    // save() is called directly because the button is disabled. Only the insurer 1 row may remain
    // in the table.
    s->save();
    QCOMPARE(clinic.messages().texts(), QStringList{message});
    QCOMPARE(clinic.db().scalar("select count(*) from patient_insurances").toInt(), 1);
}

void TestInsurances::emailCheckedOnLeaving_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("valid") << "a.b@c.no" << true;
    QTest::newRow("no dot") << "ab@cno" << false;
    QTest::newRow("two at signs") << "a@b@c.no" << false;
    QTest::newRow("ends in a dot") << "ab@c.no." << false;
}

void TestInsurances::emailCheckedOnLeaving() {
    QFETCH(QString, email);
    QFETCH(bool, accepted);
    TestClinic clinic;
    // The area must be shown and exposed so that Tab really moves the focus and the check on
    // leaving runs.
    clinic.area()->show();
    QWidget* s = clinic.open(ScreenKey::Insurances);
    QVERIFY(QTest::qWaitForWindowExposed(clinic.area()));
    auto* box = control<QLineEdit>(s, "txt_Email");
    box->setFocus();
    TestClinic::typeKeys(box, email);
    // The check runs when the box loses focus, not on every key, so exactly one message or none is
    // expected.
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(clinic.messages().texts(), accepted ? QStringList{} : QStringList{"Type a valid email id"});
}

void TestInsurances::keyFiltersAndPlanLength() {
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::Insurances);
    // The phone box drops letters and keeps digits, dash and comma: "12ab-3,4" becomes "12-3,4".
    TestClinic::type(control<QLineEdit>(s, "txt_Phone"), "12ab-3,4");
    QCOMPARE(control<QLineEdit>(s, "txt_Phone")->text(), QStringLiteral("12-3,4"));
    // A postcode keeps its letters; a contact her apostrophe; a company its "&" and accents.
    TestClinic::type(control<QLineEdit>(s, "txt_Zip"), "N-0150");
    QCOMPARE(control<QLineEdit>(s, "txt_Zip")->text(), QStringLiteral("N-0150"));
    TestClinic::type(control<QLineEdit>(s, "txt_Name"), "Siobhán O'Brien");
    QCOMPARE(control<QLineEdit>(s, "txt_Name")->text(), QStringLiteral("Siobhán O'Brien"));
    TestClinic::type(control<QLineEdit>(s, "txt_CompanyName"), "Ağaoğlu Sigorta & Co");
    QCOMPARE(control<QLineEdit>(s, "txt_CompanyName")->text(), QStringLiteral("Ağaoğlu Sigorta & Co"));
    // The city box keeps letters and spaces but drops digits: "Oslo 2" becomes "Oslo ".
    TestClinic::type(control<QLineEdit>(s, "txt_City"), "Oslo 2");
    QCOMPARE(control<QLineEdit>(s, "txt_City")->text(), QStringLiteral("Oslo "));
    auto* notes = control<QPlainTextEdit>(s, "txt_Notes");
    // Text longer than 255 characters is cut: 300 characters become 255.
    notes->setPlainText(QString(300, QChar('x')));
    QCOMPARE(notes->toPlainText().size(), 255);
}

// At store level, get(1) returns nothing and update leaves the name "None". Insurer 1 is therefore
// kept unchanged below the screen as well.
void TestInsurances::insurerOneCannotBeEdited() {
    TestClinic clinic;
    InsuranceStore store;
    QVERIFY(!store.get(1));
    Insurer none;
    none.id = 1;
    none.name = "Renamed";
    store.update(none);
    QCOMPARE(clinic.db().scalar("select ins_name from patient_insurances where insid=1").toString(),
             QStringLiteral("None"));
}

void TestInsurances::printNeedsTheReportsRight() {
    // The starting rights string refuses report printing, so no ReportViewer opens. Once the full
    // rights are set, print opens the viewer with report 12.
    TestClinic clinic("111111011");
    QWidget* s = clinic.open(ScreenKey::Insurances);
    TestClinic::click(control<QPushButton>(s, "cmd_print"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to print the reports"));
    QVERIFY(!clinic.host().find(ScreenKey::ReportViewer));
    clinic.setRights("111111111");
    TestClinic::click(control<QPushButton>(s, "cmd_print"));
    QVERIFY(clinic.host().find(ScreenKey::ReportViewer));
    QCOMPARE(Reports::lastReportRun().Number, 12);
}

QTEST_MAIN(TestInsurances)
#include "test_insurances.moc"
