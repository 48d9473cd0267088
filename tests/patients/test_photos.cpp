// Photos and the photo viewer: numbering per patient, pictures stored under their
// own names and deleted only when nobody names them, the button rules, and the
// viewer's pages, thumbnails, preview and print.
#include "app/AllModules.h"
#include "core/Locations.h"
#include "core/PictureStore.h"
#include "core/ScreenKeys.h"
#include "patients/PhotoViewerScreen.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QtTest>

namespace {

// Zoë Berg (1, 00001), Ola Nor (2, 00002), Kai Jensen (3, from a booking, no number).
void seed(TestClinic& clinic) {
    // Seeds three active patients. The third has a null registration number, and the photo
    // screen's patient search must leave him out.
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_mobileno,"
        "patient_status) values(1,'Zoë','Berg','00001','0555',1),(2,'Ola','Nor','00002','0666',1),"
        "(3,'Kai','Jensen',null,'0777',1)");
}

// Reads a whole file. A path that cannot be opened gives an empty array, so a comparison against
// stored bytes fails instead of throwing.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QPushButton* button(QWidget* s, const char* name) {
    return control<QPushButton>(s, name);
}

// Types a prefix into the patient box, then clicks the popup row whose column 2 holds the full
// name.
void choosePatient(QWidget* s, const QString& typed, const QString& name) {
    TestClinic::type(control<QLineEdit>(s, "txt_Patient"), typed);
    TestClinic::clickGridRow(control<Grid>(s, "grd_Patient"), {{2, name}});
}

// Runs the add steps in order: choose the patient by the first three letters of the name, queue
// the path the file dialog will return, upload, type the notes, save. The path must be queued
// before Upload is clicked, because that click asks for it.
void addPhoto(TestClinic& clinic, QWidget* s, const QString& patient, const QString& picture, const QString& notes) {
    choosePatient(s, patient.left(3), patient);
    clinic.messages().queuePath(picture);
    TestClinic::click(button(s, "cmd_Upload"));
    TestClinic::type(control<QLineEdit>(s, "txt_Notes"), notes);
    TestClinic::click(button(s, "cmd_Save"));
}

// The where text is spliced into the SQL; the default "1=1" counts every row.
int photos(TestClinic& clinic, const QString& where = "1=1") {
    return clinic.db().scalar("select count(*) from rxphotos where " + where).toInt();
}

// The picture stored in the clinic's database under name (empty when none).
QByteArray stored(const QString& name) {
    return PictureStore().bytes(name);
}

bool isStored(const QString& name) {
    return PictureStore().has(name);
}

// A picture of one colour stored in the database under name.
void storePicture(const QString& name, QSize size, Qt::GlobalColor color) {
    // The picture is written into a temporary folder, then its bytes are put into the store. The
    // folder is removed on return, so only the stored copy remains.
    QTemporaryDir dir;
    PictureStore().put(name, bytesOf(TestClinic::writePicture(dir.path(), name, size, color)));
}

// Stored photo rows for the viewer, with their pictures.
void storePhotos(TestClinic& clinic, qint64 patient, int count, QSize size = {200, 100}) {
    // Rows get the names v<patient>-<n>.JPG, numbered from 1, with the notes "note n" and one
    // shared date. For example, patient 1 with count 13 gives v1-1.JPG through v1-13.JPG.
    for (int n = 1; n <= count; ++n) {
        const QString name = QStringLiteral("v%1-%2.JPG").arg(patient).arg(n);
        storePicture(name, size, Qt::darkCyan);
        clinic.db().execute("insert into rxphotos(patientId,Photo_dt,Notes,photopath,photonum) values(?,?,?,?,?)",
                            {patient, "2026-12-01", QStringLiteral("note %1").arg(n), name, n});
    }
}

QWidget* openViewer(TestClinic& clinic, qint64 patient) {
    return clinic.host().openWith(ScreenKey::PhotoViewer, PhotoPatient{patient});
}

