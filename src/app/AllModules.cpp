#include "app/AllModules.h"

// Each module adds a register...Screens() call here as it gains screens.
void registerAllModules() {}
