#include "maintenance/Screens.h"

#include "ui/ScreenHost.h"
#include "core/ScreenKeys.h"
#include "maintenance/BackupScreen.h"
#include "maintenance/RestoreScreen.h"

void registerMaintenanceScreens() {
    registerScreen(ScreenKey::Backup, [] { return new BackupScreen; });
    registerScreen(ScreenKey::Restore, [] { return new RestoreScreen; });
}
