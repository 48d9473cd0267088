// The booking dialog: typed and picked patients, the status shown for a loaded
// appointment, the clash rules (touching spans are free), the patient-clash
// question, the time-order corrections, Edit and Follow Up, and two desks
// booking the same slot at once.
#include "app/AllModules.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "frontdesk/AppointmentStore.h"
#include "frontdesk/BookingDialog.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// The planner's day: addAppointment stores on it unless told otherwise, and openBooking always
// opens the dialog on it.
const QDate kDay(2026, 12, 14);

// Doctors Hana Ito (11) and Omar Said (12); slots 1..8 from 09:00; Zoë Berg (1, 00001, female).
void seed(TestClinic& clinic) {
    clinic.db().execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status,"
        "emp_rights) values(11,7,'Hana','Ito',1,1,1,1),(12,7,'Omar','Said',1,1,1,2)");
    // Slot t starts 15 minutes after slot t-1, as 12-hour text: slot 1 is "09:00 AM", slot 2
    // "09:15 AM", slot 4 "09:45 AM" and slot 8, the last, "10:45 AM".
    for (int t = 1; t <= 8; ++t)
        clinic.db().execute("insert into timings(timeid,time_value) values(?,?)",
                            {t, QTime(9, 0).addSecs((t - 1) * 900).toString("hh:mm AP")});
    // Patient 1 is the only patient seeded; patient_sex 2 is what the dialog shows as "Female",
    // and patient_doctor points at doctor 11.
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_sex,"
        "patient_mobileno,patient_status,patient_doctor,patient_insurance) values(1,'Zoë','Berg','00001',2,'0555',1,"
        "11,1)");
}

// Writes straight into the table, past every clash check of the store, so tests can set up
// overlapping or cancelled rows. The date goes in as ISO text, which is why the tests' where
// clauses compare app_date with strings such as '2026-12-14'.
void addAppointment(TestClinic& clinic, qint64 id, qint64 patient, qint64 doctor, int from, int to, int status = 1,
                    QDate day = kDay) {
    clinic.db().execute(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(?,?,?,?,?,?,?)",
        {id, patient, doctor, from, to, day.toString(Qt::ISODate), status});
}

// An appointment id of 0 opens a new booking; from and to are timing ids with the end exclusive,
// so (2, 4) shows 09:15 to 09:45 AM. qobject_cast gives null if the opened screen is not a
// BookingDialog.
BookingDialog* openBooking(TestClinic& clinic, qint64 appointment, qint64 doctor, qint64 from, qint64 to) {
    return qobject_cast<BookingDialog*>(
        clinic.host().openWith(ScreenKey::Booking, BookingSlot{appointment, doctor, kDay, from, to}));
}

// Selects by visible text; a missing text is reported with the text itself as the failure message.
void choose(QWidget* s, const char* box, const QString& text) {
    auto* combo = control<QComboBox>(s, box);
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

QPushButton* button(QWidget* s, const char* name) {
    return control<QPushButton>(s, name);
}

// Types the name in lower case to search, then clicks the listed row holding "Zoë" in column 2, so
// the dialog takes patient 1 as picked rather than typed.
void pickZoe(QWidget* s) {
    TestClinic::type(control<QLineEdit>(s, "txt_PatientName"), "zoë");
    TestClinic::clickGridRow(control<Grid>(s, "grd_Patients"), {{2, "Zoë"}});
}

// The where clause is pasted into the SQL as it stands; the default "1=1" counts every
// appointment.
int appointments(TestClinic& clinic, const QString& where = "1=1") {
    return clinic.db().scalar("select count(*) from appointments where " + where).toInt();
}

// What the writes of two desks answered, rounds times each at the same moment.
struct DeskOutcomes {
    // stored counts writes that went in, refused counts only the one refusal a test expects, and
    // failed counts every other answer and every database error.
    int stored = 0, refused = 0, failed = 0;
};
// Each desk gets its own AppointmentStore on the connection clinic.atTwoDesks hands it, and the
// two run at once, so the counters are atomic. The count that clinic.atTwoDesks itself returns is
// added to failed.
DeskOutcomes atTwoDesks(TestClinic& clinic, int rounds, BookingWrite refusal,
                        const std::function<BookingWrite(AppointmentStore&, int who, int round)>& write) {
    std::atomic<int> stored{0}, refused{0}, failed{0};
    failed += clinic.atTwoDesks([&](DbConnection& c, int who) {
        AppointmentStore store(c);
        for (int round = 0; round < rounds; ++round) {
            try {
                // Any answer other than Stored or the expected refusal counts as failed, so a test
                // that requires failed to be 0 proves each round ended in one of exactly those two
                // ways.
                const BookingWrite written = write(store, who, round);
                if (written == BookingWrite::Stored)
                    ++stored;
                else if (written == refusal)
                    ++refused;
                else
                    ++failed;
            } catch (const DbError& e) {
                // The error is logged and counted and the loop goes on, so one failing round does
                // not end that desk's remaining rounds.
                qWarning("%s", qPrintable(e.description()));
                ++failed;
            }
        }
    });
    return {stored.load(), refused.load(), failed.load()};
}

}  // namespace

