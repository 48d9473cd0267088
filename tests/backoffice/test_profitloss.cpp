// Profit and loss: the statement's lines in order with their signs, sales by
// invoice date with refunds, the doctor filter, two statements prepared at once,
// the chart's bars, and print.
#include "app/AllModules.h"
#include "backoffice/ProfitLossScreen.h"
#include "backoffice/ProfitLossStore.h"
#include "core/Format.h"
#include "core/Requests.h"
#include "core/ScreenKeys.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"
#include "ui/PrintReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The whole test works on November 2026. An expense dated on kFrom is counted, and the Power
// expense dated the day before is not.
const QDate kFrom(2026, 11, 1), kTo(2026, 11, 30);

// Rent (1) > Office rent (5) > Storage (3); Supplies (2) > Gloves (4); Power (6).
// Doctors Ann Lee (11) and Omar Said (12).
void seed(TestClinic& clinic) {
    DbConnection& db = clinic.db();
    // Parent 0 marks a top-level category. Storage sits under Office rent, which sits under Rent,
    // so the tree is three levels deep.
    db.execute(
        "insert into expense_category(exp_catid,exp_name,exp_parentid,exp_status) values"
        "(1,'Rent',0,1),(2,'Supplies',0,1),(3,'Storage',5,1),(4,'Gloves',2,1),(5,'Office rent',1,1),"
        "(6,'Power',0,1)");
    db.execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status) values"
        "(11,'Ann','Lee',1,2,1),(12,'Omar','Said',1,2,1)");
    // Every expense gets mode 1, status 1 and a made-by of 0. Its amount is units times price.
    const auto expense = [&db](qint64 id, qint64 category, double units, double price, const QDate& date) {
        db.execute(
            "insert into expenses(expid,exp_category,exp_details,exp_quantity,exp_price,exp_mode,exp_date,"
            "exp_madeby,exp_status) values(?,?,'x',?,?,1,?,0,1)",
            {id, category, units, price, date.toString(Qt::ISODate)});
    };
    expense(1, 1, 1, 1000, kFrom);              // Rent
    expense(2, 5, 1, 300, kFrom.addDays(3));    // Office rent
    expense(3, 3, 2, 25.5, kFrom.addDays(4));   // Storage
    expense(4, 4, 3, 0.125, kFrom.addDays(5));  // Gloves: 0.375 -> 0.38
    expense(5, 4, 1, 10, kFrom.addDays(6));     // Gloves
    expense(6, 6, 1, 99, kFrom.addDays(-1));    // Power, before the period
    // Payment ids are the invoice id times 10 plus the payment's position, so invoice 3's first
    // payment gets id 30. The patient's share goes in inv_pay_pat and the insurance share starts
    // at 0.
    const auto invoice = [&db](qint64 id, qint64 doctor, const QDate& date, QList<std::pair<double, QDate>> paid) {
        db.execute(
            "insert into invoices(inv_id,inv_number,inv_patientid,inv_doctorid,inv_insid,inv_date,inv_status) "
            "values(?,?,1,?,1,?,1)",
            {id, QString::number(id), doctor, date.toString(Qt::ISODate)});
        int n = 0;
        for (const auto& [amount, day] : paid)
            db.execute(
                "insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_pat,inv_pay_ins,inv_pay_modeid,"
                "inv_pay_madebyid) values(?,?,?,?,?,1,1)",
                {id * 10 + n++, id, day.toString(Qt::ISODate), amount > 0 ? amount : amount, 0});
    };
    invoice(1, 11, kFrom.addDays(2), {{500, kFrom.addDays(2)}, {250, kTo.addDays(5)}});  // paid later: counts
    invoice(2, 12, kFrom.addDays(-3), {{400, kFrom.addDays(1)}});  // invoice before the period: does not
    invoice(3, 12, kFrom.addDays(9), {{600, kFrom.addDays(9)}, {-100, kFrom.addDays(10)}});  // a refund
    // This adds an insurance share of 0.10 to invoice 3's first payment. Sales counts it, which is
    // where the .10 in 1,250.10 and 500.10 comes from.
    db.execute("update inv_payments set inv_pay_ins=0.1 where inv_pay_id=30");
}

