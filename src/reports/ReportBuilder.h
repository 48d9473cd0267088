#pragma once
// Turns a report request into a paged document read from the working database.

#include "core/Requests.h"
#include "reports/ReportDocument.h"

#include <QString>
#include <memory>

namespace Reports {

// Builds report request.Number from the database file at databasePath. Throws
// FormulaError for a formula it cannot read (no query runs), DbError for a
// missing or unreadable database, std::runtime_error for a number outside 1..28.
std::unique_ptr<ReportDocument> buildReport(const ReportRequest& request, const QString& databasePath,
                                            const QString& clinicName);

// Writes every page to a PDF file; throws std::runtime_error when it cannot.
void writePdf(ReportDocument& document, const QString& path);

}  // namespace Reports
