#include "app/AllModules.h"

#include "maintenance/Screens.h"

// Each module registers its screens here.
void registerAllModules() { registerMaintenanceScreens(); }