QStringList lines(const ProfitAndLoss& pl) {
    QStringList out;
    for (const StatementLine& l : pl.lines) out << l.description + " " + l.value.toString();
    return out;
}

// The To date is set before the From date.
ProfitLossScreen* openScreen(TestClinic& clinic) {
    auto* s = qobject_cast<ProfitLossScreen*>(clinic.open(ScreenKey::ProfitAndLoss));
    control<QDateEdit>(s, "dtp_DateTo")->setDate(kTo);
    control<QDateEdit>(s, "dtp_DateFrom")->setDate(kFrom);
    return s;
}

// The report is exported to a PDF in a temporary directory, and its text is read before the
// directory is removed when the function returns. An empty string (no viewer open, or a failed
// export) makes the callers' contains checks fail, and those checks print the text.
QString reportText(TestClinic& clinic) {
    auto* viewer = qobject_cast<Reports::ReportViewer*>(clinic.host().find(ScreenKey::ReportViewer));
    if (!viewer) return {};
    QTemporaryDir dir;
    const QString pdf = dir.filePath("pl.pdf");
    if (!viewer->exportPdf(pdf)) return {};
    return TestClinic::pdfText(pdf);
}

}  // namespace

class TestProfitLoss : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void statementLinesInOrder();
    void emptyPeriodStillHasSales();
    void doctorFilter();
    void twoStatementsAtOnce();
    void screenChartAndPrint();
    void dateRange();
};

void TestProfitLoss::statementLinesInOrder() {
    TestClinic clinic;
    seed(clinic);
    // With a doctor of 0 the figures cover every doctor, as the sales total for both doctors
    // shows.
    const ProfitAndLoss pl = ProfitLossStore().figures(kFrom, kTo, 0);
    // Sales: 500 + 250 (paid after the period) + 600.10 - 100 (refund); not invoice 2.
    QCOMPARE(lines(pl), (QStringList{"Sales 1,250.10", "Rent -1,000.00", "Rent 0.00", "     Office rent -300.00",
                                     "Supplies 0.00", "     Gloves -10.38", "Rent 0.00", "     Storage -51.00"}));
    Money sum;
    for (const StatementLine& l : pl.lines) sum += l.value;
    // 1,250.10 - 1,000 - 300 - 10.38 - 51 = -111.28.
    QCOMPARE(sum, Money::fromText("-111.28"));  // the profit
    // The groups roll every expense up to its top-level category as a positive amount. Rent is
    // 1,000 + 300 + 51 = 1,351.
    QCOMPARE(pl.groups, (QList<std::pair<QString, Money>>{{"Rent", Money::fromText("1351")},
                                                          {"Supplies", Money::fromText("10.38")}}));
}

void TestProfitLoss::emptyPeriodStillHasSales() {
    TestClinic clinic;
    const ProfitAndLoss pl = ProfitLossStore().figures(kFrom, kTo, 0);
    // Even with no invoices and no expenses, the Sales line is present at 0.00.
    QCOMPARE(lines(pl), QStringList{"Sales 0.00"});
}

void TestProfitLoss::doctorFilter() {
    TestClinic clinic;
    seed(clinic);
    // Expenses are stored without a maker, so a doctor's statement holds sales only.
    QCOMPARE(lines(ProfitLossStore().figures(kFrom, kTo, 12)), QStringList{"Sales 500.10"});
    // For doctor 11 it is invoice 1 alone, 500 + 250, counted even though the 250 was paid after
    // the period.
    QCOMPARE(lines(ProfitLossStore().figures(kFrom, kTo, 11)), QStringList{"Sales 750.00"});
}

