/*
 * Builds the main window: an MDI area whose screens open by key through a screen host, a menu bar
 * of side-bar menus, and a toolbar. Construction registers the host and this window as the current
 * instance; destruction undoes both and closes every screen. load reads the clinic setup into the
 * session and opens the first screens the user's rights allow. refresh reopens the screen last
 * opened through a menu or button. closeEvent runs the exit sequence: unsaved work, the exit
 * question, an automatic backup when a backup screen is registered, then exitConfirmed, except
 * when logging off or switching users.
 */
#include "shell/MainWindow.h"

#include "core/Messages.h"
#include "core/RightsStore.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "core/SettingsStore.h"
#include "menus/SideBarMenu.h"
#include "menus/SmallImages.h"
#include "shell/HelpWindow.h"
#include "shell/Splash.h"
#include "ui/RightsGate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>

namespace {

// The main window built last; instance() returns it, and the destructor clears it only when it
// still points to that window.
MainWindow* openWindow = nullptr;

// Builds side-bar markup for a menu heading; sideBar("MASTERS", 12), for example, puts MASTERS in
// the caption with font size 12.
QString sideBar(const char* caption, int size) {
    return QStringLiteral("{SIDEBAR:TEXT|CAPTION:%1|Font:Arial|BOLD|Fsize:%2|Fcolor:16777215|Bcolor:255|Gradient}")
        .arg(QLatin1String(caption))
        .arg(size);
}

}  // namespace

// Returns false, after clearing the session's clinic fields, when no setup is stored; load then
// opens Clinic Data for a user with the Masters right.
bool loadClinicSetup() {
    Session& s = session();
    const auto setup = SettingsStore().clinicSetup();
    if (!setup) {
        s.ClinicName.clear();
        s.PatientNumbering = {};
        s.InvoiceNumbering = {};
        s.ShowRemindersAtStart = 0;
        return false;
    }
    s.ClinicName = setup->clinic;
    s.PatientNumbering = {setup->patientMode, setup->patientPrefix};
    s.InvoiceNumbering = {setup->invoiceMode, setup->invoicePrefix};
    s.ShowRemindersAtStart = setup->showReminder;
    return true;
}

// Tries the names in order and stops at the first one that is found on the search path and starts.
// For example, with no gnome-calculator but kcalc installed, kcalc runs. Returns false when none
// starts.
bool startFirstProgram(const QStringList& programs) {
    for (const QString& program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, {})) return true;
    }
    return false;
}

QStringList calculatorPrograms() {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),         QStringLiteral("galculator"),
            QStringLiteral("mate-calc"),        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

QStringList textEditorPrograms() {
    return {QStringLiteral("gnome-text-editor"),
            QStringLiteral("gedit"),
            QStringLiteral("kate"),
            QStringLiteral("kwrite"),
            QStringLiteral("mousepad"),
            QStringLiteral("pluma"),
            QStringLiteral("xed"),
            QStringLiteral("featherpad"),
            QStringLiteral("xedit")};
}

QString MainWindow::refusalText() {
    // The :: selects the free function of the same name rather than this static member.
    return ::refusalText(Refusal::OpenModule);
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDIForm1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(Menus::smallImage(1));
    area_->setObjectName(QStringLiteral("mdiArea"));
    // The gradient runs down 1200 pixels from the top; rows below that keep the end colour.
    QLinearGradient background(0, 0, 0, 1200);
    background.setColorAt(0, QColor(0x9e, 0x9e, 0x9e));
    background.setColorAt(1, QColor(0x61, 0x61, 0x61));
    area_->setBackground(background);
    setCentralWidget(area_);
    host_.setArea(area_);
    // Makes this host the one screenHost() returns elsewhere, such as in the login window, so
    // screens open in this window's area.
    setScreenHost(&host_);
    openWindow = this;
    buildMenus();
    buildToolBar();
    resize(1100, 760);
    // Filtering the whole application lets eventFilter see shortcut overrides from every widget;
    // the destructor removes the filter.
    qApp->installEventFilter(this);
}

