// The audit trail: rows for every kind of write, view, print and login, on both
// engines; rows that cannot be changed; the check that finds a changed row, a
// removed row and removed newest rows.
#include "app/AllModules.h"
#include "core/AuditStore.h"
#include "core/ScreenKeys.h"
#include "maintenance/AuditTrailForm.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"
#include "ui/PrintReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

namespace {

// Fills the three rows the tests build on: an employee with empid 11, patient 1 whose doctor is
// that employee, and visit 5 for that patient. Each insert goes through the audited write path, so
// the trail already holds rows before any test statement runs.
void seed(TestClinic& clinic) {
    clinic.db().execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status) "
        "values(11,7,'Hana','Ito',1,1,1)");
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_doctor,"
        "patient_insurance,patient_mobileno,patient_status) values(1,'Zoë','Ağaoğlu','00001',11,1,'0555',1)");
    clinic.db().execute(
        "insert into rx(rxid,rx_patient,rx_doctor,rx_visited_time,rx_complaints) "
        "values(5,1,11,'2026-12-01 09:30:00','cough')");
}

// The newest row of the trail, by column name.
QVariantMap newest(TestClinic& clinic) {
    // Orders by audit_seq rather than by time, so the row with the highest sequence number counts
    // as newest even when two rows share a timestamp.
    const QueryRows r = clinic.db().rows(
        "select audit_login, audit_workstation, audit_table, audit_key, audit_patient, audit_action, audit_detail "
        "from audit_trail order by audit_seq desc limit 1");
    QVariantMap row;
    // An empty trail gives an empty map, so the QCOMPAREs that follow fail on their values instead
    // of crashing on a missing row.
    if (r.rows.isEmpty()) return row;
    // Keys are lowercased so that lookups by lowercase name work whatever case the engine reports
    // for column names.
    for (int i = 0; i < r.columns.size(); ++i) row.insert(r.columns[i].toLower(), r.rows[0][i]);
    return row;
}

// The detail's [old, new] of column, as texts ("" for null).
QStringList change(const QVariantMap& row, const QString& column) {
    // audit_detail is read as a JSON object that maps a column name to a two-element array. Text
    // that is not JSON, or a column that is not listed, gives an empty list.
    const QJsonObject detail = QJsonDocument::fromJson(row.value("audit_detail").toString().toUtf8()).object();
    const QJsonArray pair = detail.value(column).toArray();
    QStringList out;
    // A JSON null becomes an empty QString, so "" in the expected data stands for a missing old or
    // new value. Numbers go through QVariant, so 99.5 comes out as "99.5".
    for (const QJsonValue& v : pair) out << (v.isNull() ? QString() : v.toVariant().toString());
    return out;
}

// On PostgreSQL the protecting trigger is turned off only for this one statement and then turned
// back on. On the file engine both triggers are dropped and stay gone for the rest of that test's
// clinic.
void tamper(TestClinic& clinic, const QString& sql) {
    if (clinic.db().engine() == Engine::PostgreSQL) {
        clinic.db().exec("alter table audit_trail disable trigger audit_trail_kept");
        clinic.db().execute(sql);
        clinic.db().exec("alter table audit_trail enable trigger audit_trail_kept");
    } else {
        clinic.db().exec("drop trigger audit_trail_kept");
        clinic.db().exec("drop trigger audit_trail_not_deleted");
        clinic.db().execute(sql);
    }
}

}  // namespace

