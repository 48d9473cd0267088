// Harborlind: start-up sequence.
#include "app/AllModules.h"
#include "shell/AppFlow.h"
#include "ui/DialogMessages.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harborlind"));
    QApplication::setOrganizationName(QStringLiteral("Harborlind"));
    DialogMessageService dialogs;
    installMessageService(&dialogs);
    registerAllModules();
    if (!AppFlow::start()) return 1;
    AppFlow::setEventLoopRunning(true);
    const int code = QApplication::exec();
    AppFlow::setEventLoopRunning(false);
    return code;
}
