/*
 * Gives each kind of refusal its message text, and checks a route's right against the session,
 * showing that text on refusal. It also holds the one table of which screen key needs which right,
 * built once on first use.
 */
#include "ui/RightsGate.h"

#include "core/Messages.h"
#include "core/RightsStore.h"
#include "core/ScreenKeys.h"

#include <QHash>

QString refusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::PrintReports: return QStringLiteral("You are not authorised to print the reports");
        case Refusal::OpenReport: return QStringLiteral("Your not authorised to open the report");
        case Refusal::OpenModule: break;
    }
    // OpenModule, and any value not listed above, falls through to this text.
    return QStringLiteral("You are not authorised to open this module");
}

bool passGate(std::optional<Right> right, Refusal refusal) {
    // When no right is needed, the route passes without consulting the session.
    if (!right || session().hasRight(*right)) return true;
    showMessage(refusalText(refusal));
    return false;
}

std::optional<Right> screenRight(const QString& key) {
    using namespace ScreenKey;
    static const QHash<QString, Right> table = {
        {ClinicData, Right::Masters},   {Treatments, Right::Masters},      {DoctorsStaff, Right::Masters},
        {Insurances, Right::Masters},   {InsurancePrices, Right::Masters}, {ExpenseCategory, Right::Masters},
        {Diseases, Right::Masters},     {Specialities, Right::Masters},    {Referral, Right::Masters},
        {AccessRights, Right::Masters}, {Restore, Right::Masters},         {AuditTrail, Right::Masters},
        {PatientFile, Right::Patients}, {MedicalRecords, Right::Patients}, {PhotoRecords, Right::Patients},
        {PhotoViewer, Right::Patients}, {DayPlanner, Right::Appointments}, {Booking, Right::Appointments},
        {Invoices, Right::Invoices},    {Expenses, Right::Expenses},       {ProfitAndLoss, Right::Reports},
        {Reminders, Right::Reminder},
    };
    // Backup and the report viewer are open to every login (a print is gated by
    // printReport, with the right of the screen that prints).
    const auto it = table.constFind(key);
    // Keys missing from the table need no right here; ScreenHost checks separately whether the key
    // is registered.
    if (it == table.constEnd()) return std::nullopt;
    // RightsStore is asked on every opening of Access Rights, so the screen is gated again as soon
    // as a first login exists.
    if (key == AccessRights && !RightsStore().anyLogin()) return std::nullopt;
    return *it;
}