// Each test builds its own TestClinic, so no trail rows carry over from one test to the next.
class TestAudit : public QObject {
    Q_OBJECT
private slots:
    // Registers every module once, so screens such as PatientFile, MedicalRecords and AuditTrail
    // can be opened by key.
    void initTestCase() { registerAllModules(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void writes_data();
    void writes();
    void viewsAndPrints();
    void rowsCannotBeChanged();
    void checkFindsTampering_data();
    void checkFindsTampering();
    void formFormula_data();
    void formFormula();
    void screenFiltersPrintsAndChecks();
};

// patient 0 marks a table whose rows have no patient link. An empty values list means the recorded
// values are not compared; the row is only checked not to reveal what was stored.
void TestAudit::writes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("patient");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("values");  // old, new
    // The doubled quote escapes the apostrophe in SQL, so the recorded new value has a single one.
    // An add has no old value, so the first entry is "".
    QTest::newRow("add") << "insert into treatments(treatid,treat_name,treat_price,treat_parentid) "
                            "values(7,'Zoë''s crown',1234.5,1)"
                         << "add"
                         << "treatments"
                         << "7" << 0 << "treat_name" << QStringList{"", "Zoë's crown"};
    QTest::newRow("change") << "update patient_details set patient_mobileno='+44 20 7946 0001' where patientid=1"
                            << "change"
                            << "patient_details"
                            << "1" << 1 << "patient_mobileno" << QStringList{"0555", "+44 20 7946 0001"};
    // A delete keeps the old value and has no new value, so "cough" becomes "".
    QTest::newRow("delete") << "delete from rx where rxid=5"
                            << "delete"
                            << "rx"
                            << "5" << 1 << "rx_complaints" << QStringList{"cough", ""};
    // A key of two columns is recorded as both values joined by a slash, in the order treat_code
    // then ins_compid, which gives "3/2".
    QTest::newRow("a key of two columns") << "insert into ins_price(treat_code,ins_compid,price,ins_status) "
                                             "values(3,2,99.5,1)"
                                          << "add"
                                          << "ins_price"
                                          << "3/2" << 0 << "price" << QStringList{"", "99.5"};
    // A password is kept only as a short hash, never as stored.
    QTest::newRow("a password") << "update rights set emp_password='new-hash' where rightsid=1"
                                << "change"
                                << "rights"
                                << "1" << 0 << "emp_password" << QStringList{};
}

void TestAudit::writes() {
    QFETCH(QString, sql);
    QFETCH(QString, action);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, patient);
    QFETCH(QString, column);
    QFETCH(QStringList, values);
    TestClinic clinic;
    seed(clinic);
    // The actor must be set before the write so the new row carries this login and workstation.
    clinic.db().setAuditActor("zoe", "desk-1");
    const int before = clinic.db().scalar("select count(*) from audit_trail").toInt();
    clinic.db().execute(sql);
    // Counting before and after proves that one statement adds exactly one row, whatever the seed
    // already wrote.
    QCOMPARE(clinic.db().scalar("select count(*) from audit_trail").toInt(), before + 1);
    const QVariantMap row = newest(clinic);
    QCOMPARE(row.value("audit_action").toString(), action);
    QCOMPARE(row.value("audit_login").toString(), QStringLiteral("zoe"));
    QCOMPARE(row.value("audit_workstation").toString(), QStringLiteral("desk-1"));
    QCOMPARE(row.value("audit_table").toString(), table);
    QCOMPARE(row.value("audit_key").toString(), key);
    QCOMPARE(row.value("audit_patient").toInt(), patient);
    const QStringList pair = change(row, column);
    // For the password row, only the presence of an old/new pair is checked. Neither the stored
    // text nor the hashing scheme's name may appear in it.
    if (values.isEmpty()) {
        QCOMPARE(pair.size(), 2);
        QVERIFY(!pair.contains("new-hash"));
        QVERIFY(!row.value("audit_detail").toString().contains("argon"));
    } else {
        QCOMPARE(pair.size(), 2);
        QCOMPARE(pair[0], values[0]);
        // A server keeps 99.50 where a file keeps 99.5.
        QCOMPARE(pair[1].toDouble() != 0 ? QString::number(pair[1].toDouble()) : pair[1], values[1]);
    }
    // Unchanged columns are not listed; a write that changes nothing leaves no row.
    if (action == "change") {
        QVERIFY(!row.value("audit_detail").toString().contains("patient_firstname"));
        // Running the same update again writes identical values, so the count must stay at before
        // + 1.
        clinic.db().execute(sql);
        QCOMPARE(clinic.db().scalar("select count(*) from audit_trail").toInt(), before + 1);
    }
    // Ordinary audited writes must never make the integrity check report a problem.
    QVERIFY(AuditStore(clinic.db()).check().problems.isEmpty());
}

