// Reminders: today's birthdays (29 February), the invoices due by the invoice
// rule, the expenses due and their print, the show-at-start box, and the prints'
// right.
#include "app/AllModules.h"
#include "backoffice/ReminderStore.h"
#include "core/Format.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// kToday is read once, when the test program starts, and every seeded date is relative to it.
const QDate kToday = QDate::currentDate();

void invoice(TestClinic& clinic, qint64 id, double price, double discount, QList<double> paid,
             const QDate& date = kToday) {
    DbConnection& db = clinic.db();
    // The invoice number is the id zero-padded to five digits, so id 5 becomes "00005". The amount
    // row holds the undiscounted price.
    db.execute(
        "insert into invoices(inv_id,inv_number,inv_patientid,inv_doctorid,inv_insid,inv_date,inv_discount,"
        "inv_status) values(?,?,1,11,1,?,?,2)",
        {id, QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')), date.toString(Qt::ISODate), discount});
    db.execute("insert into inv_treatments(inv_transid,inv_id,inv_treatid,inv_qty,inv_price) values(?,?,1,1,?)",
               {id, id, price});
    db.execute("insert into inv_amounts(inv_id,inv_amount) values(?,?)", {id, price});
    int n = 0;
    for (double p : paid)
        db.execute(
            "insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_pat,inv_pay_ins,inv_pay_modeid,"
            "inv_pay_madebyid) values(?,?,?,?,0,1,1)",
            {id * 10 + n++, id, date.toString(Qt::ISODate), p});
}

void seed(TestClinic& clinic) {
    DbConnection& db = clinic.db();
    db.execute("insert into setup(setup_clinic,setup_show_reminder) values('Harbour Clinic',1)");
    db.execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status) "
        "values(11,'Ann','Lee',1,2,1)");
    // Zoë was born exactly 30 years before today, so her birthday is today. Leap Day was born on
    // 29 February 2000.
    db.execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_mobileno,"
        "patient_dob,patient_status) values(1,'Zoë','Berg','0555',?,1),(2,'Leap','Day','0777','2000-02-29',1)",
        {kToday.addYears(-30).toString(Qt::ISODate)});
    invoice(clinic, 1, 99.99, 15, {84.99});                        // paid to the cent: not due
    invoice(clinic, 2, 500, 0, {});                                // no payment row: not listed
    invoice(clinic, 3, 500, 0, {600});                             // overpaid: not listed
    invoice(clinic, 4, 300, 10, {100, 20.5}, kToday.addDays(-2));  // 270 - 120.50 = 149.50
    invoice(clinic, 5, 0.30, 0, {0.10}, kToday.addDays(-5));       // 0.20, the oldest
    db.execute(
        "insert into expense_category(exp_catid,exp_name,exp_parentid,exp_status) values"
        "(1,'Rent',0,1),(2,'Gloves',0,1),(3,'Power',0,1)");
    // The two expenses whose status is not 1 are the ones listed: Rent at 1,000 and Gloves at 8 ×
    // 0.125 = 1.00. The status 1 Power expense stays off the list.
    db.execute(
        "insert into expenses(expid,exp_category,exp_details,exp_quantity,exp_price,exp_mode,exp_date,"
        "exp_madeby,exp_status) values(1,1,'x',1,1000,1,?,0,2),(2,2,'x',8,0.125,1,?,0,3),(3,3,'x',1,50,1,?,0,1)",
        {kToday.addDays(-3).toString(Qt::ISODate), kToday.toString(Qt::ISODate), kToday.toString(Qt::ISODate)});
}

QWidget* openReminders(TestClinic& clinic) {
    return clinic.open(ScreenKey::Reminders);
}

// Clicks a print button of the (modal) viewer's opener and returns the report's text.
QString printed(QPushButton* print) {
    QString text;
    TestClinic::whenWindowOpens(QStringLiteral("frm_Report"), [&text](QDialog* d) {
        QTemporaryDir dir;
        auto* viewer = qobject_cast<Reports::ReportViewer*>(d);
        if (viewer && viewer->exportPdf(dir.filePath("r.pdf"))) text = TestClinic::pdfText(dir.filePath("r.pdf"));
    });
    TestClinic::click(print);
    return text;
}

}  // namespace

class TestReminders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void birthdays_data();
    void birthdays();
    void invoicesDue();
    void expensesDueAndTheirPrint();
    void showAtStartToggle();
    void printsNeedTheRight();
    void emptyListsPrintNothing();
};

void TestReminders::birthdays_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("listed");
    // A birthday of 29 February is listed only on a 29 February. In a common year it is not moved
    // to 28 February or to 1 March.
    QTest::newRow("29 February of a leap year") << QDate(2028, 2, 29) << true;
    QTest::newRow("28 February") << QDate(2027, 2, 28) << false;
    QTest::newRow("1 March") << QDate(2027, 3, 1) << false;
}

void TestReminders::birthdays() {
    QFETCH(QDate, day);
    QFETCH(bool, listed);
    TestClinic clinic;
    seed(clinic);
    // The store is asked about the given day directly, while the screen below always uses today's
    // date.
    const QueryRows rows = ReminderStore().birthdays(day);
    QCOMPARE(rows.rows.size(), listed ? 1 : 0);
    // And the screen shows today's: Zoë.
    QWidget* s = openReminders(clinic);
    auto* grid = control<Grid>(s, "grd_BirthDay");
    QCOMPARE(grid->textMatrix(1, 2), QStringLiteral("Zoë Berg"));
    QVERIFY(control<QPushButton>(s, "cmd_PrintBirthDay")->isEnabled());
}

