#pragma once
// Backups of the live database and their safe restore, shared by the backup and
// restore screens and the command-line tool.
//
// A backup file this program writes is the .bk stream of the database, byte for
// byte as the format defines it, followed by a trailer: the mark "HLBLAKE2", the
// BLAKE2b-256 hash of the decoded database and the BLAKE2b-256 hash of the stream.
// The format's decoder stops at the end of its data, so other readers never see
// the trailer. A file without a trailer is accepted on the format's own checksum.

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

inline constexpr std::size_t kTrailerSize = 8 + 32 + 32;

// The bytes of a backup file of a database: the stream, then the trailer (a stored
// stream, which has no end of its own, gets none).
huffman::Bytes encodeBackup(std::span<const std::uint8_t> database, const huffman::ProgressFn& progress = {});
// The database held in a backup file's bytes. Throws huffman::Error for a foreign
// or damaged stream and BackupError when what follows the stream is not a trailer
// that matches it.
huffman::Bytes decodeBackup(std::span<const std::uint8_t> file, const huffman::ProgressFn& progress = {});

// The same between files, in memory that does not grow with them; the destination
// (readable by its owner only) is put in place only when complete and, for a
// decode, only after every check passed. plain: the bare stream, without the
// trailer (and a trailer is neither written nor checked).
void encodeBackupFile(const QString& source, const QString& destination, const huffman::ProgressFn& progress = {},
                      bool plain = false);
void decodeBackupFile(const QString& source, const QString& destination, const huffman::ProgressFn& progress = {},
                      bool plain = false);

// Copies the open database consistently into a private temporary folder, encodes
// it into destination (readable by its owner only, replaced only when complete)
// and removes the copy. Copies left by a killed run are removed first.
void create(DbConnection& connection, const QString& destination, const huffman::ProgressFn& progress = {});

// Why the file is not a clinic database (the first problem of the integrity
// check and how many more, the expected tables); empty when it is one.
QString clinicDatabaseProblem(const QString& path);

// Decodes a backup into a private temporary folder, checks that it holds a clinic
// database, and puts its content in place. When connection is open on a server,
// the server database's rows are replaced in one transaction (databasePath is not
// used). Else it goes in place of the database file at databasePath through
// SQLite's own backup, under SQLite's locks: connection (when it is open on that
// file) and every other connection see the whole new content afterwards. Refused,
// with nothing changed, while another workstation is in the middle of writing.
void restore(const QString& backupFile, const QString& databasePath, DbConnection& connection,
             const huffman::ProgressFn& progress = {});

// Decodes a backup and checks it holds a clinic database; returns its size.
qint64 verify(const QString& backupFile, const huffman::ProgressFn& progress = {});

}  // namespace Backup