class TestBooking : public QObject {
    Q_OBJECT
private slots:
    // Registers the modules once for the whole run, before any test opens a screen through the
    // host.
    void initTestCase() { registerAllModules(); }
    // Runs after every test, so a dialog left open by one test is never found by the next.
    void cleanup() { TestClinic::closeAllWindows(); }
    void typedNameMakesPatientAndAppointment();
    void typingAfterAPickDropsIt();
    void loadedStatus_data();
    void loadedStatus();
    void clashes_data();
    void clashes();
    void patientClashAsksFirst();
    void timeOrderCorrections();
    void lastSlotCannotStartABooking();
    void editKeepsInvoicedStatus();
    void editRefusesATypedName();
    void followUpNeedsACompleteForm();
    void escapeAsksBeforeTypedWorkIsLost();
    void cancelledHoldsNoTime();
    void twoDesksMoveIntoTheSameSpan();
    void aMoveOfAChangedAppointmentIsRefused();
    void twoDesksBookTheSameSlot_data();
    void twoDesksBookTheSameSlot();
};

void TestBooking::typedNameMakesPatientAndAppointment() {
    TestClinic clinic;
    seed(clinic);
    // Slot 2 to slot 4: the To box shows the start of slot 4, 09:45 AM, because the end is
    // exclusive.
    BookingDialog* d = openBooking(clinic, 0, 11, 2, 4);
    QCOMPARE(d->objectName(), QStringLiteral("frm_appointments"));
    QCOMPARE(control<QComboBox>(d, "cmb_TimeFrom")->currentText(), QStringLiteral("09:15 AM"));
    QCOMPARE(control<QComboBox>(d, "cmb_TimeTo")->currentText(), QStringLiteral("09:45 AM"));
    QCOMPARE(control<QComboBox>(d, "cmb_Status")->currentText(), QStringLiteral("Booked"));
    TestClinic::type(control<QLineEdit>(d, "txt_PatientName"), "anna  o'neil");
    // No stored patient matches the typed name, so the list stays hidden.
    QVERIFY(control<Grid>(d, "grd_Patients")->isHidden());
    // A typed name alone is not enough: Save also waits for a sex and a mobile.
    QVERIFY(!button(d, "cmd_save")->isEnabled());
    choose(d, "cmb_Sex", "Female");
    TestClinic::type(control<QLineEdit>(d, "txt_MobileNo"), "0777");
    QVERIFY(button(d, "cmd_save")->isEnabled());
    TestClinic::click(button(d, "cmd_save"));
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QSqlQuery p = clinic.db().exec(
        "select patientid,patient_firstname,patient_lastname,patient_regno,patient_sex,patient_mobileno,"
        "patient_insurance,patient_status,patient_doctor from patient_details where patientid=2");
    QVERIFY(p.next());
    // The whole typed name lands in the first name with the double space closed up and each word's
    // first letter raised ("anna  o'neil" becomes "Anna O'neil"). The last name is a single space
    // and the file number stays null.
    QCOMPARE(p.value(1).toString(), QStringLiteral("Anna O'neil"));
    QCOMPARE(p.value(2).toString(), QStringLiteral(" "));
    QVERIFY(p.value(3).isNull());
    QCOMPARE(p.value(4).toInt(), 2);
    QCOMPARE(p.value(5).toString(), QStringLiteral("0777"));
    // Insurance and status are both 1, and the new patient's doctor is the booking's doctor, 11.
    QCOMPARE(p.value(6).toInt(), 1);
    QCOMPARE(p.value(7).toInt(), 1);
    QCOMPARE(p.value(8).toInt(), 11);
    p.finish();
    // The appointment keeps the slot ids the dialog was opened with, 2 and 4, and status 1.
    QCOMPARE(appointments(clinic,
                          "app_patientid=2 and app_doctor=11 and app_time_from=2 and app_time_to=4 and "
                          "app_date='2026-12-14' and app_status=1"),
             1);
}