void TestReminders::invoicesDue() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openReminders(clinic);
    auto* grid = control<Grid>(s, "grd_InvoiceBalance");
    QCOMPARE(grid->rows(), 2);
    // The invoices are listed oldest first, so invoice 5 (five days old) comes before invoice 4
    // (two days old).
    QCOMPARE(grid->textMatrix(1, 5), QStringLiteral("00005"));
    QCOMPARE(grid->textMatrix(1, 3), QStringLiteral("0.20"));
    QCOMPARE(grid->textMatrix(2, 5), QStringLiteral("00004"));
    QCOMPARE(grid->textMatrix(2, 3), QStringLiteral("149.50"));
    QCOMPARE(grid->textMatrix(2, 4), formatDate(kToday.addDays(-2)));
    // The total due is 0.20 + 149.50 = 149.70.
    QCOMPARE(control<QLineEdit>(s, "txt_InvoiceBalance")->text(), QStringLiteral("149.70"));
    const QString text = printed(control<QPushButton>(s, "cmd_PrintInvoiceBalance"));
    QCOMPARE(Reports::lastReportRun().Number, 2);
    // The selection lists the invoice ids in the grid's order.
    QCOMPARE(Reports::lastReportRun().SelectionFormula, QStringLiteral("{invoices.inv_id} in [5,4]"));
    // Invoice 1 was paid to the cent, so its number must not appear in the print.
    QVERIFY2(text.contains("149.50") && !text.contains("00001"), qPrintable(text));
}

void TestReminders::expensesDueAndTheirPrint() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openReminders(clinic);
    auto* grid = control<Grid>(s, "grd_Expenses");
    QCOMPARE(grid->rows(), 2);
    QCOMPARE(grid->textMatrix(1, 1), QStringLiteral("Rent"));
    QCOMPARE(grid->textMatrix(2, 1), QStringLiteral("Gloves"));
    QCOMPARE(grid->textMatrix(2, 2), QStringLiteral("1.00"));
    // The total is 1,000 + 1.00. The status 1 Power expense adds nothing.
    QCOMPARE(control<QLineEdit>(s, "txt_ExpenseBalance")->text(), QStringLiteral("1,001.00"));
    // The printed list holds the Unpaid expense too, as the list on screen does.
    const QString text = printed(control<QPushButton>(s, "cmd_PrintExpenseBalance"));
    QCOMPARE(Reports::lastReportRun().Number, 10);
    QVERIFY2(text.contains("Rent") && text.contains("Gloves") && !text.contains("Power"), qPrintable(text));
}

void TestReminders::showAtStartToggle() {
    TestClinic clinic;
    seed(clinic);
    // The check box opens in the state that ShowRemindersAtStart holds.
    session().ShowRemindersAtStart = 1;
    auto* s = qobject_cast<QDialog*>(openReminders(clinic));
    auto* box = control<QCheckBox>(s, "chk_ShowReminder");
    QVERIFY(box->isChecked());
    box->setChecked(false);
    // Even closing with reject stores the unchecked box, in both the setup table and the session.
    s->reject();
    QCOMPARE(clinic.db().scalar("select setup_show_reminder from setup").toInt(), 0);
    QCOMPARE(session().ShowRemindersAtStart, 0);
    // The screen is closed and pending events are processed, so the next open builds a new screen
    // that reads the stored value.
    clinic.host().close(ScreenKey::Reminders);
    TestClinic::settle();
    s = qobject_cast<QDialog*>(openReminders(clinic));
    QVERIFY(!control<QCheckBox>(s, "chk_ShowReminder")->isChecked());
    control<QCheckBox>(s, "chk_ShowReminder")->setChecked(true);
    s->accept();
    QCOMPARE(clinic.db().scalar("select setup_show_reminder from setup").toInt(), 1);
    QCOMPARE(session().ShowRemindersAtStart, 1);
}

void TestReminders::printsNeedTheRight() {
    TestClinic clinic("111111011");  // every right but Reports
    seed(clinic);
    QWidget* s = openReminders(clinic);
    // An unchanged last report number proves that no report ran after the refusal.
    const int before = Reports::lastReportRun().Number;
    TestClinic::click(control<QPushButton>(s, "cmd_PrintInvoiceBalance"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Your not authorised to open the report"));
    QCOMPARE(Reports::lastReportRun().Number, before);
}

void TestReminders::emptyListsPrintNothing() {
    TestClinic clinic;
    // Without seeding, all three lists are empty, so their print buttons are off and the invoice
    // total reads 0.00.
    QWidget* s = openReminders(clinic);
    for (const char* name : {"cmd_PrintBirthDay", "cmd_PrintInvoiceBalance", "cmd_PrintExpenseBalance"})
        QVERIFY2(!control<QPushButton>(s, name)->isEnabled(), name);
    QCOMPARE(control<QLineEdit>(s, "txt_InvoiceBalance")->text(), QStringLiteral("0.00"));
}

QTEST_MAIN(TestReminders)
#include "test_reminders.moc"
