#pragma once
// Where the program and its local database live.

#include <QString>

class DbConnection;

namespace Locations {

// Folder of the executable, or HARBORLIND_PROGRAM_DIR when set.
QString programFolder();
// <program folder>/Database, or $XDG_DATA_HOME/harborlind/Database when the
// program folder is not writable.
QString localDatabaseFolder();
QString localDatabasePath();

// Creates the local database from the built-in schema when it is missing (never
// replaces an existing file) and opens the connection on it. Throws DbError.
void openLocalDatabase(DbConnection& connection);

// Opens the working database the session names: the server's database, or the
// clinic.mdb in DatabaseFolder (in a shared server folder with the rollback
// journal: WAL needs shared memory on one machine). Throws DbError.
void openWorkingDatabase(DbConnection& connection);

}  // namespace Locations