void TestBooking::typingAfterAPickDropsIt() {
    TestClinic clinic;
    seed(clinic);
    BookingDialog* d = openBooking(clinic, 0, 11, 2, 3);
    // Picking fills the name and sex from patient 1 and locks the mobile.
    pickZoe(d);
    QCOMPARE(control<QLineEdit>(d, "txt_PatientName")->text(), QStringLiteral("Zoë Berg"));
    QCOMPARE(control<QComboBox>(d, "cmb_Sex")->currentText(), QStringLiteral("Female"));
    QVERIFY(control<QLineEdit>(d, "txt_MobileNo")->isReadOnly());
    // One typed key drops the pick: the mobile is editable again, and Save makes a new patient 2,
    // "Zoë Bergx", instead of booking patient 1.
    TestClinic::typeKeys(control<QLineEdit>(d, "txt_PatientName"), "x");
    QVERIFY(!control<QLineEdit>(d, "txt_MobileNo")->isReadOnly());
    TestClinic::click(button(d, "cmd_save"));
    QCOMPARE(clinic.db().scalar("select patient_firstname from patient_details where patientid=2").toString(),
             QStringLiteral("Zoë Bergx"));
    QCOMPARE(appointments(clinic, "app_patientid=2"), 1);
}

void TestBooking::loadedStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("invoice");
    // Status 4 is shown as "Booked", but it can no longer be invoiced. Invoice is offered only for
    // status 1 or 2 on a patient with a file number.
    QTest::newRow("invoiced") << 4 << true << "Booked" << false;
    QTest::newRow("booked") << 1 << true << "Booked" << true;
    QTest::newRow("waiting") << 2 << true << "Waiting" << true;
    QTest::newRow("cancelled") << 3 << true << "Cancelled" << false;
    QTest::newRow("no file number") << 1 << false << "Booked" << false;
}

void TestBooking::loadedStatus() {
    QFETCH(int, status);
    QFETCH(bool, numbered);
    QFETCH(QString, shown);
    QFETCH(bool, invoice);
    TestClinic clinic;
    seed(clinic);
    // Clears every file number, for the row that expects Invoice to stay off on a booked
    // appointment.
    if (!numbered) clinic.db().execute("update patient_details set patient_regno=null");
    addAppointment(clinic, 7, 1, 11, 3, 5, status);
    BookingDialog* d = openBooking(clinic, 7, 11, 3, 5);
    QCOMPARE(control<QComboBox>(d, "cmb_Status")->currentText(), shown);
    QCOMPARE(button(d, "cmd_invoice")->isEnabled(), invoice);
    QCOMPARE(control<QLineEdit>(d, "txt_PatientName")->text(), QStringLiteral("Zoë Berg"));
    // A loaded appointment is changed with Modify; Save stays off.
    QVERIFY(button(d, "cmd_modify")->isEnabled());
    QVERIFY(!button(d, "cmd_save")->isEnabled());
    if (invoice) {
        QSignalSpy asked(d, &BookingDialog::invoiceRequested);
        TestClinic::click(button(d, "cmd_invoice"));
        QCOMPARE(asked.size(), 1);
        // The signal's first argument is the loaded appointment's id, 7.
        QCOMPARE(asked.first().first().toLongLong(), 7);
    }
}

