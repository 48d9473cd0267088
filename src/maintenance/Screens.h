#pragma once
// Registers the backup and restore screens with the screen host.
void registerMaintenanceScreens();
