// The screen host, the main window's load, exit and log-off sequences, and the
// login window, driven through their controls with scripted answers.
#include "core/AppFlow.h"
#include "core/Credentials.h"
#include "core/LoginWindow.h"
#include "core/MainWindow.h"
#include "core/Session.h"
#include "support/TestClinic.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {

// A screen that counts how often it was built.
int built = 0;
// Each build increments the file-level built counter and returns a parentless 300 by 200 widget
// named after its key. hostOpensOneWorkingScreenAtATime reads the counter to show that opening an
// open screen builds nothing new.
QWidget* makeScreen(const QString& name) {
    ++built;
    auto* w = new QWidget;
    w->setObjectName(name);
    w->resize(300, 200);
    return w;
}

// Three keys use the default placement, "viewer" opens Beside and "report" opens as a separate
// Window. This runs once from initTestCase, so these registrations last for every test, while
// "backup" is added and removed inside its own test.
void registerTestScreens() {
    // key is a QString built for each pass, and the lambda captures it by value. Each builder
    // therefore keeps its own name after the loop ends.
    for (const QString key : {"setup", "apps", "patients"})
        registerScreen(key, [key] { return makeScreen(key); });
    registerScreen("viewer", [] { return makeScreen("viewer"); }, ScreenPlacement::Beside);
    registerScreen("report", [] { return makeScreen("report"); }, ScreenPlacement::Window);
}

// A window with the name that is hidden, or closed but not yet deleted, is skipped, so only one
// the user could see counts.
QWidget* visibleTopLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// The short wait lets queued events run. Sending DeferredDelete then destroys widgets scheduled
// with deleteLater, which the QPointer checks after settle rely on.
void settle() {
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerTestScreens(); }
    void cleanup();
    void hostOpensOneWorkingScreenAtATime();
    void hostUnknownKeyOpensNothing();
    void hostReopenBuildsAnew();
    void loadWithoutSetupOpensClinicData();
    void loadWithSetupOpensPlannerOnlyWithRight_data();
    void loadWithSetupOpensPlannerOnlyWithRight();
    void exitQuestionNoKeepsEverything();
    void exitQuestionYesEnds();
    void exitYesStartsAutomaticBackupWhenThereIsOne();
    void logOffAsksNothingAndShowsLogin();
    void loginPrefill_data();
    void loginPrefill();
    void loginFailureMessage();
    void loginSuccessOpensMainWindow();
};

// SwitchingUser is raised only while every top-level window is closed and is lowered again before
// settle. The next test therefore starts with it false, which logOffAsksNothingAndShowsLogin
// checks.
void TestWindows::cleanup() {
    session().SwitchingUser = true;
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    session().SwitchingUser = false;
    settle();
}

// Setup opens at the top-left of the area. The viewer opens beside it as a second sub-window, and
// the report opens as its own window outside the area. Opening "apps", a default-placement screen,
// removes setup and the viewer but keeps the report, leaving one sub-window.
void TestWindows::hostOpensOneWorkingScreenAtATime() {
    TestClinic clinic;
    QWidget* setup = clinic.open("setup");
    QVERIFY(setup);
    QCOMPARE(setup->parentWidget()->pos(), QPoint(0, 0));
    QWidget* viewer = clinic.open("viewer");
    QWidget* report = clinic.open("report");
    QVERIFY(report->isWindow());
    QCOMPARE(clinic.area()->subWindowList().size(), 2);  // setup and the viewer beside it
    QVERIFY(clinic.host().find("viewer") == viewer);
    clinic.open("apps");
    // settle runs before the find checks, so any deferred deletion of the replaced screens has
    // already happened.
    settle();
    QVERIFY(!clinic.host().find("setup"));
    QVERIFY(!clinic.host().find("viewer"));
    QVERIFY(clinic.host().find("report"));  // separate windows stay
    QCOMPARE(clinic.area()->subWindowList().size(), 1);
    // Opening an open screen brings it forward instead of building another.
    const int before = built;
    QCOMPARE(clinic.open("apps"), clinic.host().find("apps"));
    QCOMPARE(built, before);
}

// An unknown key returns null and leaves the open screen in place, unlike opening a registered
// default-placement screen.
void TestWindows::hostUnknownKeyOpensNothing() {
    TestClinic clinic;
    clinic.open("setup");
    QVERIFY(!clinic.open("no-such-screen"));
    QVERIFY(clinic.host().find("setup"));
}

