// The login window: the database location dialog, the prefilled boxes, logging
// in through the real controls, and what a failed working database does.
#include "app/AllModules.h"
#include "core/Clock.h"
#include "core/Credentials.h"
#include "core/LoginAttemptStore.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "shell/AppFlow.h"
#include "shell/Login.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "support/TestClinic.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// A login window as the start-up flow opens it; with askLocation, as on the first
// installation (no working database chosen yet). The cleanup closes it.
LoginWindow* openLogin(bool askLocation = false) {
    // With an empty DatabaseFolder, the window treats this as a first installation and shows the
    // location frame.
    if (askLocation) session().DatabaseFolder.clear();
    auto* login = new LoginWindow;
    AppFlow::wire(login);
    login->show();
    // qFail only records the failure. The window is still returned, so the calling test goes on
    // with it.
    if (!login->loadWorkingDatabase()) QTest::qFail("the working database did not load", __FILE__, __LINE__);
    return login;
}

}  // namespace

// Every test except lockSeconds builds its own TestClinic. cleanup closes all windows and puts the
// clock back, so a fixed time or an open main window never leaks into the next test.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void firstInstallationAsksForLocation();
    void localChoiceWritesModeOne();
    void serverChoiceNeedsAPath();
    void serverPathWithApostropheIsStoredAsTyped();
    void cancelledBrowseKeepsPath();
    void unreachableServerShowsErrorAndStays();
    void missingWorkingDatabaseNeverFallsBackToTheLocalOne();
    void cancelEndsProgram_data();
    void cancelEndsProgram();
    void prefill_data();
    void prefill();
    void wholeTextSelectedOnFocus();
    void failedLogin();
    void lockSeconds_data();
    void lockSeconds();
    void guessingLocksTheName_data();
    void guessingLocksTheName();
    void lockHoldsAtEveryWorkstation();
    void successfulLoginLoadsSessionAndMainWindow();
    void deliveredPasswordNoticeShownOnce();
};

void TestLogin::cleanup() {
    TestClinic::closeAllWindows();
    // Clock::set(std::nullopt) restores the real time after tests that fixed or advanced it.
    Clock::set(std::nullopt);
}

void TestLogin::firstInstallationAsksForLocation() {
    TestClinic clinic;
    LoginWindow* login = openLogin(true);
    QVERIFY(control<QFrame>(login, "fra_FirstTime")->isVisible());
    // Local is preselected, so Browse stays disabled and the server path cannot be typed until
    // Server is chosen.
    QVERIFY(control<QRadioButton>(login, "opt_LocalPath")->isChecked());
    QVERIFY(!control<QPushButton>(login, "cmd_Browse")->isEnabled());
    QVERIFY(control<QLineEdit>(login, "txt_ServerPath")->isReadOnly());
    TestClinic::click(control<QRadioButton>(login, "opt_ServerPath"));
    QVERIFY(control<QPushButton>(login, "cmd_Browse")->isEnabled());
    TestClinic::click(control<QRadioButton>(login, "opt_LocalPath"));
    QVERIFY(!control<QPushButton>(login, "cmd_Browse")->isEnabled());
}

void TestLogin::localChoiceWritesModeOne() {
    TestClinic clinic;
    LoginWindow* login = openLogin(true);
    TestClinic::click(control<QPushButton>(login, "cmd_SrvPathOk"));
    QVERIFY(!control<QFrame>(login, "fra_FirstTime")->isVisible());
    // With the local choice, the session's folder becomes the test clinic's own database folder.
    QCOMPARE(session().DatabaseFolder, clinic.databaseFolder());
    // Setting 2 records the chosen location: it starts at "0" and becomes "1" for local.
    QCOMPARE(clinic.db().scalar("select setting_value from settings where settingid=2").toString(),
             QStringLiteral("1"));
    // The template's setting 1 is still "0", so the delivered login name is prefilled.
    QCOMPARE(control<QLineEdit>(login, "txtusr")->text(), QStringLiteral("admin"));
    QVERIFY(clinic.messages().seen().isEmpty());
}