void TestBooking::clashes_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("clash");
    // Hana Ito has slots 3 and 4 ([3,5)).
    QTest::newRow("right after") << 5 << 7 << false;
    QTest::newRow("right before") << 1 << 3 << false;
    QTest::newRow("overlapping the end") << 4 << 6 << true;
    QTest::newRow("overlapping the start") << 2 << 4 << true;
    QTest::newRow("around it") << 2 << 6 << true;
    QTest::newRow("the same span") << 3 << 5 << true;
}

void TestBooking::clashes() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, clash);
    TestClinic clinic;
    seed(clinic);
    // A second patient owns both stored appointments, so a refusal here can only come from the
    // doctor's time, never from a patient clash.
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,"
        "patient_status) values(2,'Ola','Nor','00002',1)");
    addAppointment(clinic, 1, 2, 11, 3, 5);
    addAppointment(clinic, 2, 2, 12, 1, 8);  // the other doctor's day is no concern
    BookingDialog* d = openBooking(clinic, 0, 11, from, to);
    pickZoe(d);
    clinic.checkNoLockWhileAsking();
    TestClinic::click(button(d, "cmd_save"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    // A clash stores nothing for patient 1 and shows the doctor message; a free span stores
    // exactly one row.
    QCOMPARE(appointments(clinic, "app_patientid=1"), clash ? 0 : 1);
    if (clash)
        QCOMPARE(clinic.messages().lastText(),
                 QStringLiteral("The doctor already have an appointment at this time!!!"));
}

void TestBooking::patientClashAsksFirst() {
    TestClinic clinic;
    seed(clinic);
    // Zoë already holds [2,4) with doctor 12; the new [3,5) with doctor 11 overlaps it by slot 3.
    addAppointment(clinic, 1, 1, 12, 2, 4);
    BookingDialog* d = openBooking(clinic, 0, 11, 3, 5);
    pickZoe(d);
    clinic.checkNoLockWhileAsking();
    // The answer is queued before the click because the question is asked during Save.
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::click(button(d, "cmd_save"));
    QCOMPARE(clinic.messages().last().text,
             QStringLiteral("The patient already have an appointment at this time with other doctor. Do you want to "
                            "save?"));
    // Answering No leaves only the row seeded above.
    QCOMPARE(appointments(clinic), 1);
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(button(d, "cmd_save"));
    // The same Save answered Yes stores the booking with doctor 11.
    QCOMPARE(appointments(clinic, "app_doctor=11"), 1);
    QCOMPARE(clinic.lockedWhileOpen(), 0);
}

void TestBooking::timeOrderCorrections() {
    TestClinic clinic;
    seed(clinic);
    BookingDialog* d = openBooking(clinic, 0, 11, 2, 4);
    auto* from = control<QComboBox>(d, "cmb_TimeFrom");
    auto* to = control<QComboBox>(d, "cmb_TimeTo");
    // Moving From to or past To is refused with a message, and From is set to the entry just
    // before To.
    from->setCurrentIndex(6);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The Time From should be earlier than Time To!!!"));
    QCOMPARE(from->currentIndex(), to->currentIndex() - 1);
    // Moving To before From gets the matching message, and the boxes are put back in order.
    to->setCurrentIndex(1);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The Time To should be later than Time From!!!"));
    QVERIFY(from->currentIndex() < to->currentIndex());
    // A span given backwards by the planner is turned round (the changed times
    // above are thrown away: asked first).
    clinic.messages().queueAnswer(Answer::Yes);
    // This answer is used up by the discard question for the dialog still open with changed times.
    d = openBooking(clinic, 0, 11, 5, 3);
    QVERIFY(d);
    QCOMPARE(control<QComboBox>(d, "cmb_TimeFrom")->currentIndex(), 2);
    QCOMPARE(control<QComboBox>(d, "cmb_TimeTo")->currentIndex(), 6);
}

void TestBooking::lastSlotCannotStartABooking() {
    TestClinic clinic;
    seed(clinic);
    // Slot 8 is the last timing seeded and no timing 9 exists, so To has no selection and Save
    // stays off even with a patient picked.
    BookingDialog* d = openBooking(clinic, 0, 11, 8, 9);
    pickZoe(d);
    QCOMPARE(control<QComboBox>(d, "cmb_TimeTo")->currentIndex(), -1);
    QVERIFY(!button(d, "cmd_save")->isEnabled());
}

void TestBooking::editKeepsInvoicedStatus() {
    TestClinic clinic;
    seed(clinic);
    // The appointment is stored as invoiced (status 4), which the dialog shows as "Booked".
    addAppointment(clinic, 7, 1, 11, 3, 5, 4);
    BookingDialog* d = openBooking(clinic, 7, 11, 3, 5);
    // To index 6 is stored as app_time_to 6.
    control<QComboBox>(d, "cmb_TimeTo")->setCurrentIndex(6);
    // Modify without choosing a status keeps the stored 4 while the new end is written.
    TestClinic::click(button(d, "cmd_modify"));
    QCOMPARE(clinic.db().scalar("select app_status from appointments where appid=7").toInt(), 4);
    QCOMPARE(clinic.db().scalar("select app_time_to from appointments where appid=7").toInt(), 6);
    d = openBooking(clinic, 7, 11, 3, 6);
    // Choosing a status on purpose replaces the invoiced one: "Waiting" stores 2.
    choose(d, "cmb_Status", "Waiting");
    TestClinic::click(button(d, "cmd_modify"));
    QCOMPARE(clinic.db().scalar("select app_status from appointments where appid=7").toInt(), 2);
    // Modify updates the row in place; no second appointment appears.
    QCOMPARE(appointments(clinic), 1);
}

void TestBooking::editRefusesATypedName() {
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 7, 1, 11, 3, 5);
    BookingDialog* d = openBooking(clinic, 7, 11, 3, 5);
    TestClinic::type(control<QLineEdit>(d, "txt_PatientName"), "Somebody Else");
    // Typing over the name leaves Modify enabled; the refusal comes only when it is pressed.
    QVERIFY(button(d, "cmd_modify")->isEnabled());
    TestClinic::click(button(d, "cmd_modify"));
    QVERIFY(clinic.messages().lastText().startsWith("Pick the patient from the list"));
    // After the refusal the appointment still belongs to patient 1.
    QCOMPARE(clinic.db().scalar("select app_patientid from appointments where appid=7").toInt(), 1);
}

