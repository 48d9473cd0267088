/*
 * Makes the four settings screens reachable by key: each registration pairs a ScreenKey with a
 * factory lambda that builds a fresh screen every time the screen host calls it.
 */
#include "settings/Screens.h"

#include "core/ScreenKeys.h"
#include "settings/AccessRightsScreen.h"
#include "settings/ClinicSetupScreen.h"
#include "settings/InsurancePricesScreen.h"
#include "settings/InsurancesScreen.h"
#include "ui/ScreenHost.h"

void registerSettingsScreens() {
    registerScreen(ScreenKey::ClinicData, [] { return new ClinicSetupScreen; });
    registerScreen(ScreenKey::AccessRights, [] { return new AccessRightsScreen; });
    registerScreen(ScreenKey::Insurances, [] { return new InsurancesScreen; });
    registerScreen(ScreenKey::InsurancePrices, [] { return new InsurancePricesScreen; });
}