// Viewer labels are named kind_index, for example "lblno_0"; the index is the slot on the current
// page.
QLabel* slot(QWidget* viewer, const char* kind, int i) {
    return control<QLabel>(viewer, QStringLiteral("%1_%2").arg(kind).arg(i));
}

}  // namespace

class TestPhotos : public QObject {
    Q_OBJECT
private slots:
    // Modules are registered once, before any test, so that screen keys can open their screens.
    void initTestCase() { registerAllModules(); }
    // Every window is closed after each test, so a screen left open is not found by the next test.
    void cleanup() { TestClinic::closeAllWindows(); }
    void numbersNotesAndFiles();
    void buttonRules();
    void typingOverAChosenPatientForgetsHim();
    void deleteKeepsAFileOthersName();
    void failedCopyStoresNothing();
    void viewerPagesAndSlots();
    void thumbnailSizes_data();
    void thumbnailSizes();
    void viewerPreviewAndBrokenPictures();
    void viewFromTheScreen();
    void printWithoutPrinterWritesPdf();
};

void TestPhotos::numbersNotesAndFiles() {
    TestClinic clinic;
    seed(clinic);
    QTemporaryDir pictures;
    QWidget* s = clinic.open(ScreenKey::PhotoRecords);
    QCOMPARE(s->objectName(), QStringLiteral("frm_photoentry"));
    // Only registered patients are offered.
    TestClinic::type(control<QLineEdit>(s, "txt_Patient"), "a");
    auto* popup = control<Grid>(s, "grd_Patient");
    // Every popup row is checked, not just the first.
    for (int row = 1; row <= popup->rows(); ++row) QVERIFY(popup->textMatrix(row, 2) != "Kai Jensen");

    // Both pictures share one file name in different folders. Stored names come from the patient
    // and the photo number, so the source name does not matter.
    const QString red = TestClinic::writePicture(pictures.filePath("a"), "photo.jpg", {60, 40}, Qt::red);
    const QString blue = TestClinic::writePicture(pictures.filePath("b"), "photo.jpg", {60, 40}, Qt::blue);
    // Records whether any database lock is held while a message box is up; lockedWhileOpen() must
    // read zero after the saves.
    clinic.checkNoLockWhileAsking();
    addPhoto(clinic, s, "Zoë Berg", red, "it's a rash, left arm!");
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored Successfully!!!"));
    // The box takes twenty characters, the apostrophe among them.
    QCOMPARE(clinic.db().scalar("select notes from rxphotos").toString(), QStringLiteral("it's a rash, left ar"));
    addPhoto(clinic, s, "Zoë Berg", blue, "second");
    addPhoto(clinic, s, "Zoë Berg", red, "third");
    addPhoto(clinic, s, "Ola Nor", blue, "other");
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    // The stored name is patient id, a dash, the photo number and an upper-case extension. Patient
    // 1's second photo becomes "1-2.JPG".
    QCOMPARE(clinic.db().scalar("select photopath from rxphotos where patientid=1 and photonum=2").toString(),
             QStringLiteral("1-2.JPG"));
    QCOMPARE(stored("1-1.JPG"), bytesOf(red));
    QCOMPARE(stored("1-2.JPG"), bytesOf(blue));
    QCOMPARE(stored("2-1.JPG"), bytesOf(blue));
    // Another workstation sees the same pictures (through the server too).
    DbConnection otherDesk;
    clinic.connectAnotherDesk(otherDesk);
    // A second connection reads the same bytes, so the pictures live in the database and not in
    // local files.
    QCOMPARE(PictureStore(otherDesk).bytes("1-2.JPG"), bytesOf(blue));

    // Patients by name, their highest number first.
    auto* list = control<Grid>(s, "grd_PatientPhoto");
    QStringList shown;
    for (int row = 1; row <= list->rows(); ++row) shown << list->textMatrix(row, 2) + " " + list->textMatrix(row, 6);
    QCOMPARE(shown, (QStringList{"Ola Nor 1", "Zoë Berg 3", "Zoë Berg 2", "Zoë Berg 1"}));

    TestClinic::clickGridRow(list, {{2, "Zoë Berg"}, {6, "2"}});
    // Choosing a stored record locks the patient box.
    QVERIFY(!control<QLineEdit>(s, "txt_Patient")->isEnabled());
    TestClinic::click(button(s, "cmd_Delete"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Deleted Successfully!!!"));
    // Deleting photo 2 removes only its stored picture; photo 1 keeps its own.
    QVERIFY(!isStored("1-2.JPG"));
    QVERIFY(isStored("1-1.JPG"));
    addPhoto(clinic, s, "Zoë Berg", blue, "fourth");
    // Numbers are not reused. After photo 2 of photos 1 to 3 is deleted, the next one gets 4, one
    // above the highest left, and three rows remain.
    QCOMPARE(clinic.db().scalar("select max(photonum) from rxphotos where patientid=1").toInt(), 4);
    QCOMPARE(photos(clinic, "patientid=1"), 3);

    // Edit without a new picture keeps the stored one.
    TestClinic::clickGridRow(list, {{2, "Zoë Berg"}, {6, "1"}});
    TestClinic::type(control<QLineEdit>(s, "txt_Notes"), "healed");
    TestClinic::click(button(s, "cmd_Modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited Successfully!!!"));
    QCOMPARE(clinic.db().scalar("select notes from rxphotos where patientid=1 and photonum=1").toString(), "healed");
    // Modify without an upload changes only the notes; the stored bytes stay those of the red
    // picture.
    QCOMPARE(stored("1-1.JPG"), bytesOf(red));
}

void TestPhotos::buttonRules() {
    TestClinic clinic;
    seed(clinic);
    QTemporaryDir pictures;
    const QString red = TestClinic::writePicture(pictures.path(), "r.jpg", {60, 40}, Qt::red);
    const QString green = TestClinic::writePicture(pictures.path(), "g.jpg", {60, 40}, Qt::green);
    QWidget* s = clinic.open(ScreenKey::PhotoRecords);
    // On open, with no patient and no picture, none of the six buttons is enabled.
    for (const char* name : {"cmd_Save", "cmd_Modify", "cmd_Delete", "cmd_ViewPhoto", "cmd_Upload", "cmd_Clear"})
        QVERIFY2(!button(s, name)->isEnabled(), name);
    choosePatient(s, "ola", "Ola Nor");
    QVERIFY(button(s, "cmd_Upload")->isEnabled());
    QVERIFY(!button(s, "cmd_Save")->isEnabled());
    clinic.messages().queuePath(red);
    TestClinic::click(button(s, "cmd_Upload"));
    // Upload enables save, and Clear turns it off again.
    QVERIFY(button(s, "cmd_Save")->isEnabled());
    TestClinic::click(button(s, "cmd_Clear"));
    QVERIFY(!button(s, "cmd_Save")->isEnabled());
    clinic.messages().queuePath(red);
    TestClinic::click(button(s, "cmd_Upload"));
    TestClinic::click(button(s, "cmd_Save"));

    // Clear while editing: nothing to store until a new picture is picked.
    TestClinic::clickGridRow(control<Grid>(s, "grd_PatientPhoto"), {{2, "Ola Nor"}});
    for (const char* name : {"cmd_Modify", "cmd_Delete", "cmd_ViewPhoto"}) QVERIFY2(button(s, name)->isEnabled(), name);
    // A loaded record is in edit mode: modify, delete and view are on, and save stays off.
    QVERIFY(!button(s, "cmd_Save")->isEnabled());
    TestClinic::click(button(s, "cmd_Clear"));
    for (const char* name : {"cmd_Modify", "cmd_Delete", "cmd_ViewPhoto"})
        QVERIFY2(!button(s, name)->isEnabled(), name);
    clinic.messages().queuePath(green);
    TestClinic::click(button(s, "cmd_Upload"));
    QVERIFY(button(s, "cmd_Modify")->isEnabled());
    TestClinic::click(button(s, "cmd_Modify"));
    // Modify with a new picture overwrites the same stored name, and the record count stays at
    // one.
    QCOMPARE(stored("2-1.JPG"), bytesOf(green));
    QCOMPARE(photos(clinic), 1);

    // A picture of another kind replaces the old file, which nobody names any more.
    const QString png = TestClinic::writePicture(pictures.path(), "p.png", {60, 40}, Qt::yellow);
    TestClinic::clickGridRow(control<Grid>(s, "grd_PatientPhoto"), {{2, "Ola Nor"}});
    clinic.messages().queuePath(png);
    TestClinic::click(button(s, "cmd_Upload"));
    TestClinic::click(button(s, "cmd_Modify"));
    // The extension follows the new file, so a PNG gives "2-1.PNG". The old JPG is removed because
    // no row names it any more.
    QCOMPARE(clinic.db().scalar("select photopath from rxphotos").toString(), QStringLiteral("2-1.PNG"));
    QCOMPARE(stored("2-1.PNG"), bytesOf(png));
    QVERIFY(!isStored("2-1.JPG"));
}

void TestPhotos::typingOverAChosenPatientForgetsHim() {
    TestClinic clinic;
    seed(clinic);
    QTemporaryDir pictures;
    QWidget* s = clinic.open(ScreenKey::PhotoRecords);
    choosePatient(s, "zo", "Zoë Berg");
    clinic.messages().queuePath(TestClinic::writePicture(pictures.path(), "r.jpg", {60, 40}, Qt::red));
    TestClinic::click(button(s, "cmd_Upload"));
    QVERIFY(button(s, "cmd_Save")->isEnabled());
    // One more keystroke after choosing the patient drops the choice, so Save is disabled and a
    // click on it stores nothing.
    TestClinic::typeKeys(control<QLineEdit>(s, "txt_Patient"), "x");
    QVERIFY(!button(s, "cmd_Save")->isEnabled());
    TestClinic::click(button(s, "cmd_Save"));
    QCOMPARE(photos(clinic), 0);
}

void TestPhotos::deleteKeepsAFileOthersName() {
    TestClinic clinic;
    seed(clinic);
    // As an older version stored them: one shared name, and one with folder parts.
    storePicture("SHARED.JPG", {20, 20}, Qt::red);
    storePicture("evil.jpg", {20, 20}, Qt::red);
    // The same file name also sits in the program folder, outside the store. The third row's path
    // carries a parent-folder part.
    const QString outside = TestClinic::writePicture(clinic.programFolder(), "evil.jpg", {20, 20}, Qt::red);
    clinic.db().execute(
        "insert into rxphotos(patientId,Photo_dt,Notes,photopath,photonum) values"
        "(1,'2026-01-01','a','SHARED.JPG',1),(2,'2026-01-01','b','SHARED.JPG',1),"
        "(2,'2026-01-01','c','..\\evil.jpg',2)");
    QWidget* s = clinic.open(ScreenKey::PhotoRecords);
    auto* list = control<Grid>(s, "grd_PatientPhoto");
    // Deleting Zoë's row leaves SHARED.JPG stored, because Ola's first row still names it.
    TestClinic::clickGridRow(list, {{2, "Zoë Berg"}});
    TestClinic::click(button(s, "cmd_Delete"));
    QCOMPARE(photos(clinic), 2);
    QVERIFY(isStored("SHARED.JPG"));
    TestClinic::clickGridRow(list, {{2, "Ola Nor"}, {6, "1"}});
    TestClinic::click(button(s, "cmd_Delete"));
    // Once the last row that names it is gone, the shared picture is removed.
    QVERIFY(!isStored("SHARED.JPG"));
    TestClinic::clickGridRow(list, {{2, "Ola Nor"}, {6, "2"}});
    TestClinic::click(button(s, "cmd_Delete"));
    QCOMPARE(photos(clinic), 0);
    QVERIFY(!isStored("evil.jpg"));
    // Deleting the row with a folder part removes the stored "evil.jpg" but leaves the file in the
    // program folder.
    QVERIFY(QFile::exists(outside));
}

void TestPhotos::failedCopyStoresNothing() {
    TestClinic clinic;
    seed(clinic);
    QTemporaryDir pictures;
    const QString red = TestClinic::writePicture(pictures.path(), "r.jpg", {60, 40}, Qt::red);
    QWidget* s = clinic.open(ScreenKey::PhotoRecords);
    clinic.checkNoLockWhileAsking();
    // The picture goes away between choosing it and saving.
    choosePatient(s, "zo", "Zoë Berg");
    clinic.messages().queuePath(red);
    TestClinic::click(button(s, "cmd_Upload"));
    // The source file is removed after Upload and before Save, so Save reads it only at that
    // point. The failure message quotes the path, and no row is written.
    QVERIFY(QFile::remove(red));
    TestClinic::click(button(s, "cmd_Save"));
    QVERIFY2(clinic.messages().lastText().contains(QStringLiteral("\"%1\" cannot be read").arg(red)),
             qPrintable(clinic.messages().lastText()));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QCOMPARE(photos(clinic), 0);
}

void TestPhotos::viewerPagesAndSlots() {
    TestClinic clinic;
    seed(clinic);
    // There are twelve slots to a page. Patient 1's thirteen photos fill two pages (12 + 1);
    // patient 2's twelve fill exactly one.
    storePhotos(clinic, 1, 13);
    storePhotos(clinic, 2, 12);
    QWidget* v = openViewer(clinic, 1);
    QCOMPARE(v->objectName(), QStringLiteral("frmphotos"));
    auto* viewer = qobject_cast<PhotoViewerScreen*>(v);
    auto* next = button(v, "Command1");
    auto* prev = button(v, "Command2");
    // Command1 moves to the next page and Command2 to the previous one; on page 1 only next is
    // shown. The lbldate labels show the notes, so slot 11 shows "note 12".
    QVERIFY(!next->isHidden());
    QVERIFY(prev->isHidden());
    QCOMPARE(slot(v, "lblno", 0)->text(), QStringLiteral("1"));
    QCOMPARE(slot(v, "lbldate", 11)->text(), QStringLiteral("note 12"));
    TestClinic::click(next);
    QVERIFY(!prev->isHidden());
    QCOMPARE(viewer->page(), 2);
    // Page 2 holds only photo 13, in slot 0; slots 1 to 11 have no pixmap and no number.
    QCOMPARE(slot(v, "lblno", 0)->text(), QStringLiteral("13"));
    QVERIFY(!slot(v, "Imgpreview", 0)->pixmap().isNull());
    for (int i = 1; i < 12; ++i) {
        QVERIFY(slot(v, "Imgpreview", i)->pixmap().isNull());
        QCOMPARE(slot(v, "lblno", i)->text(), QString());
    }
    // At the ends nothing moves, and a thumbnail still opens its own photo.
    TestClinic::click(next);
    QCOMPARE(viewer->page(), 2);
    // slotClicked opens a preview of that slot's photo. Clicking the empty slot 5 leaves the
    // preview as it was.
    viewer->slotClicked(0);
    QVERIFY(viewer->preview());
    QCOMPARE(control<QLabel>(viewer->preview(), "lblnotes")->text(), QStringLiteral("note 13"));
    viewer->slotClicked(5);  // empty: nothing changes
    QCOMPARE(control<QLabel>(viewer->preview(), "lblnotes")->text(), QStringLiteral("note 13"));
    TestClinic::click(prev);
    // The first click goes back to page 1; the second does nothing at the first page.
    TestClinic::click(prev);
    QCOMPARE(viewer->page(), 1);

    // Opened again for a patient with exactly twelve: one page, no paging, none of the first patient's photos.
    v = openViewer(clinic, 2);
    QVERIFY(button(v, "Command1")->isHidden());
    QCOMPARE(slot(v, "lbldate", 0)->text(), QStringLiteral("note 1"));
    QCOMPARE(qobject_cast<PhotoViewerScreen*>(v)->pages(), 1);
}

void TestPhotos::thumbnailSizes_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("thumbnail");
    // The thumbnail size depends only on the picture's shape, not on its pixel count. A wider
    // picture gets 96x80, a taller one 80x96 and a square one 96x96, so 400x300 becomes 96x80.
    QTest::newRow("landscape") << QSize(400, 300) << QSize(96, 80);
    QTest::newRow("portrait") << QSize(300, 400) << QSize(80, 96);
    QTest::newRow("square") << QSize(250, 250) << QSize(96, 96);
}

void TestPhotos::thumbnailSizes() {
    QFETCH(QSize, picture);
    QFETCH(QSize, thumbnail);
    TestClinic clinic;
    seed(clinic);
    storePhotos(clinic, 1, 1, picture);
    QWidget* v = openViewer(clinic, 1);
    QCOMPARE(slot(v, "Imgpreview", 0)->pixmap().size(), thumbnail);
}

void TestPhotos::viewerPreviewAndBrokenPictures() {
    TestClinic clinic;
    seed(clinic);
    storePhotos(clinic, 1, 2);
    // The second picture is damaged.
    PictureStore().put("v1-2.JPG", "not a picture");
    QWidget* v = openViewer(clinic, 1);
    auto* viewer = qobject_cast<PhotoViewerScreen*>(v);
    QVERIFY(!slot(v, "Imgpreview", 0)->pixmap().isNull());
    QVERIFY(slot(v, "Imgpreview", 1)->pixmap().isNull());
    QCOMPARE(slot(v, "Imgpreview", 1)->text(), QStringLiteral("No picture"));
    viewer->slotClicked(1);
    QVERIFY(clinic.messages().lastText().contains("v1-2.JPG"));
    viewer->slotClicked(0);
    QVERIFY(viewer->preview());
    // The first photo still previews, at its stored size of 200x100.
    QCOMPARE(control<QLabel>(viewer->preview(), "Picture1")->pixmap().size(), QSize(200, 100));
}

void TestPhotos::viewFromTheScreen() {
    TestClinic clinic;
    seed(clinic);
    storePhotos(clinic, 2, 1);
    // Patient 1's row names v2-1.JPG too. The viewer opened from Ola's row must still show Ola's
    // note, "note 1", and not "x".
    clinic.db().execute(
        "insert into rxphotos(patientId,Photo_dt,Notes,photopath,photonum) values(1,'2026-01-01','x',"
        "'v2-1.JPG',1)");
    QWidget* s = clinic.open(ScreenKey::PhotoRecords);
    TestClinic::clickGridRow(control<Grid>(s, "grd_PatientPhoto"), {{2, "Ola Nor"}});
    TestClinic::click(button(s, "cmd_ViewPhoto"));
    QWidget* v = clinic.host().find(ScreenKey::PhotoViewer);
    QVERIFY(v);
    QCOMPARE(slot(v, "lbldate", 0)->text(), QStringLiteral("note 1"));
    // The Photos screen stays open beside it.
    QVERIFY(clinic.host().find(ScreenKey::PhotoRecords));
    // With Ola's rows gone, View shows a message box titled "Photos Preview" instead of opening
    // the viewer.
    clinic.db().execute("delete from rxphotos where patientid=2");
    TestClinic::click(button(s, "cmd_ViewPhoto"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("No Photos to View"));
    QCOMPARE(clinic.messages().last().title, QStringLiteral("Photos Preview"));
}

void TestPhotos::printWithoutPrinterWritesPdf() {
    // Runs only where no printer is installed. Print first asks a question. Answering No writes
    // nothing; answering Yes asks for a path and writes a PDF there, whose bytes begin with
    // "%PDF".
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("this machine has a printer");
    TestClinic clinic;
    seed(clinic);
    storePhotos(clinic, 1, 3);
    QWidget* v = openViewer(clinic, 1);
    QTemporaryDir out;
    const QString pdf = out.filePath("photos.pdf");
    clinic.messages().queueAnswer(Answer::No);
    v->findChild<QAction*>("Print")->trigger();
    QVERIFY(!QFile::exists(pdf));
    clinic.messages().queueAnswer(Answer::Yes);
    clinic.messages().queuePath(pdf);
    v->findChild<QAction*>("Print")->trigger();
    QVERIFY(bytesOf(pdf).startsWith("%PDF"));
}

QTEST_MAIN(TestPhotos)
#include "test_photos.moc"