// ShortcutOverride reaches the focused widget before any shortcut fires. Ignoring it for a key
// that matches an enabled, visible menu item lets the item fire instead of the box using the key.
// For example, Ctrl+T pressed in a text box opens Treatments.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets inside this window are handled; keys in other top-level windows, such as
    // dialogs, are left alone.
    if (!widget || widget->window() != this) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* menu : menuBar()->actions()) {
        if (!menu->menu()) continue;
        for (const QAction* action : menu->menu()->actions()) {
            if (action->isEnabled() && action->isVisible() && action->shortcut() == pressed) {
                // Not accepted by the box: the shortcut goes to the menu.
                event->ignore();
                return true;
            }
        }
    }
    return false;
}

MainWindow::~MainWindow() {
    // The filter is removed and every screen closed before the host is unregistered, so screens
    // close while screenHost() still points here.
    qApp->removeEventFilter(this);
    host_.closeAll();
    if (openWindow == this) openWindow = nullptr;
    setScreenHost(nullptr);
}

MainWindow* MainWindow::instance() {
    return openWindow;
}

void MainWindow::buildMenus() {
    auto menu = [this](const QString& title, const char* name) {
        auto* m = new Menus::SideBarMenu(title, this);
        m->setObjectName(QLatin1String(name));
        menuBar()->addMenu(m);
        return m;
    };
    // Adds an item; handler may be empty for entries that do nothing.
    auto item = [](Menus::SideBarMenu* m, const QString& caption, const char* name, const QString& shortcut,
                   std::function<void()> handler, bool hidden = false) {
        QAction* a = m->addMarkupItem(caption, shortcut);
        // When addMarkupItem returns null, no name, handler or visibility is set.
        if (!a) return a;
        a->setObjectName(QLatin1String(name));
        // The connection is parented to the action and ends with it; an empty handler gives an
        // item that does nothing.
        if (handler) connect(a, &QAction::triggered, a, [handler] { handler(); });
        // Hidden items keep their object names but never show; eventFilter also skips their
        // shortcuts.
        if (hidden) a->setVisible(false);
        return a;
    };
    using namespace ScreenKey;
    const QString none;

    auto* system = menu(QStringLiteral("System Task"), "mnu_SystemTask");
    system->addMarkupItem(sideBar("SYSTEM TASK", 10));
    item(
        system, QStringLiteral("Login"), "mnu_Login", none, [this] { emit logInRequested(); }, true);
    item(system, QStringLiteral("Log Off"), "mnu_LogOff", none, [this] { logOff(); });
    item(system, QStringLiteral("Audit Trail"), "mnu_AuditTrail", none, [this] { openScreen(AuditTrail, QString()); });
    // Exit only closes the window; closeEvent decides whether and how the program ends.
    item(system, QStringLiteral("Exit"), "mnu_Exit", QStringLiteral("Ctrl+Q"), [this] { close(); });

    auto* masters = menu(QStringLiteral("Masters"), "mnu_Masters");
    masters->addMarkupItem(sideBar("MASTERS", 12));
    item(masters, QStringLiteral("Clinic Data"), "mnu_ClinicData", QStringLiteral("Ctrl+E"),
         [this] { openScreen(ClinicData, ClinicData); });
    item(masters, QStringLiteral("Treatments"), "mnu_Treatments", QStringLiteral("Ctrl+T"),
         [this] { openScreen(Treatments, Treatments); });
    item(masters, QStringLiteral("Doctors && Staff"), "mnu_DoctorsStaff", QStringLiteral("Ctrl+D"),
         [this] { openScreen(DoctorsStaff, DoctorsStaff); });
    item(masters, QStringLiteral("Insurances"), "mnu_Insurances", QStringLiteral("Ctrl+F"),
         [this] { openScreen(Insurances, Insurances); });
    item(masters, QStringLiteral("Insurance Prices"), "mnu_InsurancePrices", QStringLiteral("Ctrl+I"),
         [this] { openScreen(InsurancePrices, InsurancePrices); });
    item(masters, QStringLiteral("Expense Category"), "mnu_ExpenseCategory", QStringLiteral("Ctrl+O"),
         [this] { openScreen(ExpenseCategory, ExpenseCategory); });
    item(masters, QStringLiteral("Diseases"), "mnu_Diseases", QStringLiteral("Ctrl+L"),
         [this] { openScreen(Diseases, QString()); });
    item(masters, QStringLiteral("Specialities"), "mnu_Specialities", QStringLiteral("Ctrl+S"),
         [this] { openScreen(Specialities, QString()); });
    // The referral sources screen, kept like the other master lists.
    item(masters, QStringLiteral("Referral"), "mnu_Referral", QStringLiteral("Ctrl+H"),
         [this] { openScreen(Referral, QString()); });
    item(masters, QStringLiteral("Access Rights"), "mnu_AccessRights", QStringLiteral("Ctrl+W"),
         [this] { openScreen(AccessRights, AccessRights); });

    auto* patients = menu(QStringLiteral("Patients"), "mnu_Patients");
    patients->addMarkupItem(sideBar("PATIENTS", 10));
    item(patients, QStringLiteral("Patient File"), "mnu_PatientFile", QStringLiteral("F3"),
         [this] { openScreen(PatientFile, PatientFile); });
    item(patients, QStringLiteral("Patient Medical Records"), "mnu_MedicalRecords", QStringLiteral("F4"),
         [this] { openScreen(MedicalRecords, MedicalRecords); });
    item(patients, QStringLiteral("Patient Photo Records"), "mnu_PhotoRecords", QStringLiteral("F7"),
         [this] { openScreen(PhotoRecords, PhotoRecords); });

    auto* appointments = menu(QStringLiteral("Appointments"), "mnu_Appointments");
    item(appointments, QStringLiteral("Daily Appointments"), "mnu_DailyAppointments", QStringLiteral("F6"),
         [this] { openScreen(DayPlanner, DayPlanner); });

    auto* invoices = menu(QStringLiteral("Invoices"), "mnu_InvoicesMenu");
    item(invoices, QStringLiteral("Invoices"), "mnu_Invoices", QStringLiteral("F8"),
         [this] { openScreen(Invoices, Invoices); });

    auto* expenses = menu(QStringLiteral("Expenses"), "mnu_ExpensesMenu");
    item(expenses, QStringLiteral("Expenses"), "mnu_Expenses", QStringLiteral("F9"),
         [this] { openScreen(Expenses, Expenses); });

    auto* profit = menu(QStringLiteral("Profit && Loss"), "mnu_ProfitLossMenu");
    profit->addMarkupItem(sideBar("REPORTS", 12));
    item(profit, QStringLiteral("Profit && Loss"), "mnu_ProfitLoss", QStringLiteral("F2"),
         [this] { openScreen(ProfitAndLoss, QString()); });
    item(profit, QStringLiteral("Yearly Sales"), "mnu_YearlySales", QStringLiteral("Ctrl+P"), nullptr, true);
    item(profit, QStringLiteral("Yearly Expenses"), "mnu_YearlyExpenses", none, nullptr, true);

    auto* tools = menu(QStringLiteral("Tools"), "mnu_Tools");
    tools->addMarkupItem(sideBar("Tools", 10));
    tools->addMarkupItem(QStringLiteral("-"));
    item(tools, QStringLiteral("Reminder"), "mnu_Reminder", QStringLiteral("Ctrl+G"),
         [this] { openScreen(Reminders, QString(), true); });
    item(tools, QStringLiteral("{IMG:9}Backup Database"), "mnu_Backup", QStringLiteral("Ctrl+B"),
         [this] { openScreen(Backup, QString()); });
    item(tools, QStringLiteral("{IMG:13}Restore Database"), "mnu_Restore", QStringLiteral("Ctrl+R"),
         [this] { openScreen(Restore, QString()); });
    item(tools, QStringLiteral("Refresh"), "mnu_Refresh", QStringLiteral("F5"), [this] { refresh(); });
    // A missing or failing program is ignored, as a clinic without one expects.
    item(tools, QStringLiteral("{IMG:10}Calculator"), "mnu_Calculator", none,
         [] { startFirstProgram(calculatorPrograms()); });
    item(tools, QStringLiteral("{IMG:8}Notepad"), "mnu_Notepad", none, [] { startFirstProgram(textEditorPrograms()); });
    item(tools, QStringLiteral("{IMG:3}Security Policy"), "mnu_SecurityPolicy", none, nullptr, true);
    item(tools, QStringLiteral("{IMG:31}Reminder Of the Day"), "mnu_ReminderOfTheDay", none, nullptr, true);
    item(tools, QStringLiteral("System Information"), "mnu_SystemInformation", none, nullptr, true);
    item(tools, QStringLiteral("-Microsoft Tools"), "mnu_MicrosoftTools", none, nullptr, true);
    item(tools, QStringLiteral("{IMG:6}Windows Explorer"), "mnu_WindowsExplorer", none, nullptr, true);
    item(tools, QStringLiteral("{IMG:24}On-Screen Keyboard"), "mnu_OnScreenKeyboard", none, nullptr, true);
    item(tools, QStringLiteral("-Games"), "mnu_Games", none, nullptr, true);
    item(tools, QStringLiteral("{IMG:25}Solitaire"), "mnu_Solitaire", none, nullptr, true);
    item(tools, QStringLiteral("{IMG:26}Minesweeper"), "mnu_Minesweeper", none, nullptr, true);
    item(tools, QStringLiteral("{IMG:30}Send Message to Network Computer"), "mnu_SendMessage", none, nullptr, true);

    auto* windows = menu(QStringLiteral("Windows"), "mnu_Windows");
    windows->addMarkupItem(sideBar("Windows", 10));
    item(windows, QStringLiteral("Cascade"), "mnu_Cascade", none, nullptr, true);
    item(windows, QStringLiteral("Tile Horizontal"), "mnu_TileHorizontal", none, nullptr, true);
    item(windows, QStringLiteral("Tile Vertical"), "mnu_TileVertical", none, nullptr, true);
    item(windows, QStringLiteral("Arrange Icon"), "mnu_ArrangeIcon", none, nullptr, true);
    // The whole Windows menu is hidden, not only its items.
    windows->menuAction()->setVisible(false);

    auto* help = menu(QStringLiteral("Help"), "mnu_HelpMenu");
    help->addMarkupItem(sideBar("Help", 10));
    item(help, QStringLiteral("Help"), "mnu_Help", QStringLiteral("F1"), [this] { showHelp(); });
    item(help, QStringLiteral("{IMG:18}Keyboard Help"), "mnu_KeyboardHelp", none, nullptr, true);
    item(help, QStringLiteral("{IMG:32}Show Start up Tips"), "mnu_StartupTips", none, nullptr, true);
    // No shortcut: Ctrl+A selects all in a text box.
    item(help, QStringLiteral("{IMG:19}About"), "mnu_About", QString(), [this] { openAbout(); });
}

