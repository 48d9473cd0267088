// Every report rendered to PDF on a small clinic and read back: the expected
// records and totals are there, the filtered ones are not.
#include "ReportFixture.h"
#include "core/Db.h"
#include "core/Session.h"
#include "reports/Catalogue.h"
#include "support/TestClinic.h"

#include <QtTest>

class TestReports : public QObject {
    Q_OBJECT
private slots:
    void everyReport_data();
    void everyReport();
    void everyNumberHasItsCaption();
    void largeFiguresPrintWhole_data();
    void largeFiguresPrintWhole();
};

// Each row gives a report number, its selection formula, up to three parameters, the texts that
// must appear in the rendered report and the texts that must not. Several rows reuse the December
// invoice filter together with its two quoted period parameters.
void TestReports::everyReport_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // The formula compares dates written between # signs. The quoted parameters supply the heading
    // the rows expect, such as "From Dec 01, 2026 to Dec 31, 2026".
    const QString december = "{invoices.inv_date}>=#Dec 01, 2026# and {invoices.inv_date}<=#Dec 31, 2026#";
    const QStringList period = {"'Dec 01, 2026'", "'Dec 31, 2026'"};
    // Values are streamed into QTest::newRow in column order, so the arguments of this lambda must
    // stay in the order of the addColumn calls above.
    auto row = [](const char* name, int number, const QString& formula, const QStringList& parameters,
                  const QStringList& present, const QStringList& absent) {
        QTest::newRow(name) << number << formula << parameters << present << absent;
    };
    // Restricting to one day drops the next day's booking and patient 3, while both bookings of
    // that day and their slot times stay.
    row("1 one day", 1, "{Appointments.app_date}=#Dec 05, 2026#", {},
        {"Harbour Clinic", "APPOINTMENTS", "Dec 05, 2026", "Zoë Ağaoğlu", "Sean O'Brien", "Booked", "Waiting", "9:00",
         "9:30"},
        {"Müller", "Dec 06, 2026"});
    // The doctor clause narrows the same day to doctor 3's bookings, so patient 1 drops out.
    row("1 one day and doctor", 1, "{Appointments.app_date}=#Dec 05, 2026# and {appointments.app_doctor}=3", {},
        {"Sean O'Brien", "Omar Haddad"}, {"Ağaoğlu"});
    // An empty formula selects every record, so the next day's booking and patient 3 appear as
    // well.
    row("1 everything", 1, "", {}, {"Müller", "Dec 06, 2026", "Ağaoğlu"}, {});
    // Invoice 1 works out as 80.00 + 55.50 = 135.50, less 10 % (13.55) = 121.95, less the 50.00
    // deposit = 71.95. The grouping by treatment counts that balance once, so 143.90, twice 71.95,
    // is listed as absent there.
    row("2 balances", 2, december, period,
        {"BALANCES LIST", "From Dec 01, 2026 to Dec 31, 2026", "Zoë Ağaoğlu", "135.50", "121.95", "71.95"},
        {"O'Brien", "Müller"});
    row("3 balances by doctor", 3, december, period, {"BALANCECES LIST BY DOCTOR", "Ann Lee", "71.95", "Subtotal"},
        {"Omar Haddad", "O'Brien"});
    row("4 balances by insurance", 4, december, period, {"Nordic Care", "71.95"}, {"Fjord Health"});
    // Invoice 1 stands under both its treatments; its balance is due once.
    row("5 balances by treatment", 5, december, period,
        {"BALANCES LIST BY TREATMENT", "Dentistry - Filling", "Dentistry - Scaling", "80.00", "55.50", "71.95",
         "Subtotal (1 record)", "1 record"},
        {"Consultation", "Müller", "143.90"});
    // No formula and no parameters: the whole table is listed.
    row("6 specialities", 6, "", {}, {"SPECIALITIES", "Dentistry", "General Practice", "Harbour Clinic"}, {});
    row("7 diseases", 7, "", {}, {"DISEASES", "Diabetes", "Asthma", "High blood pressure"}, {});
    row("8 staff", 8, "", {}, {"DOCTORS & STAFF", "Dr. Ann Lee", "Dr. Omar Haddad", "Receptionist", "Column 1", "Hide"},
        {});
    // Groups in alphabetical order whatever the case: the delivered "doctor" first.
    row("8 staff in order", 8, "", {}, {"Administrator\nSystem Administrator", "doctor\nDr. Ann Lee", "Active\nReceptionist\n"}, {});
    // This report prints no clinic name, so the seeded name is listed as absent.
    row("9 expense categories, no clinic name", 9, "", {},
        {"EXPENSE CATEGORIES", "Dental supplies", "Main categories", "Rent"}, {"Harbour Clinic"});
    // This formula writes its dates as 01-Dec-2026. The period total is 1,200.00 + 135.75 =
    // 1,335.75, and the expense outside the period stays out.
    row("10 expenses of a period", 10, "{expenses.exp_date}>=#01-Dec-2026# and {expenses.exp_date}<=#31-Dec-2026#",
        {"'Dec 01, 2026'", "'Dec 31, 2026'"},
        {"EXPENSES", "From Dec 01, 2026 to Dec 31, 2026", "December rent", "1,200.00", "135.75", "1,335.75", "Ann Lee",
         "Quay Estates"},
        {"Gloves"});
    // Empty period parameters leave the "From" heading out. Status 2 keeps only the partly paid
    // expense.
    row("10 expenses due", 10, "{expenses.exp_status}=2", {"", ""}, {"Composite resin", "Partially Paid"},
        {"December rent", "Gloves", "From"});
    // Only insurer 2's prices for its treatments are listed. The other insurer and treatments
    // without a price for it are left out.
    row("11 insurance prices", 11, "{patient_insurances.insid}=2", {},
        {"INSURANCE PRICES", "Nordic Care", "Filling", "35.00", "40.00"}, {"Fjord Health", "Consultation"});
    row("12 insurers", 12, "", {}, {"INSURANCES", "Nordic Care", "Fjord Health", "+47 1"}, {});
    // Invoice 1 in full. The 10 % discount of 135.50 is 13.55, printed as -13.55, and the deposit
    // of 50.00 leaves "Balance: 71.95".
    row("13 invoice", 13, "{invoices.inv_id}=1", {},
        {"INVOICE",
         "Invoice 00001",
         "12 Quay Road",
         "Zoë Ağaoğlu",
         "Ann Lee (Dentistry)",
         "Rita Desk",
         "Nordic Care",
         "NC-77",
         "Filling",
         "Scaling",
         "80.00",
         "55.50",
         "Subtotal",
         "135.50",
         "Discount (10%)",
         "-13.55",
         "Net Amount",
         "121.95",
         "deposit paid",
         "50.00",
         "Balance: 71.95",
         "Next visit in two weeks"},
        {"O'Brien", "Consultation"});
    // The totals 165.50 and 151.95 are invoice 1's 135.50 and 121.95, each plus 30.00.
    row("14 invoices of December", 14, december, period,
        {"INVOICES LIST", "00001", "00002", "Sean O'Brien", "165.50", "151.95", "80.00", "71.95"}, {"Müller"});
    // Only the scaling of invoice 1: 55.50, 10 % off 49.95, 50.00 paid.
    row("14 one treatment", 14, december + " and {inv_treatments.inv_treatid}=2", period,
        {"00001", "55.50", "49.95", "-0.05"}, {"00002", "135.50", "121.95"});
    // Inside the single-quoted pattern a doubled quote stands for one apostrophe, and * is the
    // wildcard. The pattern is matched against first and last name joined by a space.
    row("14 apostrophe in a like", 14,
        december +
            " and ({patient_details.patient_firstname}+' '+"
            "{patient_details.patient_lastname} like '*o''brien*')",
        period, {"Sean O'Brien", "30.00"}, {"Ağaoğlu"});
    row("15 invoices by doctor", 15, december, period, {"INVOICES LIST BY DOCTOR", "Ann Lee", "Omar Haddad"},
        {"Müller"});
    row("16 invoices by insurance", 16, december, period, {"INVOICES LIST BY INSURANCE", "None", "Nordic Care"},
        {"Fjord"});
    // With no period the filter selects treatment 1 across all dates, so the scaling line and
    // patient 2 are left out.
    row("17 invoices by treatment", 17, "{inv_treatments.inv_treatid}=1", {"", ""},
        {"INVOICES LIST BY TREATMENT", "Dentistry - Filling", "Zoë Ağaoğlu", "Mia Müller", "120.00"},
        {"Scaling", "O'Brien"});
    row("18 patient file", 18, "{Patient_Details.patientId} = 1", {},
        {"PATIENT FILE", "Ms. Zoë Ağaoğlu", "Diabetes", "High blood pressure", "NC-77", "Harbour Shipping",
         "Mar 04, 1990", "Walk-in"},
        {"O'Brien"});
    row("19 medical record", 19, "{PATIENT_DETAILS.patientid}=1", {},
        {"PATIENT MEDICAL RECORD", "Tooth pain, lower left", "Ibuprofen 400 mg", "Caries", "Dec 05, 2026 10:15"},
        {"Bronchitis"});
    // Status 1 and sex 2 select two patients, and the footer counts them as "2 records".
    row("20 women", 20, "{patient_details.patient_status}=1 and {patient_details.patient_sex}=2", {},
        {"PATIENTS", "Zoë Ağaoğlu", "Mia Müller", "2 records"}, {"O'Brien"});
    // The bracketed list is the in-set form of the formula and selects patients 1 and 3.
    row("20 birthday list", 20, "{patient_details.patientid} in [1,3]", {}, {"Zoë Ağaoğlu", "Mia Müller"}, {"O'Brien"});
    // The upper-case pattern must match the lower-case letters of the stored name, including the
    // non-ASCII one, so the comparison ignores case beyond ASCII.
    row("20 like ignores case beyond ascii", 20,
        "{patient_details.patient_status}=1 and ({patient_details.patient_firstname} like '*ZOË*' or "
        "{patient_details.patient_lastname} like '*ZOË*' or {patient_details.patient_mobileno} like '*ZOË*' or "
        "{patient_details.patient_regno} like '*ZOË*')",
        {}, {"Zoë Ağaoğlu", "1 record"}, {"Müller", "O'Brien"});
    // Only * is a wildcard, so % stands for itself. No first name holds one, and the report prints
    // "0 records".
    row("20 percent is literal", 20, "{patient_details.patient_firstname} like '*%*'", {}, {"0 records"}, {"Zoë"});
    // Zoë stands under both her diseases and counts once; Mia has none.
    row("21 by disease", 21, "{patient_details.patient_status}=1", {},
        {"PATIENTS BY DISEASE", "Diabetes", "Asthma", "Sean O'Brien", "No disease\n", "Mia Müller", "3 records"}, {});
    // Filtering on a disease name keeps that group alone, so the group without a disease and
    // patient 3 vanish.
    row("21 one disease", 21, "{diseases.disease_name}='Asthma'", {}, {"Asthma", "Sean O'Brien", "1 record"},
        {"No disease", "Müller"});
    row("22 by doctor", 22, "{patient_details.patient_status}=1 and {patient_details.patient_doctor}=2", {},
        {"PATIENTS BY DOCTOR", "Ann Lee", "Zoë Ağaoğlu", "Mia Müller"}, {"O'Brien", "Omar Haddad"});
    row("23 by employer", 23, "{patient_details.patient_status}=1", {},
        {"PATIENTS BY EMPLOYER", "Harbour Shipping", "No employer"}, {});
    row("24 by insurance", 24, "{patient_details.patient_insurance}=3", {},
        {"PATIENTS BY INSURANCE", "Fjord Health", "Mia Müller"}, {"Nordic Care", "Ağaoğlu"});
    row("25 by nationality", 25, "{patient_details.patient_status}=1", {}, {"PATIENTS BY NATINALITY", "Zoë Ağaoğlu"},
        {});
    // Profit and loss takes its period and doctor from the three parameters and needs no formula.
    // 85.00 − 1,200.00 − 135.75 = −1,250.75, shown as a net loss.
    row("26 profit and loss", 26, "", {"'Dec 01, 2026'", "'Dec 31, 2026'", "'All'"},
        {"PROFIT & LOSS", "From Dec 01, 2026 to Dec 31, 2026", "Doctor: All", "Sales", "85.00", "-1,200.00",
         "Dental supplies", "-135.75", "Net Loss", "-1,250.75"},
        {});
    // Department 2 together with like '*ill*' leaves the filling alone.
    row("27 treatments", 27, "{departments.deptid}=2 and {treatments.treat_name} like '*ill*'", {},
        {"TREATMENTS", "Dentistry", "Filling", "40.00"}, {"Scaling", "Consultation"});
    row("28 by reference", 28, "{patient_details.patient_status}=1", {},
        {"PATIENTS BY REFERENCE", "Walk-in", "Family or friend", "Website"}, {});
    // The seeded rows are the trail's: every add of one table.
    row("30 appointment list", 30, "{Appointments.app_date}=#Dec 05, 2026#", {},
        {"APPOINTMENT LIST", "Ann Lee", "Omar Haddad", "Zoë Ağaoğlu", "Sean O'Brien", "5551001", "Booked", "Waiting",
         "9:00", "9:30"},
        {"Müller", "Dec 06, 2026"});
    // Only add entries of the patient table are kept, so change entries and the employees table
    // stay out.
    row("29 audit trail", 29, "{audit_trail.audit_table}='patient_details' and {audit_trail.audit_action}='add'", {},
        {"AUDIT TRAIL", "patient_details", "Ağaoğlu"}, {"employees", "change"});
}

