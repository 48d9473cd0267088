#include "shell/AppFlow.h"

#include "core/PatientLookupStore.h"
#include "core/Session.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/Splash.h"
#include "shell/Startup.h"

#include <QApplication>
#include <memory>

namespace AppFlow {

namespace {
bool programEnded = false;
bool loopRunning = false;
}  // namespace

void endProgram() {
    programEnded = true;
    // exit(), not quit(): quit() would first ask every window to close again.
    if (loopRunning) QCoreApplication::exit(0);
}

bool ended() {
    return programEnded;
}

void clearEnded() {
    programEnded = false;
}

void setEventLoopRunning(bool running) {
    loopRunning = running;
}

bool start() {
    // Windows come and go (log off, log in): the program ends only when the flow says so.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!Startup::prepare()) return false;
    auto* splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    auto continued = std::make_shared<bool>(false);
    QObject::connect(splash, &SplashWindow::timedOut, [continued] {
        *continued = true;
        switch (Startup::afterSplash()) {
            case Startup::NextWindow::Login: showLoginWindow(); break;
            case Startup::NextWindow::MainWindow: showMainWindow(); break;
            case Startup::NextWindow::Failed: endProgram(); break;
        }
    });
    // Esc on the splash: nothing else opens and the program ends.
    QObject::connect(splash, &QDialog::finished, [continued] {
        if (!*continued) endProgram();
    });
    splash->show();
    return true;
}

void wire(LoginWindow* login) {
    QObject::connect(login, &LoginWindow::loggedIn, login, [] { showMainWindow(); });
    QObject::connect(login, &LoginWindow::quitRequested, login, [] { endProgram(); });
}

void wire(MainWindow* window) {
    QObject::connect(window, &MainWindow::logInRequested, window, [] { showLoginWindow(); });
    QObject::connect(window, &MainWindow::exitConfirmed, window, [] { endProgram(); });
}

void showLoginWindow() {
    auto* login = new LoginWindow;
    wire(login);
    login->show();
    login->loadWorkingDatabase();
}

void showMainWindow() {
    Session& s = session();
    if (MainWindow* old = MainWindow::instance()) {
        s.SwitchingUser = true;
        old->close();
        delete old;
        s.SwitchingUser = false;
    }
    auto* window = new MainWindow;
    wire(window);
    window->load();
    window->showMaximized();
    // The patient look-up's first read runs beside the desk's first clicks.
    patientLookup().prefetch();
}

}  // namespace AppFlow
