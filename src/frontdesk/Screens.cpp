#include "frontdesk/Screens.h"

#include "core/ScreenKeys.h"
#include "frontdesk/BookingDialog.h"
#include "frontdesk/DayPlannerScreen.h"
#include "frontdesk/InvoiceScreen.h"
#include "ui/ScreenHost.h"

void registerFrontdeskScreens() {
    registerScreen(ScreenKey::DayPlanner, [] { return new DayPlannerScreen; });
    registerScreen(ScreenKey::Invoices, [] { return new InvoiceScreen; });
    // Opened modally by the day planner over AppointmentRequest.
    registerScreen(
        ScreenKey::Booking, [] { return new BookingDialog; }, ScreenPlacement::Window);
}
