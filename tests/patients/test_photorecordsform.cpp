// The photo record's rules without its widgets: which controls a record allows.
#include "patients/PhotoRecordsForm.h"

#include <QtTest>

// Sets the patient id, the edit mode and whether a picture is held, then compares the enabled
// controls. They are joined in the fixed order save, modify, remove, view, upload, clear, patient.
class TestPhotoRecordsForm : public QObject {
    Q_OBJECT
private slots:
    void state_data();
    void state();
};

void TestPhotoRecordsForm::state_data() {
    QTest::addColumn<qint64>("patient");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("enabled");
    // Patient 0 means none chosen. In Add mode the patient box stays editable and save needs both
    // a patient and a picture. In Edit mode the box is locked, and once the picture is cleared
    // only upload is left. A picture held with no patient still allows clear.
    QTest::newRow("nothing chosen") << qint64(0) << false << false << "patient";
    QTest::newRow("a patient, no picture yet") << qint64(1) << false << false << "upload patient";
    QTest::newRow("a patient and a picture") << qint64(1) << false << true << "save upload clear patient";
    QTest::newRow("a loaded record") << qint64(1) << true << true << "modify remove view upload clear";
    QTest::newRow("a loaded record whose picture was cleared") << qint64(1) << true << false << "upload";
    QTest::newRow("a picture, the patient typed over") << qint64(0) << false << true << "clear patient";
}

void TestPhotoRecordsForm::state() {
    QFETCH(qint64, patient);
    QFETCH(bool, edit);
    QFETCH(bool, picture);
    QFETCH(QString, enabled);
    PhotoRecordsForm f;
    f.mode = edit ? EditMode::Edit : EditMode::Add;
    f.patient = patient;
    f.hasPicture = picture;
    const PhotoRecordsForm::State s = f.state();
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    if (s.remove) on << "remove";
    if (s.view) on << "view";
    if (s.upload) on << "upload";
    if (s.clear) on << "clear";
    if (s.patientEditable) on << "patient";
    // The expected string must follow the append order above.
    QCOMPARE(on.join(' '), enabled);
}

QTEST_MAIN(TestPhotoRecordsForm)
#include "test_photorecordsform.moc"
