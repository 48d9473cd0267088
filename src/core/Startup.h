#pragma once
// Finding and opening the databases at start-up.

#include <QString>

class DbConnection;

namespace Startup {

// Folder of the executable, or HARBORLIND_PROGRAM_DIR when set.
QString programFolder();
// <program folder>/Database, or $XDG_DATA_HOME/harborlind/Database when the
// program folder is not writable.
QString localDatabaseFolder();
QString localDatabasePath();

// Creates the local database from the built-in schema when it is missing (never
// replaces an existing file) and opens the connection on it. Throws DbError.
void openLocalDatabase(DbConnection& connection);

// The working database folder from settings rows 2 and 3 of an open local
// database: mode 1 the local Database folder, mode 2 the path of row 3, anything
// else (0, no row, Null, other numbers) empty. Throws DbError.
QString databaseFolderFromSettings(DbConnection& connection);

// Steps before the splash: open the local database and set DatabaseFolder.
// Shows the error and returns false when anything fails.
bool prepare();

enum class NextWindow { Login, MainWindow, Failed };
// After the splash: the main window when the local rights table has no row, else
// the login window. Shows the error and returns Failed when the query fails.
NextWindow afterSplash();

}  // namespace Startup
