/*
 * Defines every printable report once, keyed by its number: a caption, layout name, the SQL pieces
 * the report engine combines (from, where, groupBy, having, section, orderBy) and columns that
 * pair a caption with an SQL expression, a kind and a width. Patients, invoices and appointments
 * each get shared FROM clauses, table lists and column expressions that several reports reuse, so
 * a change to one of them changes every report built from it. build assembles the list, and
 * reportDefinition indexes it on first use and hands out pointers into that lasting copy.
 */
#include "reports/Catalogue.h"

#include <QHash>

namespace Reports {

namespace {

using K = ColumnKind;

// With alias "e" this yields trim(coalesce(e.emp_firstname,'') || ' ' ||
// coalesce(e.emp_lastname,'')): a null part becomes empty and trim removes the spare space.
QString personName(const QString& alias, const QString& first, const QString& last) {
    return QStringLiteral("trim(coalesce(%1.%2,'') || ' ' || coalesce(%1.%3,''))").arg(alias, first, last);
}
const QString kDoctor =
    personName(QStringLiteral("e"), QStringLiteral("emp_firstname"), QStringLiteral("emp_lastname"));
const QString kPatient =
    personName(QStringLiteral("p"), QStringLiteral("patient_firstname"), QStringLiteral("patient_lastname"));

// Patients: one row per patient; diseases joined so that a formula may name them.
const QString kPatientFrom = QStringLiteral(
    "FROM patient_details p "
    "LEFT JOIN titles t ON p.patient_title = t.TitleId "
    "LEFT JOIN employees e ON p.patient_doctor = e.empId "
    "LEFT JOIN patient_insurances ins ON p.patient_insurance = ins.InsId "
    "LEFT JOIN PATIENT_NATIONALITY nat ON p.patient_nationality = nat.locationId "
    "LEFT JOIN PATIENT_NATIONALITY ctry ON p.patient_country = ctry.locationId "
    "LEFT JOIN sex sx ON p.patient_sex = sx.SexId "
    "LEFT JOIN reference ref ON p.patient_reference = ref.reference_id ");
// Gives a patient one row per disease; every report that uses it either groups by p.patientId or
// sets a recordKey.
const QString kPatientDiseasesLeft = QStringLiteral(
    "LEFT JOIN patient_diseases pd ON pd.patientid = p.patientId "
    "LEFT JOIN diseases dis ON pd.diseaseid = dis.diseaseId ");
// Each entry gives a lower-case name, the table as it is spelled in the FROM clause and its alias
// there, e.g. PATIENT_NATIONALITY with alias nat.
const QList<std::tuple<QString, QString, QString>> kPatientTables = {
    {"patient_details", "patient_details", "p"},
    {"titles", "titles", "t"},
    {"employees", "employees", "e"},
    {"patient_insurances", "patient_insurances", "ins"},
    {"patient_nationality", "PATIENT_NATIONALITY", "nat"},
    {"patient_diseases", "patient_diseases", "pd"},
    {"diseases", "diseases", "dis"},
    {"reference", "reference", "ref"}};
// The title is prefixed only when patient_title is above 0.
const QString kPatientName = QStringLiteral(
    "trim(CASE WHEN p.patient_title > 0 THEN coalesce(t.Title,'') || ' ' ELSE '' END || "
    "coalesce(p.patient_firstname,'') "
    "|| ' ' || coalesce(p.patient_lastname,''))");
const QList<ReportColumn> kPatientColumns = {{"File #", "p.patient_regno", K::Text, 0.9},
                                             {"Patient", kPatientName, K::Text, 2.2},
                                             {"Sex", "sx.Sex", K::Text, 0.7},
                                             {"Date of Birth", "p.patient_dob", K::Date, 1.3},
                                             {"Mobile", "p.patient_mobileno", K::Text, 1.2},
                                             {"Doctor", kDoctor, K::Text, 1.6},
                                             {"Insurance", "ins.ins_name", K::Text, 1.3},
                                             {"Nationality", "nat.location", K::Text, 1.1}};

// Invoices: one row per invoice with its amounts and what was paid.
const QString kFees = QStringLiteral("coalesce(am.inv_amount, 0)");
// The net fee rounded to the cent by the one rule of the invoice screen.
const QString kNet = QStringLiteral("net_fee(%1, coalesce(i.inv_discount, 0))").arg(kFees);
// pay.pat and pay.ins are null for an invoice with no payments; coalesce turns that into 0.
const QString kPaid = QStringLiteral("coalesce(pay.pat, 0)");
const QString kInsPaid = QStringLiteral("coalesce(pay.ins, 0)");
// Net 100, paid 60, insurer paid 30 gives a balance of 10.
const QString kBalance = QStringLiteral("(%1 - %2 - %3)").arg(kNet, kPaid, kInsPaid);
// The invoice and what it names, without the sums: a report that shows no sums
// (the invoice itself) never reads the whole clinic's amounts and payments.
const QString kInvoiceOnlyFrom = QStringLiteral(
    "FROM invoices i "
    "JOIN employees e ON i.inv_doctorid = e.empId "
    "JOIN patient_details p ON i.inv_patientid = p.patientId "
    "JOIN patient_insurances ins ON i.inv_insid = ins.InsId "
    "LEFT JOIN payment_modes m ON i.inv_modeid = m.modeId "
    "LEFT JOIN payment_status st ON i.inv_status = st.payment_statusId ");
// Amounts and payments are summed per invoice in subqueries, so joining the invoice lines
// afterwards repeats the same totals on each line row instead of multiplying them.
const QString kInvoiceFrom =
    kInvoiceOnlyFrom +
    QStringLiteral(
        "LEFT JOIN (SELECT inv_id, sum(inv_amount) AS inv_amount FROM inv_amounts GROUP BY inv_id) am "
        "ON am.inv_id = i.inv_id "
        "LEFT JOIN (SELECT inv_id, sum(inv_pay_pat) AS pat, sum(inv_pay_ins) AS ins FROM inv_payments GROUP BY inv_id) "
        "pay ON pay.inv_id = i.inv_id ");
// Left joins keep invoices that have no lines.
const QString kInvoiceLinesLeft = QStringLiteral(
    "LEFT JOIN inv_treatments it ON it.inv_id = i.inv_id "
    "LEFT JOIN treatments tr ON it.inv_treatid = tr.treatId "
    "LEFT JOIN departments d ON tr.treat_parentId = d.deptId ");
// Inner joins drop invoices without lines and give one row per line, for the reports sectioned by
// treatment.
const QString kInvoiceLinesInner = QStringLiteral(
    "JOIN inv_treatments it ON it.inv_id = i.inv_id "
    "JOIN treatments tr ON it.inv_treatid = tr.treatId "
    "LEFT JOIN departments d ON tr.treat_parentId = d.deptId ");
const QList<std::tuple<QString, QString, QString>> kInvoiceTables = {
    {"invoices", "invoices", "i"},
    {"employees", "employees", "e"},
    {"patient_details", "patient_details", "p"},
    {"patient_insurances", "patient_insurances", "ins"},
    {"payment_modes", "payment_modes", "m"},
    {"payment_status", "payment_status", "st"},
    {"inv_amounts", "inv_amounts", "am"},
    {"inv_treatments", "inv_treatments", "it"},
    {"treatments", "treatments", "tr"},
    {"departments", "departments", "d"}};
// The invoice lists sum the lines they show, as the invoice screen does: with a
// treatment in the formula, that treatment's lines only.
const QString kLineFees =
    QStringLiteral("coalesce(sum(line_amount(coalesce(it.inv_qty, 0), coalesce(it.inv_price, 0))), 0)");
// Same net_fee rule as kNet, applied to the line sum instead of the stored invoice amounts.
const QString kLineNet = QStringLiteral("net_fee(%1, coalesce(i.inv_discount, 0))").arg(kLineFees);
const QString kLineBalance = QStringLiteral("(%1 - %2 - %3)").arg(kLineNet, kPaid, kInsPaid);
// Fees, Net Fee and Balance aggregate the lines, so these columns need a report grouped by
// i.inv_id.
const QList<ReportColumn> kInvoiceColumns = {{"Invoice #", "i.inv_number", K::Text, 1.05},
                                             {"Date", "i.inv_date", K::Date, 1.25},
                                             {"Patient", kPatient, K::Text, 1.8},
                                             {"Doctor", kDoctor, K::Text, 1.5},
                                             {"Insurance", "ins.ins_name", K::Text, 1.2},
                                             {"Mode", "m.mode", K::Text, 0.8},
                                             {"Status", "st.payment_status", K::Text, 1.35},
                                             {"Fees", kLineFees, K::Amount, 1.0, true},
                                             {"Disc %", "i.inv_discount", K::Number, 0.8},
                                             {"Net Fee", kLineNet, K::Amount, 1.0, true},
                                             {"Paid", kPaid, K::Amount, 1.0, true},
                                             {"Ins Paid", kInsPaid, K::Amount, 1.0, true},
                                             {"Balance", kLineBalance, K::Amount, 1.0, true}};
// Built from the per-invoice subqueries rather than the lines, so a balance does not depend on
// which lines are joined.
const QList<ReportColumn> kBalanceColumns = {{"Invoice #", "i.inv_number", K::Text, 1.05},
                                             {"Date", "i.inv_date", K::Date, 1.25},
                                             {"Patient", kPatient, K::Text, 1.8},
                                             {"Mobile", "p.patient_mobileno", K::Text, 1.1},
                                             {"Doctor", kDoctor, K::Text, 1.5},
                                             {"Insurance", "ins.ins_name", K::Text, 1.2},
                                             {"Fees", kFees, K::Amount, 1.0, true},
                                             {"Net Fee", kNet, K::Amount, 1.0, true},
                                             {"Paid", kPaid, K::Amount, 1.0, true},
                                             {"Ins Paid", kInsPaid, K::Amount, 1.0, true},
                                             {"Balance", kBalance, K::Amount, 1.0, true}};
// A line rounded to the cent, as the invoice bills it.
const QString kLineAmount = QStringLiteral("line_amount(coalesce(it.inv_qty, 0), coalesce(it.inv_price, 0))");
// "Dept - Treatment"; with no department, null || ' - ' is null and only the treatment name
// remains.
const QString kTreatmentSection = QStringLiteral("coalesce(d.dept_name || ' - ', '') || tr.treat_name");

// Appointments with their doctor, patient and the times of their first slot and
// of the slot after their last.
const QList<std::tuple<QString, QString, QString>> kAppointmentTables = {{"appointments", "APPOINTMENTS", "a"},
                                                                         {"employees", "employees", "e"},
                                                                         {"patient_details", "patient_details", "p"},
                                                                         {"timings", "TIMINGS", "tf"}};
// Left joins on TIMINGS keep an appointment whose slot ids have no timing row.
const QString kAppointmentFrom = QStringLiteral(
    "FROM APPOINTMENTS a JOIN employees e ON a.app_doctor = e.empId "
    "JOIN patient_details p ON a.app_patientId = p.patientId "
    "LEFT JOIN TIMINGS tf ON a.app_time_from = tf.timeId LEFT JOIN TIMINGS tt ON a.app_time_to = tt.timeId ");

QList<ReportDefinition> build() {
    QList<ReportDefinition> list;
    // Returns a reference into list; appending again may move the elements, so each reference must
    // be finished with before the next add call.
    auto add = [&list](int number, const char* layout, const char* caption) -> ReportDefinition& {
        ReportDefinition d;
        d.number = number;
        d.layout = QLatin1String(layout);
        d.caption = QString::fromUtf8(caption);
        list << d;
        return list.last();
    };

    {
        auto& d = add(1, "CRT_APP", "APPOINTMENTS");
        d.tables = kAppointmentTables;
        d.from = kAppointmentFrom;
        d.section = QStringLiteral("a.app_date");
        d.orderBy = QStringLiteral("a.app_date, e.emp_firstname, e.emp_lastname, a.app_time_from");
        d.columns = {{"From", "tf.time_value", K::Text, 0.7},
                     {"To", "tt.time_value", K::Text, 0.7},
                     {"Doctor", kDoctor, K::Text, 1.6},
                     {"Patient", kPatient, K::Text, 2.0},
                     {"File #", "p.patient_regno", K::Text, 0.9},
                     {"Mobile", "p.patient_mobileno", K::Text, 1.2},
                     {"Status",
                      "CASE a.app_status WHEN 1 THEN 'Booked' WHEN 2 THEN 'Waiting' WHEN 3 THEN 'Cancelled' "
                      "WHEN 4 THEN 'Invoiced' ELSE '' END",
                      K::Text, 0.9}};
    }
    struct Balance {
        int number;
        const char* layout;
        const char* caption;
        QString section;
    };
    // The three balance lists differ only in number, captions and section; an empty section means
    // no grouping.
    for (const Balance& b :
         {Balance{2, "CRT_BALANCES", "BALANCES LIST", QString()},
          Balance{3, "CRT_BALANCES_DOCTOR", "BALANCECES LIST BY DOCTOR", kDoctor},
          Balance{4, "CRT_BALANCES_INSURANCE", "BALANCES LIST BY INSURANCE", QStringLiteral("ins.ins_name")}}) {
        auto& d = add(b.number, b.layout, b.caption);
        d.header = HeaderFields::PeriodAndClinic;
        d.tables = kInvoiceTables;
        d.from = kInvoiceFrom + kInvoiceLinesLeft;
        d.groupBy = QStringLiteral("i.inv_id");
        // Keeps only invoices whose balance is at least half a cent either way, so a balance of
        // 0.004 is left out. It is a HAVING because the rows are grouped per invoice.
        d.having = QStringLiteral("abs(%1) >= 0.005").arg(kBalance);
        d.section = b.section;
        d.orderBy = QStringLiteral("i.inv_date, i.inv_id");
        d.columns = kBalanceColumns;
        d.landscape = true;
    }
    {
        auto& d = add(5, "CRT_BALANCES_TREATMENT", "BALANCES LIST BY TREATMENT");
        d.header = HeaderFields::PeriodAndClinic;
        d.tables = kInvoiceTables;
        // One row per line and no grouping, so the balance filter goes in WHERE.
        d.from = kInvoiceFrom + kInvoiceLinesInner;
        d.where = QStringLiteral("abs(%1) >= 0.005").arg(kBalance);
        d.section = kTreatmentSection;
        d.orderBy = QStringLiteral("i.inv_date, i.inv_id");
        d.columns = {
            {"Invoice #", "i.inv_number", K::Text, 1.05},  {"Date", "i.inv_date", K::Date, 1.25},
            {"Patient", kPatient, K::Text, 1.8},           {"Doctor", kDoctor, K::Text, 1.5},
            {"Qty", "it.inv_qty", K::Number, 0.5},         {"Price", "it.inv_price", K::Amount, 0.9},
            {"Amount", kLineAmount, K::Amount, 1.0, true}, {"Invoice Balance", kBalance, K::Amount, 1.1, true, true}};
        // An invoice stands under each of its treatments; its balance is due once.
        d.recordKey = QStringLiteral("i.inv_id");
        d.landscape = true;
    }
    {
        auto& d = add(6, "CRT_DEPARTMENTS", "SPECIALITIES");
        d.tables = {{"departments", "departments", "d"}};
        d.from = QStringLiteral("FROM departments d ");
        // Leaves out departments with id 0 or below.
        d.where = QStringLiteral("d.deptId > 0");
        d.orderBy = QStringLiteral("d.dept_name");
        d.columns = {
            {"Speciality", "d.dept_name", K::Text, 4},
            {"Doctors", "(SELECT count(*) FROM employees x WHERE x.emp_dept = d.deptId AND x.emp_designation = 1)",
             K::Number, 1}};
    }
    {
        auto& d = add(7, "CRT_DISEASES", "DISEASES");
        d.tables = {{"diseases", "diseases", "dis"}};
        d.from = QStringLiteral("FROM diseases dis ");
        d.orderBy = QStringLiteral("dis.disease_name");
        d.columns = {
            {"Disease", "dis.disease_name", K::Text, 4},
            {"Patients", "(SELECT count(*) FROM patient_diseases x WHERE x.diseaseid = dis.diseaseId)", K::Number, 1}};
    }
    {
        auto& d = add(8, "CRT_EMPLOYEES", "DOCTORS & STAFF");
        d.tables = {{"employees", "employees", "e"},
                    {"titles", "titles", "t"},
                    {"designations", "designations", "dg"},
                    {"departments", "departments", "d"}};
        // The inner join on designations leaves out employees without a matching designation;
        // titles and departments are optional.
        d.from = QStringLiteral(
            "FROM employees e LEFT JOIN titles t ON e.emp_title = t.TitleId "
            "JOIN designations dg ON e.emp_designation = dg.desigId LEFT JOIN departments d ON e.emp_dept = d.deptId ");
        d.section = QStringLiteral("dg.desig_name");
        d.orderBy = QStringLiteral("e.emp_designation, e.emp_firstname, e.emp_lastname");
        d.columns = {
            {"Name", "trim(CASE WHEN e.emp_title > 0 THEN coalesce(t.Title,'') || ' ' ELSE '' END || " + kDoctor + ")",
             K::Text, 2.2},
            {"Speciality", "CASE WHEN e.emp_dept > 0 THEN d.dept_name ELSE '' END", K::Text, 1.6},
            {"Degree", "e.emp_degree", K::Text, 1.4},
            {"Planner", "CASE WHEN e.emp_rights BETWEEN 1 AND 8 THEN 'Column ' || e.emp_rights ELSE 'Hide' END",
             K::Text, 0.9},
            {"Status", "CASE WHEN e.emp_status = 1 THEN 'Active' ELSE 'Inactive' END", K::Text, 0.8}};
    }
    {
        auto& d = add(9, "CRT_EXPENSE_CATEGORIES", "EXPENSE CATEGORIES");
        d.header = HeaderFields::None;
        d.tables = {{"expense_category", "expense_category", "c"}};
        d.from =
            QStringLiteral("FROM expense_category c LEFT JOIN expense_category par ON c.exp_parentid = par.exp_catId ");
        // Categories with no parent (exp_parentid 0 or below) go under "Main categories", the rest
        // under their parent's name.
        d.section =
            QStringLiteral("CASE WHEN c.exp_parentid > 0 THEN coalesce(par.exp_name, '') ELSE 'Main categories' END");
        // The boolean sorts false before true, so main categories print before any sub-category
        // group.
        d.orderBy = QStringLiteral("c.exp_parentid > 0, par.exp_name, c.exp_name");
        d.columns = {{"Category", "c.exp_name", K::Text, 3},
                     {"Sub-categories", "(SELECT count(*) FROM expense_category x WHERE x.exp_parentid = c.exp_catId)",
                      K::Number, 1}};
    }
    {
        auto& d = add(10, "CRT_EXPENSES", "EXPENSES");
        d.header = HeaderFields::PeriodAndClinic;
        d.tables = {{"expenses", "expenses", "x"},
                    {"expense_category", "expense_category", "c"},
                    {"payment_modes", "payment_modes", "m"},
                    {"payment_status", "payment_status", "st"}};
        d.from = QStringLiteral(
            "FROM expenses x JOIN expense_category c ON x.exp_category = c.exp_catId "
            "JOIN payment_modes m ON x.exp_mode = m.modeId JOIN payment_status st ON x.exp_status = "
            "st.payment_statusId ");
        d.orderBy = QStringLiteral("x.exp_date, x.expId");
        d.columns = {
            {"Date", "x.exp_date", K::Date, 1.25},
            {"Category", "c.exp_name", K::Text, 1.3},
            {"Description", "x.exp_details", K::Text, 2.0},
            {"Supplier", "x.exp_supplier", K::Text, 1.3},
            {"Qty", "x.exp_quantity", K::Number, 0.5},
            {"Price", "x.exp_price", K::Amount, 0.9},
            {"Total", "(coalesce(x.exp_quantity,0) * coalesce(x.exp_price,0))", K::Amount, 1.0, true},
            {"Mode", "m.mode", K::Text, 0.8},
            {"Status", "st.payment_status", K::Text, 1.35},
            {"On Account Of",
             "(SELECT group_concat(trim(coalesce(y.emp_firstname,'') || ' ' || coalesce(y.emp_lastname,'')), ', ') "
             "FROM expenses_details z JOIN employees y ON z.employee_id = y.empId WHERE z.expenses_id = x.expId)",
             K::Text, 1.6}};
        d.landscape = true;
    }
    {
        auto& d = add(11, "CRT_INS_PRICES", "INSURANCE PRICES");
        d.tables = {{"ins_price", "Ins_price", "ip"},
                    {"patient_insurances", "patient_insurances", "ins"},
                    {"treatments", "treatments", "tr"},
                    {"departments", "departments", "d"}};
        d.from = QStringLiteral(
            "FROM Ins_price ip JOIN patient_insurances ins ON ip.Ins_CompId = ins.InsId "
            "JOIN treatments tr ON ip.Treat_code = tr.treatId JOIN departments d ON tr.treat_parentId = d.deptId ");
        d.section = QStringLiteral("ins.ins_name");
        d.orderBy = QStringLiteral("ins.ins_name, d.dept_name, tr.treat_name");
        d.columns = {{"Speciality", "d.dept_name", K::Text, 1.6},
                     {"Treatment", "tr.treat_name", K::Text, 2.4},
                     {"List Price", "tr.treat_price", K::Amount, 1},
                     {"Insurer's Price", "ip.Price", K::Amount, 1}};
    }
    {
        auto& d = add(12, "CRT_INSURANCES", "INSURANCES");
        d.tables = {{"patient_insurances", "patient_insurances", "ins"},
                    {"patient_nationality", "PATIENT_NATIONALITY", "n"}};
        d.from = QStringLiteral(
            "FROM patient_insurances ins LEFT JOIN PATIENT_NATIONALITY n ON ins.ins_country = n.locationId ");
        // Leaves out insurances with id 1 or below.
        d.where = QStringLiteral("ins.InsId > 1");
        d.orderBy = QStringLiteral("ins.ins_name");
        d.columns = {{"Insurance", "ins.ins_name", K::Text, 1.8}, {"Contact", "ins.ins_contact_person", K::Text, 1.3},
                     {"Phone", "ins.ins_phoneno", K::Text, 1.1},  {"Mobile", "ins.ins_mobileno", K::Text, 1.1},
                     {"Fax", "ins.ins_fax", K::Text, 1.0},        {"E-mail", "ins.ins_email", K::Text, 1.6},
                     {"City", "ins.ins_city", K::Text, 1.0},      {"Country", "n.location", K::Text, 1.1}};
        d.landscape = true;
    }
    {
        auto& d = add(13, "CRT_INVOICE", "INVOICE");
        d.kind = ReportKind::Invoice;
        // Its tables have no inv_amounts: the printed invoice sums its own lines.
        d.tables = kInvoiceTables;
        // Removes the entry by its first tuple element.
        d.tables.removeIf([](const auto& t) { return std::get<0>(t) == QLatin1String("inv_amounts"); });
        d.from = kInvoiceOnlyFrom + kInvoiceLinesLeft;
        d.groupBy = QStringLiteral("i.inv_id");
        d.orderBy = QStringLiteral("i.inv_id");
        // Its only column is the invoice id.
        d.columns = {{"id", "i.inv_id"}};
    }
    struct InvoiceList {
        int number;
        const char* layout;
        const char* caption;
        QString section;
    };
    for (const InvoiceList& l :
         {InvoiceList{14, "CRT_INVOICES", "INVOICES LIST", QString()},
          InvoiceList{15, "CRT_INVOICES_DOCTOR", "INVOICES LIST BY DOCTOR", kDoctor},
          InvoiceList{16, "CRT_INVOICES_INSURANCE", "INVOICES LIST BY INSURANCE", QStringLiteral("ins.ins_name")}}) {
        auto& d = add(l.number, l.layout, l.caption);
        d.header = HeaderFields::PeriodAndClinic;
        d.tables = kInvoiceTables;
        // Left-joined lines keep invoices without lines in the list.
        d.from = kInvoiceFrom + kInvoiceLinesLeft;
        d.groupBy = QStringLiteral("i.inv_id");
        d.section = l.section;
        d.orderBy = QStringLiteral("i.inv_date, i.inv_id");
        d.columns = kInvoiceColumns;
        d.landscape = true;
    }
    {
        auto& d = add(17, "CRT_INVOICES_TREATMENT", "INVOICES LIST BY TREATMENT");
        d.header = HeaderFields::PeriodAndClinic;
        d.tables = kInvoiceTables;
        // One row per line with no grouping, so an invoice appears under each treatment it bills.
        d.from = kInvoiceFrom + kInvoiceLinesInner;
        d.section = kTreatmentSection;
        d.orderBy = QStringLiteral("i.inv_date, i.inv_id");
        d.columns = {{"Invoice #", "i.inv_number", K::Text, 1.05}, {"Date", "i.inv_date", K::Date, 1.25},
                     {"Patient", kPatient, K::Text, 1.8},          {"Doctor", kDoctor, K::Text, 1.5},
                     {"Insurance", "ins.ins_name", K::Text, 1.2},  {"Qty", "it.inv_qty", K::Number, 0.5},
                     {"Price", "it.inv_price", K::Amount, 0.9},    {"Amount", kLineAmount, K::Amount, 1.0, true}};
        d.landscape = true;
    }
    {
        auto& d = add(18, "CRT_PATIENT", "PATIENT FILE");
        d.kind = ReportKind::PatientFile;
        d.tables = kPatientTables;
        d.from = kPatientFrom + kPatientDiseasesLeft;
        // Collapses the one-row-per-disease join back to one row per patient.
        d.groupBy = QStringLiteral("p.patientId");
        d.orderBy = QStringLiteral("p.patient_firstname, p.patient_lastname");
        d.columns = {{"id", "p.patientId"}};
    }
    {
        auto& d = add(19, "CRT_PATIENT_MEDICAL_RECORDS", "PATIENT MEDICAL RECORD");
        d.kind = ReportKind::MedicalRecord;
        d.tables = {{"rx", "rx", "r"}, {"patient_details", "patient_details", "p"}, {"employees", "employees", "e"}};
        d.from = QStringLiteral(
            "FROM rx r JOIN patient_details p ON r.rx_patient = p.patientId JOIN employees e ON r.rx_doctor = "
            "e.empId ");
        // Patient name, then " (file #)" when a file number is present.
        d.section =
            kPatient +
            QStringLiteral(" || CASE WHEN p.patient_regno IS NULL THEN '' ELSE ' (' || p.patient_regno || ')' END");
        // patientId keeps two patients with the same name apart; within each, the newest visit
        // comes first.
        d.orderBy = QStringLiteral("p.patient_firstname, p.patient_lastname, p.patientId, r.rx_visited_time DESC");
        d.columns = {{"Visit", "r.rx_visited_time", K::DateTime},
                     {"Doctor", kDoctor},
                     {"Complaints", "r.rx_complaints"},
                     {"Tests", "r.rx_tests"},
                     {"Results", "r.rx_results"},
                     {"Treatments", "r.rx_treats"},
                     {"Prescription", "r.rx_pres"},
                     {"Diagnosis", "r.rx_diagnosis"}};
    }
    struct PatientList {
        int number;
        const char* layout;
        const char* caption;
        QString section;
    };
    // All share the patient tables, columns and order; only the section differs, and each gives
    // its null case a group label.
    for (const PatientList& l :
         {PatientList{20, "CRT_PATIENTS", "PATIENTS", QString()},
          PatientList{21, "CRT_PATIENTS_DISEASE", "PATIENTS BY DISEASE",
                      QStringLiteral("coalesce(dis.disease_name, 'No disease')")},
          PatientList{22, "CRT_PATIENTS_DOCTOR", "PATIENTS BY DOCTOR", kDoctor},
          PatientList{23, "CRT_PATIENTS_EMPLOYEE", "PATIENTS BY EMPLOYER",
                      QStringLiteral("CASE WHEN trim(coalesce(p.patient_employer,'')) = '' THEN 'No employer' "
                                     "ELSE p.patient_employer END")},
          PatientList{24, "CRT_PATIENTS_INSURANCE", "PATIENTS BY INSURANCE", QStringLiteral("ins.ins_name")},
          PatientList{25, "CRT_PATIENTS_NATIONALITY", "PATIENTS BY NATINALITY",
                      QStringLiteral("coalesce(nat.location, 'No nationality')")},
          PatientList{28, "CRT_PATIENTS_REFERENCE", "PATIENTS BY REFERENCE",
                      QStringLiteral("coalesce(ref.reference_name, 'Not given')")}}) {
        auto& d = add(l.number, l.layout, l.caption);
        d.header = HeaderFields::ClinicOnly;
        d.tables = kPatientTables;
        // By disease: a patient stands under each of his diseases; otherwise once.
        if (l.number == 21) {
            // Patients without a disease stand in a group of their own; each patient counts once.
            d.from = kPatientFrom + kPatientDiseasesLeft;
            // Not grouped, so each disease row is kept; the record key identifies the patient
            // behind those rows.
            d.recordKey = QStringLiteral("p.patientId");
        } else {
            d.from = kPatientFrom + kPatientDiseasesLeft;
            // Without grouping, the diseases join would list a patient once per disease.
            d.groupBy = QStringLiteral("p.patientId");
        }
        d.section = l.section;
        // patientId keeps patients of the same name in separate, stable runs.
        d.orderBy = QStringLiteral("p.patient_firstname, p.patient_lastname, p.patientId");
        d.columns = kPatientColumns;
        d.landscape = true;
    }
    {
        auto& d = add(26, "CRT_PROFIT_LOSS", "PROFIT & LOSS");
        d.kind = ReportKind::ProfitLoss;
        d.header = HeaderFields::ProfitLoss;
        d.tables = {{"p_l_report", "p_l_report", "pl"}};
        d.from = QStringLiteral("FROM p_l_report pl ");
        // Rows print in their stored sl_no order.
        d.orderBy = QStringLiteral("pl.sl_no");
        d.columns = {{"Description", "pl.report_description", K::Text, 4},
                     {"Amount", "pl.report_value", K::Amount, 1.2, true}};
    }
    {
        auto& d = add(27, "CRT_TREATMENTS", "TREATMENTS");
        d.tables = {{"treatments", "treatments", "tr"}, {"departments", "departments", "d"}};
        d.from = QStringLiteral("FROM treatments tr JOIN departments d ON tr.treat_parentId = d.deptId ");
        // Leaves out treatments with id 0 or below.
        d.where = QStringLiteral("tr.treatId > 0");
        d.section = QStringLiteral("d.dept_name");
        d.orderBy = QStringLiteral("d.dept_name, tr.treat_name");
        d.columns = {{"Treatment", "tr.treat_name", K::Text, 4}, {"Price", "tr.treat_price", K::Amount, 1}};
    }
    {
        // Who added, changed, deleted, viewed or printed what, oldest first.
        auto& d = add(29, "CRT_AUDIT_TRAIL", "AUDIT TRAIL");
        d.tables = {{"audit_trail", "audit_trail", "a"}};
        d.from = QStringLiteral("FROM audit_trail a ");
        d.orderBy = QStringLiteral("a.audit_seq");
        d.columns = {{"No", "a.audit_seq", K::Text, 0.5},        {"When (UTC)", "a.audit_at", K::Text, 1.7},
                     {"Login", "a.audit_login", K::Text, 0.9},   {"Workstation", "a.audit_workstation", K::Text, 1},
                     {"Action", "a.audit_action", K::Text, 0.8}, {"Table", "a.audit_table", K::Text, 1},
                     {"Record", "a.audit_key", K::Text, 0.6},    {"Patient", "a.audit_patient", K::Text, 0.6},
                     {"Details", "a.audit_detail", K::Text, 4}};
        d.landscape = true;
    }
    {
        // A day's appointments with the numbers to call, by doctor and time
        // (cancelled ones are not on it).
        auto& d = add(30, "CRT_APP_LIST", "APPOINTMENT LIST");
        d.tables = kAppointmentTables;
        d.from = kAppointmentFrom;
        // coalesce keeps appointments with a null status; only status 3, Cancelled in report 1, is
        // dropped.
        d.where = QStringLiteral("coalesce(a.app_status, 0) <> 3");
        d.section = kDoctor;
        d.orderBy = QStringLiteral("a.app_date, a.app_time_from, a.appId");
        d.columns = {{"Date", "a.app_date", K::Date, 1.1},
                     {"From", "tf.time_value", K::Text, 0.7},
                     {"To", "tt.time_value", K::Text, 0.7},
                     {"Patient", kPatient, K::Text, 2.0},
                     {"File #", "p.patient_regno", K::Text, 0.8},
                     {"Mobile", "p.patient_mobileno", K::Text, 1.3},
                     {"Phone", "p.patient_phoneno", K::Text, 1.3},
                     {"Status",
                      "CASE a.app_status WHEN 1 THEN 'Booked' WHEN 2 THEN 'Waiting' WHEN 4 THEN 'Invoiced' ELSE '' END",
                      K::Text, 0.8}};
    }
    return list;
}

}  // namespace

const ReportDefinition* reportDefinition(int number) {
    // Built on the first call only, with thread-safe static initialisation; if two definitions
    // shared a number, the later insert would replace the earlier.
    static const QHash<int, ReportDefinition> definitions = [] {
        QHash<int, ReportDefinition> byNumber;
        for (const ReportDefinition& d : build()) byNumber.insert(d.number, d);
        return byNumber;
    }();
    const auto it = definitions.constFind(number);
    // Returns null for an unknown number; otherwise the pointer stays valid for the rest of the
    // program because the hash is never changed.
    return it == definitions.constEnd() ? nullptr : &*it;
}

}  // namespace Reports
