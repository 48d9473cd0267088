// The medical record's rules without its widgets: which buttons a visit allows and
// the checks before a write.
#include "patients/MedicalRecordsForm.h"

#include <QtTest>

class TestMedicalRecordsForm : public QObject {
    Q_OBJECT
private slots:
    void stateAndChecks_data();
    void stateAndChecks();
};

// Each row gives the picked patient and doctor ids (0 for none) and whether a visit is loaded. It
// then gives the buttons expected to be enabled, separated by blanks in save, modify, remove
// order, and the refusal as "message@field", which is empty when the write may go ahead.
void TestMedicalRecordsForm::stateAndChecks_data() {
    QTest::addColumn<qint64>("patient");
    QTest::addColumn<qint64>("doctor");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("new visit") << qint64(1) << qint64(11) << false << "save"
                               << "";
    QTest::newRow("loaded visit") << qint64(1) << qint64(11) << true << "modify remove"
                                  << "";
    QTest::newRow("name typed, nobody picked") << qint64(0) << qint64(11) << false << ""
                                               << "Select the Patient Name@txt_PatientName";
    QTest::newRow("no doctor") << qint64(1) << qint64(0) << true << ""
                               << "Select the Doctor@cmb_Doctor";
    // With both ids at 0 only the patient refusal is expected, so the patient check comes before
    // the doctor check.
    QTest::newRow("neither") << qint64(0) << qint64(0) << false << ""
                             << "Select the Patient Name@txt_PatientName";
}

void TestMedicalRecordsForm::stateAndChecks() {
    QFETCH(qint64, patient);
    QFETCH(qint64, doctor);
    QFETCH(bool, edit);
    QFETCH(QString, enabled);
    QFETCH(QString, refusal);
    MedicalRecordsForm f;
    // Edit mode stands for a loaded visit and Add for a new one; only the mode and the two ids are
    // set before state() is read.
    f.mode = edit ? EditMode::Edit : EditMode::Add;
    f.typed.patient = patient;
    f.typed.doctor = doctor;
    const MedicalRecordsForm::State s = f.state();
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    if (s.remove) on << "remove";
    QCOMPARE(on.join(' '), enabled);
    const std::optional<FormRefusal> refused = f.refusal();
    // No refusal becomes an empty QString, which matches the empty expected text of the rows that
    // allow the write.
    QCOMPARE(refused ? refused->message + '@' + refused->field : QString(), refusal);
}

QTEST_MAIN(TestMedicalRecordsForm)
#include "test_medicalrecordsform.moc"
