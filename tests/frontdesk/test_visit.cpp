// The road of one visit through the real screens: booked in the planner, handed
// from the appointment to the invoice, billed at the insurer's prices with a
// discount, part paid, printed, found in the search and the reminders with its
// balance, paid in full, and shown invoiced in the planner.
#include "app/AllModules.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "frontdesk/BookingDialog.h"
#include "frontdesk/DayPlannerScreen.h"
#include "frontdesk/InvoiceScreen.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QDate kToday = QDate::currentDate();

// Seeds the minimum the visit needs: eight quarter-hour timings, a doctor (11) and a desk clerk
// (13), two treatments with list prices 30 and 120, the insurer 5 with its own prices 25 and 100,
// and one patient who belongs to doctor 11 and insurer 5.
void seed(TestClinic& clinic) {
    DbConnection& db = clinic.db();
    // Timing t starts at 09:00 plus (t-1)·15 minutes, so t=3 is "09:30 AM" and t=5 is "10:00 AM".
    for (int t = 1; t <= 8; ++t)
        db.execute("insert into timings(timeid,time_value) values(?,?)",
                   {t, QTime(9, 0).addSecs((t - 1) * 900).toString("hh:mm AP")});
    db.execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status,"
        "emp_rights) values(11,7,'Hana','Ito',1,2,1,1),(13,0,'Cara','Desk',2,0,1,0)");
    db.execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid,treat_status) values"
        "(21,'Check-up',30,2,1),(22,'Filling',120,2,1)");
    db.execute("insert into patient_insurances(insid,ins_name,ins_country,ins_status) values(5,'Aetna',0,1)");
    db.execute("insert into ins_price(treat_code,ins_compid,price) values(21,5,25),(22,5,100)");
    db.execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_doctor,"
        "patient_insurance,patient_insurance_no,patient_mobileno,patient_sex,patient_status) values"
        "(1,'Zoë','Berg','00001',11,5,'AE-77','0555111',2,1)");
    // These session values are global, so they are set here before any screen opens and reads
    // them.
    session().InvoiceNumbering = {1, QString()};
    session().CurrentDiscountLimit = 15;
    session().ClinicName = "Harbour Clinic";
}

// The callback runs when the window named frm_appointments opens, so it must be registered before
// the click that opens the booking dialog.
void whenBookingOpens(std::function<void(QDialog*)> act) {
    TestClinic::whenWindowOpens(QStringLiteral("frm_appointments"), std::move(act));
}

// Every call opens the planner and rebuilds it for today, so the second call at the end shows
// state freshly read from the database.
DayPlannerScreen* openPlanner(TestClinic& clinic) {
    auto* p = qobject_cast<DayPlannerScreen*>(clinic.open(ScreenKey::DayPlanner));
    control<QDateEdit>(p, "s_app_date")->setDate(kToday);
    p->buildPlanner();
    p->window()->show();
    return p;
}

// Subtracts one so callers use the same 1-based row numbers as textMatrix. Row 3 reads model row
// 2.
QColor cellColour(Grid* g, int row, int column) {
    return g->model()->index(row - 1, column).data(Qt::BackgroundRole).value<QColor>();
}

// Returns the first top-level item whose column 0 equals name; otherwise it records a test
// failure.
QTreeWidgetItem* treatment(QWidget* s, const QString& name) {
    auto* list = control<QTreeWidget>(s, "lsv_Treatments");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name) return list->topLevelItem(i);
    QTest::qFail(qPrintable("no treatment " + name), __FILE__, __LINE__);
    return nullptr;
}

// Checks that the combo really shows text, so a missing entry fails here rather than later.
void choose(QWidget* s, const char* name, const QString& text) {
    TestClinic::choose(s, name, text);
    QCOMPARE(control<QComboBox>(s, name)->currentText(), text);
}

}  // namespace

