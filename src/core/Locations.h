#pragma once
// Where the program and its local database live.

#include <QByteArray>
#include <QString>

class DbConnection;

namespace Locations {

// Folder of the executable, or HARBORLIND_PROGRAM_DIR when set.
QString programFolder();
// <program folder>/Database, or $XDG_DATA_HOME/harborlind/Database when the
// program folder is not writable or the program is installed (its folder has
// ../share/harborlind beside it, as in /usr/bin).
QString localDatabaseFolder();
QString localDatabasePath();

// The pictures of patients and photo records: "Images" beside the working
// database's folder (made when missing by whoever stores a picture).
QString imagesFolder();
// A stored picture name reduced to a plain file name: no folder parts of either
// kind of slash, never "." or ".."; empty when nothing usable is left.
QString plainFileName(const QString& storedName);
// That plain name inside imagesFolder(), or empty text for an empty name.
QString imagePath(const QString& storedName);
// Stores a chosen picture in the database (within the caller's transaction) as
// baseName plus the source's extension in capitals, and returns that stored name.
// Throws std::runtime_error naming the file when it cannot be read.
QString storePicture(const QString& source, const QString& baseName);
// The bytes of a stored picture: from the database, else (a picture whose file
// could not be moved in) from its file in imagesFolder(); empty when neither has it.
QByteArray pictureBytes(const QString& storedName);

// Creates the local database from the built-in schema when it is missing (never
// replaces an existing file) and opens the connection on it. Throws DbError.
void openLocalDatabase(DbConnection& connection);

// Opens the working database the session names: the server's database, or the
// clinic.mdb in DatabaseFolder (in a shared server folder with the rollback
// journal: WAL needs shared memory on one machine). Throws DbError.
void openWorkingDatabase(DbConnection& connection);

}  // namespace Locations