void TestBooking::followUpNeedsACompleteForm() {
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 7, 1, 11, 3, 5);
    BookingDialog* d = openBooking(clinic, 7, 11, 3, 5);
    auto* follow = button(d, "cmd_followup");
    QVERIFY(follow->isEnabled());
    // A date before the planner's day turns Follow Up off.
    control<QDateEdit>(d, "dtp_Date")->setDate(kDay.addDays(-1));
    QVERIFY(!follow->isEnabled());
    control<QLineEdit>(d, "txt_MobileNo")->clear();
    control<QDateEdit>(d, "dtp_Date")->setDate(kDay.addDays(7));
    // A date alone never makes a half-filled form bookable.
    QVERIFY(!follow->isEnabled());
    control<QLineEdit>(d, "txt_MobileNo")->setText("0555");
    QVERIFY(follow->isEnabled());
    // The chosen "Waiting" does not reach the follow-up, which is stored with status 1 on
    // 2026-12-21, seven days on; the loaded appointment keeps its status 1.
    choose(d, "cmb_Status", "Waiting");
    TestClinic::click(follow);
    QCOMPARE(appointments(clinic), 2);
    QCOMPARE(appointments(clinic, "app_date='2026-12-21' and app_status=1 and app_patientid=1"), 1);
    QCOMPARE(clinic.db().scalar("select app_status from appointments where appid=7").toInt(), 1);
}

