#include "app/AllModules.h"

#include "backoffice/Screens.h"
#include "frontdesk/Screens.h"
#include "maintenance/Screens.h"
#include "patients/Screens.h"
#include "reports/Screens.h"
#include "settings/Screens.h"

// Each module registers its screens in its own Screens.cpp.
void registerAllModules() {
    registerMaintenanceScreens();
    Reports::registerReportScreens();
    registerPatientScreens();
    registerFrontdeskScreens();
    registerBackofficeScreens();
    registerSettingsScreens();
}