void MainWindow::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolBar_->setObjectName(QStringLiteral("Toolbar1"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(32, 32));
    struct Button {
        const char* key;
        int image;
        QString screen;
    };
    // Each button opens its screen and makes it the one Refresh reopens, as the matching menu item
    // does.
    const Button buttons[] = {{"Patients", 2, ScreenKey::PatientFile},
                              {"Appointments", 21, ScreenKey::DayPlanner},
                              {"Invoices", 22, ScreenKey::Invoices},
                              {"Expenses", 23, ScreenKey::Expenses}};
    for (const Button& b : buttons) {
        QAction* a = toolBar_->addAction(Menus::smallImage(b.image), QLatin1String(b.key));
        a->setObjectName(QLatin1String(b.key));
        // Copied so that the lambda holds its own key after this loop ends.
        const QString screen = b.screen;
        connect(a, &QAction::triggered, this, [this, screen] { openScreen(screen, screen); });
    }
}

void MainWindow::openScreen(const QString& key, const QString& refreshKey, bool modal) {
    try {
        // The screen host asks the rights gate; a refused screen leaves Refresh as it was.
        if (host_.open(key, modal) && !refreshKey.isEmpty()) lastOpened_ = refreshKey;
    } catch (const std::exception& e) {
        // Failures while opening a screen are shown here rather than passed on to the menu or
        // button that triggered it.
        showError(e);
    }
}

