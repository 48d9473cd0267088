// Patient Medical Records: visits saved, edited and deleted with their notes, the
// patient pop-up of both name boxes, the visit clock, search, print, and the
// ICD-9-CM reference with Find, Top and Copy.
#include "app/AllModules.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "patients/DiseaseReferenceStore.h"
#include "patients/MedicalRecordsScreen.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Dr. Hana Ito (11); Zoë O'Neil (1, 00001), Zora Lund (2, 00002), Kai Jensen (3, from a booking).
void seed(TestClinic& clinic) {
    // Every patient below points to employee 11 as doctor, and the doctor box lists her as "Hana
    // Ito".
    clinic.db().execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status) "
        "values(11,7,'Hana','Ito',1,1,1)");
    // O''Neil is SQL escaping for the apostrophe. Patient 3's first name also starts with "Zo" but
    // has no registration number, which lets popupOffersRegisteredPatientsOnly check that he is
    // left out.
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_doctor,"
        "patient_insurance,patient_mobileno,patient_status) values(1,'Zoë','O''Neil','00001',11,1,'0555',1),"
        "(2,'Zora','Lund','00002',11,1,'0666',1),(3,'Zoltan Kai',' ',null,11,1,'0777',1)");
}

QPushButton* button(QWidget* s, const char* name) {
    return control<QPushButton>(s, name);
}

// Starts at row 1 because row 0 is the header, as the "Mobile#" check in
// popupOffersRegisteredPatientsOnly shows.
QStringList column(Grid* grid, int col) {
    QStringList texts;
    for (int row = 1; row <= grid->rows(); ++row) texts << grid->textMatrix(row, col);
    return texts;
}

// Typing into either name box opens the shared grd_Search pop-up; clicking the row whose column 2
// holds the name chooses that patient.
void choosePatient(QWidget* s, const char* box, const QString& typed, const QString& name) {
    TestClinic::type(control<QLineEdit>(s, box), typed);
    TestClinic::clickGridRow(control<Grid>(s, "grd_Search"), {{2, name}});
}

// Puts the reference file Dtab06.rtf in the database folder, where the screen looks first;
// chosenReferenceIsKeptForEveryDesk shows this file wins over a stored copy.
void writeReference(TestClinic& clinic, const QByteArray& rtf) {
    QFile file(QDir(clinic.databaseFolder()).filePath("Dtab06.rtf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
}

int visits(TestClinic& clinic) {
    return clinic.db().scalar("select count(*) from rx").toInt();
}

}  // namespace

class TestMedicalRecords : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    // Closes every window after each test so the next one starts with no screen open.
    void cleanup() { TestClinic::closeAllWindows(); }
    void saveEditDeleteWithApostrophes();
    void popupOffersRegisteredPatientsOnly();
    void typingOverAChosenPatientForgetsHim();
    void clockStopsForALoadedVisit();
    void searchBoxPopupAndPrint();
    void findTopAndCopy();
    void missingReferenceLeavesTheScreenWorking();
    void chosenReferenceIsKeptForEveryDesk();
    void longListIsReadAsItIsShown();
};

