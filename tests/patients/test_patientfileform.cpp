// The Patient File's rules without its widgets: which buttons a typed patient
// allows, and the checks before a write in their order.
#include "patients/PatientFileForm.h"

#include <QtTest>

namespace {

// Fixed "today" handed to refusal(), so the birth-date rows compare against this date and not the
// machine clock; one row uses this day and another uses the day after.
const QDate kToday(2026, 12, 13);

// Builds a form in which every field that the checks read is filled, so each data row can blank
// only the fields it names. Mode defaults to Add; a complete patient in Add mode turns on only
// save.
PatientFileForm complete(EditMode mode = EditMode::Add) {
    PatientFileForm f;
    f.mode = mode;
    f.typed.firstName = QStringLiteral("Zoë");
    f.typed.lastName = QStringLiteral("O'Brien");
    f.typed.fileNumber = QStringLiteral("00042");
    f.typed.mobile = QStringLiteral("+44 20 7946 0001");
    f.typed.sex = 2;
    f.typed.doctor = 11;
    f.typed.insurance = 2;
    f.typed.insuranceNumber = QStringLiteral("AC-1");
    f.typed.birthDate = QDate(1990, 5, 1);
    return f;
}

}  // namespace

// Both tests are data-driven. The state rows name the enabled buttons as one space-joined string.
// The check rows name the fields to blank and expect the refusal for the earliest of them, with
// its message and the control to focus.
class TestPatientFileForm : public QObject {
    Q_OBJECT
private slots:
    void state_data();
    void state();
    void checksInOrder_data();
    void checksInOrder();
};

// Each row gives a change keyword that state() applies, whether the form is in Edit mode, and the
// expected enabled names. For example, "loaded with a mail address" is Edit mode plus a
// well-formed address and gives "modify view email". The malformed address keeps modify and view
// but drops email.
void TestPatientFileForm::state_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("new") << "" << false << "save";
    QTest::newRow("loaded") << "" << true << "modify view";
    QTest::newRow("loaded with a mail address") << "email" << true << "modify view email";
    QTest::newRow("an address that is not one") << "bad email" << true << "modify view";
    QTest::newRow("from a booking") << "booking" << true << "modify view remove";
    // A patient with an insurer but only a blank number enables nothing. With the insurer None and
    // the same blank number, save comes back.
    QTest::newRow("insured without a number") << "no number" << false << "";
    QTest::newRow("insurer None needs no number") << "none" << false << "save";
    QTest::newRow("blank last name") << "last" << false << "";
    // Incomplete patients enable no buttons. The booking row below is the exception: remove stays
    // on even with the mobile cleared.
    QTest::newRow("no file number") << "file" << true << "";
    QTest::newRow("incomplete booking patient may go") << "booking incomplete" << true << "remove";
}

void TestPatientFileForm::state() {
    QFETCH(QString, change);
    QFETCH(bool, edit);
    QFETCH(QString, enabled);
    // Edit mode stands for a patient already loaded, Add mode for a new one.
    PatientFileForm f = complete(edit ? EditMode::Edit : EditMode::Add);
    if (change == "email") f.typed.email = QStringLiteral("zoe.obrien@example.org");
    if (change == "bad email") f.typed.email = QStringLiteral("zoe at home");
    if (change.startsWith("booking")) f.fromBooking = true;
    if (change == "booking incomplete") f.typed.mobile.clear();
    // Both rows set the number to a single space, so whitespace counts as missing. Only "none"
    // then marks the insurer as None, which lifts the requirement.
    if (change == "no number" || change == "none") f.typed.insuranceNumber = QStringLiteral(" ");
    if (change == "none") f.insurerNone = true;
    if (change == "last") f.typed.lastName = QStringLiteral("  ");
    if (change == "file") f.typed.fileNumber.clear();
    const PatientFileForm::State s = f.state();
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    if (s.view) on << "view";
    if (s.email) on << "email";
    if (s.remove) on << "remove";
    // The append order fixes the order of names, so the expected strings must list them as save,
    // modify, view, email, remove.
    QCOMPARE(on.join(' '), enabled);
    // For every row, the number is required exactly when the insurer is not None.
    QCOMPARE(s.insuranceNumberRequired, !f.insurerNone);
}

// The checks run in this order: first name, last name, file number, sex, doctor, insurance,
// mobile, then birth date. For example, "sex" blanks both sex and doctor, and the sex message wins
// because sex comes first.
void TestPatientFileForm::checksInOrder_data() {
    QTest::addColumn<QStringList>("blank");  // every one of these left out
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("everything") << QStringList{"first", "last", "file", "sex", "doctor", "insurance", "mobile"}
                                << "Type the First Name"
                                << "txt_FirstName";
    QTest::newRow("from the last name") << QStringList{"last", "file", "sex", "doctor", "insurance", "mobile"}
                                        << "Type the Last Name"
                                        << "txt_LastName";
    QTest::newRow("file number") << QStringList{"file", "mobile"} << "Type the File #"
                                 << "txt_FileNo";
    QTest::newRow("sex") << QStringList{"sex", "doctor"} << "Select the Sex"
                         << "cmb_Sex";
    QTest::newRow("doctor") << QStringList{"doctor", "mobile"} << "Select the Doctor"
                            << "cmb_Doctor";
    QTest::newRow("insurance") << QStringList{"insurance"} << "Select the Insurance or 'None' from the Insurance List"
                               << "cmb_Insurance";
    QTest::newRow("mobile") << QStringList{"mobile"} << "Type the Mobile"
                            << "txt_Mobile";
    QTest::newRow("born tomorrow") << QStringList{"future"} << "The Date of Birth cannot be later than today"
                                   << "dtp_DOB";
    // A birth date equal to today passes, so there is no refusal and both the message and the
    // field compare as empty.
    QTest::newRow("born today") << QStringList{"today"} << ""
                                << "";
}

void TestPatientFileForm::checksInOrder() {
    QFETCH(QStringList, blank);
    QFETCH(QString, message);
    QFETCH(QString, field);
    PatientFileForm f = complete();
    Patient& p = f.typed;
    // The first name gets a single space, the last name is cleared and the mobile gets spaces, so
    // both empty and whitespace-only text count as missing.
    if (blank.contains("first")) p.firstName = QStringLiteral(" ");
    if (blank.contains("last")) p.lastName.clear();
    if (blank.contains("file")) p.fileNumber.clear();
    // Zero in sex, doctor and insurance stands for no selection.
    if (blank.contains("sex")) p.sex = 0;
    if (blank.contains("doctor")) p.doctor = 0;
    if (blank.contains("insurance")) p.insurance = 0;
    if (blank.contains("mobile")) p.mobile = QStringLiteral("   ");
    if (blank.contains("future")) p.birthDate = kToday.addDays(1);
    if (blank.contains("today")) p.birthDate = kToday;
    // A missing optional compares as two empty strings, which matches the "born today" row.
    const std::optional<FormRefusal> refused = f.refusal(kToday);
    QCOMPARE(refused ? refused->message : QString(), message);
    QCOMPARE(refused ? refused->field : QString(), field);
}

QTEST_MAIN(TestPatientFileForm)
#include "test_patientfileform.moc"
