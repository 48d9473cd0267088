/*
 * Screen keys as string constants; C++17 inline variables give one shared instance across every
 * translation unit that includes this header. A constant's name and its text often differ
 * (DoctorsStaff is "employees", Specialities is "departments"), so registration and opening must
 * both go through these names rather than literal strings.
 */
#pragma once
// The keys screens are registered and opened by. Where the main window's Refresh
// knows a screen, its key is the one Refresh uses.

#include <QString>

namespace ScreenKey {
inline const QString ClinicData = QStringLiteral("setup");
inline const QString Treatments = QStringLiteral("treats");
inline const QString DoctorsStaff = QStringLiteral("employees");
inline const QString Insurances = QStringLiteral("insurances");
inline const QString InsurancePrices = QStringLiteral("insprice");
inline const QString ExpenseCategory = QStringLiteral("expense_category");
inline const QString Diseases = QStringLiteral("diseases");
inline const QString Specialities = QStringLiteral("departments");
inline const QString Referral = QStringLiteral("referral");
inline const QString AccessRights = QStringLiteral("rights");
inline const QString PatientFile = QStringLiteral("patients");
inline const QString MedicalRecords = QStringLiteral("rx");
inline const QString PhotoRecords = QStringLiteral("photo");
inline const QString PhotoViewer = QStringLiteral("photo_viewer");
inline const QString DayPlanner = QStringLiteral("apps");
inline const QString Booking = QStringLiteral("booking");
inline const QString Invoices = QStringLiteral("invoices");
inline const QString Expenses = QStringLiteral("expenses");
inline const QString ProfitAndLoss = QStringLiteral("profit_loss");
inline const QString Reminders = QStringLiteral("reminders");
inline const QString Backup = QStringLiteral("backup");
inline const QString Restore = QStringLiteral("restore");
inline const QString AuditTrail = QStringLiteral("audit_trail");
inline const QString ReportViewer = QStringLiteral("report");
}  // namespace ScreenKey
