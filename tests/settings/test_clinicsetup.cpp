// Clinic Data: the slots of a clinic day, the checks of Save and Edit in their
// order, the per-keystroke time checks and the appointment warning.
#include "app/AllModules.h"
#include "core/Clock.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "settings/ClinicSetupScreen.h"
#include "support/TestClinic.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Types valid text into every required box, with the three time boxes taken from the caller, so
// each test breaks only what it checks.
void fill(QWidget* s, const QString& start, const QString& end, const QString& consultation) {
    TestClinic::type(control<QLineEdit>(s, "setup_clinic"), "Zoë's Clinic & Co");
    TestClinic::type(control<QLineEdit>(s, "setup_phone"), "555-01,02");
    TestClinic::type(control<QLineEdit>(s, "setup_city"), "Harborlind");
    TestClinic::type(control<QLineEdit>(s, "setup_country"), "Norway");
    TestClinic::type(control<QLineEdit>(s, "setup_address"), "O'Neill Quay 12");
    TestClinic::type(control<QLineEdit>(s, "clinic_start_time"), start);
    TestClinic::type(control<QLineEdit>(s, "clinic_end_time"), end);
    TestClinic::type(control<QLineEdit>(s, "consultation_time"), consultation);
}

// Reads the slot table in id order. If the ids do not run 1, 2, 3 without a gap it returns a
// one-item marker list instead, so any comparison with expected slot texts fails.
QStringList timings(TestClinic& clinic) {
    QStringList list;
    QSqlQuery q = clinic.db().exec("select timeid,time_value from TIMINGS order by timeid");
    int expected = 1;
    while (q.next()) {
        if (q.value(0).toInt() != expected++) return {"ids out of order"};
        list << q.value(1).toString();
    }
    return list;
}

}  // namespace

// Every test builds its own clinic. cleanup closes all windows so screens do not carry over
// between tests.
class TestClinicSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void slotTexts_data();
    void slotTexts();
    void firstSaveWritesRowAndSlots();
    void dayTooLongIsRefusedBeforeWriting();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void editNeedsStartBeforeClosing();
    void editUpdatesSessionNumbering();
    void keystrokeChecks();
    void appointmentWarning();
    void newLengthKeepsAppointmentTimes_data();
    void newLengthKeepsAppointmentTimes();
    void leavingBoxesValidates();
};

// The slot count is (end − start) × 60 / length + 1, both ends included: 9 to 17 by 15 gives 480 /
// 15 + 1 = 33.
void TestClinicSetup::slotTexts_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("consultation");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("last");
    QTest::newRow("9-17 by 15") << 9 << 17 << 15 << 33 << "9:00"
                                << "9:15"
                                << "17:00";
    // 600 / 60 + 1 = 11 slots.
    QTest::newRow("8-18 by 60") << 8 << 18 << 60 << 11 << "8:00"
                                << "9:00"
                                << "18:00";
    // 120 / 20 + 1 = 7 slots.
    QTest::newRow("10-12 by 20") << 10 << 12 << 20 << 7 << "10:00"
                                 << "10:20"
                                 << "12:00";
    // 16 hours by 10 minutes gives 96 + 1 = 97.
    QTest::newRow("7-23 by 10: exactly 97") << 7 << 23 << 10 << 97 << "7:00"
                                            << "7:10"
                                            << "23:00";
    // Equal hours give the single opening slot, so the second text is empty.
    QTest::newRow("same hour") << 9 << 9 << 30 << 1 << "9:00"
                               << ""
                               << "9:00";
    // A closing hour before opening still returns a list, an empty one.
    QTest::newRow("closing before opening") << 12 << 11 << 30 << 0 << ""
                                            << ""
                                            << "";
}

void TestClinicSetup::slotTexts() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, consultation);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, last);
    // buildSlots returns an optional. An empty list still counts as a value, and in these checks
    // only the over-long day returns none.
    const auto slotList = buildSlots(start, end, consultation);
    QVERIFY(slotList);
    QCOMPARE(slotList->size(), count);
    // QStringList::value returns an empty string past the end, so short lists compare against "".
    QCOMPARE(slotList->value(0), first);
    QCOMPARE(slotList->value(1), second);
    QCOMPARE(slotList->isEmpty() ? QString() : slotList->last(), last);
    // 18 hours by 10 minutes is 108 steps, too many for one day, so no list comes back.
    QVERIFY(!buildSlots(6, 24, 10));  // 108 slots after the first
}

