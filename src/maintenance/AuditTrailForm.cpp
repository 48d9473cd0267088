/*
 * Checks the audit filter's dates and turns the filter into a selection formula for the report,
 * one comparison per filled field, joined with "and".
 */
#include "maintenance/AuditTrailForm.h"

namespace {

// Doubles each single quote before wrapping, so it's becomes 'it''s'.
QString quoted(QString text) {
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

}  // namespace

std::optional<FormRefusal> AuditTrailForm::refusal() const {
    // Only two valid dates can be out of order, and the refusal names dtp_From as the field to
    // correct.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        return FormRefusal{QStringLiteral("The first day comes after the last day. Correct the dates."),
                           QStringLiteral("dtp_From")};
    return std::nullopt;
}

QString AuditTrailForm::formula() const {
    QStringList parts;
    if (!filter.login.isEmpty()) parts << QStringLiteral("{audit_trail.audit_login}=") + quoted(filter.login);
    if (filter.patient > 0) parts << QStringLiteral("{audit_trail.audit_patient}=%1").arg(filter.patient);
    if (!filter.table.isEmpty()) parts << QStringLiteral("{audit_trail.audit_table}=") + quoted(filter.table);
    if (!filter.action.isEmpty()) parts << QStringLiteral("{audit_trail.audit_action}=") + quoted(filter.action);
    // Times are kept in UTC as text: a day is every text from it up to the next one.
    if (filter.from.isValid())
        parts << QStringLiteral("{audit_trail.audit_at}>=") + quoted(filter.from.toString(Qt::ISODate));
    // A To day D becomes audit_at < the ISO text of D+1, so a time late on D, whose text starts
    // with D, still sorts below it.
    if (filter.to.isValid())
        parts << QStringLiteral("{audit_trail.audit_at}<") + quoted(filter.to.addDays(1).toString(Qt::ISODate));
    // An empty filter gives an empty formula.
    return parts.join(QStringLiteral(" and "));
}