void TestLogin::serverChoiceNeedsAPath() {
    TestClinic clinic;
    LoginWindow* login = openLogin(true);
    TestClinic::click(control<QRadioButton>(login, "opt_ServerPath"));
    TestClinic::click(control<QPushButton>(login, "cmd_SrvPathOk"));
    // Choosing Server without a path is refused. The frame stays open and setting 2 stays "0".
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Select the serverpath"));
    QVERIFY(control<QFrame>(login, "fra_FirstTime")->isVisible());
    QCOMPARE(clinic.db().scalar("select setting_value from settings where settingid=2").toString(),
             QStringLiteral("0"));
}

void TestLogin::serverPathWithApostropheIsStoredAsTyped() {
    TestClinic clinic;
    // The server's clinic database is a second copy in a folder with an apostrophe.
    QTemporaryDir serverRoot;
    const QString server = QDir(serverRoot.path()).filePath("Dr O'Brien's share");
    TestClinic::copyTemplateTo(QDir(server).filePath("clinic.mdb"));
    {
        // This second connection is scoped so that it closes before the login window opens the
        // same file.
        DbConnection other;
        other.open(QDir(server).filePath("clinic.mdb"));
        // Setting 1 is changed only in the server's copy. An empty login box later proves that the
        // window reads the server's database, not the local one.
        other.execute("update settings set setting_value='1' where settingid=1");
    }
    LoginWindow* login = openLogin(true);
    TestClinic::click(control<QRadioButton>(login, "opt_ServerPath"));
    // The queued file path is returned by the next Browse as if the user had picked it.
    clinic.messages().queuePath(QDir(server).filePath("clinic.mdb"));
    TestClinic::click(control<QPushButton>(login, "cmd_Browse"));
    // Browse keeps the folder of the chosen file, not the file itself.
    QCOMPARE(control<QLineEdit>(login, "txt_ServerPath")->text(), server);
    TestClinic::click(control<QPushButton>(login, "cmd_SrvPathOk"));
    QVERIFY(clinic.messages().texts().isEmpty());
    QCOMPARE(session().DatabaseFolder, server);
    // Now connected to the server's database: its default login was changed.
    QCOMPARE(clinic.db().path(), QDir(server).filePath("clinic.mdb"));
    // A file several machines share keeps the rollback journal: WAL needs shared memory on one machine.
    QCOMPARE(clinic.db().scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    // The default-changed flag came from the server's copy, so nothing is prefilled.
    QCOMPARE(control<QLineEdit>(login, "txtusr")->text(), QString());
    DbConnection local;
    local.open(clinic.databasePath());
    // Setting 2 becomes "2" for the server mode. This stays in the local database, which holds the
    // location even while the server's database is in use.
    QCOMPARE(local.scalar("select setting_value from settings where settingid=2").toString(), QStringLiteral("2"));
    // Setting 3 holds the folder exactly as chosen, apostrophes included.
    QCOMPARE(local.scalar("select setting_value from settings where settingid=3").toString(), server);
}

void TestLogin::cancelledBrowseKeepsPath() {
    TestClinic clinic;
    LoginWindow* login = openLogin(true);
    TestClinic::click(control<QRadioButton>(login, "opt_ServerPath"));
    clinic.messages().queuePath("/srv/clinic/clinic.mdb");
    TestClinic::click(control<QPushButton>(login, "cmd_Browse"));
    // No path is queued for this click, so the browse acts as cancelled and leaves the earlier
    // folder in place.
    TestClinic::click(control<QPushButton>(login, "cmd_Browse"));  // cancelled
    // The box shows "/srv/clinic", the folder of the first pick.
    QCOMPARE(control<QLineEdit>(login, "txt_ServerPath")->text(), QStringLiteral("/srv/clinic"));
    QVERIFY(clinic.messages().texts().isEmpty());
}

void TestLogin::unreachableServerShowsErrorAndStays() {
    TestClinic clinic;
    LoginWindow* login = openLogin(true);
    TestClinic::click(control<QRadioButton>(login, "opt_ServerPath"));
    clinic.messages().queuePath("/nonexistent/share/clinic.mdb");
    TestClinic::click(control<QPushButton>(login, "cmd_Browse"));
    TestClinic::click(control<QPushButton>(login, "cmd_SrvPathOk"));
    // The error is the only message, and it names the folder that failed.
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY2(clinic.messages().lastText().startsWith("The clinic database cannot be opened in \"/nonexistent/share\""),
             qPrintable(clinic.messages().lastText()));
    QVERIFY(login->isVisible());
    // Tried before it is recorded: nothing saved, the frame stays open to correct it.
    QCOMPARE(session().DatabaseFolder, QString());
    // Nothing is recorded before the folder is tried, so the frame stays up to correct the path.
    QVERIFY(control<QFrame>(login, "fra_FirstTime")->isVisible());
    // The failed attempt must not create a database file where none was.
    QVERIFY(!QFileInfo::exists("/nonexistent/share/clinic.mdb"));
    DbConnection local;
    local.open(clinic.databasePath());
    // The local setting 2 stays "0", so the next start still asks for a location.
    QCOMPARE(local.scalar("select setting_value from settings where settingid=2").toString(), QStringLiteral("0"));
    QVERIFY(!MainWindow::instance());
}

void TestLogin::missingWorkingDatabaseNeverFallsBackToTheLocalOne() {
    TestClinic clinic;
    // The clinic works on a server folder's database, which has gone (moved away,
    // or the share is not mounted) by the next start.
    QTemporaryDir share;
    const QString server = QDir(share.path()).filePath("clinic");
    TestClinic::copyTemplateTo(QDir(server).filePath("clinic.mdb"));
    // The local database says the clinic works on the server folder, as mode "2" with the path in
    // setting 3.
    clinic.db().execute("update settings set setting_value='2' where settingid=2");
    clinic.db().execute("update settings set setting_value=? where settingid=3", {server});
    // The file is moved away, so the recorded working database is missing at start.
    QVERIFY(QFile::rename(QDir(server).filePath("clinic.mdb"), QDir(share.path()).filePath("moved.mdb")));
    session().DatabaseFolder = server;
    auto* login = new LoginWindow;
    AppFlow::wire(login);
    login->show();
    // Loading fails with one message instead of opening the local file.
    QVERIFY(!login->loadWorkingDatabase());
    QCOMPARE(clinic.messages().texts().size(), 1);
    // The location frame is open on the server path, to correct it.
    QVERIFY(control<QFrame>(login, "fra_FirstTime")->isVisible());
    // The frame opens on Server with the recorded path, so OK alone can retry it.
    QVERIFY(control<QRadioButton>(login, "opt_ServerPath")->isChecked());
    QCOMPARE(control<QLineEdit>(login, "txt_ServerPath")->text(), server);
    // Logging in is refused: nobody works on the local file in its place.
    session().CurrentRights.clear();
    // Before this click, the session rights are cleared. Their staying empty afterwards proves
    // that no login went through.
    TestClinic::click(control<QPushButton>(login, "cmdsave"));
    QCOMPARE(clinic.messages().lastText(),
             QStringLiteral("The clinic database is not open. Choose where it is, then log in."));
    QVERIFY(!MainWindow::instance());
    QVERIFY(session().CurrentRights.isEmpty());
    // Once it is back, OK opens it.
    QVERIFY(QFile::rename(QDir(share.path()).filePath("moved.mdb"), QDir(server).filePath("clinic.mdb")));
    // With the file back, OK on the unchanged path opens the server's database and closes the
    // frame.
    TestClinic::click(control<QPushButton>(login, "cmd_SrvPathOk"));
    QCOMPARE(clinic.db().path(), QDir(server).filePath("clinic.mdb"));
    QVERIFY(!control<QFrame>(login, "fra_FirstTime")->isVisible());
}

// An empty button means the Esc key is pressed in the name box instead of clicking.
void TestLogin::cancelEndsProgram_data() {
    QTest::addColumn<QString>("button");  // empty: Esc
    QTest::addColumn<bool>("locationDialog");
    QTest::newRow("Cancel") << "cmdcancel" << false;
    QTest::newRow("Esc") << "" << false;
    QTest::newRow("location Cancel") << "cmd_SrvPathCancel" << true;
}

void TestLogin::cancelEndsProgram() {
    QFETCH(QString, button);
    QFETCH(bool, locationDialog);
    TestClinic clinic;
    LoginWindow* login = openLogin(locationDialog);
    // Esc is sent to txtusr, so the window must treat it as Cancel.
    if (button.isEmpty())
        QTest::keyClick(control<QLineEdit>(login, "txtusr"), Qt::Key_Escape);
    else
        TestClinic::click(TestClinic::child<QPushButton>(login, button));
    // Every way out of the login, including Cancel in the location frame, ends the program without
    // a main window.
    QVERIFY(AppFlow::ended());
    QVERIFY(!MainWindow::instance());
}

void TestLogin::prefill_data() {
    QTest::addColumn<QVariant>("setting");  // invalid: row 1 missing
    QTest::addColumn<bool>("prefilled");
    QTest::newRow("row missing") << QVariant() << true;
    QTest::newRow("0") << QVariant("0") << true;
    // A missing row 1 prefills like "0". Only "1" leaves both boxes empty.
    QTest::newRow("changed") << QVariant("1") << false;
}

void TestLogin::prefill() {
    QFETCH(QVariant, setting);
    QFETCH(bool, prefilled);
    TestClinic clinic;
    // Row 1 is deleted first, so the insert below creates it with the row's value, or not at all.
    clinic.db().execute("delete from settings where settingid=1");
    if (setting.isValid()) clinic.db().execute("insert into settings values(1,?)", {setting});
    LoginWindow* login = openLogin();
    QCOMPARE(control<QLineEdit>(login, "txtusr")->text(), prefilled ? QStringLiteral("admin") : QString());
    QCOMPARE(control<QLineEdit>(login, "txtpass")->text(), prefilled ? Credentials::defaultAdminPassword() : QString());
    // Even when prefilled, the password is shown masked.
    QCOMPARE(control<QLineEdit>(login, "txtpass")->echoMode(), QLineEdit::Password);
}

void TestLogin::wholeTextSelectedOnFocus() {
    TestClinic clinic;
    LoginWindow* login = openLogin();
    // The window has to be exposed before setFocus can give it focus. QTRY_COMPARE then waits for
    // the selection, which may come after focus is given.
    QVERIFY(QTest::qWaitForWindowExposed(login));
    auto* password = control<QLineEdit>(login, "txtpass");
    password->setFocus();
    QTRY_COMPARE(password->selectedText(), Credentials::defaultAdminPassword());
}

void TestLogin::failedLogin() {
    TestClinic clinic;
    LoginWindow* login = openLogin();
    TestClinic::type(control<QLineEdit>(login, "txtpass"), "9999");
    TestClinic::click(control<QPushButton>(login, "cmdsave"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Invalid User name or Password;Try again"));
    // The failure message has no icon and no title. The window stays open and the program keeps
    // running.
    QCOMPARE(clinic.messages().last().icon, MessageIcon::None);
    QCOMPARE(clinic.messages().last().title, QString());
    QVERIFY(login->isVisible());
    QVERIFY(!MainWindow::instance());
    QVERIFY(!AppFlow::ended());
}

// The lock starts at the fifth failure, at 30 seconds, and doubles with each further failure. The
// ninth gives 30×2^4 = 480; the tenth would give 960, which is capped at 900.
void TestLogin::lockSeconds_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("seconds");
    QTest::newRow("four") << 4 << 0;
    QTest::newRow("fifth") << 5 << 30;
    QTest::newRow("sixth doubles") << 6 << 60;
    QTest::newRow("ninth") << 9 << 480;
    QTest::newRow("tenth reaches the cap") << 10 << 900;
    QTest::newRow("far beyond") << 500 << 900;
}

void TestLogin::lockSeconds() {
    QFETCH(int, failures);
    QFETCH(int, seconds);
    // lockSeconds is static, so no clinic or database is needed.
    QCOMPARE(LoginAttemptStore::lockSeconds(failures), qint64(seconds));
}

// The same steps run for an existing login and a non-existing one. The lock messages must not
// differ between them.
void TestLogin::guessingLocksTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a known name") << "zoe";
    // Names that do not exist lock the same way: a lock tells nothing about a name.
    QTest::newRow("an unknown name") << "nobody";
}

void TestLogin::guessingLocksTheName() {
    QFETCH(QString, name);
    TestClinic clinic;
    clinic.db().execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation) values(5,'Zoë','Berg',3)");
    // Zoe's row stores the encoded login and a hash of "2468". The rights are given as a
    // four-character string.
    clinic.db().execute("insert into rights values(9,5,?,?,0,'0010')",
                        {Credentials::Encode("zoe"), Credentials::hashPassword("2468")});
    // The clock is fixed so that each lock's remaining seconds can be stepped through exactly.
    Clock::set(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    LoginWindow* login = openLogin();
    auto* user = control<QLineEdit>(login, "txtusr");
    auto* password = control<QLineEdit>(login, "txtpass");
    auto* ok = control<QPushButton>(login, "cmdsave");
    TestClinic::type(user, name);
    // The recorded messages are cleared before each try, so each result holds only that try's
    // messages.
    const auto tryWith = [&](const QString& typed) {
        clinic.messages().clear();
        TestClinic::type(password, typed);
        TestClinic::click(ok);
        // settle lets queued events finish before the messages are read.
        TestClinic::settle();
        return clinic.messages().texts();
    };
    // Wrong passwords "0001" to "0004" fail without any lock.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(tryWith(QStringLiteral("000%1").arg(i)), QStringList{"Invalid User name or Password;Try again"});
    // The fifth failure locks the name for 30 seconds, and says so.
    QCOMPARE(tryWith("0005"), (QStringList{"Invalid User name or Password;Try again", Login::lockedText(30)}));
    // Locked: even the right password is not tried, on this or a later try.
    QCOMPARE(tryWith("2468"), QStringList{Login::lockedText(30)});
    // After 29 of the 30 seconds, the lock still holds, with 1 second left.
    Clock::advance(29);
    QCOMPARE(tryWith("2468"), QStringList{Login::lockedText(1)});
    QVERIFY(!MainWindow::instance());
    // At 30 seconds the lock has run out, and the next try is checked for real.
    Clock::advance(1);
    if (name == "zoe") {
        // A success clears the count.
        QCOMPARE(tryWith("2468"), QStringList());
        QVERIFY(MainWindow::instance());
        // The successful login removes the name's rows from login_attempts.
        QCOMPARE(clinic.db().scalar("select count(*) from login_attempts").toInt(), 0);
    } else {
        // The sixth failure in a row doubles the lock.
        QCOMPARE(tryWith("0006"), (QStringList{"Invalid User name or Password;Try again", Login::lockedText(60)}));
    }
    // Each failure and the lock are in the audit trail, under the name only when it is a login.
    const QString named = name == "zoe" ? name : QStringLiteral("(unknown name)");
    // The known name is locked once. The unknown name is locked again by its sixth failure, so it
    // has two lock entries.
    QCOMPARE(
        clinic.db()
            .scalar("select count(*) from audit_trail where audit_action='login locked' and audit_login=?", {named})
            .toInt(),
        name == "zoe" ? 1 : 2);  // the unknown name failed once more after its lock
    QVERIFY(clinic.db()
                .scalar("select count(*) from audit_trail where audit_action='login failed' and audit_login=?", {named})
                .toInt() >= 5);
    // An unknown name is never written under its own text: its entries use "(unknown name)".
    QCOMPARE(clinic.db().scalar("select count(*) from audit_trail where audit_login=?", {"nobody"}).toInt(), 0);
    // A 'login' entry is written only for Zoe's successful login.
    QCOMPARE(clinic.db().scalar("select count(*) from audit_trail where audit_action='login'").toInt(),
             name == "zoe" ? 1 : 0);
    // The name itself is never stored, only its hash.
    QCOMPARE(
        clinic.db().scalar("select count(*) from login_attempts where login_key like ?", {"%" + name + "%"}).toInt(),
        0);
}

// Failures are recorded through one connection and read through another, like two desks on one
// database.
void TestLogin::lockHoldsAtEveryWorkstation() {
    TestClinic clinic;
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 0));
    // kFreeFailures failures at the same moment start a 30-second lock.
    for (int i = 0; i < LoginAttemptStore::kFreeFailures; ++i) LoginAttemptStore().recordFailure("zoe", now);
    DbConnection other;
    clinic.connectAnotherDesk(other);
    // 10 seconds into the lock, the other desk sees 20 seconds left.
    QCOMPARE(LoginAttemptStore(other).waitFor("zoe", now.addSecs(10)), qint64(20));
    // "Zoe" is a different key from "zoe", so it has no lock.
    QCOMPARE(LoginAttemptStore(other).waitFor("Zoe", now.addSecs(10)), qint64(0));
    // At 30 seconds the lock has ended for the other desk as well.
    QCOMPARE(LoginAttemptStore(other).waitFor("zoe", now.addSecs(30)), qint64(0));
}

