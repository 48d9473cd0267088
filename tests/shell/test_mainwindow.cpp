// The screen host, the main window's load, exit and log-off sequences, and the
// login window, driven through their controls with scripted answers.
#include "core/Credentials.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "shell/AppFlow.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "support/TestClinic.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

namespace {

// A screen that counts how often it was built.
int built = 0;
// Each call bumps the file-wide counter `built`, so a test can compare it before and after an open
// and tell whether the host built a new widget or reused one. The widget is named after its key
// and sized 300x200 so that it has a real frame inside the MDI area.
QWidget* makeScreen(const QString& name) {
    ++built;
    auto* w = new QWidget;
    w->setObjectName(name);
    w->resize(300, 200);
    return w;
}

// Registers one counting screen per key, with the default placement for the long list. The tests
// open literal keys such as "setup", "apps" and "patients", which must be among these ScreenKey
// values, because a key that is not registered opens nothing. Backup is left out here; the two
// tests that need it register it themselves and unregister it at their end.
void registerTestScreens() {
    using namespace ScreenKey;
    for (const QString& key : {ClinicData, Treatments, DoctorsStaff, Insurances, InsurancePrices, ExpenseCategory,
                               Diseases, Specialities, Referral, AccessRights, PatientFile, MedicalRecords,
                               PhotoRecords, DayPlanner, Invoices, Expenses, ProfitAndLoss, Restore})
        registerScreen(key, [key] { return makeScreen(key); });
    // Reminders is placed as a separate window, not as a working screen inside the area.
    registerScreen(
        Reminders, [] { return makeScreen(Reminders); }, ScreenPlacement::Window);
    // "viewer" opens beside the current working screen and shares the area with it;
    // hostOpensOneWorkingScreenAtATime shows that it closes along with that screen.
    registerScreen(
        "viewer", [] { return makeScreen("viewer"); }, ScreenPlacement::Beside);
    // "report" opens as its own top-level window, so it survives when the working screen changes.
    registerScreen(
        "report", [] { return makeScreen("report"); }, ScreenPlacement::Window);
}

}  // namespace

// QtTest runs these slots in the order they are declared, calling cleanup after each test; every
// test builds its own TestClinic.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // The screen registry is shared by the whole process, so registering once here serves every
    // test.
    void initTestCase() { registerTestScreens(); }
    // Closes every window so that the next test does not find screens or a login window left over
    // from this one.
    void cleanup();
    void hostOpensOneWorkingScreenAtATime();
    void hostUnknownKeyOpensNothing();
    void hostReopenBuildsAnew();
    void loadWithoutSetupOpensClinicData_data();
    void loadWithoutSetupOpensClinicData();
    void loadWithSetupOpensPlannerOnlyWithRight_data();
    void loadWithSetupOpensPlannerOnlyWithRight();
    void exitQuestionNoKeepsEverything();
    void exitQuestionYesEnds();
    void exitYesStartsAutomaticBackupWhenThereIsOne();
    void logOffAsksNothingAndShowsLogin();
    void menuEntries_data();
    void menuEntries();
    void entriesFollowRights_data();
    void entriesFollowRights();
    void accessRightsOpensForAnybodyWhileNoUserExists();
    void refreshReopensLastScreen_data();
    void refreshReopensLastScreen();
    void helpFallsBackToOwnPage();
};

void TestMainWindow::cleanup() {
    TestClinic::closeAllWindows();
}

// Opens a working screen, a screen placed beside it and a separate window, then checks that the
// next working screen replaces both area frames while the separate window stays.
void TestMainWindow::hostOpensOneWorkingScreenAtATime() {
    TestClinic clinic;
    QWidget* setup = clinic.open("setup");
    QVERIFY(setup);
    // The parent of an area screen is its QMdiSubWindow frame, and the first working screen is put
    // at the area's top-left corner.
    QCOMPARE(setup->parentWidget()->pos(), QPoint(0, 0));
    QWidget* viewer = clinic.open("viewer");
    QWidget* report = clinic.open("report");
    QVERIFY(report->isWindow());
    // subWindowList counts only frames inside the area, so the report window is not counted: setup
    // plus viewer gives 2.
    QCOMPARE(clinic.area()->subWindowList().size(), 2);  // setup and the viewer beside it
    QVERIFY(clinic.host().find("viewer") == viewer);
    clinic.open("apps");
    // Lets the event loop run before the finds, so that closes completed by a later event are
    // counted.
    TestClinic::settle();
    QVERIFY(!clinic.host().find("setup"));
    QVERIFY(!clinic.host().find("viewer"));
    QVERIFY(clinic.host().find("report"));  // separate windows stay
    QCOMPARE(clinic.area()->subWindowList().size(), 1);
    // Opening an open screen brings it forward instead of building another.
    const int before = built;
    // The existing widget is returned and `built` does not change, which shows that no second copy
    // was made.
    QCOMPARE(clinic.open("apps"), clinic.host().find("apps"));
    QCOMPARE(built, before);
}

