#pragma once

// Registers the front desk's screens with the screen host.
void registerFrontdeskScreens();
