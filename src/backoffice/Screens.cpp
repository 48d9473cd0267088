/*
 * Creates the back-office screens and registers each one with the screen host under its ScreenKey.
 * Each registration is a factory lambda that builds a fresh instance on every call. The
 * Specialities screen is a generic NameListScreen configured by texts and backed by a
 * DepartmentStore.
 */
#include "backoffice/Screens.h"

#include "backoffice/DepartmentStore.h"
#include "backoffice/ExpenseCategoryScreen.h"
#include "backoffice/ExpensesScreen.h"
#include "backoffice/ProfitLossScreen.h"
#include "backoffice/RemindersDialog.h"
#include "backoffice/StaffScreen.h"
#include "backoffice/TreatmentsScreen.h"
#include "core/ScreenKeys.h"
#include "ui/ScreenHost.h"

// Report 6 prints this list, and the grid layout gives the DeptId column a width of 0.
NameListScreen* createSpecialitiesScreen() {
    NameListTexts t;
    t.objectName = QStringLiteral("frm_Departments");
    t.caption = QStringLiteral("Specialities");
    t.nameCaption = QStringLiteral("Speciality Name");
    t.nameBox = QStringLiteral("txt_DepartmentName");
    t.gridName = QStringLiteral("grd_Departments");
    t.layout = {QStringLiteral("No|DeptId|Department Name"), QStringLiteral("500|0|6000")};
    t.deleteButton = QStringLiteral("cmd_Delete");
    t.reportNumber = 6;
    t.askBeforeCheck = true;
    return new NameListScreen(t, std::make_unique<DepartmentStore>());
}

void registerBackofficeScreens() {
    registerScreen(ScreenKey::Specialities, [] { return createSpecialitiesScreen(); });
    registerScreen(ScreenKey::Treatments, [] { return new TreatmentsScreen; });
    registerScreen(ScreenKey::DoctorsStaff, [] { return new StaffScreen; });
    registerScreen(ScreenKey::ExpenseCategory, [] { return new ExpenseCategoryScreen; });
    registerScreen(ScreenKey::Expenses, [] { return new ExpensesScreen; });
    registerScreen(ScreenKey::ProfitAndLoss, [] { return new ProfitLossScreen; });
    // Reminders is the only screen registered with ScreenPlacement::Window; the others use the
    // default placement.
    registerScreen(
        ScreenKey::Reminders, [] { return new RemindersDialog; }, ScreenPlacement::Window);
}
