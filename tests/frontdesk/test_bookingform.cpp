// The booking dialog's rules without its widgets: which buttons a booking allows,
// the check before Edit, and what each write stores.
#include "frontdesk/BookingForm.h"

#include <QtTest>

namespace {

// The planner's day: every slot is built on it, and rows move the typed date relative to it.
const QDate kDay(2026, 12, 14);

// Everything Save needs, on the planner's day.
Booking complete() {
    // No patient id is set: the name counts as typed, as for a new patient, unless a test sets
    // one.
    Booking b;
    b.name = QStringLiteral("Zoë Ağaoğlu");
    b.sex = 2;
    b.mobile = QStringLiteral("+44 20 7946 0001");
    b.doctor = 11;
    b.date = kDay;
    b.timeFrom = 3;
    b.timeTo = 5;
    b.status = 1;
    return b;
}

// The loaded record of patient 1; a file number of a single space stands for a patient made from a
// booking alone.
BookedPatient stored(int status, const QString& fileNumber = QStringLiteral("00001")) {
    BookedPatient p;
    p.patient = 1;
    p.fileNumber = fileNumber;
    p.status = status;
    return p;
}

}  // namespace

class TestBookingForm : public QObject {
    Q_OBJECT
private slots:
    void state_data();
    void state();
    void editKeepsARegisteredPatient();
    void whatEachWriteStores_data();
    void whatEachWriteStores();
};

void TestBookingForm::state_data() {
    QTest::addColumn<int>("loadedStatus");  // 0: a new booking
    QTest::addColumn<QString>("fileNumber");
    QTest::addColumn<QString>("blank");  // the typed value left empty, if any
    QTest::addColumn<int>("daysMoved");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("enabled");  // of save, modify, followUp, invoice
    // enabled lists the buttons that are on, space-joined in the fixed order save, modify,
    // followUp, invoice, and is compared as one string.
    QTest::newRow("new, complete") << 0 << ""
                                   << "" << 0 << false << "save";
    QTest::newRow("new, no mobile") << 0 << ""
                                    << "mobile" << 0 << false << "";
    QTest::newRow("new, blank name") << 0 << ""
                                     << "name" << 0 << false << "";
    QTest::newRow("new, no status") << 0 << ""
                                    << "status" << 0 << false << "";
    QTest::newRow("booked, registered") << 1 << "00001"
                                        << "" << 0 << false << "modify followUp invoice";
    QTest::newRow("waiting, registered") << 2 << "00001"
                                         << "" << 0 << false << "modify followUp invoice";
    QTest::newRow("booked, from a booking alone") << 1 << " "
                                                  << "" << 0 << false << "modify followUp";
    QTest::newRow("cancelled") << 3 << "00001"
                               << "" << 0 << false << "modify followUp";
    QTest::newRow("already invoiced") << 4 << "00001"
                                      << "" << 0 << false << "modify followUp";
    // A date before the planner's day turns off only Follow Up.
    QTest::newRow("moved before the planner's day") << 1 << "00001"
                                                    << "" << -1 << false << "modify invoice";
    QTest::newRow("moved later") << 1 << "00001"
                                 << "" << 7 << false << "modify followUp invoice";
    // A loaded booking missing its doctor still allows Invoice but neither Modify nor Follow Up.
    QTest::newRow("incomplete, loaded") << 1 << "00001"
                                        << "doctor" << 0 << false << "invoice";
    QTest::newRow("picked from the list") << 0 << ""
                                          << "" << 0 << true << "save";
}

void TestBookingForm::state() {
    QFETCH(int, loadedStatus);
    QFETCH(QString, fileNumber);
    QFETCH(QString, blank);
    QFETCH(int, daysMoved);
    QFETCH(bool, picked);
    QFETCH(QString, enabled);
    // The slot gives appointment 7 for a loaded booking and 0 for a new one, on doctor 11 over
    // [3,5).
    BookingForm form({loadedStatus > 0 ? 7 : 0, 11, kDay, 3, 5});
    if (loadedStatus > 0) form.loaded(stored(loadedStatus, fileNumber));
    form.typed = complete();
    form.typed.date = kDay.addDays(daysMoved);
    // Whitespace alone counts as blank for both the mobile and the name.
    if (blank == "mobile") form.typed.mobile = QStringLiteral("  ");
    if (blank == "name") form.typed.name = QStringLiteral(" ");
    if (blank == "status") form.typed.status = 0;
    if (blank == "doctor") form.typed.doctor = 0;
    form.picked = picked;
    const BookingForm::State s = form.state();
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    if (s.followUp) on << "followUp";
    if (s.invoice) on << "invoice";
    QCOMPARE(on.join(' '), enabled);
    // The mobile is read-only exactly when the patient was picked from the list.
    QCOMPARE(s.mobileReadOnly, picked);
}

void TestBookingForm::editKeepsARegisteredPatient() {
    BookingForm form({7, 11, kDay, 3, 5});
    form.loaded(stored(1));
    form.typed = complete();
    form.typed.patient = 0;  // the name was typed over
    // In Edit, a booking whose patient was typed over (patient 0) is refused, and the refusal
    // names the field that gets the focus.
    const std::optional<FormRefusal> refused = form.refusal(EditMode::Edit);
    QVERIFY(refused);
    QCOMPARE(refused->message, QStringLiteral("Pick the patient from the list: a booking keeps a registered patient."));
    QCOMPARE(refused->field, QStringLiteral("txt_PatientName"));
    // A new booking makes a patient of a typed name.
    QVERIFY(!form.refusal(EditMode::Add));
    form.typed.patient = 1;
    QVERIFY(!form.refusal(EditMode::Edit));
}

void TestBookingForm::whatEachWriteStores_data() {
    QTest::addColumn<int>("loadedStatus");
    QTest::addColumn<bool>("statusChosen");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("status");
    // An invoiced appointment keeps status 4 when edited, unless a status was chosen on purpose,
    // which then stores the typed 1. Add always gives id 0 and, in these rows, status 1.
    QTest::newRow("an invoiced visit moved stays invoiced") << 4 << false << true << qint64(7) << 4;
    QTest::newRow("unless a status was chosen") << 4 << true << true << qint64(7) << 1;
    QTest::newRow("a booked one as typed") << 1 << false << true << qint64(7) << 1;
    QTest::newRow("a follow-up is a new appointment") << 4 << false << false << qint64(0) << 1;
}

void TestBookingForm::whatEachWriteStores() {
    QFETCH(int, loadedStatus);
    QFETCH(bool, statusChosen);
    QFETCH(bool, edit);
    QFETCH(qint64, id);
    QFETCH(int, status);
    BookingForm form({7, 11, kDay, 3, 5});
    form.loaded(stored(loadedStatus));
    form.typed = complete();
    form.typed.patient = 1;
    form.statusChosen = statusChosen;
    const Booking b = form.toStore(edit ? EditMode::Edit : EditMode::Add);
    QCOMPARE(b.id, id);
    QCOMPARE(b.status, status);
    QCOMPARE(b.patient, qint64(1));
    // For display, invoiced (4) is shown as 1, "Booked".
    QCOMPARE(BookingForm::shownStatus(4), 1);
}

QTEST_MAIN(TestBookingForm)
#include "test_bookingform.moc"
