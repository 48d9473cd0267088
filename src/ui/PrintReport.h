#pragma once
// The Print button of every screen.

#include "core/Requests.h"
#include "core/Session.h"

#include <QString>
#include <optional>

// Opens the report viewer on the report with the selection formula (empty: every
// record), replacing a viewer still open. With a right, a user without it gets
// "You are not authorised to print the reports" instead. The viewer shows the
// wait cursor while it reads the report.
// modal: the viewer blocks until it is closed (from a modal window, which would
// otherwise keep the viewer from taking any click).
void printReport(int number, const QString& formula = QString(), std::optional<Right> right = Right::Reports,
                 bool modal = false);
// The same with the report's parameters (the period, the doctor, the clinic).
void printReport(const ReportRequest& request, std::optional<Right> right = Right::Reports, bool modal = false);