void TestMedicalRecords::saveEditDeleteWithApostrophes() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::MedicalRecords);
    QCOMPARE(s->objectName(), QStringLiteral("frm_rx"));
    // Save stays disabled until both a patient and a doctor are chosen; choosing the patient alone
    // is not enough.
    QVERIFY(!button(s, "cmd_save")->isEnabled());
    choosePatient(s, "txt_PatientName", "zoë", "Zoë O'Neil");
    QVERIFY(!button(s, "cmd_save")->isEnabled());
    auto* doctor = control<QComboBox>(s, "cmb_Doctor");
    doctor->setCurrentIndex(doctor->findText("Hana Ito"));
    QVERIFY(button(s, "cmd_save")->isEnabled());
    control<QDateTimeEdit>(s, "dtp_TimeVisited")->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    control<QPlainTextEdit>(s, "txt_Complaints")->setPlainText("  Patient's rash, O'Neil's \"itch\"  ");
    // 300 characters are cut to 255 by the box itself, before any save.
    control<QPlainTextEdit>(s, "txt_Diagnosis")->setPlainText(QString(300, 'd'));
    QCOMPARE(control<QPlainTextEdit>(s, "txt_Diagnosis")->toPlainText().size(), 255);
    clinic.checkNoLockWhileAsking();
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully"));
    // Leading and trailing spaces are trimmed, while apostrophes and double quotes are stored
    // exactly as typed.
    QCOMPARE(clinic.db().scalar("select rx_complaints from rx").toString(),
             QStringLiteral("Patient's rash, O'Neil's \"itch\""));
    // The visit time is stored as "yyyy-MM-dd HH:mm:ss" text; the grid below shows it as "MMM dd,
    // yyyy hh:mm:ss AP".
    QCOMPARE(clinic.db().scalar("select rx_visited_time from rx").toString(), QStringLiteral("2026-12-01 09:30:00"));
    QCOMPARE(clinic.db().scalar("select rx_disease from rx").toInt(), 0);

    auto* grid = control<Grid>(s, "grd_Rx");
    QCOMPARE(column(grid, 6), QStringList{"Zoë O'Neil"});
    QCOMPARE(grid->textMatrix(1, 5), QStringLiteral("Dec 01, 2026 09:30:00 AM"));
    // Clicking a visit loads it into the form, which enables Modify and disables Save so the same
    // visit is not stored twice.
    TestClinic::clickGridRow(grid, {{6, "Zoë O'Neil"}});
    QCOMPARE(control<QLineEdit>(s, "txt_PatientName")->text(), QStringLiteral("Zoë O'Neil"));
    QCOMPARE(control<QPlainTextEdit>(s, "txt_Complaints")->toPlainText(),
             QStringLiteral("Patient's rash, O'Neil's \"itch\""));
    QVERIFY(button(s, "cmd_modify")->isEnabled());
    QVERIFY(!button(s, "cmd_save")->isEnabled());
    control<QPlainTextEdit>(s, "txt_Prescription")->setPlainText("Take 'two' daily");
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully"));
    QCOMPARE(clinic.db().scalar("select rx_pres from rx").toString(), QStringLiteral("Take 'two' daily"));
    // Still one row, so Modify updated the loaded visit instead of inserting a new one.
    QCOMPARE(visits(clinic), 1);

    TestClinic::clickGridRow(grid, {{6, "Zoë O'Neil"}});
    // Answering No to the delete question leaves the visit in place; the Yes that follows removes
    // it.
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::click(button(s, "cmd_delete"));
    QCOMPARE(visits(clinic), 1);
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(button(s, "cmd_delete"));
    QCOMPARE(clinic.messages().last().text, QStringLiteral("Are sure to delete?"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QCOMPARE(visits(clinic), 0);
    // Once the visit is gone nothing is loaded, so Delete is disabled.
    QVERIFY(!button(s, "cmd_delete")->isEnabled());
}

void TestMedicalRecords::popupOffersRegisteredPatientsOnly() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::MedicalRecords);
    TestClinic::type(control<QLineEdit>(s, "txt_PatientName"), "zo");
    auto* popup = control<Grid>(s, "grd_Search");
    QVERIFY(!popup->isHidden());
    // Letters beyond ASCII sort after the plain ones, as in every list of the program.
    QCOMPARE(column(popup, 2), (QStringList{"Zora Lund", "Zoë O'Neil"}));
    QCOMPARE(popup->textMatrix(0, 3), QStringLiteral("Mobile#"));
    // Escape both hides the pop-up and clears what was typed.
    QTest::keyClick(control<QLineEdit>(s, "txt_PatientName"), Qt::Key_Escape);
    QVERIFY(popup->isHidden());
    QCOMPARE(control<QLineEdit>(s, "txt_PatientName")->text(), QString());
}

void TestMedicalRecords::typingOverAChosenPatientForgetsHim() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::MedicalRecords);
    choosePatient(s, "txt_PatientName", "lund", "Zora Lund");
    auto* doctor = control<QComboBox>(s, "cmb_Doctor");
    doctor->setCurrentIndex(doctor->findText("Hana Ito"));
    QVERIFY(button(s, "cmd_save")->isEnabled());
    // Typing over a chosen name forgets the patient, so Save is disabled again.
    TestClinic::typeKeys(control<QLineEdit>(s, "txt_PatientName"), "x");
    QVERIFY(!button(s, "cmd_save")->isEnabled());
    // Calling save directly, not through the disabled button, still refuses with a message and
    // stores nothing.
    qobject_cast<MedicalRecordsScreen*>(s)->save();
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Select the Patient Name"));
    QCOMPARE(visits(clinic), 0);
}

