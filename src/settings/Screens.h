#pragma once
// Registers the settings screens with the screen host.
void registerSettingsScreens();