class TestVisit : public QObject {
    Q_OBJECT
private slots:
    // Modules are registered once, before any test opens a screen.
    void initTestCase() { registerAllModules(); }
    void roadOfOneVisit();
};

void TestVisit::roadOfOneVisit() {
    TestClinic clinic;
    seed(clinic);
    // The count this arms is read back at the end and must be 0.
    clinic.checkNoLockWhileAsking();

    // The receptionist presses on two free slots of Dr. Ito's column and picks Zoë.
    DayPlannerScreen* planner = openPlanner(clinic);
    Grid* g = control<Grid>(planner, "grd_Apps");
    // The dialog must receive the range 3 to 5 from the two selected cells. Typing lowercase "zoë"
    // relies on the patient search still finding the row whose column 2 is "Zoë".
    whenBookingOpens([](QDialog* d) {
        QCOMPARE(qobject_cast<BookingDialog*>(d)->slot().timeFromId, 3);
        QCOMPARE(qobject_cast<BookingDialog*>(d)->slot().timeToId, 5);
        TestClinic::type(control<QLineEdit>(d, "txt_PatientName"), "zoë");
        TestClinic::clickGridRow(control<Grid>(d, "grd_Patients"), {{2, "Zoë"}});
        TestClinic::click(control<QPushButton>(d, "cmd_save"));
    });
    // The two-cell selection is set directly. Only a release is then sent on its last cell, as at
    // the end of a drag.
    g->setCurrentIndex(g->model()->index(2, 1));
    g->selectionModel()->select(QItemSelection(g->model()->index(2, 1), g->model()->index(3, 1)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 1)).center());
    // QTRY polls, because the save runs inside the dialog callback and not synchronously with the
    // release.
    QTRY_COMPARE(clinic.db()
                     .scalar("select count(*) from appointments where app_patientid=1 and app_doctor=11 "
                             "and app_time_from=3 and app_time_to=5 and app_status=1")
                     .toInt(),
                 1);
    // The booked cell must change to this colour once the grid has been redrawn.
    QTRY_COMPARE(cellColour(g, 3, 1), QColor(128, 255, 128));
    // The seed has no appointment rows, so this selects the single one just booked.
    const qint64 appointment = clinic.db().scalar("select appid from appointments").toLongLong();

    // After the consultation the appointment is opened again and handed to the invoice.
    whenBookingOpens([](QDialog* d) { TestClinic::click(control<QPushButton>(d, "cmd_invoice")); });
    // A click on the booked cell reopens the dialog; its callback then hands the appointment to
    // the invoice screen.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 1)).center());
    QTRY_VERIFY(clinic.host().find(ScreenKey::Invoices));
    auto* s = qobject_cast<InvoiceScreen*>(clinic.host().find(ScreenKey::Invoices));
    QCOMPARE(s->appointmentId(), appointment);
    TestClinic::showActive(s);
    QCOMPARE(control<QLineEdit>(s, "txt_Patient")->text(), QStringLiteral("Zoë Berg"));
    QCOMPARE(control<QComboBox>(s, "cmb_Doctor")->currentText(), QStringLiteral("Hana Ito"));
    QCOMPARE(control<QComboBox>(s, "cmb_Insurance")->currentText(), QStringLiteral("Aetna"));

    // The cashier ticks treatments at Aetna's prices, gives 10 % and takes 50.
    treatment(s, "Check-up")->setCheckState(0, Qt::Checked);
    treatment(s, "Filling")->setCheckState(0, Qt::Checked);
    // 25 + 100 at the insurer's prices, not the list prices 30 + 120.
    QCOMPARE(control<QLineEdit>(s, "txt_Fees")->text(), QStringLiteral("125.00"));
    TestClinic::type(control<QLineEdit>(s, "txt_Discount"), "10");
    // 10 % of 125.00 is 12.50, leaving 112.50; this is within the discount limit of 15 set in
    // seed.
    QCOMPARE(control<QLineEdit>(s, "txt_NetFee")->text(), QStringLiteral("112.50"));
    TestClinic::type(control<QLineEdit>(s, "txt_Paid"), "50");
    choose(s, "cmb_PaymentMode", "Card");
    choose(s, "cmb_MadeBy", "Cara Desk");
    // 50 paid of 112.50 leaves a balance, so the status is partial.
    QCOMPARE(control<QLineEdit>(s, "txt_PaymentStatus")->text(), QStringLiteral("Partially Paid"));
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    // Saving the invoice also updates the appointment's status.
    QCOMPARE(clinic.db().scalar("select app_status from appointments").toInt(), 4);

    // Printed: the invoice's own text, read back from the PDF.
    auto* list = control<Grid>(s, "grd_Invoice");
    // The first invoice is expected to carry the number 00001 in column 8.
    TestClinic::clickGridRow(list, {{8, "00001"}});
    TestClinic::click(control<QPushButton>(s, "cmd_view"));
    auto* viewer = qobject_cast<Reports::ReportViewer*>(clinic.host().find(ScreenKey::ReportViewer));
    QVERIFY(viewer);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("invoice.pdf");
    QVERIFY(viewer->exportPdf(pdf));
    const QString text = TestClinic::pdfText(pdf);
    // -12.50 is the discount line. 50.00 is the amount paid.
    for (const char* expected : {"Invoice 00001", "Zoë Berg", "Hana Ito", "Aetna", "AE-77", "Check-up", "Filling",
                                 "125.00", "-12.50", "112.50", "50.00"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    clinic.host().close(ScreenKey::ReportViewer);

    // The balance shows in the search.
    TestClinic::type(control<QLineEdit>(s, "txt_s_Patient"), "Berg");
    TestClinic::click(control<QPushButton>(s, "cmd_Search"));
    QCOMPARE(list->rows(), 1);
    // Column 16 holds the balance: 112.50 − 50.00 = 62.50.
    QCOMPARE(list->textMatrix(1, 16), QStringLiteral("62.50"));
    QCOMPARE(control<QLineEdit>(s, "txt_Tot_Balance")->text(), QStringLiteral("62.50"));

    // The next morning's reminders list it with its balance.
    QWidget* reminders = clinic.open(ScreenKey::Reminders);
    auto* due = control<Grid>(reminders, "grd_InvoiceBalance");
    // The reminders grid keeps the invoice number in column 5 and the balance in column 3.
    QCOMPARE(due->textMatrix(1, 5), QStringLiteral("00001"));
    QCOMPARE(due->textMatrix(1, 3), QStringLiteral("62.50"));
    clinic.host().close(ScreenKey::Reminders);

    // The patient pays the balance.
    TestClinic::clickGridRow(list, {{8, "00001"}});
    choose(s, "cmb_Scr_Type", "Balance Payment");
    TestClinic::click(control<QCheckBox>(s, "chk_Ins_Paid"));  // the patient pays, not Aetna
    // Paying exactly the 62.50 balance turns the status to Paid.
    TestClinic::type(control<QLineEdit>(s, "txt_Pat_Paid"), "62.50");
    QCOMPARE(control<QLineEdit>(s, "txt_Paid_Status")->text(), QStringLiteral("Paid"));
    TestClinic::click(control<QPushButton>(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
    // The modify path writes the invoice status as well as the message.
    QCOMPARE(clinic.db().scalar("select inv_status from invoices").toInt(), 1);
    QCOMPARE(clinic.lockedWhileOpen(), 0);

    // The planner shows the visit invoiced.
    planner = openPlanner(clinic);
    // The same cell is read again, after a fresh rebuild, and must now show the invoiced colour.
    QCOMPARE(cellColour(control<Grid>(planner, "grd_Apps"), 3, 1), QColor(255, 192, 128));
}

QTEST_MAIN(TestVisit)
#include "test_visit.moc"
