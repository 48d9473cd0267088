#include "app/AllModules.h"

#include "maintenance/Screens.h"
#include "reports/ReportViewer.h"

// Each module registers its screens here.
void registerAllModules() {
    registerMaintenanceScreens();
    Reports::registerReportScreens();
}
