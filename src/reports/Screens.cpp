/*
 * Registers a factory with the screen host that unpacks the host's argument as a ReportRequest and
 * builds a ReportViewer, placed as its own window.
 */
#include "reports/Screens.h"

#include "core/ScreenKeys.h"
#include "reports/ReportViewer.h"
#include "ui/ScreenHost.h"

namespace Reports {

void registerReportScreens() {
    registerScreen(ScreenKey::ReportViewer, ScreenFactory([](const std::any& request) {
                       return new ReportViewer(argumentAs<ReportRequest>(request));
                   }),
                   ScreenPlacement::Window);
}

}  // namespace Reports