// With an empty setup table the screen opens in add mode: Save on, Edit off.
void TestClinicSetup::firstSaveWritesRowAndSlots() {
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::ClinicData);
    QCOMPARE(s->windowTitle(), QStringLiteral("Clinic Data"));
    QVERIFY(control<QPushButton>(s, "cmd_save")->isEnabled());
    QVERIFY(!control<QPushButton>(s, "cmd_modify")->isEnabled());
    fill(s, "9", "17", "15");
    // Choosing text file numbers with the prefix P must set session mode 2 at once.
    TestClinic::click(control<QRadioButton>(s, "optFileNumberText"));
    TestClinic::type(control<QLineEdit>(s, "txtFileNumberText"), "P");
    clinic.messages().clear();  // emptying a time box to type it shows its range message
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    QCOMPARE(clinic.messages().texts(), QStringList{"Save successfull !!!"});
    QCOMPARE(clinic.db().scalar("select setup_clinic from setup").toString(), QStringLiteral("Zoë's Clinic & Co"));
    // Numbering works at once, without logging in again.
    QCOMPARE(session().PatientNumbering.mode, 2);
    QCOMPARE(session().PatientNumbering.prefix, QStringLiteral("P"));
    QCOMPARE(clinic.db().scalar("select setup_address from setup").toString(), QStringLiteral("O'Neill Quay 12"));
    // The stored mode and prefix, concatenated, read "2P".
    QCOMPARE(clinic.db().scalar("select setup_patient_file_no||setup_patient_file_prefix from setup").toString(),
             QStringLiteral("2P"));
    const QStringList t = timings(clinic);
    QCOMPARE(t.size(), 33);
    QCOMPARE(t.first(), QStringLiteral("9:00"));
    QCOMPARE(t.last(), QStringLiteral("17:00"));
    QCOMPARE(session().ClinicName, QStringLiteral("Zoë's Clinic & Co"));
    // Saved: the screen now edits the one row; a second Save cannot add another.
    QVERIFY(!control<QPushButton>(s, "cmd_save")->isEnabled());
    QVERIFY(control<QPushButton>(s, "cmd_modify")->isEnabled());
    // Calling save directly gets past the disabled button. The row count proves no second row is
    // inserted.
    qobject_cast<ClinicSetupScreen*>(s)->save();
    QCOMPARE(clinic.db().scalar("select count(*) from setup").toInt(), 1);
    // Reopened, it shows the row with Edit enabled.
    QWidget* again = clinic.host().reopen(ScreenKey::ClinicData);
    QVERIFY(control<QPushButton>(again, "cmd_modify")->isEnabled());
    QVERIFY(!control<QPushButton>(again, "cmd_save")->isEnabled());
    QVERIFY(control<QRadioButton>(again, "optFileNumberText")->isChecked());
    QCOMPARE(control<QLineEdit>(again, "clinic_end_time")->text(), QStringLiteral("17"));
}

// Two slots stored beforehand must survive the refused save, which shows the check runs before
// anything is written.
void TestClinicSetup::dayTooLongIsRefusedBeforeWriting() {
    TestClinic clinic;
    clinic.db().execute("insert into TIMINGS values(1,'9:00'),(2,'9:30')");
    QWidget* s = clinic.open(ScreenKey::ClinicData);
    // 6 to 24 by 10 minutes is 109 slots with both ends counted, over the limit the message names.
    fill(s, "6", "24", "10");
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    QVERIFY(clinic.messages().lastText().contains("more than 101"));
    QCOMPARE(clinic.db().scalar("select count(*) from setup").toInt(), 0);
    QCOMPARE(timings(clinic), (QStringList{"9:00", "9:30"}));
}