void TestMedicalRecords::clockStopsForALoadedVisit() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().execute(
        "insert into rx(rxid,rx_patient,rx_doctor,rx_visited_time) values(1,2,11,'2026-11-02 08:15:00')");
    QWidget* s = clinic.open(ScreenKey::MedicalRecords);
    auto* screen = qobject_cast<MedicalRecordsScreen*>(s);
    // The visit clock runs on a fresh screen. Loading a stored visit stops it so the saved time is
    // shown, and Add starts it again.
    QVERIFY(screen->clockRunning());
    TestClinic::clickGridRow(control<Grid>(s, "grd_Rx"), {{6, "Zora Lund"}});
    QVERIFY(!screen->clockRunning());
    QCOMPARE(control<QDateTimeEdit>(s, "dtp_TimeVisited")->dateTime(), QDateTime(QDate(2026, 11, 2), QTime(8, 15)));
    TestClinic::click(button(s, "cmd_Add"));
    QVERIFY(screen->clockRunning());
    // A time the user sets stops the clock.
    control<QDateTimeEdit>(s, "dtp_TimeVisited")->setTime(QTime(7, 0));
    QVERIFY(!screen->clockRunning());
}

void TestMedicalRecords::searchBoxPopupAndPrint() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().execute(
        "insert into rx(rxid,rx_patient,rx_doctor,rx_visited_time,rx_diagnosis) values"
        "(1,1,11,'2026-11-02 08:15:00','first'),(2,1,11,'2026-12-02 08:15:00','second'),"
        "(3,2,11,'2026-10-02 08:15:00','other')");
    QWidget* s = clinic.open(ScreenKey::MedicalRecords);
    auto* grid = control<Grid>(s, "grd_Rx");
    // Column 13 is the diagnosis. Rows are ordered newest visit first: December "second", November
    // "first", October "other".
    QCOMPARE(column(grid, 13), (QStringList{"second", "first", "other"}));

    TestClinic::type(control<QLineEdit>(s, "txt_S_PatientName"), "nobody");
    TestClinic::click(button(s, "cmd_search"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("No search results found!!!"));
    // After a search with no match, a second click lists all three visits again.
    TestClinic::click(button(s, "cmd_search"));
    QCOMPARE(grid->rows(), 3);

    // Print without a loaded visit: every patient's record.
    TestClinic::click(button(s, "cmd_view"));
    // With no visit loaded, report 19 runs with an empty selection formula, meaning every
    // patient's record.
    QCOMPARE(Reports::lastReportRun().Number, 19);
    QCOMPARE(Reports::lastReportRun().SelectionFormula, QString());

    // Choosing from the search box's pop-up lists that patient's visits and loads the newest.
    choosePatient(s, "txt_S_PatientName", "o'neil", "Zoë O'Neil");
    QCOMPARE(column(grid, 13), (QStringList{"second", "first"}));
    QCOMPARE(control<QPlainTextEdit>(s, "txt_Diagnosis")->toPlainText(), QStringLiteral("second"));
    TestClinic::click(button(s, "cmd_view"));
    // Once a patient is loaded, the report is narrowed to that patient by id, here 1.
    QCOMPARE(Reports::lastReportRun().SelectionFormula, QStringLiteral("{PATIENT_DETAILS.patientid}=1"));
    TestClinic::closeAllWindows();

    // A patient without a visit: an empty record, nobody chosen.
    clinic.db().execute("delete from rx where rx_patient=2");
    s = clinic.open(ScreenKey::MedicalRecords);
    choosePatient(s, "txt_S_PatientName", "lund", "Zora Lund");
    QCOMPARE(control<Grid>(s, "grd_Rx")->idAt(1, 1), 0);
    QCOMPARE(control<QLineEdit>(s, "txt_PatientName")->text(), QString());
    QVERIFY(!button(s, "cmd_save")->isEnabled());
}

