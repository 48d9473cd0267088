#include "backoffice/Screens.h"

#include "backoffice/Departments.h"
#include "backoffice/Staff.h"
#include "backoffice/Treatments.h"
#include "core/ScreenHost.h"
#include "core/ScreenKeys.h"

void registerBackofficeScreens() {
    registerScreen(ScreenKey::Specialities, [] { return createSpecialitiesScreen(); });
    registerScreen(ScreenKey::Treatments, [] { return new TreatmentsScreen; });
    registerScreen(ScreenKey::DoctorsStaff, [] { return new StaffScreen; });
}