// Each row starts from a valid fill and breaks one thing. The single message expected shows Save
// stops at the first failed check.
void TestClinicSetup::saveChecksInOrder_data() {
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("consultation");
    QTest::addColumn<QString>("message");
    QTest::newRow("name") << "setup_clinic"
                          << "9"
                          << "17"
                          << "15"
                          << "Please enter Clinic Name!!!";
    QTest::newRow("phone") << "setup_phone"
                           << "9"
                           << "17"
                           << "15"
                           << "Please enter Clinic Phone Number!!!";
    QTest::newRow("city") << "setup_city"
                          << "9"
                          << "17"
                          << "15"
                          << "Please enter City!!!";
    QTest::newRow("country") << "setup_country"
                             << "9"
                             << "17"
                             << "15"
                             << "Please enter Country!!!";
    // A blank consultation box is refused even though start and end are filled.
    QTest::newRow("blank time") << ""
                                << "9"
                                << "17"
                                << ""
                                << "Clinic Started time or Closing Time or Consultation Time should NOT be blank!!!";
    // Start must lie from 6 to 15, closing from 11 to 24, and the length must be 10, 15, 20, 30 or
    // 60.
    QTest::newRow("start range") << ""
                                 << "5"
                                 << "17"
                                 << "15"
                                 << "Clinic Started time should be between 06 & 15 !!!";
    QTest::newRow("closing range") << ""
                                   << "9"
                                   << "10"
                                   << "15"
                                   << "Clinic Closing time should be between 11 & 24 !!!";
    QTest::newRow("consultation") << ""
                                  << "9"
                                  << "17"
                                  << "25"
                                  << "Consultation time should be 10, 15, 20, 30 & 60 ONLY!!!";
    // A day that closes before it opens has no appointment slots.
    QTest::newRow("closing before opening") << ""
                                            << "14"
                                            << "12"
                                            << "15"
                                            << "Clinic start time should be earlier than the closing time";
    // Equal start and closing hours are refused at Save as well.
    QTest::newRow("closing at opening") << ""
                                        << "12"
                                        << "12"
                                        << "15"
                                        << "Clinic start time should be earlier than the closing time";
}

void TestClinicSetup::saveChecksInOrder() {
    QFETCH(QString, emptied);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, consultation);
    QFETCH(QString, message);
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::ClinicData);
    fill(s, start, end, consultation);
    if (!emptied.isEmpty()) TestClinic::child<QLineEdit>(s, emptied)->clear();
    clinic.messages().clear();
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    // Exactly one message, and the setup table stays empty.
    QCOMPARE(clinic.messages().texts(), QStringList{message});
    QCOMPARE(clinic.db().scalar("select count(*) from setup").toInt(), 0);
}

// An existing row is edited so that closing equals opening. The refusal empties the end box and
// leaves the stored 17.
void TestClinicSetup::editNeedsStartBeforeClosing() {
    TestClinic clinic;
    clinic.db().execute(
        "insert into setup(setup_clinic,setup_phone,setup_city,setup_country,setup_clinic_start,"
        "setup_clinic_end,setup_consultation,setup_patient_file_no,setup_invoice_file_no) "
        "values('C','1','X','Y',9,17,15,1,1)");
    QWidget* s = clinic.open(ScreenKey::ClinicData);
    auto* end = control<QLineEdit>(s, "clinic_end_time");
    // 9 gets past the per-keystroke check, so only Edit catches it.
    end->setText("9");
    clinic.messages().clear();
    TestClinic::click(control<QPushButton>(s, "cmd_modify"));
    QCOMPARE(clinic.messages().texts(), QStringList{"Clinic start time should be earlier than the closing time"});
    QCOMPARE(end->text(), QString());
    QCOMPARE(clinic.db().scalar("select setup_clinic_end from setup").toInt(), 17);
}