void TestAudit::viewsAndPrints() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().setAuditActor("zoe", "desk-1");
    // Opening a list is not a view; loading one patient's record is.
    QWidget* file = clinic.open(ScreenKey::PatientFile);
    QCOMPARE(clinic.db().scalar("select count(*) from audit_trail where audit_action='view'").toInt(), 0);
    // Clicking a grid row loads one patient's record, and that load is what writes the view row.
    TestClinic::clickGridRow(control<Grid>(file, "grd_Patient"), {{3, "Zoë Ağaoğlu"}});
    QVariantMap row = newest(clinic);
    QCOMPARE(row.value("audit_action").toString(), QStringLiteral("view"));
    QCOMPARE(row.value("audit_table").toString(), QStringLiteral("patient_details"));
    QCOMPARE(row.value("audit_patient").toInt(), 1);

    QWidget* visits = clinic.open(ScreenKey::MedicalRecords);
    TestClinic::clickGridRow(control<Grid>(visits, "grd_Rx"), {{6, "Zoë Ağaoğlu"}});
    row = newest(clinic);
    QCOMPARE(row.value("audit_action").toString(), QStringLiteral("view"));
    QCOMPARE(row.value("audit_table").toString(), QStringLiteral("rx"));
    QCOMPARE(row.value("audit_key").toString(), QStringLiteral("5"));
    QCOMPARE(row.value("audit_patient").toInt(), 1);

    // A print row uses the report number as its key and joins the number and the selection formula
    // into its detail text.
    printReport(18, QStringLiteral("{Patient_Details.patientId} = 1"));
    row = newest(clinic);
    QCOMPARE(row.value("audit_action").toString(), QStringLiteral("print"));
    QCOMPARE(row.value("audit_key").toString(), QStringLiteral("18"));
    QCOMPARE(row.value("audit_detail").toString(),
             QStringLiteral("report 18; selection {Patient_Details.patientId} = 1"));
    QVERIFY(AuditStore(clinic.db()).check().problems.isEmpty());
}

void TestAudit::rowsCannotBeChanged() {
    TestClinic clinic;
    seed(clinic);
    const int rows = clinic.db().scalar("select count(*) from audit_trail").toInt();
    // seed already wrote rows, so the refusals below are tested against a trail that is not empty.
    QVERIFY(rows > 0);
    // The update and the delete are both refused with DbError. This is the same protection that
    // tamper has to remove before it can change anything.
    QVERIFY_THROWS_EXCEPTION(DbError, clinic.db().execute("update audit_trail set audit_login='someone else'"));
    QVERIFY_THROWS_EXCEPTION(DbError, clinic.db().execute("delete from audit_trail"));
    // The count and the unchanged login show that the refused statements left no partial effect.
    QCOMPARE(clinic.db().scalar("select count(*) from audit_trail").toInt(), rows);
    QCOMPARE(clinic.db().scalar("select count(*) from audit_trail where audit_login='someone else'").toInt(), 0);
}

void TestAudit::checkFindsTampering_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("found");
    // After seed and one update the trail holds sequence numbers 1 to 4. The expected text stops
    // at "recorded at" because the time after it differs on every run.
    QTest::newRow("a changed row") << "update audit_trail set audit_detail='{}' where audit_seq=2"
                                   << "Row 2 of the audit trail (recorded at";
    QTest::newRow("a removed row") << "delete from audit_trail where audit_seq=2"
                                   << "Rows 2 to 2 of the audit trail are missing.";
    // Deleting sequence 3 and up removes 3 and 4, so the check must report the two newest rows as
    // missing, not a gap.
    QTest::newRow("removed newest rows") << "delete from audit_trail where audit_seq>=3"
                                         << "The newest 2 rows of the audit trail are missing.";
}

void TestAudit::checkFindsTampering() {
    QFETCH(QString, sql);
    QFETCH(QString, found);
    TestClinic clinic;
    seed(clinic);  // three rows: employee, patient, visit
    clinic.db().execute("update patient_details set patient_mobileno='0666' where patientid=1");
    // Four clean rows before tampering mean that any problem found afterwards comes from the
    // tampering SQL alone.
    QCOMPARE(clinic.db().scalar("select count(*) from audit_trail").toInt(), 4);
    QVERIFY(AuditStore(clinic.db()).check().problems.isEmpty());
    tamper(clinic, sql);
    const AuditStore::Check check = AuditStore(clinic.db()).check();
    QVERIFY2(!check.problems.isEmpty(), "the check found nothing");
    // Only the first problem is matched, and only by its opening words. The whole list is printed
    // if it fails.
    QVERIFY2(check.problems.first().startsWith(found), qPrintable(check.problems.join('\n')));
}

