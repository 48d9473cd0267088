#pragma once
// The start-up steps around the splash.

namespace Startup {

// Steps before the splash: open the local database and set DatabaseFolder.
// Shows the error and returns false when anything fails.
bool prepare();

enum class NextWindow { Login, MainWindow, Failed };
// After the splash: the main window when the local rights table has no row, else
// the login window. Shows the error and returns Failed when the query fails.
NextWindow afterSplash();

}  // namespace Startup