void TestMedicalRecords::findTopAndCopy() {
    TestClinic clinic;
    seed(clinic);
    // The plain text reads "Cholera\n001.0 Cholera due to vibrio cholerae\n002 Typhoid".
    // "Cholera\n" is 8 characters and "001.0 " another 6, so the second match starts at 14.
    writeReference(clinic,
                   "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Cholera\\par 001.0 Cholera due to vibrio "
                   "cholerae\\par 002 Typhoid\\par}");
    QWidget* s = clinic.open(ScreenKey::MedicalRecords);
    TestClinic::click(button(s, "cmd_Diseases"));
    auto* rtb = control<QPlainTextEdit>(s, "rtb");
    QVERIFY(rtb->toPlainText().startsWith("Cholera\n001.0"));
    QVERIFY(rtb->isReadOnly());
    TestClinic::type(control<QLineEdit>(s, "txtFindRTB"), "cholera");
    // The first match is the very first character.
    TestClinic::click(button(s, "cmdFind"));
    QCOMPARE(rtb->textCursor().selectionStart(), 0);
    TestClinic::click(button(s, "cmdFind"));
    QCOMPARE(rtb->textCursor().selectedText(), QStringLiteral("Cholera"));
    QCOMPARE(rtb->textCursor().selectionStart(), 14);
    TestClinic::click(button(s, "cmdFind"));
    // Find ignores case: the third match is the lowercase "cholera" inside "vibrio cholerae".
    QCOMPARE(rtb->textCursor().selectedText(), QStringLiteral("cholera"));
    const int before = clinic.messages().texts().size();
    TestClinic::click(button(s, "cmdFind"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Search not found"));
    // Running past the last match reports "Search not found" exactly once; the next click wraps
    // back to position 0.
    QCOMPARE(clinic.messages().texts().size(), before + 1);
    TestClinic::click(button(s, "cmdFind"));
    QCOMPARE(rtb->textCursor().selectionStart(), 0);

    TestClinic::type(control<QLineEdit>(s, "txtFindRTB"), "typhoid");
    TestClinic::click(button(s, "cmdFind"));
    // Select copies the found text into the diagnosis box.
    TestClinic::click(button(s, "cmd_Select"));
    QCOMPARE(control<QPlainTextEdit>(s, "txt_Diagnosis")->toPlainText(), QStringLiteral("Typhoid"));
    // Top moves the cursor to 0, so the next Find matches the first character again.
    TestClinic::click(button(s, "cmd_Top"));
    QCOMPARE(rtb->textCursor().position(), 0);
    TestClinic::type(control<QLineEdit>(s, "txtFindRTB"), "cholera");
    TestClinic::click(button(s, "cmdFind"));
    QCOMPARE(rtb->textCursor().selectionStart(), 0);
}

void TestMedicalRecords::missingReferenceLeavesTheScreenWorking() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::MedicalRecords);
    // The No declines the offer to choose another reference file.
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::click(button(s, "cmd_Diseases"));
    // Where it was looked for, and the offer to choose one.
    QCOMPARE(clinic.messages().last().kind, RecordedMessage::Kind::Question);
    // The question names the full path where Dtab06.rtf was looked for.
    QVERIFY2(clinic.messages().last().text.contains(QDir(clinic.databaseFolder()).filePath("Dtab06.rtf")),
             qPrintable(clinic.messages().last().text));
    // With no reference, the reference panel stays hidden and nothing is stored, yet saving a
    // visit still works below.
    QVERIFY(control<QWidget>(s, "Text1")->isHidden());
    QVERIFY(DiseaseReferenceStore().stored().isEmpty());
    choosePatient(s, "txt_PatientName", "zora", "Zora Lund");
    auto* doctor = control<QComboBox>(s, "cmb_Doctor");
    doctor->setCurrentIndex(doctor->findText("Hana Ito"));
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully"));
}

