/*
 * Fills a clinic database with a fixed set of rows for report tests, and renders reports of it
 * back to text. seed runs one insert per table through DbConnection::execute. The ids are chosen
 * so that the rows line up across tables: doctors 2 and 3 and employee 4 recur in patients,
 * appointments, invoices and payments, and treatments 1 to 3 recur in invoice lines. reportText
 * builds a report, writes it to a PDF in a temporary folder and reads that PDF back as text.
 */
#include "ReportFixture.h"

#include "core/Session.h"

#include "core/Db.h"
#include "reports/ReportBuilder.h"
#include "support/TestClinic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace ReportFixture {

void seed(DbConnection& db) {
    // run passes each statement and its bound values to db.execute. No statement here passes
    // values, so every figure sits in the SQL text.
    auto run = [&db](const QString& sql, const QVariantList& values = {}) { db.execute(sql, values); };
    run("insert into setup(setup_clinic,setup_address,setup_city,setup_country,setup_phone,setup_clinic_start,"
        "setup_clinic_end,setup_consultation,setup_patient_file_no,setup_invoice_file_no,setup_show_reminder) "
        "values('Harbour Clinic','12 Quay Road','Harborlind','Norway','+47 555 0100',9,17,15,1,1,0)");
    // Timing ids 1 to 4 are the slots that the appointments' app_time_from and app_time_to point
    // at.
    run("insert into TIMINGS values(1,'9:00'),(2,'9:15'),(3,'9:30'),(4,'9:45')");
    // Ids 2 and 3 are the doctors Lee and Haddad. Id 4, the desk employee, is the id used in
    // inv_madeby and inv_pay_madebyid below.
    run("insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_degree,"
        "emp_rights,emp_status) values(2,7,'Ann','Lee',1,2,'DDS',1,1),(3,7,'Omar','Haddad',1,1,'MD',2,1),"
        "(4,2,'Rita','Desk',3,0,'',0,1)");
    run("insert into patient_insurances(insid,ins_name,ins_phoneno,ins_country,ins_status) "
        "values(2,'Nordic Care','+47 1',160,1),(3,'Fjord Health','+47 2',160,1)");
    // The doubled apostrophe in 'O''Brien' is SQL quoting for one apostrophe. patient_doctor 2, 3
    // and 2 ties the patients to Lee, Haddad and Lee.
    run("insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_doctor,"
        "patient_insurance,patient_dob,patient_nationality,patient_mobileno,patient_sex,patient_country,patient_title,"
        "patient_insurance_no,patient_reference,patient_employer,patient_status,patient_date_created) values"
        "(1,'Zoë','Ağaoğlu','00001',2,2,'1990-03-04',190,'5551001',2,160,3,'NC-77',1,'Harbour "
        "Shipping',1,'2026-01-02'),"
        "(2,'Sean','O''Brien','00002',3,1,'1975-11-30',84,'5551002',1,160,1,'',2,'',1,'2026-02-03'),"
        "(3,'Mia','Müller','00003',2,3,'2001-07-15',65,'5551003',2,160,4,'FH-9',7,'Harbour Shipping',1,'2026-03-04')");
    run("insert into patient_diseases values(1,1,3),(2,1,7),(3,2,2)");
    run("insert into treatments(treatid,treat_name,treat_price,treat_parentid,treat_status) values"
        "(1,'Filling',40,2,1),(2,'Scaling',55.5,2,1),(3,'Consultation',30,1,1)");
    run("insert into Ins_price values(1,2,35,1),(3,3,25,1)");
    // Appointments 1 and 2 share a day, with different doctors and statuses. The third falls on
    // the following day.
    run("insert into APPOINTMENTS(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) values"
        "(1,1,2,1,3,'2026-12-05',1),(2,2,3,2,3,'2026-12-05',2),(3,3,2,1,2,'2026-12-06',1)");
    // Invoice 1: Zoë, Dr Lee, 2 fillings + scaling = 135.50, 10 % discount, 50 paid: balance 71.95.
    // Invoice 2: Sean, Dr Haddad, consultation 30, paid in full.
    // Invoice 3: Mia, Dr Lee, filling 40, insurer paid 35, patient 5: paid in full (outside December).
    run("insert into invoices(inv_id,inv_number,inv_patientid,inv_doctorid,inv_insid,inv_date,inv_modeid,inv_madeby,"
        "inv_discount,inv_paid,inv_notes,inv_status) values"
        "(1,'00001',1,2,2,'2026-12-05',1,4,10,50,'Next visit in two weeks',2),"
        "(2,'00002',2,3,1,'2026-12-05',2,4,0,30,'',1),"
        "(3,'00003',3,2,3,'2026-11-20',1,4,0,5,'',1)");
    // Lines read as id, invoice, treatment, quantity and price. Invoice 1 has 2 × 40 + 1 × 55.5 =
    // 135.5.
    run("insert into inv_treatments values(1,1,1,2,40),(2,1,2,1,55.5),(3,2,3,1,30),(4,3,1,1,40)");
    // Each total equals the sum of quantity times price over that invoice's lines: 135.5, 30 and
    // 40.
    run("insert into inv_amounts values(1,135.5),(2,30),(3,40)");
    // Invoice 3's payment splits into 5 from the patient and 35 from the insurer, which adds up to
    // its total of 40.
    run("insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_notes,inv_pay_pat,inv_pay_ins,inv_pay_modeid,"
        "inv_pay_madebyid) values(1,1,'2026-12-05','deposit paid',50,0,1,4),(2,2,'2026-12-05','',30,0,2,4),"
        "(3,3,'2026-11-20','',5,35,1,4)");
    // The two visits belong to patients 1 and 2, with the same doctors as their invoices.
    run("insert into rx(rxid,rx_patient,rx_doctor,rx_complaints,rx_tests,rx_diagnosis,rx_pres,rx_visited_time) values"
        "(1,1,2,'Tooth pain, lower left','X-ray','Caries','Ibuprofen 400 mg','2026-12-05 10:15:00'),"
        "(2,2,3,'Cough for a week','','Bronchitis','Rest','2026-12-05 11:00:00')");
    // Category 3 has parent 2, which makes Dental supplies a child of Supplies. Rent and Supplies
    // have parent 0.
    run("insert into expense_category(exp_catid,exp_name,exp_parentid,exp_status) values"
        "(1,'Rent',0,1),(2,'Supplies',0,1),(3,'Dental supplies',2,1)");
    // The three expenses carry exp_status 1, 2 and 3, and the gloves fall in an earlier month than
    // the other two. Expense 2 costs 3 × 45.25 = 135.75.
    run("insert into expenses(expid,exp_category,exp_details,exp_quantity,exp_price,exp_mode,exp_date,exp_madeby,"
        "exp_status,exp_supplier) values(1,1,'December rent',1,1200,4,'2026-12-01',0,1,'Quay Estates'),"
        "(2,3,'Composite "
        "resin',3,45.25,1,'2026-12-03',0,2,'DentaSupply'),(3,2,'Gloves',2,9.5,1,'2026-10-03',0,3,'MediMart')");
    // The 135.75 here matches expense 2's quantity times price.
    run("insert into expenses_details values(1,2,2,135.75,null,null)");
    // The Dental supplies label keeps its leading blanks. Its -135.75 and the rent's -1200 are the
    // two expenses as negative figures.
    run("insert into p_l_report values(1,'Sales',85),(2,'Rent',-1200),(3,'Supplies',0),(4,'     Dental "
        "supplies',-135.75)");
}