// Each row seeds its own fresh clinic, so no row sees another row's data. parameters.value(i)
// yields an empty string past the end of the list, so unused parameters go in blank.
void TestReports::everyReport() {
    QFETCH(int, number);
    QFETCH(QString, formula);
    QFETCH(QStringList, parameters);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    ReportRequest request;
    request.Number = number;
    request.SelectionFormula = formula;
    request.Parameter1 = parameters.value(0);
    request.Parameter2 = parameters.value(1);
    request.Parameter3 = parameters.value(2);
    const QString text = ReportFixture::reportText(request, clinic.databasePath());
    // The page footer proves the text came from a rendered page before the content checks run.
    QVERIFY(text.contains("Page 1 of"));
    // Setting this environment variable prints every rendered text, for looking at a report by
    // eye.
    if (qEnvironmentVariableIsSet("HARBORLIND_SHOW_REPORTS")) qInfo().noquote() << text;
    // Each failure message carries the whole report text, so a missing or unexpected string can be
    // seen in context.
    for (const QString& s : present) QVERIFY2(text.contains(s), qPrintable("missing \"" + s + "\" in:\n" + text));
    for (const QString& s : absent) QVERIFY2(!text.contains(s), qPrintable("unexpected \"" + s + "\" in:\n" + text));
}

