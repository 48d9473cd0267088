/*
 * Registers the front desk's screens with the screen host by key. The day planner takes no
 * argument. The invoice and booking factories unwrap their std::any argument into the type their
 * constructor takes, and the booking dialog is placed as a window.
 */
#include "frontdesk/Screens.h"

#include "core/ScreenKeys.h"
#include "frontdesk/BookingDialog.h"
#include "frontdesk/DayPlannerScreen.h"
#include "frontdesk/InvoiceScreen.h"
#include "ui/ScreenHost.h"

void registerFrontdeskScreens() {
    registerScreen(ScreenKey::DayPlanner, [] { return new DayPlannerScreen; });
    registerScreen(ScreenKey::Invoices, ScreenFactory([](const std::any& appointment) {
                       return new InvoiceScreen(argumentAs<InvoiceForAppointment>(appointment));
                   }));
    // Opened modally by the day planner on a span of its grid.
    registerScreen(ScreenKey::Booking,
                   ScreenFactory([](const std::any& slot) { return new BookingDialog(argumentAs<BookingSlot>(slot)); }),
                   ScreenPlacement::Window);
}