void TestBooking::escapeAsksBeforeTypedWorkIsLost() {
    TestClinic clinic;
    seed(clinic);
    // Nothing typed: Escape closes at once.
    QPointer<BookingDialog> d = openBooking(clinic, 0, 11, 2, 4);
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(!d || !d->isVisible());
    // With nothing typed there is no question at all.
    QCOMPARE(clinic.messages().seen().size(), 0);
    d = openBooking(clinic, 0, 11, 2, 4);
    TestClinic::type(control<QLineEdit>(d, "txt_PatientName"), "Ola Nordmann");
    clinic.messages().queueAnswer(Answer::No);
    QTest::keyClick(d, Qt::Key_Escape);
    // Answering No keeps the dialog open with the typed name in place.
    QVERIFY(d && d->isVisible());
    QCOMPARE(clinic.messages().last().text,
             QStringLiteral("The changes you typed in Appointments are not saved. Discard them?"));
    QCOMPARE(control<QLineEdit>(d, "txt_PatientName")->text(), QStringLiteral("Ola Nordmann"));
    clinic.messages().queueAnswer(Answer::Yes);
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(!d || !d->isVisible());
    // Discarding stores nothing.
    QCOMPARE(appointments(clinic), 0);
}

void TestBooking::cancelledHoldsNoTime() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,"
        "patient_status) values(2,'Ola','Nor','00002',1)");
    // Both appointments overlap the booking below, one on the doctor's time and one on the
    // patient's, yet both are cancelled (status 3).
    addAppointment(clinic, 1, 2, 11, 3, 5, 3);  // Ola's, cancelled, with the same doctor
    addAppointment(clinic, 2, 1, 12, 3, 5, 3);  // Zoë's own, cancelled, with the other doctor
    BookingDialog* d = openBooking(clinic, 0, 11, 3, 5);
    pickZoe(d);
    TestClinic::click(button(d, "cmd_save"));
    // Cancelled rows block neither the doctor nor the patient, so Save asks nothing and stores.
    QCOMPARE(clinic.messages().seen().size(), 0);
    QCOMPARE(appointments(clinic, "app_patientid=1 and app_doctor=11 and app_status=1"), 1);
    // Booking a cancelled one's time again, it clashes: taken now.
    AppointmentStore store;
    Booking again{0, 2, QString(), 1, "0555", 11, kDay, 4, 6, 1};
    // The span the new booking took is now held by a live appointment, so this insert is refused.
    QCOMPARE(store.insert(again), BookingWrite::DoctorBusy);
    // A cancelled appointment itself may stand anywhere.
    again.status = 3;
    // Only the status changed between the two inserts, so the status alone decides between
    // DoctorBusy and Stored.
    QCOMPARE(store.insert(again), BookingWrite::Stored);
}

void TestBooking::twoDesksMoveIntoTheSameSpan() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,"
        "patient_status) values(2,'Ola','Nor','00002',1)");
    constexpr int kRounds = 20;
    {
        // All 40 rows are committed together before either desk starts: each of 20 days has
        // patient 1 at [1,2) and patient 2 at [7,8), both with doctor 11.
        Transaction tx;
        for (int round = 0; round < kRounds; ++round) {
            addAppointment(clinic, 1 + 2 * round, 1, 11, 1, 2, 1, kDay.addDays(round));
            addAppointment(clinic, 2 + 2 * round, 2, 11, 7, 8, 1, kDay.addDays(round));
        }
        tx.commit();
    }
    const DeskOutcomes seen =
        atTwoDesks(clinic, kRounds, BookingWrite::DoctorBusy, [](AppointmentStore& store, int who, int round) {
            // Overlapping places: [3,5) and [4,6).
            const QDate day = kDay.addDays(round);
            // Each move names the new place first and then the place the desk saw the appointment
            // in. Desk 0 moves the day's first row to [3,5) and desk 1 the second to [4,6). They
            // overlap on slot 4, so on each day exactly one move is stored and the other is
            // refused.
            return store.move(who == 0 ? AppointmentMove{1 + 2 * round, 11, day, 3, 5, 11, day, 1, 2}
                                       : AppointmentMove{2 + 2 * round, 11, day, 4, 6, 11, day, 7, 8});
        });
    QCOMPARE(seen.failed, 0);
    QCOMPARE(seen.stored, kRounds);
    QCOMPARE(seen.refused, kRounds);
    // Exactly one row per day ends up starting at 3 or 4.
    QCOMPARE(appointments(clinic, "app_time_from in (3,4)"), kRounds);
}

