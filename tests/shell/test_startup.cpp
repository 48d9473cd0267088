// Start-up: where the local and working databases are, what happens with a bad
// local database, and which window follows the splash.
#include "core/Db.h"
#include "core/Locations.h"
#include "core/Session.h"
#include "core/SettingsStore.h"
#include "shell/AppFlow.h"
#include "shell/Startup.h"
#include "support/TestClinic.h"

#include <QApplication>
#include <QtTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { TestClinic::closeAllWindows(); }
    void databaseFolderFromSettings_data();
    void databaseFolderFromSettings();
    void createsMissingLocalDatabase();
    void localDatabaseFolder_data();
    void localDatabaseFolder();
    void badLocalDatabaseIsReportedAndKept_data();
    void badLocalDatabaseIsReportedAndKept();
    void lockedLocalDatabaseIsReported();
    void afterSplash_data();
    void afterSplash();
    void escapeOnSplashEndsBeforeAnythingOpens();
    void splashLeadsToLoginWhenUsersExist();
};

void TestStartup::databaseFolderFromSettings_data() {
    // An invalid QVariant means no row is inserted. A QVariant typed as QString but holding no
    // value inserts a row whose value is SQL NULL.
    QTest::addColumn<QVariant>("mode");     // invalid: no row 2
    QTest::addColumn<QVariant>("server");   // invalid: no row 3; null QString: Null value
    QTest::addColumn<QString>("expected");  // "<local>" stands for the local Database folder
    // Mode "0", a missing mode, "7" and "local" all give an empty folder, whatever row 3 holds.
    // Mode 1, as text or as a number, gives the local folder. Mode 2 gives row 3 exactly as
    // stored, and an empty folder when row 3 is NULL or missing.
    QTest::newRow("mode 0") << QVariant("0") << QVariant("/srv/x") << "";
    QTest::newRow("mode row missing") << QVariant() << QVariant("/srv/x") << "";
    QTest::newRow("mode 7") << QVariant("7") << QVariant("/srv/x") << "";
    QTest::newRow("mode not a number") << QVariant("local") << QVariant("/srv/x") << "";
    QTest::newRow("mode 1") << QVariant("1") << QVariant() << "<local>";
    QTest::newRow("mode 1 as a number") << QVariant(1) << QVariant() << "<local>";
    QTest::newRow("mode 2 row 3 Null") << QVariant("2") << QVariant(QMetaType(QMetaType::QString)) << "";
    QTest::newRow("mode 2 row 3 missing") << QVariant("2") << QVariant() << "";
    QTest::newRow("mode 2 with a path") << QVariant("2") << QVariant("/srv/clinic's data") << "/srv/clinic's data";
}

void TestStartup::databaseFolderFromSettings() {
    QFETCH(QVariant, mode);
    QFETCH(QVariant, server);
    QFETCH(QString, expected);
    TestClinic clinic;
    // Rows 2 and 3 are cleared first, so only the rows this test inserts are present.
    clinic.db().execute("delete from settings where settingid in (2,3)");
    // The value is bound as a parameter, so the apostrophe in the mode-2 path needs no escaping.
    if (mode.isValid()) clinic.db().execute("insert into settings values(2,?)", {mode});
    if (server.isValid()) clinic.db().execute("insert into settings values(3,?)", {server});
    const QString folder = SettingsStore(clinic.db()).databaseFolder();
    if (expected == "<local>") {
        QCOMPARE(folder, clinic.databaseFolder());
        // The local folder must match the clinic's own folder and must not end with a slash.
        QVERIFY(!folder.endsWith('/'));
    } else {
        QCOMPARE(folder, expected);
    }
}

void TestStartup::createsMissingLocalDatabase() {
    TestClinic clinic;
    // The connection is closed before the file is removed, so prepare has to create the database
    // again.
    clinic.db().close();
    QVERIFY(QFile::remove(clinic.databasePath()));
    // Set to leftover text so the check below proves that prepare clears it.
    session().DatabaseFolder = "left over";
    QVERIFY(Startup::prepare());
    QVERIFY(QFileInfo::exists(clinic.databasePath()));
    QVERIFY(clinic.db().isOpen());
    // The reopened connection must use the same path Locations reports.
    QCOMPARE(clinic.db().path(), Locations::localDatabasePath());
    // A new database has not chosen its location yet.
    QCOMPARE(session().DatabaseFolder, QString());
    // Creating the database must not show any message.
    QVERIFY(clinic.messages().seen().isEmpty());
}

void TestStartup::localDatabaseFolder_data() {
    QTest::addColumn<QString>("program");  // relative to a temporary folder, or absolute
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("beside");  // the database beside the program, else the user's
    QTest::newRow("writable build folder") << "build/src" << QStringList{"build/src"} << true;
    // The absolute path is not created under the temporary root, so nothing can be written beside
    // the program.
    QTest::newRow("not writable") << "/nonexistent/harborlind" << QStringList{} << false;
    // With share/harborlind beside bin, the program counts as installed and the database goes to
    // the user's data folder.
    QTest::newRow("installed under a prefix") << "usr/bin" << QStringList{"usr/bin", "usr/share/harborlind"} << false;
    QTest::newRow("bin without share/harborlind") << "opt/bin" << QStringList{"opt/bin", "opt/share"} << true;
}