void TestMedicalRecords::chosenReferenceIsKeptForEveryDesk() {
    TestClinic clinic;
    seed(clinic);
    QTemporaryDir dir;
    const QString chosen = dir.filePath("icd9.txt");
    {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The chosen file is plain text rather than RTF and is still shown as its lines.
        file.write("001 Cholera\n002 Typhoid and paratyphoid fevers\n003 Other salmonella infections\n");
    }
    QWidget* s = clinic.open(ScreenKey::MedicalRecords);
    // Yes accepts the offer, and the queued path answers the file dialog that follows.
    clinic.messages().queueAnswer(Answer::Yes);
    clinic.messages().queuePath(chosen);
    TestClinic::click(button(s, "cmd_Diseases"));
    auto* rtb = control<QPlainTextEdit>(s, "rtb");
    QVERIFY(rtb->toPlainText().startsWith("001 Cholera\n002 Typhoid"));
    // Another workstation reads it from the clinic's database, without the file.
    QVERIFY(QFile::remove(chosen));
    DbConnection otherDesk;
    clinic.connectAnotherDesk(otherDesk);
    // The chosen text is kept in the documents table under the name Dtab06.rtf, so a desk without
    // the file can read it.
    QVERIFY(otherDesk.scalar("select document_bytes from documents where document_name='Dtab06.rtf'")
                .toByteArray()
                .startsWith("001 Cholera"));
    clinic.messages().clear();
    // With the file deleted, opening the reference again reads the stored copy and asks nothing.
    TestClinic::click(button(s, "cmd_Diseases"));
    QVERIFY(clinic.messages().seen().isEmpty());
    TestClinic::type(control<QLineEdit>(s, "txtFindRTB"), "typhoid");
    TestClinic::click(button(s, "cmdFind"));
    QCOMPARE(rtb->textCursor().selectedText(), QStringLiteral("Typhoid"));
    // A file beside the database still wins.
    writeReference(clinic, "{\\rtf1\\ansi Local file\\par}");
    TestClinic::click(button(s, "cmd_Diseases"));
    QVERIFY2(rtb->toPlainText().startsWith("Local file"), qPrintable(rtb->toPlainText()));
}

void TestMedicalRecords::longListIsReadAsItIsShown() {
    TestClinic clinic;
    seed(clinic);
    // 450 visits over 12 times, so that runs of one time cross the page ends, and
    // some without a time.
    struct Visit {
        qint64 id;
        QString time;
    };
    QList<Visit> expected;
    {
        Transaction tx(clinic.db());
        // Visits without a time are those whose id is a multiple of 13. Otherwise the day is 1 +
        // id*7 % 12: id 1 gives 8 and id 2 gives 3. Because 7 and 12 share no factor, the ids
        // cycle through all 12 days, and patients alternate between 1 and 2.
        for (qint64 id = 1; id <= 450; ++id) {
            const QVariant time =
                id % 13 == 0 ? QVariant()
                             : QVariant(QStringLiteral("2026-03-%1 09:30:00").arg(1 + id * 7 % 12, 2, 10, QChar('0')));
            clinic.db().execute(
                "insert into rx(rxid,rx_patient,rx_doctor,rx_complaints,rx_visited_time) values(?,?,11,'',?)",
                {id, 1 + id % 2, time});
            // A visit with no time becomes an empty string, which sorts below every date under the
            // > comparison below, so those visits come last.
            expected.append({id, time.toString()});
        }
        tx.commit();
    }
    // Newest first, then the latest written; without a time last.
    std::sort(expected.begin(), expected.end(),
              [](const Visit& a, const Visit& b) { return a.time != b.time ? a.time > b.time : a.id > b.id; });
    QWidget* s = clinic.open(ScreenKey::MedicalRecords);
    auto* grid = control<Grid>(s, "grd_Rx");
    // Only the first page is loaded when the screen opens.
    QCOMPARE(grid->rows(), GridModel::kPageRows);
    QCOMPARE(TestClinic::scrollGridToEnd(grid), 3);
    QList<qint64> ids, wanted;
    // After scrolling to the end, the ids must match the expected order row for row, so no visit
    // is lost or repeated where a run of equal times crosses a page end.
    for (int row = 1; row <= grid->rows(); ++row) ids << grid->idAt(row, 1);
    for (const Visit& v : expected) wanted << v.id;
    QCOMPARE(ids, wanted);
}

QTEST_MAIN(TestMedicalRecords)
#include "test_medicalrecords.moc"