// Any exception from building or writing becomes a failed test and an empty string, so the caller
// gets nothing to compare rather than a crash.
QString reportText(const ReportRequest& request, const QString& databasePath, const QString& clinic) {
    // The folder and the PDF in it are removed when dir goes out of scope, which happens after
    // pdfText has read the file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    try {
        // On the server run the working database is the server's, not the file.
        auto document = Reports::buildReport(request, session().onServer() ? QString() : databasePath, clinic);
        Reports::writePdf(*document, pdf);
    } catch (const std::exception& e) {
        // qFail only records the failure in the running test; the return below is what leaves this
        // function.
        QTest::qFail(e.what(), __FILE__, __LINE__);
        return {};
    }
    // HARBORLIND_KEEP_REPORTS=folder keeps each PDF to look at.
    const QString keep = qEnvironmentVariable("HARBORLIND_KEEP_REPORTS");
    // The copy's name carries the report number and the current time in milliseconds, so repeated
    // runs of one report do not overwrite each other.
    if (!keep.isEmpty())
        QFile::copy(
            pdf, QDir(keep).filePath(
                     QStringLiteral("report-%1-%2.pdf").arg(request.Number).arg(QDateTime::currentMSecsSinceEpoch())));
    return TestClinic::pdfText(pdf);
}

}  // namespace ReportFixture
