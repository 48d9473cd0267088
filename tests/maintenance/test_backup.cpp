// Backup and restore through the screens: paths, messages, the automatic backup
// on exit, and that a failed restore leaves the database exactly as it was.
#include "backup/Backup.h"
#include "backup/Huffman.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "maintenance/Screens.h"
#include "shell/AppFlow.h"
#include "shell/MainWindow.h"
#include "support/TestClinic.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

// Used to compare the table before and after a restore; any difference shows data was lost or
// kept.
int diseaseCount(TestClinic& clinic) {
    return clinic.db().scalar("select count(*) from diseases").toInt();
}

void addDisease(TestClinic& clinic, const QString& name) {
    // The id comes from nextId on the same table, so repeated calls never collide. The status is
    // always 1.
    clinic.db().execute("insert into diseases(diseaseid,disease_name,disease_status) values(?,?,1)",
                        {clinic.db().nextId("diseases", "diseaseid"), name});
}

// Picks a file of the restore screen's file list as a user would.
void pickFile(QWidget* screen, const QString& name) {
    // The item is scrolled into view before the click, because visualItemRect gives a usable
    // rectangle only for a visible item.
    auto* files = control<QListWidget>(screen, "File1");
    const auto found = files->findItems(name, Qt::MatchExactly);
    // A name not in the list fails with that name as the message.
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    files->scrollToItem(found.first());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.first()).center());
}