void TestLogin::successfulLoginLoadsSessionAndMainWindow() {
    TestClinic clinic("");
    // Setting 1 is "1", so the boxes start empty and the name must be typed.
    clinic.db().execute("update settings set setting_value='1' where settingid=1");
    clinic.db().execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation) values(5,'Zoë','Ağaoğlu',3)");
    clinic.db().execute("insert into rights values(9,5,?,?,12.6,'0010')",
                        {Credentials::Encode("zoe"), Credentials::hashPassword(" secret")});
    LoginWindow* login = openLogin();
    // The name is typed with trailing spaces and still finds Zoe's login.
    TestClinic::type(control<QLineEdit>(login, "txtusr"), "zoe   ");
    auto* password = control<QLineEdit>(login, "txtpass");
    // Enter in the name box moves on to the password, trying nothing.
    TestClinic::showActive(login);
    // showActive is needed so that the Return key press and the focus change can take effect.
    QTest::keyClick(control<QLineEdit>(login, "txtusr"), Qt::Key_Return);
    TestClinic::settle();
    QVERIFY(password->hasFocus());
    QVERIFY(clinic.messages().seen().isEmpty());
    // The Enter in the name box recorded no attempt.
    QCOMPARE(clinic.db().scalar("select count(*) from login_attempts").toInt(), 0);
    // The password has extra trailing spaces and still matches the stored hash of " secret".
    TestClinic::type(password, " secret  ");
    // Enter in the password box logs in.
    QTest::keyClick(password, Qt::Key_Return);
    TestClinic::settle();
    QVERIFY(clinic.messages().texts().isEmpty());
    QCOMPARE(session().CurrentRights, QStringLiteral("0010"));
    QCOMPARE(session().CurrentRightsId, 9);
    // The stored limit of 12.6 becomes a session limit of 13.
    QCOMPARE(session().CurrentDiscountLimit, 13);
    QVERIFY(MainWindow::instance());
    QVERIFY(MainWindow::instance()->isVisible());
    QVERIFY(!TestClinic::visibleWindow("frmlogin"));
    QVERIFY(!AppFlow::ended());
}