void MainWindow::openAbout() {
    // About needs the Masters right; passGate returns false when it is refused.
    if (!passGate(Right::Masters)) return;
    auto* about = new AboutBox(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void MainWindow::refresh() {
    try {
        using namespace ScreenKey;
        static const QStringList reopened = {ClinicData,      DoctorsStaff,    Treatments,   Insurances,
                                             InsurancePrices, ExpenseCategory, AccessRights, PatientFile,
                                             MedicalRecords,  PhotoRecords,    Invoices,     Expenses};
        // The day planner is closed and opened afresh, and only while the user still holds the
        // Appointments right; the listed screens go through the host's reopen.
        if (lastOpened_ == DayPlanner) {
            host_.close(DayPlanner);
            if (session().hasRight(Right::Appointments)) host_.open(DayPlanner);
        } else if (reopened.contains(lastOpened_)) {
            host_.reopen(lastOpened_);
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

void MainWindow::showHelp() {
    // The help file sits beside the database folder: for /data/clinic it is /data/Clinichelp.chm.
    const QString file = QDir::cleanPath(QDir(session().DatabaseFolder).filePath(QStringLiteral("../Clinichelp.chm")));
    // The system's handler opens the file; with no folder, no file or a failed open, the built-in
    // help window is shown.
    if (!session().DatabaseFolder.isEmpty() && QFileInfo::exists(file) &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return;
    HelpWindow::showHelp(this);
}

void MainWindow::load() {
    Session& s = session();
    try {
        const bool setUp = loadClinicSetup();
        // The day planner is the first Refresh target even when it is not opened below.
        lastOpened_ = ScreenKey::DayPlanner;
        s.AppTitle = kAppTitle;
        setWindowTitle(s.AppTitle);
        // Without a clinic setup, Clinic Data opens first for a user with Masters; the day planner
        // opens only once a setup exists.
        if (!setUp) {
            if (s.hasRight(Right::Masters)) host_.open(ScreenKey::ClinicData);
        } else if (s.hasRight(Right::Appointments))
            host_.open(ScreenKey::DayPlanner);
        // Reminders open at start only when the setup's flag equals 1 and the user holds the
        // Reminder right.
        if (s.ShowRemindersAtStart == 1 && s.hasRight(Right::Reminder)) host_.open(ScreenKey::Reminders, true);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void MainWindow::logOff() {
    Session& s = session();
    // Both flags are set around close so that closeEvent skips the exit question and the backup
    // and does not emit exitConfirmed.
    s.LoggingOff = true;
    s.SwitchingUser = true;
    close();
    s.LoggingOff = false;
    s.SwitchingUser = false;
    emit logInRequested();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Session& s = session();
    // Typed work that was not saved is offered first, whatever ends the session.
    if (!s.AutoBackupMode && !host_.mayCloseAll()) {
        event->ignore();
        return;
    }
    // Switching users and the pass after the backup need no question.
    const bool yes = s.SwitchingUser || s.AutoBackupMode ||
                     askQuestion(QStringLiteral("Do you want to exit the program?")) == Answer::Yes;
    if (!yes) {
        event->ignore();
        return;
    }
    // Exit without a backup screen: the program simply ends. With one, it writes
    // the automatic backup and closes this window again.
    if (!s.LoggingOff && !s.AutoBackupMode && isScreenRegistered(ScreenKey::Backup)) {
        // Marks the second pass: when the backup screen closes this window again, both checks
        // above are skipped and the window closes.
        s.AutoBackupMode = true;
        host_.open(ScreenKey::Backup);
        event->ignore();
        return;
    }
    // Every screen closes before the window is accepted; exitConfirmed, which ends the program, is
    // sent only for a real exit, not for logging off or a user switch.
    host_.closeAll();
    event->accept();
    if (!s.LoggingOff && !s.SwitchingUser) emit exitConfirmed();
}
