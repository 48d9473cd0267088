// Harborlind: start-up sequence.
#include "app/AllModules.h"
#include "core/Db.h"
#include "core/Version.h"
#include "menus/SmallImages.h"
#include "shell/AppFlow.h"
#include "ui/DialogMessages.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

// What lives between the application object and its end. The process-wide
// connection is closed here, while Qt's SQL drivers still exist: they go with the
// application object, before static objects are destroyed.
struct ProgramScope {
    DialogMessageService dialogs;
    ProgramScope() { installMessageService(&dialogs); }
    ~ProgramScope() {
        installMessageService(nullptr);
        db().close();
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    // Asked from a terminal or by a package script: no window, no display needed.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("harborlind %s\n", HARBORLIND_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harborlind"));
    QApplication::setOrganizationName(QStringLiteral("Harborlind"));
    // Desktops match the windows to the menu entry (harborlind.desktop) and its icon.
    QApplication::setDesktopFileName(QStringLiteral("harborlind"));
    // The clinic cross on every window (login, messages), as on the main window.
    QApplication::setWindowIcon(Menus::smallImage(1));
    const ProgramScope scope;
    registerAllModules();
    if (!AppFlow::start()) return 1;
    AppFlow::setEventLoopRunning(true);
    const int code = QApplication::exec();
    AppFlow::setEventLoopRunning(false);
    return code;
}
