/*
 * The main frame hosts screens in an MDI area through its ScreenHost, which it registers globally,
 * and records itself so instance() can find it. load reads the setup row into the session. It
 * opens the setup screen when no row exists, otherwise the appointments screen, and then reminders
 * if enabled. Log Off and Exit both pass through closeEvent, which uses session flags to decide
 * whether to ask, to run the automatic backup first, or to end the program.
 */
#include "core/MainWindow.h"

#include "core/AppFlow.h"
#include "core/Db.h"
#include "core/Messages.h"
#include "core/Session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QSqlRecord>

namespace {
MainWindow* openWindow = nullptr;
}

bool loadClinicSetup() {
    Session& s = session();
    QSqlQuery setup = db().exec(QStringLiteral("select * from setup"));
    // Without a setup row, the session's clinic values are reset rather than left as they were.
    if (!setup.next()) {
        s.ClinicName.clear();
        s.PatientNumbering = {};
        s.InvoiceNumbering = {};
        s.ShowRemindersAtStart = 0;
        return false;
    }
    s.ClinicName = setup.value(QStringLiteral("setup_clinic")).toString();
    s.PatientNumbering = {setup.value(QStringLiteral("setup_patient_file_no")).toInt(),
                          setup.value(QStringLiteral("setup_patient_file_prefix")).toString()};
    s.InvoiceNumbering = {setup.value(QStringLiteral("setup_invoice_file_no")).toInt(),
                          setup.value(QStringLiteral("setup_invoice_file_prefix")).toString()};
    s.ShowRemindersAtStart = setup.value(QStringLiteral("setup_show_reminder")).toInt();
    return true;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDIForm1"));
    setAttribute(Qt::WA_DeleteOnClose);
    area_->setObjectName(QStringLiteral("mdiArea"));
    area_->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(area_);
    host_.setArea(area_);
    // This window's host becomes the global one until the destructor clears it.
    setScreenHost(&host_);
    openWindow = this;

    QMenu* system = menuBar()->addMenu(QStringLiteral("System Task"));
    system->setObjectName(QStringLiteral("mnuSystemTask"));
    QAction* logOffAction = system->addAction(QStringLiteral("Log Off"), this, &MainWindow::logOff);
    logOffAction->setObjectName(QStringLiteral("mnuLogOff"));
    QAction* exitAction = system->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    exitAction->setObjectName(QStringLiteral("mnuExit"));
    exitAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    resize(1100, 760);
}

MainWindow::~MainWindow() {
    // Screens close before the host is unregistered. The instance pointer is cleared only while it
    // still points here.
    host_.closeAll();
    if (openWindow == this) openWindow = nullptr;
    setScreenHost(nullptr);
}

MainWindow* MainWindow::instance() { return openWindow; }

void MainWindow::load() {
    Session& s = session();
    try {
        const bool setUp = loadClinicSetup();
        lastOpened_ = QStringLiteral("apps");
        s.AppTitle = kAppTitle;
        setWindowTitle(s.AppTitle);
        // Without setup, the setup screen opens instead of appointments. Reminders can still open
        // after either, when enabled and allowed by the user's rights.
        if (!setUp)
            host_.open(QStringLiteral("setup"));
        else if (s.hasRight(Right::Appointments))
            host_.open(QStringLiteral("apps"));
        if (s.ShowRemindersAtStart == 1 && s.hasRight(Right::Reminder)) host_.open(QStringLiteral("reminders"), true);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void MainWindow::logOff() {
    Session& s = session();
    // The flags are set around close(), which runs closeEvent at once. They make it skip the
    // question and the backup and keep the program running, and they are cleared before the login
    // window appears.
    s.LoggingOff = true;
    s.SwitchingUser = true;
    close();
    s.LoggingOff = false;
    s.SwitchingUser = false;
    AppFlow::showLoginWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Session& s = session();
    // Log Off, and the second close made by the backup screen, close without asking.
    const bool yes = s.SwitchingUser || s.AutoBackupMode ||
                     askQuestion(QStringLiteral("Do you want to exit the program?")) == Answer::Yes;
    if (!yes) {
        event->ignore();
        return;
    }
    // Exit without a backup screen: the program simply ends. With one, it writes
    // the automatic backup and closes this window again.
    if (!s.LoggingOff && !s.AutoBackupMode && isScreenRegistered(QStringLiteral("backup"))) {
        s.AutoBackupMode = true;
        host_.open(QStringLiteral("backup"));
        event->ignore();
        return;
    }
    host_.closeAll();
    event->accept();
    // After Log Off the program keeps running for the login window.
    if (!s.LoggingOff && !s.SwitchingUser) AppFlow::endProgram();
}