// An unknown key returns null, and the screen already open must stay untouched.
void TestMainWindow::hostUnknownKeyOpensNothing() {
    TestClinic clinic;
    clinic.open("setup");
    QVERIFY(!clinic.open("no-such-screen"));
    QVERIFY(clinic.host().find("setup"));
}

// reopen must destroy the old widget and build a new one in its place, leaving exactly one frame.
void TestMainWindow::hostReopenBuildsAnew() {
    TestClinic clinic;
    QPointer<QWidget> first = clinic.open("apps");
    QWidget* second = clinic.host().reopen("apps");
    TestClinic::settle();
    // The QPointer becomes null only once the first widget has been deleted, which is why settle
    // runs before this check.
    QVERIFY(!first);
    QVERIFY(second);
    QCOMPARE(clinic.area()->subWindowList().size(), 1);
}

// Rights are a string with one character per right; the first character is Masters.
void TestMainWindow::loadWithoutSetupOpensClinicData_data() {
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Masters") << "100000000" << true;
    // Clinic Data is behind Masters on every route, the start included; nothing is said.
    QTest::newRow("no rights") << "000000000" << false;
}

// With an empty setup table, load fills in the default title, opens Clinic Data only for Masters,
// shows no message, leaves the planner closed and still records "apps" as the last opened key.
void TestMainWindow::loadWithoutSetupOpensClinicData() {
    QFETCH(QString, rights);
    QFETCH(bool, opens);
    TestClinic clinic(rights);
    // Cleared first so the comparison proves that load itself sets the title.
    session().AppTitle.clear();
    MainWindow window;
    window.load();
    QCOMPARE(session().AppTitle, QStringLiteral("Harborlind Software"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Harborlind Software"));
    QCOMPARE(window.host().find("setup") != nullptr, opens);
    QVERIFY(clinic.messages().seen().isEmpty());
    QVERIFY(!window.host().find("apps"));
    QCOMPARE(session().PatientNumbering.mode, 0);
    QCOMPARE(window.lastOpenedKey(), QStringLiteral("apps"));
    session().SwitchingUser = true;
}

// The third character is the appointments right. "11" ends before it and counts as refused.
void TestMainWindow::loadWithSetupOpensPlannerOnlyWithRight_data() {
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("planner");
    QTest::newRow("appointments right") << "001000000" << true;
    QTest::newRow("no appointments right") << "110111111" << false;
    QTest::newRow("short rights") << "11" << false;
}

// With a setup row present, load copies the row into the session and opens the planner only when
// the third right is set.
void TestMainWindow::loadWithSetupOpensPlannerOnlyWithRight() {
    QFETCH(QString, rights);
    QFETCH(bool, planner);
    TestClinic clinic(rights);
    // The clinic name is bound as a parameter, so the apostrophe and the non-ASCII letter reach
    // the table unchanged and can be compared after the load. The invoice prefix is stored as
    // null.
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
    // A null prefix in the table has to come back as an empty QString.
    QCOMPARE(session().InvoiceNumbering.prefix, QString());
    QCOMPARE(session().ShowRemindersAtStart, 1);
    session().SwitchingUser = true;
}

// Answering No makes close() return false, and every screen, the auto-backup flag and the flow's
// state stay as they were.
void TestMainWindow::exitQuestionNoKeepsEverything() {
    TestClinic clinic;
    auto* window = new MainWindow;
    AppFlow::wire(window);
    window->load();
    window->show();
    window->host().open("patients");
    // The answer is queued before close() because the question is asked inside close() itself.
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

// The window is held through a QPointer, because after Yes it is deleted and the pointer must read
// null.
void TestMainWindow::exitQuestionYesEnds() {
    TestClinic clinic;
    QPointer<MainWindow> window = new MainWindow;
    AppFlow::wire(window);
    window->show();
    // Through the menu, as a user would.
    QAction* exit = window->findChild<QAction*>("mnu_Exit");
    QVERIFY(exit);
    clinic.messages().queueAnswer(Answer::Yes);
    exit->trigger();
    TestClinic::settle();
    QVERIFY(!window);
    QVERIFY(AppFlow::ended());
}

// With a backup screen registered, Yes does not end at once: close() is refused, AutoBackupMode is
// set and the backup screen opens. The second close() then ends the flow without asking again.
void TestMainWindow::exitYesStartsAutomaticBackupWhenThereIsOne() {
    TestClinic clinic;
    // Registered only for this test and removed at its end, so the other exit tests still see no
    // backup screen.
    registerScreen("backup", [] { return makeScreen("backup"); });
    auto* window = new MainWindow;
    AppFlow::wire(window);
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
    unregisterScreen("backup");
}

// Log-off asks nothing, even with Backup registered, deletes the window, shows the login window
// and clears LoggingOff, SwitchingUser and AutoBackupMode without ending the flow.
void TestMainWindow::logOffAsksNothingAndShowsLogin() {
    TestClinic clinic;
    registerScreen(ScreenKey::Backup, [] { return makeScreen("backup"); });
    QPointer<MainWindow> window = new MainWindow;
    AppFlow::wire(window);
    window->show();
    window->host().open("patients");
    window->logOff();
    TestClinic::settle();
    QVERIFY(!window);
    QVERIFY(clinic.messages().seen().isEmpty());
    QVERIFY(TestClinic::visibleWindow("frmlogin"));
    QVERIFY(!session().LoggingOff);
    QVERIFY(!session().SwitchingUser);
    QVERIFY(!session().AutoBackupMode);
    QVERIFY(!AppFlow::ended());
    unregisterScreen(ScreenKey::Backup);
}

// One row per menu action, giving its object name, text, shortcut, visibility and icon.
void TestMainWindow::menuEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("icon");  // SmallImages index, 0 = none
    // Visible defaults to true and icon to 0. A "&&" in the text is a literal ampersand in the
    // action's text, and "" is compared as an empty QKeySequence.
    auto row = [](const char* name, const char* text, const char* shortcut, bool visible = true, int icon = 0) {
        QTest::newRow(name) << name << text << shortcut << visible << icon;
    };
    row("mnu_Login", "Login", "", false);
    row("mnu_LogOff", "Log Off", "");
    row("mnu_Exit", "Exit", "Ctrl+Q");
    row("mnu_ClinicData", "Clinic Data", "Ctrl+E");
    row("mnu_Treatments", "Treatments", "Ctrl+T");
    row("mnu_DoctorsStaff", "Doctors && Staff", "Ctrl+D");
    row("mnu_Insurances", "Insurances", "Ctrl+F");
    row("mnu_InsurancePrices", "Insurance Prices", "Ctrl+I");
    row("mnu_ExpenseCategory", "Expense Category", "Ctrl+O");
    row("mnu_Diseases", "Diseases", "Ctrl+L");
    row("mnu_Specialities", "Specialities", "Ctrl+S");
    row("mnu_Referral", "Referral", "Ctrl+H");
    row("mnu_AccessRights", "Access Rights", "Ctrl+W");
    row("mnu_PatientFile", "Patient File", "F3");
    row("mnu_MedicalRecords", "Patient Medical Records", "F4");
    row("mnu_PhotoRecords", "Patient Photo Records", "F7");
    row("mnu_DailyAppointments", "Daily Appointments", "F6");
    row("mnu_Invoices", "Invoices", "F8");
    row("mnu_Expenses", "Expenses", "F9");
    row("mnu_ProfitLoss", "Profit && Loss", "F2");
    row("mnu_YearlySales", "Yearly Sales", "Ctrl+P", false);
    row("mnu_YearlyExpenses", "Yearly Expenses", "", false);
    row("mnu_Reminder", "Reminder", "Ctrl+G");
    row("mnu_Backup", "Backup Database", "Ctrl+B", true, 9);
    row("mnu_Restore", "Restore Database", "Ctrl+R", true, 13);
    row("mnu_Refresh", "Refresh", "F5");
    row("mnu_Calculator", "Calculator", "", true, 10);
    row("mnu_Notepad", "Notepad", "", true, 8);
    row("mnu_SecurityPolicy", "Security Policy", "", false, 3);
    row("mnu_ReminderOfTheDay", "Reminder Of the Day", "", false, 31);
    row("mnu_SystemInformation", "System Information", "", false);
    row("mnu_MicrosoftTools", "-Microsoft Tools", "", false);
    row("mnu_WindowsExplorer", "Windows Explorer", "", false, 6);
    row("mnu_OnScreenKeyboard", "On-Screen Keyboard", "", false, 24);
    row("mnu_Games", "-Games", "", false);
    row("mnu_Solitaire", "Solitaire", "", false, 25);
    row("mnu_Minesweeper", "Minesweeper", "", false, 26);
    row("mnu_SendMessage", "Send Message to Network Computer", "", false, 30);
    row("mnu_Cascade", "Cascade", "", false);
    row("mnu_TileHorizontal", "Tile Horizontal", "", false);
    row("mnu_TileVertical", "Tile Vertical", "", false);
    row("mnu_ArrangeIcon", "Arrange Icon", "", false);
    row("mnu_Help", "Help", "F1");
    row("mnu_KeyboardHelp", "Keyboard Help", "", false, 18);
    row("mnu_StartupTips", "Show Start up Tips", "", false, 32);
    row("mnu_About", "About", "", true, 19);
}

void TestMainWindow::menuEntries() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, visible);
    QFETCH(int, icon);
    TestClinic clinic;
    MainWindow window;
    auto* action = window.findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->isVisible(), visible);
    // Only whether an icon is present is compared; the index itself only has to be above zero.
    QCOMPARE(!action->icon().isNull(), icon > 0);
    session().SwitchingUser = true;
}