// One row per report number, with no figures, only checks that nothing is cut short. The named
// rows add figures that follow from the raised amounts.
void TestReports::largeFiguresPrintWhole_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("figures");  // each must stand whole in the text
    const QStringList none;
    for (int n = 1; n <= 30; ++n) QTest::addRow("%d", n) << n << none;
    // A few figures of each kind of amount report, totals included.
    QTest::newRow("14 totals") << 14 << QStringList{"29,999,999.97", "26,999,999.97", "49,999,999.95", "46,999,999.95"};
    // Both subtotal labels must also print whole, not only the amounts.
    QTest::newRow("15 subtotals") << 15 << QStringList{"29,999,999.97", "Subtotal (1 record)", "Subtotal (2 records)"};
    // Two lines at 9,999,999.99 give 19,999,999.98.
    QTest::newRow("5 lines") << 5 << QStringList{"19,999,999.98", "9,999,999.99"};
    // Three amounts give 29,999,999.97 and six give 59,999,999.94.
    QTest::newRow("10 expenses") << 10 << QStringList{"29,999,999.97", "59,999,999.94"};
    QTest::newRow("26 profit and loss") << 26 << QStringList{"-9,999,999.99", "Net Loss"};
    // Report 13 runs on invoice 1 alone, selected further down. Its figures are two and three
    // times the raised amount.
    QTest::newRow("13 invoice") << 13 << QStringList{"19,999,999.98", "29,999,999.97"};
}