void TestClinicSetup::editUpdatesSessionNumbering() {
    TestClinic clinic;
    clinic.db().execute(
        "insert into setup(setup_clinic,setup_phone,setup_city,setup_country,setup_clinic_start,"
        "setup_clinic_end,setup_consultation,setup_patient_file_no,setup_invoice_file_no) "
        "values('C','1','X','Y',9,17,15,1,1)");
    QWidget* s = clinic.open(ScreenKey::ClinicData);
    TestClinic::click(control<QRadioButton>(s, "optInvoiceNoText"));
    TestClinic::type(control<QLineEdit>(s, "txtInvoiceNoText"), "INV");
    // 9 to 17 by 30 gives 480 / 30 + 1 = 17 slots after the edit.
    TestClinic::type(control<QLineEdit>(s, "consultation_time"), "30");
    TestClinic::click(control<QPushButton>(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully !!!"));
    // The new invoice numbering reaches the session without a new login.
    QCOMPARE(session().InvoiceNumbering.mode, 2);
    QCOMPARE(session().InvoiceNumbering.prefix, QStringLiteral("INV"));
    QCOMPARE(timings(clinic).size(), 17);
    QCOMPARE(clinic.db().scalar("select count(*) from setup").toInt(), 1);
    // Auto Number empties the letters.
    TestClinic::click(control<QRadioButton>(s, "optInvoiceNoAuto"));
    QCOMPARE(control<QLineEdit>(s, "txtInvoiceNoText")->text(), QString());
}

// The time boxes check on each change. A value above the range is undone to the loaded one, one
// below the lower bound is allowed while typing, and emptying a box warns but leaves it empty.
void TestClinicSetup::keystrokeChecks() {
    TestClinic clinic;
    clinic.db().execute(
        "insert into setup(setup_clinic,setup_clinic_start,setup_clinic_end,setup_consultation) "
        "values('C',9,17,15)");
    QWidget* s = clinic.open(ScreenKey::ClinicData);
    auto* end = control<QLineEdit>(s, "clinic_end_time");
    // 25 is refused at once and the loaded value comes back.
    end->setText("25");
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Clinic Closing time should be between 11 & 24 !!!"));
    QCOMPARE(end->text(), QStringLiteral("17"));
    // Below 11 is accepted while typing.
    clinic.messages().clear();
    end->setText("9");
    QVERIFY(clinic.messages().seen().isEmpty());
    // Emptying the start box shows the message and leaves it empty.
    auto* start = control<QLineEdit>(s, "clinic_start_time");
    start->clear();
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Clinic Started time should be between 06 & 15 !!!"));
    QCOMPARE(start->text(), QString());
    // The key filter keeps letters out.
    TestClinic::typeKeys(start, "1a0");
    QCOMPARE(start->text(), QStringLiteral("10"));
}

// With one appointment on file, changing the consultation length asks for confirmation first.
void TestClinicSetup::appointmentWarning() {
    TestClinic clinic;
    clinic.db().execute(
        "insert into setup(setup_clinic,setup_clinic_start,setup_clinic_end,setup_consultation) "
        "values('C',9,17,15)");
    clinic.db().execute("insert into appointments(appid,app_patientid,app_doctor,app_date) values(1,1,1,'2026-12-12')");
    QWidget* s = clinic.open(ScreenKey::ClinicData);
    auto* consultation = control<QLineEdit>(s, "consultation_time");
    // The answer is queued before the change that asks. No puts the loaded 15 back.
    clinic.messages().queueAnswer(Answer::No);
    consultation->setText("30");
    QCOMPARE(clinic.messages().last().kind, RecordedMessage::Kind::Question);
    QVERIFY(clinic.messages().last().text.startsWith("Changing the appointment time"));
    QCOMPARE(consultation->text(), QStringLiteral("15"));
    clinic.messages().queueAnswer(Answer::Yes);
    consultation->setText("20");
    QCOMPARE(consultation->text(), QStringLiteral("20"));
    // No queued answer is left over, so each change asked exactly once.
    QCOMPARE(clinic.messages().unanswered(), 0);
}

void TestClinicSetup::newLengthKeepsAppointmentTimes_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("saved") << Answer::Yes;
    QTest::newRow("not saved") << Answer::No;
}

// From 15-minute slots to 30: a booking at 9:00-9:30 lies on the new grid, one at
// 9:15-9:45 does not; both keep their times, and Save names the second first.
void TestClinicSetup::newLengthKeepsAppointmentTimes() {
    // Setup 9 to 11 by 15 matches the nine stored slots, ids 1 to 9. Bookings 1→3 give 9:00–9:30,
    // 2→4 give 9:15–9:45, and 8→9 give 10:45–11:00 in a past year.
    QFETCH(Answer, answer);
    TestClinic clinic;
    clinic.db().execute(
        "insert into setup(setup_clinic,setup_phone,setup_city,setup_country,setup_clinic_start,"
        "setup_clinic_end,setup_consultation,setup_patient_file_no,setup_invoice_file_no) "
        "values('C','1','X','Y',9,11,15,1,1)");
    clinic.db().execute(
        "insert into TIMINGS values(1,'9:00'),(2,'9:15'),(3,'9:30'),(4,'9:45'),(5,'10:00'),(6,'10:15'),"
        "(7,'10:30'),(8,'10:45'),(9,'11:00')");
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_status) "
        "values(1,'Zoë','Ağaoğlu',1)");
    clinic.db().execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_status) "
        "values(2,'Jonas','Müller',1,1)");
    const QString tomorrow = Clock::today().addDays(1).toString(Qt::ISODate);
    clinic.db().execute(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(1,1,2,1,3,?,1),(2,1,2,2,4,?,1),(3,1,2,8,9,'2020-01-06',1)",
        {tomorrow, tomorrow});
    // Times are read through the slot table, so the comparison holds whatever slot ids the
    // bookings point at after the change.
    const auto times = [&clinic] {
        QStringList list;
        QSqlQuery q = clinic.db().exec(
            "select tf.time_value || '-' || tt.time_value from appointments a join TIMINGS tf on "
            "a.app_time_from=tf.timeid join TIMINGS tt on a.app_time_to=tt.timeid order by a.appid");
        while (q.next()) list << q.value(0).toString();
        return list;
    };
    const QStringList before = times();
    QCOMPARE(before, (QStringList{"9:00-9:30", "9:15-9:45", "10:45-11:00"}));
    QWidget* s = clinic.open(ScreenKey::ClinicData);
    // This first answer is taken by the warning on the box. The next queued answer goes to the
    // question Save asks.
    clinic.messages().queueAnswer(Answer::Yes);  // the warning on leaving the box
    control<QLineEdit>(s, "consultation_time")->setText("30");
    clinic.messages().queueAnswer(answer);
    TestClinic::click(control<QPushButton>(s, "cmd_modify"));
    // The first recorded message is the length warning, so the Save question is the second.
    const RecordedMessage asked = clinic.messages().seen().value(1);
    QCOMPARE(asked.kind, RecordedMessage::Kind::Question);
    QVERIFY2(asked.text.contains(QStringLiteral("9:15 – 9:45  Zoë Ağaoğlu with Jonas Müller")), qPrintable(asked.text));
    // The past booking (10:45, off the new grid too) is not in the list, but keeps its time as well.
    QVERIFY(!asked.text.contains(QStringLiteral("10:45")));
    // Only the future booking off the new grid is listed, and only once.
    QCOMPARE(asked.text.count(QStringLiteral("Zoë")), 1);
    QCOMPARE(times(), before);
    // On No nothing is written: nine slots and the length 15 stay, even though the box shows 30.
    if (answer == Answer::No) {
        QCOMPARE(timings(clinic).size(), 9);
        QCOMPARE(clinic.db().scalar("select setup_consultation from setup").toInt(), 15);
        return;
    }
    // Yes saves a grid by 30 (9:00, 9:30, 10:00, 10:30, 11:00) plus 9:15, 9:45 and 10:45, which
    // bookings still use: eight slots in time order.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully !!!"));
    // The new grid, with the times bookings still stand at between its slots.
    QCOMPARE(timings(clinic), (QStringList{"9:00", "9:15", "9:30", "9:45", "10:00", "10:30", "10:45", "11:00"}));
}

// The work area is shown and exposed before typing, so focus and Tab move as in use and leaving a
// box runs its check.
void TestClinicSetup::leavingBoxesValidates() {
    TestClinic clinic;
    clinic.area()->show();
    QWidget* s = clinic.open(ScreenKey::ClinicData);
    QVERIFY(QTest::qWaitForWindowExposed(clinic.area()));
    auto* email = control<QLineEdit>(s, "setup_email");
    email->setFocus();
    // An address whose domain has no dot is refused on leaving the box.
    TestClinic::typeKeys(email, "clinic@localhost");
    QTest::keyClick(email, Qt::Key_Tab);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Please type valid Email Address"));
    auto* name = control<QLineEdit>(s, "setup_clinic");
    name->setFocus();
    // A name of digits alone is refused on leaving the box.
    TestClinic::typeKeys(name, "1234");
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Please type at least one character in the Clinic Name"));
}

QTEST_MAIN(TestClinicSetup)
#include "test_clinicsetup.moc"
