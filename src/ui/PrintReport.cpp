/*
 * Every print passes the rights gate, then writes an audit entry, then opens the report viewer. If
 * the audit write fails, the error is shown and no viewer opens.
 */
#include "ui/PrintReport.h"

#include "core/AuditStore.h"
#include "core/Messages.h"
#include "core/ScreenKeys.h"
#include "ui/RightsGate.h"
#include "ui/ScreenHost.h"

void printReport(int number, const QString& formula, std::optional<Right> right, bool modal) {
    ReportRequest request;
    request.Number = number;
    request.SelectionFormula = formula;
    printReport(request, right, modal);
}

void printReport(const ReportRequest& request, std::optional<Right> right, bool modal) {
    if (!passGate(right, Refusal::PrintReports)) return;
    try {
        AuditStore().printed(request);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    screenHost().openWith(ScreenKey::ReportViewer, request, modal);
}
