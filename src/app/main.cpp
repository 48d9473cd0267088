// Harborlind: start-up sequence.
#include "app/AllModules.h"
#include "core/AppFlow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harborlind"));
    QApplication::setOrganizationName(QStringLiteral("Harborlind"));
    registerAllModules();
    if (!AppFlow::start()) return 1;
    AppFlow::setEventLoopRunning(true);
    const int code = QApplication::exec();
    AppFlow::setEventLoopRunning(false);
    return code;
}
