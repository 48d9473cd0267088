#pragma once
// Backups of the live database and their safe restore, shared by the backup and
// restore screens and the command-line tool.

#include "backup/HuffmanCodec.h"

#include <QString>
#include <stdexcept>

class DbConnection;

namespace Backup {

class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit BackupError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Writes a consistent copy of the open database to snapshotPath, which must not
// exist yet (VACUUM INTO: what other statements commit meanwhile is not half in it).
void snapshot(DbConnection& connection, const QString& snapshotPath);

// A temporary snapshot path beside destination, removed by the caller.
QString snapshotPathFor(const QString& destination);

// Snapshot and encode into destination (replaced only when complete).
void create(DbConnection& connection, const QString& destination, const huffman::ProgressFn& progress = {});

// Why the file is not a clinic database (integrity check, the expected tables);
// empty when it is one.
QString clinicDatabaseProblem(const QString& path);

// Puts a decoded database in place of databasePath: checks it, closes the
// connection when it is open on that file, refuses while another workstation has
// it open, renames it over the old file in one step and reopens the connection.
// On any failure the old database stays as it was and the candidate is removed.
void replaceDatabase(const QString& candidate, const QString& databasePath, DbConnection& connection);

// Decodes a backup into databasePath's folder and replaces the database.
void restore(const QString& backupFile, const QString& databasePath, DbConnection& connection,
             const huffman::ProgressFn& progress = {});

// Decodes a backup and checks it holds a clinic database; returns its size.
qint64 verify(const QString& backupFile, const huffman::ProgressFn& progress = {});

}  // namespace Backup
