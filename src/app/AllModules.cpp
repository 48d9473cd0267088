#include "app/AllModules.h"

#include "backoffice/Screens.h"
#include "maintenance/Screens.h"
#include "patients/NameLists.h"
#include "reports/ReportViewer.h"
#include "settings/ClinicSetup.h"

// Each module registers its screens here.
void registerAllModules() {
    registerMaintenanceScreens();
    Reports::registerReportScreens();
    registerPatientScreens();
    registerBackofficeScreens();
    registerSettingsScreens();
}