void TestProfitLoss::twoStatementsAtOnce() {
    TestClinic clinic;
    seed(clinic);
    DbConnection other;
    clinic.connectAnotherDesk(other);
    // Desk one prepares November; before its viewer reads, desk two prepares October.
    const PreparedStatement november = ProfitLossStore().prepare(kFrom, kTo, 0);
    const PreparedStatement october = ProfitLossStore(other).prepare(kFrom.addMonths(-1), kFrom.addDays(-1), 0);
    // The second desk's rows come after the first desk's, so the two ranges do not overlap.
    QVERIFY(october.first > november.last);
    QCOMPARE(clinic.db().scalar("select report_value from p_l_report where sl_no=?", {november.first}).toDouble(),
             1250.1);
    // October holds invoice 2 (400), which is dated in October even though it was paid in
    // November.
    QCOMPARE(clinic.db().scalar("select report_value from p_l_report where sl_no=?", {october.first}).toDouble(),
             400.0);
    ReportRequest request;
    request.Number = 26;
    // The selection limits the report to November's rows. October's rows, which include the Power
    // expense (-99.00), must not appear in the text.
    request.SelectionFormula =
        QStringLiteral("{p_l_report.sl_no}>=%1 and {p_l_report.sl_no}<=%2").arg(november.first).arg(november.last);
    request.Parameter1 = "'" + formatDate(kFrom) + "'";
    request.Parameter2 = "'" + formatDate(kTo) + "'";
    printReport(request, std::nullopt);
    const QString text = reportText(clinic);
    QVERIFY2(text.contains("1,250.10") && text.contains("Storage") && !text.contains("-99.00"), qPrintable(text));
}

void TestProfitLoss::screenChartAndPrint() {
    TestClinic clinic;
    seed(clinic);
    ProfitLossScreen* s = openScreen(clinic);
    // The bars are the income, then each group as a positive amount, then the profit, which is the
    // income minus the groups.
    QCOMPARE(s->chartBars(), (QStringList{"Income 1,250.10", "Rent 1,351.00", "Supplies 10.38", "Profit -111.28"}));
    auto* doctor = control<QComboBox>(s, "cmb_MadeBy");
    doctor->setCurrentIndex(doctor->findText("Omar Said"));
    // With a doctor chosen there are no expense groups, so the profit equals the income.
    QCOMPARE(s->chartBars(), (QStringList{"Income 500.10", "Profit 500.10"}));
    TestClinic::click(control<QPushButton>(s, "cmd_Print"));
    QCOMPARE(Reports::lastReportRun().Number, 26);
    QVERIFY(Reports::lastReportRun().SelectionFormula.startsWith("{p_l_report.sl_no}>="));
    const QString text = reportText(clinic);
    QVERIFY2(text.contains("Omar Said") && text.contains("500.10") && text.contains(formatDate(kFrom)),
             qPrintable(text));
    // The reminders test describes this same rights string as every right except Reports.
    clinic.setRights("111111011");
    TestClinic::click(control<QPushButton>(s, "cmd_Print"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to print the reports"));
    // Refresh: today, all doctors.
    TestClinic::click(control<QPushButton>(s, "cmd_Add"));
    QCOMPARE(control<QDateEdit>(s, "dtp_DateFrom")->date(), QDate::currentDate());
    QCOMPARE(doctor->currentText(), QStringLiteral("All"));
}

void TestProfitLoss::dateRange() {
    TestClinic clinic;
    ProfitLossScreen* s = openScreen(clinic);
    // A To date earlier than the From date shows a message, and the From date is moved back to the
    // new To date.
    control<QDateEdit>(s, "dtp_DateTo")->setDate(kFrom.addDays(-2));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The To Date should be greater than the From Date"));
    QCOMPARE(control<QDateEdit>(s, "dtp_DateFrom")->date(), kFrom.addDays(-2));
}

QTEST_MAIN(TestProfitLoss)
#include "test_profitloss.moc"