// reopen builds a fresh widget for an open key. After settle, the old one is deleted, so the
// QPointer is null, and there is still exactly one sub-window.
void TestWindows::hostReopenBuildsAnew() {
    TestClinic clinic;
    QPointer<QWidget> first = clinic.open("apps");
    QWidget* second = clinic.host().reopen("apps");
    settle();
    QVERIFY(!first);
    QVERIFY(second);
    QCOMPARE(clinic.area()->subWindowList().size(), 1);
}

// With no setup row and no granted rights, load sets the fixed title and opens the setup screen
// but not the planner, and patient numbering mode is 0. lastOpenedKey still reports "apps"
// although apps was not opened. SwitchingUser is set before the stack window is destroyed at the
// end of the scope.
void TestWindows::loadWithoutSetupOpensClinicData() {
    TestClinic clinic("000000000");
    session().AppTitle.clear();
    MainWindow window;
    window.load();
    QCOMPARE(session().AppTitle, QStringLiteral("Harborlind Software"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Harborlind Software"));
    QVERIFY(window.host().find("setup"));
    QVERIFY(!window.host().find("apps"));
    QCOMPARE(session().PatientNumbering.mode, 0);
    QCOMPARE(window.lastOpenedKey(), QStringLiteral("apps"));
    session().SwitchingUser = true;
}

// Only position 3 tells the first two rows apart: "001000000" has only it granted, and "110111111"
// has all but it. So the planner opens on position 3, and the two-character "11" is too short to
// reach it.
void TestWindows::loadWithSetupOpensPlannerOnlyWithRight_data() {
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("planner");
    QTest::newRow("appointments right") << "001000000" << true;
    QTest::newRow("no appointments right") << "110111111" << false;
    QTest::newRow("short rights") << "11" << false;
}

void TestWindows::loadWithSetupOpensPlannerOnlyWithRight() {
    QFETCH(QString, rights);
    QFETCH(bool, planner);
    TestClinic clinic(rights);
    // A null invoice prefix must load as an empty QString, and invoice file number 1 as mode 1.
    // The clinic name, with an apostrophe and a non-ASCII letter, is bound as a parameter and must
    // come back unchanged.
    clinic.db().execute(
        "insert into setup(setup_clinic,setup_patient_file_no,setup_patient_file_prefix,setup_invoice_file_no,"
        "setup_invoice_file_prefix,setup_show_reminder) values(?,2,'P',1,null,1)",
        {"Zoë's Clinic"});
    MainWindow window;
    window.load();
    QCOMPARE(bool(window.host().find("apps")), planner);
    QVERIFY(!window.host().find("setup"));
    QCOMPARE(session().ClinicName, QStringLiteral("Zoë's Clinic"));
    QCOMPARE(session().PatientNumbering.prefix, QStringLiteral("P"));
    QCOMPARE(session().InvoiceNumbering.mode, 1);
    QCOMPARE(session().InvoiceNumbering.prefix, QString());
    QCOMPARE(session().ShowRemindersAtStart, 1);
    session().SwitchingUser = true;
}

// A queued No makes close() return false after one Yes/No question. The window, its open patients
// screen and the flow all stay as they were, and no automatic backup starts.
void TestWindows::exitQuestionNoKeepsEverything() {
    TestClinic clinic;
    auto* window = new MainWindow;
    window->load();
    window->show();
    window->host().open("patients");
    clinic.messages().queueAnswer(Answer::No);
    QVERIFY(!window->close());
    QCOMPARE(clinic.messages().last().text, QStringLiteral("Do you want to exit the program?"));
    QCOMPARE(clinic.messages().last().icon, MessageIcon::Question);
    QCOMPARE(clinic.messages().last().buttons, Buttons::YesNo);
    QVERIFY(window->isVisible());
    QVERIFY(window->host().find("patients"));
    QVERIFY(!AppFlow::ended());
    QVERIFY(!session().AutoBackupMode);
}

// No load() is needed. A Yes through the mnuExit action deletes the window, so the QPointer is
// null after settle, and ends the flow when no backup screen is registered.
void TestWindows::exitQuestionYesEnds() {
    TestClinic clinic;
    QPointer<MainWindow> window = new MainWindow;
    window->show();
    // Through the menu, as a user would.
    QAction* exit = window->findChild<QAction*>("mnuExit");
    QVERIFY(exit);
    clinic.messages().queueAnswer(Answer::Yes);
    exit->trigger();
    settle();
    QVERIFY(!window);
    QVERIFY(AppFlow::ended());
}

// With a backup screen registered, Yes refuses the first close, sets AutoBackupMode and opens the
// backup screen. The second close is accepted with no new question and ends the flow. The
// registration is cleared at the end so later tests see no backup screen.
void TestWindows::exitYesStartsAutomaticBackupWhenThereIsOne() {
    TestClinic clinic;
    registerScreen("backup", [] { return makeScreen("backup"); });
    auto* window = new MainWindow;
    window->show();
    clinic.messages().queueAnswer(Answer::Yes);
    QVERIFY(!window->close());
    QVERIFY(session().AutoBackupMode);
    QVERIFY(window->host().find("backup"));
    QVERIFY(!AppFlow::ended());
    // The backup screen closes the window again: no second question.
    const int asked = clinic.messages().seen().size();
    QVERIFY(window->close());
    QCOMPARE(clinic.messages().seen().size(), asked);
    QVERIFY(AppFlow::ended());
    registerScreen("backup", nullptr);
}

// Logging off asks nothing, deletes the main window and shows the "frmlogin" window. Afterwards
// LoggingOff and SwitchingUser are both false, and the flow has not ended.
void TestWindows::logOffAsksNothingAndShowsLogin() {
    TestClinic clinic;
    QPointer<MainWindow> window = new MainWindow;
    window->show();
    window->host().open("patients");
    window->logOff();
    settle();
    QVERIFY(!window);
    QVERIFY(clinic.messages().seen().isEmpty());
    QVERIFY(visibleTopLevel("frmlogin"));
    QVERIFY(!session().LoggingOff);
    QVERIFY(!session().SwitchingUser);
    QVERIFY(!AppFlow::ended());
}

// Setting row 1 set to "0" prefills the administrator login and default password, while "1" leaves
// both fields empty.
void TestWindows::loginPrefill_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("prefilled");
    QTest::newRow("default login unchanged") << "0" << true;
    QTest::newRow("default login changed") << "1" << false;
}

void TestWindows::loginPrefill() {
    QFETCH(QString, setting);
    QFETCH(bool, prefilled);
    TestClinic clinic;
    clinic.db().execute("update settings set setting_value=? where settingid=1", {setting});
    LoginWindow login;
    QVERIFY(login.loadWorkingDatabase());
    auto* user = TestClinic::child<QLineEdit>(&login, "txtusr");
    auto* password = TestClinic::child<QLineEdit>(&login, "txtpass");
    QCOMPARE(user->text(), prefilled ? QStringLiteral("admin") : QString());
    QCOMPARE(password->text(), prefilled ? Credentials::defaultAdminPassword() : QString());
    // The password box is masked whether or not it was prefilled.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

// A wrong password submitted with cmdsave shows the message with no icon. The login window stays
// visible and no main window is created.
void TestWindows::loginFailureMessage() {
    TestClinic clinic;
    LoginWindow login;
    login.show();
    QVERIFY(login.loadWorkingDatabase());
    TestClinic::type(TestClinic::child<QLineEdit>(&login, "txtpass"), "9999");
    TestClinic::click(TestClinic::child<QPushButton>(&login, "cmdsave"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Invalid User name or Password;Try again"));
    QCOMPARE(clinic.messages().last().icon, MessageIcon::None);
    QVERIFY(login.isVisible());
    QVERIFY(!MainWindow::instance());
}

void TestWindows::loginSuccessOpensMainWindow() {
    // The TestClinic starts with an empty rights string, yet the session ends with "111111111".
    // The session rights therefore come from the administrator's rights row. Return in the
    // password box submits, and the two trailing blanks are removed, as in authenticate_data.
    TestClinic clinic("");
    auto* login = new LoginWindow;
    login->show();
    QVERIFY(login->loadWorkingDatabase());
    // Enter in the password box logs in.
    auto* password = TestClinic::child<QLineEdit>(login, "txtpass");
    TestClinic::type(password, Credentials::defaultAdminPassword() + "  ");
    QTest::keyClick(password, Qt::Key_Return);
    settle();
    QVERIFY(clinic.messages().texts().isEmpty());
    QCOMPARE(session().CurrentRights, QStringLiteral("111111111"));
    QCOMPARE(session().CurrentRightsId, 1);
    QVERIFY(MainWindow::instance());
    QVERIFY(MainWindow::instance()->isVisible());
    QVERIFY(!visibleTopLevel("frmlogin"));
}

QTEST_MAIN(TestWindows)
#include "test_windows.moc"