// Each entry names a menu or tool bar action, the 1-based position of the right it needs, and the
// key it opens. Names without the mnu_ prefix are tool bar actions checked against the same
// rights.
void TestMainWindow::entriesFollowRights_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("key");  // "about" for the About box
    QTest::addColumn<bool>("opens");
    struct Entry {
        const char* name;
        int right;
        QString key;
    };
    using namespace ScreenKey;
    const Entry entries[] = {
        {"mnu_ClinicData", 1, ClinicData},
        {"mnu_Treatments", 1, Treatments},
        {"mnu_DoctorsStaff", 1, DoctorsStaff},
        {"mnu_Insurances", 1, Insurances},
        {"mnu_InsurancePrices", 1, InsurancePrices},
        {"mnu_ExpenseCategory", 1, ExpenseCategory},
        {"mnu_Diseases", 1, Diseases},
        {"mnu_Specialities", 1, Specialities},
        {"mnu_Referral", 1, Referral},
        {"mnu_AccessRights", 1, AccessRights},
        {"mnu_About", 1, "about"},
        {"mnu_PatientFile", 2, PatientFile},
        {"mnu_MedicalRecords", 2, MedicalRecords},
        {"mnu_PhotoRecords", 2, PhotoRecords},
        {"Patients", 2, PatientFile},
        {"mnu_DailyAppointments", 3, DayPlanner},
        {"Appointments", 3, DayPlanner},
        {"mnu_Invoices", 4, Invoices},
        {"Invoices", 4, Invoices},
        {"mnu_Expenses", 6, Expenses},
        {"Expenses", 6, Expenses},
        {"mnu_ProfitLoss", 7, ProfitAndLoss},
        {"mnu_Reminder", 8, Reminders},
        {"mnu_Restore", 1, Restore},
    };
    // Builds three rows per entry. For p=3: granted "001000000", refused "110111111", short "11",
    // which stops before position 3.
    for (const Entry& e : entries) {
        const int p = e.right;
        QString only(9, '0'), allBut(9, '1');
        if (p > 0) {
            only[p - 1] = '1';
            allBut[p - 1] = '0';
        }
        // qMax keeps the count from going negative when p is 0.
        const QString shortString(qMax(p - 1, 0), '1');
        QTest::addRow("%s granted", e.name) << e.name << only << e.key << true;
        // Refused and short rows expect the screen to open only when p is 0, and no entry here
        // uses 0, so they all expect a refusal.
        QTest::addRow("%s refused", e.name) << e.name << allBut << e.key << (p == 0);
        QTest::addRow("%s short rights", e.name) << e.name << shortString << e.key << (p == 0);
    }
}

