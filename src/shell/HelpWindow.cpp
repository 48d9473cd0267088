/*
 * Shows the built-in help page, read from compiled-in resources, in a resizable dialog. showHelp
 * keeps one guarded window, so repeated calls bring the open dialog forward. A closed dialog is
 * deleted and built again on the next call.
 */
#include "shell/HelpWindow.h"

#include "core/Session.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

static void initHelpResources() {
    Q_INIT_RESOURCE(help);
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    initHelpResources();
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(kAppTitle + QStringLiteral(" Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("txtHelp"));
    browser->setOpenExternalLinks(true);
    browser->setSource(QUrl(QStringLiteral("qrc:/help/harborlind.html")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    resize(760, 620);
}

HelpWindow* HelpWindow::showHelp(QWidget* parent) {
    // QPointer turns null when the WA_DeleteOnClose dialog is destroyed, so a closed window is
    // rebuilt rather than left dangling.
    static QPointer<HelpWindow> window;
    if (!window) window = new HelpWindow(parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