void TestAudit::formFormula_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("patient");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("formula");
    // An empty login or action, patient 0 and null dates add no condition, so the formula stays
    // empty.
    QTest::newRow("everything") << "" << 0 << "" << QDate() << QDate() << "";
    QTest::newRow("a login with an apostrophe")
        << "o'brien" << 0 << "" << QDate() << QDate() << "{audit_trail.audit_login}='o''brien'";
    QTest::newRow("a patient's views") << "" << 7 << "view" << QDate() << QDate()
                                       << "{audit_trail.audit_patient}=7 and {audit_trail.audit_action}='view'";
    // The last day is whole: up to the next day's first moment.
    QTest::newRow("days") << "" << 0 << "" << QDate(2026, 12, 1) << QDate(2026, 12, 14)
                          << "{audit_trail.audit_at}>='2026-12-01' and {audit_trail.audit_at}<'2026-12-15'";
}

void TestAudit::formFormula() {
    QFETCH(QString, login);
    QFETCH(int, patient);
    QFETCH(QString, action);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, formula);
    AuditTrailForm form;
    form.filter.login = login;
    form.filter.patient = patient;
    form.filter.action = action;
    form.filter.from = from;
    form.filter.to = to;
    // Valid filters must produce the formula and no refusal.
    QCOMPARE(form.formula(), formula);
    QVERIFY(!form.refusal());
    // A From day later than the To day is refused, and the refusal names the From date control as
    // the field to fix.
    form.filter.from = QDate(2026, 12, 15);
    form.filter.to = QDate(2026, 12, 14);
    QCOMPARE(form.refusal()->field, QStringLiteral("dtp_From"));
}

void TestAudit::screenFiltersPrintsAndChecks() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().setAuditActor("zoe", "desk-1");
    // Both updates run after setAuditActor, while the seed rows were written before it. Filtering
    // on this login therefore leaves exactly these two rows.
    clinic.db().execute("update patient_details set patient_mobileno='0666' where patientid=1");
    clinic.db().execute("update patient_details set patient_mobileno='0777' where patientid=1");
    QWidget* s = clinic.open(ScreenKey::AuditTrail);
    QVERIFY(s);
    TestClinic::choose(s, "cmb_Login", "zoe");
    TestClinic::click(control<QPushButton>(s, "cmd_Search"));
    auto* grid = control<Grid>(s, "grd_Audit");
    QCOMPARE(grid->rows(), 2);
    // Newest first.
    QCOMPARE(grid->textMatrix(1, 9), QStringLiteral("patient_mobileno: 0666 → 0777"));
    QCOMPARE(grid->textMatrix(1, 3), QStringLiteral("zoe"));
    QCOMPARE(grid->textMatrix(1, 8), QStringLiteral("1 Zoë Ağaoğlu"));

    TestClinic::click(control<QPushButton>(s, "cmd_Print"));
    // Print passes the screen's current filter on as the report's selection formula, which starts
    // with the login condition.
    QCOMPARE(Reports::lastReportRun().Number, 29);
    QVERIFY(Reports::lastReportRun().SelectionFormula.startsWith("{audit_trail.audit_login}='zoe'"));

    TestClinic::click(control<QPushButton>(s, "cmd_Check"));
    QVERIFY2(clinic.messages().lastText().startsWith("The audit trail is whole"),
             qPrintable(clinic.messages().lastText()));
    // Sequence 4 is the first of the two updates. The check names that row and shows its message
    // with a warning icon.
    tamper(clinic, "update audit_trail set audit_detail='{}' where audit_seq=4");
    TestClinic::click(control<QPushButton>(s, "cmd_Check"));
    QVERIFY(clinic.messages().lastText().contains("Row 4 of the audit trail"));
    QCOMPARE(clinic.messages().last().icon, MessageIcon::Warning);
}

QTEST_MAIN(TestAudit)
#include "test_audit.moc"
