/*
 * Registers a factory with registerScreen for each of the backup, restore and audit-trail keys;
 * each factory creates a new screen of its class.
 */
#include "maintenance/Screens.h"

#include "core/ScreenKeys.h"
#include "maintenance/AuditTrailScreen.h"
#include "maintenance/BackupScreen.h"
#include "maintenance/RestoreScreen.h"
#include "ui/ScreenHost.h"

void registerMaintenanceScreens() {
    registerScreen(ScreenKey::Backup, [] { return new BackupScreen; });
    registerScreen(ScreenKey::Restore, [] { return new RestoreScreen; });
    registerScreen(ScreenKey::AuditTrail, [] { return new AuditTrailScreen; });
}