void TestBooking::aMoveOfAChangedAppointmentIsRefused() {
    TestClinic clinic;
    seed(clinic);
    // Patient 1 holds [1,3) with doctor 11 and [5,6) with doctor 12.
    addAppointment(clinic, 1, 1, 11, 1, 3);
    addAppointment(clinic, 2, 1, 12, 5, 6);
    AppointmentStore store;
    // Where the desk saw it is not where it stands.
    QCOMPARE(store.move({1, 11, kDay, 4, 6, 11, kDay, 2, 4}), BookingWrite::Changed);
    QCOMPARE(store.move({9, 11, kDay, 4, 6, 11, kDay, 1, 3}), BookingWrite::Changed);
    // The patient's appointment with the other doctor needs the answer.
    QCOMPARE(store.move({1, 11, kDay, 4, 6, 11, kDay, 1, 3}), BookingWrite::PatientBusy);
    QCOMPARE(appointments(clinic, "appid=1 and app_time_from=1"), 1);
    AppointmentMove accepted{1, 11, kDay, 4, 6, 11, kDay, 1, 3};
    accepted.patientClashAccepted = true;
    QCOMPARE(store.move(accepted), BookingWrite::Stored);
    QCOMPARE(appointments(clinic, "appid=1 and app_time_from=4 and app_time_to=6"), 1);
    // reversed() moves the appointment from [4,6) back to [1,3), the place it was just moved from.
    QCOMPARE(store.move(accepted.reversed()), BookingWrite::Stored);
    QCOMPARE(appointments(clinic, "appid=1 and app_time_from=1 and app_time_to=3"), 1);
}

void TestBooking::twoDesksBookTheSameSlot_data() {
    QTest::addColumn<bool>("sameDoctor");
    QTest::newRow("one doctor") << true;
    // Two doctors, one patient: the second booking would need the question.
    QTest::newRow("one patient, two doctors") << false;
}

void TestBooking::twoDesksBookTheSameSlot() {
    QFETCH(bool, sameDoctor);
    TestClinic clinic;
    seed(clinic);
    constexpr int kRounds = 25;
    // With one doctor the second desk meets the doctor's time; with doctors 11 and 12 it meets the
    // same patient's.
    const BookingWrite refusal = sameDoctor ? BookingWrite::DoctorBusy : BookingWrite::PatientBusy;
    const DeskOutcomes seen = atTwoDesks(clinic, kRounds, refusal, [&](AppointmentStore& store, int who, int round) {
        Booking b;
        b.patient = 1;
        b.doctor = sameDoctor ? 11 : 11 + who;
        b.date = kDay.addDays(round);
        // Each round books a fresh day, so the rounds never meet each other's rows.
        b.timeFrom = 2 + who;  // overlapping spans: [2,5) and [3,6)
        b.timeTo = 5 + who;
        return store.insert(b);
    });
    QCOMPARE(seen.failed, 0);
    QCOMPARE(seen.stored, kRounds);
    QCOMPARE(seen.refused, kRounds);
    // Exactly one booking per day survives the race.
    for (int round = 0; round < kRounds; ++round)
        QCOMPARE(appointments(clinic, QStringLiteral("app_date='%1'").arg(kDay.addDays(round).toString(Qt::ISODate))),
                 1);
    // With two doctors either of them may have won a day, so the check below, which needs doctor
    // 12 to hold nothing, only fits the one-doctor run.
    if (!sameDoctor) return;
    // The patient, now with doctor 11, is booked with doctor 12 only when the clash was accepted.
    Booking other;
    other.patient = 1;
    other.doctor = 12;
    other.date = kDay;
    other.timeFrom = 2;
    other.timeTo = 4;
    AppointmentStore store;
    QCOMPARE(store.insert(other), BookingWrite::PatientBusy);
    QCOMPARE(appointments(clinic, "app_doctor=12"), 0);
    other.patientClashAccepted = true;
    QCOMPARE(store.insert(other), BookingWrite::Stored);
}

QTEST_MAIN(TestBooking)
#include "test_booking.moc"