void TestMainWindow::entriesFollowRights() {
    QFETCH(QString, name);
    QFETCH(QString, rights);
    QFETCH(QString, key);
    QFETCH(bool, opens);
    TestClinic clinic(rights);
    MainWindow window;
    window.show();
    auto* action = window.findChild<QAction*>(name);
    QVERIFY(action);
    action->trigger();
    // About is checked by its visible window; every other entry is checked by looking its key up
    // in the host.
    const bool opened =
        key == "about" ? TestClinic::visibleWindow("frmAbout") != nullptr : window.host().find(key) != nullptr;
    QCOMPARE(opened, opens);
    if (opens) {
        QVERIFY(clinic.messages().seen().isEmpty());
    } else {
        // A refusal must produce exactly one message, with the information icon and the
        // application title.
        QCOMPARE(clinic.messages().texts(), QStringList{"You are not authorised to open this module"});
        QCOMPARE(clinic.messages().last().icon, MessageIcon::Information);
        QCOMPARE(clinic.messages().last().title, QStringLiteral("Harborlind Software"));
    }
    session().SwitchingUser = true;
}

// Once the rights table is emptied, Access Rights opens for anyone and becomes the last opened
// key.
void TestMainWindow::accessRightsOpensForAnybodyWhileNoUserExists() {
    TestClinic clinic("");
    clinic.db().execute("delete from rights");
    MainWindow window;
    window.findChild<QAction*>("mnu_AccessRights")->trigger();
    QVERIFY(window.host().find(ScreenKey::AccessRights));
    QCOMPARE(window.lastOpenedKey(), ScreenKey::AccessRights);
    // Every other entry with a right still refuses.
    window.findChild<QAction*>("mnu_ClinicData")->trigger();
    QCOMPARE(clinic.messages().lastText(), MainWindow::refusalText());
    QVERIFY(!window.host().find(ScreenKey::ClinicData));
    session().SwitchingUser = true;
}

