#include "ui/PrintReport.h"

#include "core/Messages.h"
#include "core/Requests.h"
#include "core/ScreenKeys.h"
#include "ui/ScreenHost.h"

void printReport(int number, const QString& formula, std::optional<Right> right, bool modal) {
    if (right && !session().hasRight(*right)) {
        showMessage(QStringLiteral("You are not authorised to print the reports"));
        return;
    }
    ReportRequest().Number = number;
    ReportRequest().SelectionFormula = formula;
    screenHost().close(ScreenKey::ReportViewer);
    screenHost().open(ScreenKey::ReportViewer, modal);
}
