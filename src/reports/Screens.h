#pragma once
// Registers the report viewer with the screen host.

namespace Reports {
void registerReportScreens();
}
