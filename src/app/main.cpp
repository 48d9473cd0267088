// Harborlind: start-up sequence.
#include "app/AllModules.h"
#include "core/Db.h"
#include "shell/AppFlow.h"
#include "ui/DialogMessages.h"

#include <QApplication>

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harborlind"));
    QApplication::setOrganizationName(QStringLiteral("Harborlind"));
    const ProgramScope scope;
    registerAllModules();
    if (!AppFlow::start()) return 1;
    AppFlow::setEventLoopRunning(true);
    const int code = QApplication::exec();
    AppFlow::setEventLoopRunning(false);
    return code;
}