QString backupInDatabaseFolder(TestClinic& clinic, const QString& name) {
    const QString path = QDir(clinic.databaseFolder()).filePath(name);
    // Writes the backup straight into the database folder, which is the folder the restore screen
    // lists by default.
    Backup::create(clinic.db(), path);
    return path;
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    // Only the maintenance screens are needed here; the main window in the exit test is wired
    // separately through AppFlow.
    void initTestCase() { registerMaintenanceScreens(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void createBackupNeedsAPath();
    void pathStartsInTheDatabaseFolder();
    void backupThroughScreenReplacesOldFile();
    void escapeRefusedWhileBackupRuns();
    void backupChangeRestoreGivesOldDataBack();
    void answeringNoChangesNothing();
    void restoreNeedsAPickedFile();
    void changingFolderForgetsPickedFile();
    void failedRestoreLeavesDatabaseUntouched_data();
    void failedRestoreLeavesDatabaseUntouched();
    void restoreRefusedWhileAnotherWorkstationHasTheDatabase();
    void automaticBackupOnExit();
    void failedBackupSaysWhyInWords();
};

void TestBackup::createBackupNeedsAPath() {
    TestClinic clinic;
    // No database folder known: no path to offer.
    session().DatabaseFolder.clear();
    QWidget* screen = clinic.open(ScreenKey::Backup);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Back up Database ..."));
    QVERIFY(!control<QProgressBar>(screen, "ProgressBar1")->isVisible());
    QCOMPARE(control<QLineEdit>(screen, "txt_Path")->text(), QString());
    // Clicking create with an empty path shows the prompt instead of writing anything. The screen
    // stays open and no .bk file appears.
    TestClinic::click(control<QPushButton>(screen, "but_gen_rpt"));
    QCOMPARE(clinic.messages().lastText(),
             QStringLiteral("Select Backup File Path and then Click Create Backup Button..."));
    QCOMPARE(clinic.messages().last().title, QStringLiteral("Select Backup Path ..."));
    QVERIFY(clinic.host().find(ScreenKey::Backup));
    QCOMPARE(QDir(clinic.databaseFolder()).entryList({"*.bk"}, QDir::Files).size(), 0);
}

void TestBackup::pathStartsInTheDatabaseFolder() {
    TestClinic clinic;
    QWidget* screen = clinic.open(ScreenKey::Backup);
    auto* path = control<QLineEdit>(screen, "txt_Path");
    // The default path is today's dated backup name inside the database folder.
    const QString automatic = QDir(clinic.databaseFolder()).filePath(Backup::datedName(QDate::currentDate()));
    QCOMPARE(path->text(), automatic);
    // A cancelled Browse keeps the whole path.
    TestClinic::click(control<QPushButton>(screen, "cmb_Browse"));
    QCOMPARE(path->text(), automatic);
    // A bare name goes into the database folder, never the program's working folder.
    clinic.messages().queuePath("mine.bk");
    TestClinic::click(control<QPushButton>(screen, "cmb_Browse"));
    TestClinic::click(control<QPushButton>(screen, "but_gen_rpt"));
    QVERIFY(clinic.messages().lastText().startsWith("Your database is now Backed up and saved."));
    QVERIFY(QFileInfo::exists(QDir(clinic.databaseFolder()).filePath("mine.bk")));
    QVERIFY(!QFileInfo::exists(QDir::current().filePath("mine.bk")));
}

void TestBackup::backupThroughScreenReplacesOldFile() {
    TestClinic clinic;
    addDisease(clinic, "Zoë's fever");
    QTemporaryDir target;
    const QString path = target.filePath("nightly 'one'.bk");
    // A three-byte file already exists at the target, whose name holds a space and quotes. The
    // backup must replace it, which the size above 100 bytes and verify both show.
    clsHuffman::writeWholeFile(path, {1, 2, 3});
    QWidget* screen = clinic.open(ScreenKey::Backup);
    clinic.messages().queuePath(path);
    TestClinic::click(control<QPushButton>(screen, "cmb_Browse"));
    QCOMPARE(control<QLineEdit>(screen, "txt_Path")->text(), path);
    TestClinic::click(control<QPushButton>(screen, "but_gen_rpt"));
    TestClinic::settle();
    // Exactly one message is shown, the success text, and the screen closes afterwards.
    QCOMPARE(clinic.messages().texts(),
             QStringList{"Your database is now Backed up and saved.\nRemember to Back your database everyday"});
    QVERIFY(!clinic.host().find(ScreenKey::Backup));
    QVERIFY(QFileInfo(path).size() > 100);
    QCOMPARE(Backup::verify(path) > 0, true);
    // No snapshot is left beside the backup.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestBackup::escapeRefusedWhileBackupRuns() {
    TestClinic clinic;
    // Enough data for the progress handler to run a few times.
    Transaction tx;
    // 3000 rows with 200-character comments, written inside one transaction, make the backup long
    // enough to report progress several times.
    for (int i = 1; i <= 3000; ++i)
        clinic.db().execute(
            "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_comments) "
            "values(?,?,?,?)",
            {i, QString("Name%1").arg(i), "Ağaoğlu", QString(200, QChar('a' + i % 26))});
    tx.commit();
    QWidget* screen = clinic.open(ScreenKey::Backup);
    int escapes = 0;
    const QSize size = screen->size();
    // The handler runs on every progress change. At every tick it checks the size, and the first
    // time the value reaches 50 it presses Escape once and checks that the screen stayed open.
    connect(control<QProgressBar>(screen, "ProgressBar1"), &QProgressBar::valueChanged, screen, [&](int percent) {
        // Working changes nothing of the layout.
        QCOMPARE(screen->size(), size);
        if (percent < 50 || escapes) return;
        ++escapes;
        QTest::keyClick(screen, Qt::Key_Escape);
        QVERIFY(clinic.host().find(ScreenKey::Backup));
    });
    control<QLineEdit>(screen, "txt_Path")->setText(QDir(clinic.databaseFolder()).filePath("run.bk"));
    TestClinic::click(control<QPushButton>(screen, "but_gen_rpt"));
    // One escape proves that progress passed 50. The verify below proves that the refused escape
    // did not stop the backup.
    QCOMPARE(escapes, 1);
    QVERIFY(Backup::verify(QDir(clinic.databaseFolder()).filePath("run.bk")) > 0);
}

void TestBackup::backupChangeRestoreGivesOldDataBack() {
    TestClinic clinic;
    // The test expects no lock to be held while the question is shown; lockedWhileOpen must read 0
    // afterwards.
    clinic.checkNoLockWhileAsking();
    addDisease(clinic, "Before the backup");
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname) values(1,'Zoë','O''Brien')");
    clinic.db().execute("insert into invoices(inv_id,inv_number,inv_patientid,inv_date) values(1,'7',1,'2026-03-04')");
    const int before = diseaseCount(clinic);
    const QString backup = backupInDatabaseFolder(clinic, "Clinic_Backup.bk");
    {
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The backup file gets a fixed modification time, which the restore question must show in
        // its text.
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(18, 40)), QFileDevice::FileModificationTime));
    }
    addDisease(clinic, "After the backup");
    // Both changes come after the backup. A restore must bring back the earlier setting value "0"
    // and drop the later disease.
    clinic.db().execute("update settings set setting_value='1' where settingid=1");

    QWidget* screen = clinic.open(ScreenKey::Restore);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Restore Database ...."));
    // No undo copy exists yet, so the undo button starts disabled, and the picked-file label
    // starts empty.
    QVERIFY(!control<QPushButton>(screen, "cmd_undo")->isEnabled());
    QCOMPARE(control<QLabel>(screen, "Label1(1)")->text(), QString());
    pickFile(screen, "Clinic_Backup.bk");
    // Picking a file shows its full path in the label.
    QCOMPARE(control<QLabel>(screen, "Label1(1)")->text(), backup);
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(screen, "CMD_RESTORE"));
    TestClinic::settle();
    // Asked first, naming when the backup was written and what it holds; told after.
    QCOMPARE(clinic.messages().seen().size(), 2);
    const RecordedMessage question = clinic.messages().seen().first();
    QCOMPARE(question.kind, RecordedMessage::Kind::Question);
    QVERIFY2(question.text.contains("written on Mar 05, 2026 at 18:40"), qPrintable(question.text));
    QVERIFY2(question.text.contains("1 patient and 1 invoice (the newest of Mar 04, 2026)"),
             qPrintable(question.text));
    QVERIFY2(clinic.messages().lastText().startsWith("The database was restored from"),
             qPrintable(clinic.messages().lastText()));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QVERIFY(!clinic.host().find(ScreenKey::Restore));
    // The connection works on the restored file.
    QVERIFY(clinic.db().isOpen());
    QCOMPARE(diseaseCount(clinic), before);
    QCOMPARE(clinic.db().scalar("select count(*) from diseases where disease_name='Before the backup'").toInt(), 1);
    QCOMPARE(clinic.db().scalar("select setting_value from settings where settingid=1").toString(),
             QStringLiteral("0"));
    // The restore must not leave a clinic_bk.mdb file behind in the database folder.
    QVERIFY(!QFileInfo::exists(QDir(clinic.databaseFolder()).filePath("clinic_bk.mdb")));

    // The copy kept before the restore is named in the message and brings the later data back.
    const QString undo = Backup::newestUndoCopy(clinic.databaseFolder());
    QVERIFY(!undo.isEmpty());
    QVERIFY(clinic.messages().lastText().contains(undo));
    screen = clinic.open(ScreenKey::Restore);
    // Opening the screen again enables undo, and lbl_undo names the kept copy.
    QVERIFY(control<QPushButton>(screen, "cmd_undo")->isEnabled());
    QVERIFY(control<QLabel>(screen, "lbl_undo")->text().contains(QFileInfo(undo).fileName()));
    clinic.messages().clear();
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(screen, "cmd_undo"));
    // Undo asks first as well, then brings back the disease and the setting written after the
    // backup.
    QCOMPARE(clinic.messages().seen().first().kind, RecordedMessage::Kind::Question);
    QVERIFY2(clinic.messages().lastText().startsWith("The data as it was before the restore is back"),
             qPrintable(clinic.messages().lastText()));
    QCOMPARE(clinic.db().scalar("select count(*) from diseases where disease_name='After the backup'").toInt(), 1);
    QCOMPARE(clinic.db().scalar("select setting_value from settings where settingid=1").toString(),
             QStringLiteral("1"));
    // Undoing kept a copy too: the undo can itself be undone.
    QCOMPARE(QDir(clinic.databaseFolder()).entryList({"Before_Restore-*.bk"}).size(), 2);
}