// Every amount of the clinic at 9,999,999.99: no figure, total or subtotal label
// may be cut short in any report.
void TestReports::largeFiguresPrintWhole() {
    QFETCH(int, number);
    QFETCH(QStringList, figures);
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    // Every amount gets the same value, so each sum is an easy multiple of it: three lines make
    // 29,999,999.97.
    const double large = 9999999.99;
    // Only positive patient payments are raised, so rows that paid nothing stay at zero.
    for (const char* sql :
         {"update treatments set treat_price=?", "update Ins_price set Price=?",
          "update inv_treatments set inv_price=?", "update inv_payments set inv_pay_pat=? where inv_pay_pat>0",
          "update expenses set exp_price=?", "update expenses_details set expenses_amount=?"})
        clinic.db().execute(sql, {large});
    // Stored invoice totals are recomputed from the raised lines, so they agree with the sums of
    // the lines the reports print.
    clinic.db().execute(
        "update inv_amounts set inv_amount=(select sum(inv_qty*inv_price) from inv_treatments t "
        "where t.inv_id=inv_amounts.inv_id)");
    // Non-zero profit-and-loss values become −9,999,999.99, and zero values stay zero.
    clinic.db().execute("update p_l_report set report_value=? where report_value<>0", {-large});
    ReportRequest request;
    request.Number = number;
    // Invoice report 13 needs a single invoice id. Every report gets the period Nov 01 to Dec 31
    // and the doctor 'All'.
    if (number == 13) request.SelectionFormula = "{invoices.inv_id}=1";
    request.Parameter1 = "'Nov 01, 2026'";
    request.Parameter2 = "'Dec 31, 2026'";
    request.Parameter3 = "'All'";
    const QString text = ReportFixture::reportText(request, clinic.databasePath());
    if (qEnvironmentVariableIsSet("HARBORLIND_SHOW_REPORTS")) qInfo().noquote() << text;
    // U+2026 is the ellipsis character, the mark left by elided text. It must not appear anywhere
    // in any report.
    QVERIFY2(!text.contains(QChar(0x2026)), qPrintable("a text cut short in:\n" + text));
    for (const QString& figure : figures)
        QVERIFY2(text.contains(figure), qPrintable("missing " + figure + " in:\n" + text));
}

// Numbers 0 and 31, one on each side of the range, return null. Each number from 1 to 30 gets a
// definition carrying its own number and a layout name starting with CRT_.
void TestReports::everyNumberHasItsCaption() {
    QVERIFY(!Reports::reportDefinition(0));
    QVERIFY(!Reports::reportDefinition(31));
    for (int n = 1; n <= 30; ++n) {
        const auto* d = Reports::reportDefinition(n);
        QVERIFY(d);
        QCOMPARE(d->number, n);
        QVERIFY(d->layout.startsWith("CRT_"));
    }
}

QTEST_MAIN(TestReports)
#include "test_reports.moc"