// An empty entry means the refresh comes straight after the load. "110111111" lacks the third,
// appointments, right.
void TestMainWindow::refreshReopensLastScreen_data() {
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("entry");  // empty: right after the load
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("reopened");
    QTest::newRow("planner after login") << "111111111"
                                         << "" << ScreenKey::DayPlanner << true;
    QTest::newRow("planner without its right") << "110111111"
                                               << "" << ScreenKey::DayPlanner << false;
    QTest::newRow("treatments") << "111111111"
                                << "mnu_Treatments" << ScreenKey::Treatments << true;
    QTest::newRow("patient file from tool bar") << "111111111"
                                                << "Patients" << ScreenKey::PatientFile << true;
    // Diseases sets no refresh key: the planner stays the key.
    QTest::newRow("diseases") << "111111111"
                              << "mnu_Diseases" << ScreenKey::Diseases << false;
}

// Opens a screen, triggers Refresh, and checks whether the screen was rebuilt, closed or kept.
void TestMainWindow::refreshReopensLastScreen() {
    QFETCH(QString, rights);
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(bool, reopened);
    TestClinic clinic(rights);
    // A minimal setup row with reminders off, so the load opens the planner only when the right
    // allows it.
    clinic.db().execute("insert into setup(setup_clinic,setup_show_reminder) values('Clinic',0)");
    MainWindow window;
    window.show();
    window.load();
    // For the row without the right, the planner is opened with every right granted and the rights
    // are then put back, so Refresh meets a planner the current login could not open.
    if (key == ScreenKey::DayPlanner && !window.host().find(key)) {
        // Opened by a login that had the right; the one now at the desk has not.
        clinic.setRights(QStringLiteral("111111111"));
        window.host().open(key);
        clinic.setRights(rights);
    }
    if (!entry.isEmpty()) window.findChild<QAction*>(entry)->trigger();
    // Held through a QPointer so that a deletion during the refresh shows up as null.
    QPointer<QWidget> before = window.host().find(key);
    QVERIFY(before);
    window.findChild<QAction*>("mnu_Refresh")->trigger();
    // Runs pending events so that any deletion made later in the event loop has happened before
    // the checks.
    TestClinic::settle();
    QWidget* after = window.host().find(key);
    if (reopened) {
        QVERIFY(!before);
        QVERIFY(after);
    } else if (key == ScreenKey::DayPlanner) {
        QVERIFY(!after);  // closed and not shown again
    } else {
        // A screen that is not the refresh key must come through Refresh as the same widget
        // object.
        QCOMPARE(after, before.data());
    }
    session().SwitchingUser = true;
}

// When the program folder has no help file, Help must open its own window, whose text browser
// lists the Access Rights topic.
void TestMainWindow::helpFallsBackToOwnPage() {
    TestClinic clinic;
    MainWindow window;
    // Checks the precondition: the file must be absent for the fallback to be tested.
    QVERIFY(!QFileInfo::exists(QDir(clinic.programFolder()).filePath("Clinichelp.chm")));
    window.findChild<QAction*>("mnu_Help")->trigger();
    QWidget* help = TestClinic::visibleWindow("frmHelp");
    QVERIFY(help);
    auto* browser = help->findChild<QTextBrowser*>("txtHelp");
    QVERIFY(browser->toPlainText().contains("Access Rights"));
    session().SwitchingUser = true;
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