void TestStartup::localDatabaseFolder() {
    QFETCH(QString, program);
    QFETCH(QStringList, folders);
    QFETCH(bool, beside);
    QTemporaryDir root, data;
    for (const QString& folder : folders) QVERIFY(QDir(root.path()).mkpath(folder));
    const QString programPath = QDir(root.path()).filePath(program);
    // The old values are saved and put back right after the single call, before QCOMPARE. A
    // failing QCOMPARE returns from the function, so later tests would otherwise see the changed
    // environment.
    const QByteArray oldProgram = qgetenv("HARBORLIND_PROGRAM_DIR");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HARBORLIND_PROGRAM_DIR", programPath.toUtf8());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString folder = Locations::localDatabaseFolder();
    qputenv("HARBORLIND_PROGRAM_DIR", oldProgram);
    qputenv("XDG_DATA_HOME", oldData);
    // Beside the program this is the program path plus "/Database"; otherwise it is
    // "harborlind/Database" under XDG_DATA_HOME.
    QCOMPARE(folder, beside ? programPath + "/Database" : data.path() + "/harborlind/Database");
}

void TestStartup::badLocalDatabaseIsReportedAndKept_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    // The expected messages are matched as substrings of the message shown, not as whole texts.
    QTest::newRow("settings table missing") << "drop settings"
                                            << "is not a clinic database";
    QTest::newRow("not a database") << "garbage"
                                    << "not a database";
    // SQLite would take an empty file for a new database and write to it.
    QTest::newRow("empty file") << "empty"
                                << "is empty: it is not a clinic database";
}

void TestStartup::badLocalDatabaseIsReportedAndKept() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    TestClinic clinic;
    if (damage == "drop settings") {
        clinic.db().execute("drop table settings");
        // The TRUNCATE checkpoint writes the write-ahead log back into the main file, so the
        // dropped table is missing from the database file itself.
        clinic.db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    clinic.db().close();
    if (damage == "garbage" || damage == "empty") {
        QFile f(clinic.databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 8192 copies of one byte: no valid SQLite header, so opening it fails.
        if (damage == "garbage") f.write(QByteArray(8192, '\x5a'));
    }
    // The bytes are read before prepare and compared after it, so prepare must leave the damaged
    // file exactly as it was.
    const QByteArray before = fileBytes(clinic.databasePath());
    QVERIFY(!Startup::prepare());
    // Exactly one message, and it must be information, not an error or a question.
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY2(clinic.messages().lastText().contains(message), qPrintable(clinic.messages().lastText()));
    QCOMPARE(clinic.messages().last().icon, MessageIcon::Information);
    QCOMPARE(fileBytes(clinic.databasePath()), before);
}

void TestStartup::lockedLocalDatabaseIsReported() {
    TestClinic clinic;
    clinic.db().close();
    DbConnection holder;
    holder.open(clinic.databasePath());
    // In exclusive locking mode the holder keeps its lock. BEGIN EXCLUSIVE plus an uncommitted
    // write means prepare cannot read the file at all.
    holder.exec("PRAGMA locking_mode=EXCLUSIVE");
    holder.exec("BEGIN EXCLUSIVE");
    holder.exec("update settings set setting_value='1' where settingid=2");
    QVERIFY(!Startup::prepare());
    QVERIFY2(clinic.messages().lastText().contains("locked"), qPrintable(clinic.messages().lastText()));
    // The rollback ends the holder's transaction once the check is done.
    holder.exec("ROLLBACK");
}

void TestStartup::afterSplash_data() {
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<int>("next");
    // Users in the rights table lead to login; an empty table goes straight to the main window; a
    // missing table fails with one message.
    QTest::newRow("users exist") << "" << int(Startup::NextWindow::Login);
    QTest::newRow("no user yet") << "delete from rights" << int(Startup::NextWindow::MainWindow);
    QTest::newRow("rights table missing") << "drop table rights" << int(Startup::NextWindow::Failed);
}

void TestStartup::afterSplash() {
    QFETCH(QString, prepare);
    QFETCH(int, next);
    TestClinic clinic;
    // An empty string leaves the seeded clinic unchanged.
    if (!prepare.isEmpty()) clinic.db().execute(prepare);
    QCOMPARE(int(Startup::afterSplash()), next);
    // A message is shown only for Failed; the other outcomes must stay silent.
    QCOMPARE(clinic.messages().texts().size(), next == int(Startup::NextWindow::Failed) ? 1 : 0);
}

void TestStartup::escapeOnSplashEndsBeforeAnythingOpens() {
    TestClinic clinic;
    QVERIFY(AppFlow::start());
    QWidget* splash = TestClinic::visibleWindow("frmSplash");
    QVERIFY(splash);
    QCOMPARE(splash->windowTitle(), QStringLiteral("Harborlind Software"));
    QVERIFY(!AppFlow::ended());
    // Escape on the splash must end the flow at once, before the wait.
    QTest::keyClick(splash, Qt::Key_Escape);
    QVERIFY(AppFlow::ended());
    // The wait gives any timer started with the splash time to fire, so a window opened late would
    // still be seen.
    QTest::qWait(2300);
    QVERIFY(!TestClinic::visibleWindow("frmSplash"));
    QVERIFY(!TestClinic::visibleWindow("frmlogin"));
    QVERIFY(!TestClinic::visibleWindow("MDIForm1"));
}

void TestStartup::splashLeadsToLoginWhenUsersExist() {
    TestClinic clinic;
    // Mode 1 makes the working folder the local one, as the databaseFolderFromSettings rows show;
    // the session must then hold the clinic's folder.
    clinic.db().execute("update settings set setting_value='1' where settingid=2");
    QVERIFY(AppFlow::start());
    QCOMPARE(session().DatabaseFolder, clinic.databaseFolder());
    QVERIFY(TestClinic::visibleWindow("frmSplash"));
    // Polls for up to five seconds for the login window; the splash must be gone and the main
    // window not yet shown.
    QTRY_VERIFY_WITH_TIMEOUT(TestClinic::visibleWindow("frmlogin"), 5000);
    QVERIFY(!TestClinic::visibleWindow("frmSplash"));
    QVERIFY(!TestClinic::visibleWindow("MDIForm1"));
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
