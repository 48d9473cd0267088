#include "reports/Screens.h"

#include "core/ScreenKeys.h"
#include "reports/ReportViewer.h"
#include "ui/ScreenHost.h"

namespace Reports {

void registerReportScreens() {
    registerScreen(
        ScreenKey::ReportViewer, [] { return new ReportViewer; }, ScreenPlacement::Window);
}

}  // namespace Reports