void TestBackup::answeringNoChangesNothing() {
    TestClinic clinic;
    backupInDatabaseFolder(clinic, "Clinic_Backup.bk");
    addDisease(clinic, "After the backup");
    QWidget* screen = clinic.open(ScreenKey::Restore);
    pickFile(screen, "Clinic_Backup.bk");
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::click(control<QPushButton>(screen, "CMD_RESTORE"));
    // Answering No shows only the question. No undo copy is made, and the screen stays usable with
    // restore enabled and no progress bar.
    QCOMPARE(clinic.messages().seen().size(), 1);
    QCOMPARE(clinic.db().scalar("select count(*) from diseases where disease_name='After the backup'").toInt(), 1);
    QVERIFY(Backup::newestUndoCopy(clinic.databaseFolder()).isEmpty());
    QVERIFY(clinic.host().find(ScreenKey::Restore));
    QVERIFY(control<QPushButton>(screen, "CMD_RESTORE")->isEnabled());
    QVERIFY(!control<QProgressBar>(screen, "ProgressBar1")->isVisible());
}

void TestBackup::restoreNeedsAPickedFile() {
    TestClinic clinic;
    QWidget* screen = clinic.open(ScreenKey::Restore);
    // Without a picked file, restore shows the prompt and keeps the screen open.
    TestClinic::click(control<QPushButton>(screen, "CMD_RESTORE"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Select Backup File Path and then Click Restore Button..."));
    QCOMPARE(clinic.messages().last().title, QStringLiteral("Select Path ..."));
    QVERIFY(clinic.host().find(ScreenKey::Restore));
}

void TestBackup::changingFolderForgetsPickedFile() {
    TestClinic clinic;
    backupInDatabaseFolder(clinic, "one.bk");
    // An empty subfolder is made so the folder list has a second entry to click.
    QDir(clinic.databaseFolder()).mkdir("older");
    QWidget* screen = clinic.open(ScreenKey::Restore);
    pickFile(screen, "one.bk");
    QVERIFY(!control<QLabel>(screen, "Label1(1)")->text().isEmpty());
    auto* folders = control<QListWidget>(screen, "Dir1");
    const auto older = folders->findItems("older", Qt::MatchEndsWith);
    QCOMPARE(older.size(), 1);
    // Changing folder clears the picked path and lists the new folder's files, which here are
    // none.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(older.first()).center());
    QCOMPARE(control<QLabel>(screen, "Label1(1)")->text(), QString());
    QCOMPARE(control<QListWidget>(screen, "File1")->count(), 0);
    // Since the pick was forgotten, restore prompts again instead of using the old file.
    TestClinic::click(control<QPushButton>(screen, "CMD_RESTORE"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Select Backup File Path and then Click Restore Button..."));
}

// Each kind of bad file is paired with a text fragment that the single error message must contain.
void TestBackup::failedRestoreLeavesDatabaseUntouched_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged backup") << "damaged" << huffman::kChecksumError;
    QTest::newRow("not a backup") << "foreign file" << huffman::kIdentificationError;
    QTest::newRow("backup of another database") << "foreign database"
                                                << "not a clinic database";
    QTest::newRow("truncated backup") << "truncated"
                                      << "corrupted";
}

void TestBackup::failedRestoreLeavesDatabaseUntouched() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    TestClinic clinic;
    addDisease(clinic, "Kept");
    const QString bad = QDir(clinic.databaseFolder()).filePath("bad.bk");
    if (kind == "damaged" || kind == "truncated") {
        backupInDatabaseFolder(clinic, "bad.bk");
        auto bytes = clsHuffman::readWholeFile(bad, "test");
        if (kind == "damaged")
            bytes[4] ^= 0x5a;
        else
            bytes.resize(bytes.size() / 2);
        clsHuffman::writeWholeFile(bad, bytes);
    } else if (kind == "foreign file") {
        // A few bytes that are not a backup must fail identification.
        clsHuffman::writeWholeFile(bad, {'P', 'K', 3, 4, 0, 0});
    } else {
        QTemporaryDir other;
        DbConnection foreign;
        foreign.create(other.filePath("other.db"));
        foreign.execute("create table notes(x text)");
        foreign.execute("insert into notes values('hello')");
        // A valid backup of a database that has only a notes table must be refused as not a clinic
        // database.
        Backup::create(foreign, bad);
    }
    const int before = diseaseCount(clinic);
    QWidget* screen = clinic.open(ScreenKey::Restore);
    const QSize size = screen->size();
    pickFile(screen, "bad.bk");
    TestClinic::click(control<QPushButton>(screen, "CMD_RESTORE"));
    // The screen keeps its layout, and no stale progress stays on it.
    QCOMPARE(screen->size(), size);
    QVERIFY(!control<QProgressBar>(screen, "ProgressBar1")->isVisible());
    // One message only, with the program's title, and the screen stays open.
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY2(clinic.messages().lastText().contains(message), qPrintable(clinic.messages().lastText()));
    QCOMPARE(clinic.messages().last().title, QStringLiteral("Harborlind Software"));
    QVERIFY(clinic.host().find(ScreenKey::Restore));
    // The connection stays open, and the disease rows, including "Kept", are unchanged.
    QVERIFY(clinic.db().isOpen());
    QCOMPARE(diseaseCount(clinic), before);
    QCOMPARE(clinic.db().scalar("select count(*) from diseases where disease_name='Kept'").toInt(), 1);
    QVERIFY(!QFileInfo::exists(QDir(clinic.databaseFolder()).filePath("clinic_bk.mdb")));
}

void TestBackup::restoreRefusedWhileAnotherWorkstationHasTheDatabase() {
    TestClinic clinic;
    backupInDatabaseFolder(clinic, "good.bk");
    addDisease(clinic, "Written by this workstation");
    // The other workstation is in the middle of writing.
    DbConnection otherWorkstation;
    otherWorkstation.open(clinic.databasePath());
    // Limits how long the other connection waits on a lock to 100 ms.
    otherWorkstation.exec("PRAGMA busy_timeout=100");
    // The write transaction stays open until the function ends, so the database is busy during the
    // whole restore attempt.
    Transaction writing(otherWorkstation);
    QWidget* screen = clinic.open(ScreenKey::Restore);
    pickFile(screen, "good.bk");
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(screen, "CMD_RESTORE"));
    // The restore is refused with words naming another workstation.
    QVERIFY2(clinic.messages().lastText().contains("another workstation"), qPrintable(clinic.messages().lastText()));
    QVERIFY(clinic.db().isOpen());
    QCOMPARE(
        clinic.db().scalar("select count(*) from diseases where disease_name='Written by this workstation'").toInt(),
        1);
    // Both connections still see the row written before the attempt, so nothing was replaced
    // underneath the other workstation.
    QCOMPARE(otherWorkstation.scalar("select count(*) from diseases where disease_name='Written by this workstation'")
                 .toInt(),
             1);
}

void TestBackup::automaticBackupOnExit() {
    TestClinic clinic;
    addDisease(clinic, "Saved on exit");
    clinic.db().execute("insert into settings(settingid,setting_value) values(4,'3'),(5,'0')");
    const QDir folder(clinic.databaseFolder());
    const QDate today = QDate::currentDate();
    // Today's earlier backup is replaced; older dated ones beyond the three kept
    // (and no months) go; other names stay.
    const QString automatic = folder.filePath(Backup::datedName(today));
    // Today's dated backup starts as three bytes, so verify succeeding afterwards shows it was
    // rewritten.
    clsHuffman::writeWholeFile(automatic, {'o', 'l', 'd'});
    // Five older dated files are written at 40-day steps, so each falls in a different month.
    for (int back = 1; back <= 5; ++back)
        clsHuffman::writeWholeFile(folder.filePath(Backup::datedName(today.addDays(-back * 40))), {'o'});
    clsHuffman::writeWholeFile(folder.filePath("Clinic_Backup.bk"), {'o', 'l', 'd'});
    QPointer<MainWindow> window = new MainWindow;
    AppFlow::wire(window);
    window->show();
    clinic.messages().queueAnswer(Answer::Yes);
    // close() returns false because exit waits for the automatic backup. The backup screen opens
    // with its description set and all three buttons disabled.
    QVERIFY(!window->close());
    QWidget* screen = window->host().find(ScreenKey::Backup);
    QVERIFY(screen);
    QCOMPARE(control<QLabel>(screen, "lbl_BackupDescription")->text(), QStringLiteral("Performing Auto Backup . . ."));
    QVERIFY(!control<QPushButton>(screen, "cmd_close")->isEnabled());
    QVERIFY(!control<QPushButton>(screen, "but_gen_rpt")->isEnabled());
    QVERIFY(!control<QPushButton>(screen, "cmb_Browse")->isEnabled());
    // The QPointer becomes null once the window is destroyed, which must happen within five
    // seconds of closing.
    QTRY_VERIFY_WITH_TIMEOUT(!window, 5000);
    QVERIFY(AppFlow::ended());
    // One question only; today's automatic backup is replaced.
    QCOMPARE(clinic.messages().seen().size(), 2);
    QVERIFY(clinic.messages().lastText().startsWith("Your database is now Backed up and saved."));
    QVERIFY(Backup::verify(automatic) > 0);
    // Four files remain: Clinic_Backup.bk, today's backup, and the dated ones from 40 and 80 days
    // back. The three older dated files are deleted.
    QStringList kept = folder.entryList({"*.bk"}, QDir::Files, QDir::Name);
    QCOMPARE(kept.size(), 4);
    QVERIFY(kept.contains("Clinic_Backup.bk"));
    QVERIFY(kept.contains(Backup::datedName(today)));
    QVERIFY(kept.contains(Backup::datedName(today.addDays(-40))));
    QVERIFY(kept.contains(Backup::datedName(today.addDays(-80))));
}

void TestBackup::failedBackupSaysWhyInWords() {
    TestClinic clinic;
    QWidget* screen = clinic.open(ScreenKey::Backup);
    // The subfolder "gone" does not exist, so writing the backup there fails.
    const QString missing = QDir(clinic.databaseFolder()).filePath("gone/today.bk");
    control<QLineEdit>(screen, "txt_Path")->setText(missing);
    TestClinic::click(control<QPushButton>(screen, "but_gen_rpt"));
    const QString text = clinic.messages().lastText();
    // The message quotes the path, says in words why the backup was not made, and contains no raw
    // error number beginning with -2147.
    QVERIFY2(text.startsWith(QStringLiteral("The backup \"%1\" was not made: ").arg(missing)), qPrintable(text));
    QVERIFY2(text.contains("does not exist"), qPrintable(text));
    QVERIFY2(!text.contains("-2147"), qPrintable(text));
}

QTEST_MAIN(TestBackup)
#include "test_backup.moc"