void TestLogin::deliveredPasswordNoticeShownOnce() {
    TestClinic clinic;
    // Every module is registered, so the offer can open the Access Rights screen.
    registerAllModules();
    for (int round = 0; round < 2; ++round) {
        // Yes to the offer: Access Rights opens at the administrator's row.
        clinic.messages().queueAnswer(Answer::Yes);
        // Setting 1 is still "0", so the prefilled delivered login is used each round, and cmdsave
        // logs in with it.
        LoginWindow* login = openLogin();
        TestClinic::click(control<QPushButton>(login, "cmdsave"));
        TestClinic::settle();
        QVERIFY(MainWindow::instance());
        // The second round only checks that the login goes through. The Yes queued for it is never
        // used, because the question is not asked again.
        if (round > 0) break;
        QWidget* rights = MainWindow::instance()->host().find(ScreenKey::AccessRights);
        QVERIFY(rights);
        QCOMPARE(control<QComboBox>(rights, "cmbname")->currentText(), QStringLiteral("System Administrator"));
        QCOMPARE(control<QLineEdit>(rights, "txtlogin")->text(), QStringLiteral("admin"));
    }
    int asked = 0;
    // Only questions whose text offers to open Access Rights are counted, and there must be
    // exactly one.
    for (const RecordedMessage& m : clinic.messages().seen())
        if (m.kind == RecordedMessage::Kind::Question && m.text.contains("Open Access Rights now?")) ++asked;
    // Once per run.
    QCOMPARE(asked, 1);
}

QTEST_MAIN(TestLogin)
#include "test_login.moc"
