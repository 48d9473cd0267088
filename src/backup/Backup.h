#pragma once
// Backups of the live database and their safe restore, shared by the backup and
// restore screens and the command-line tool.
//
// A backup file this program writes is the .bk stream of the database, byte for
// byte as the format defines it, followed by a trailer: the mark "HLXXH128", the
// XXH3-128 hash of the decoded database and the XXH3-128 hash of the stream.
// Backups of earlier versions carry "HLBLAKE2" and BLAKE2b-256 hashes, still
// accepted. The format's decoder stops at the end of its data, so other readers
// never see the trailer. A file without a trailer is accepted on the format's own
// checksum.

#include "backup/HuffmanCodec.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class DbConnection;
struct BackupKeeping;

namespace Backup {

class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit BackupError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The trailer this program writes.
inline constexpr std::size_t kTrailerSize = 8 + 16 + 16;

// Durable: synced to the disk before it is put in place (backups, restored
// files); Temporary: put in place whole but without waiting for the disk (work
// files, a decoded copy).
enum class Durability { Durable, Temporary };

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
                      bool plain = false, Durability durability = Durability::Durable);

// Copies the open database consistently into a private temporary folder, encodes
// it into destination (readable by its owner only, replaced only when complete)
// and removes the copy. Copies left by a killed run are removed first.
void create(DbConnection& connection, const QString& destination, const huffman::ProgressFn& progress = {});

// Why the file is not a clinic database this program can own: the first problem
// of the integrity check, a schema newer than the program's, missing tables, or
// tables, indexes, triggers or views other than those the program makes for its
// version. Empty when it is one.
QString clinicDatabaseProblem(const QString& path);

// What a backup holds, as the restore question names it.
struct BackupContents {
    QDateTime written;  // the backup file's time
    qint64 patients = 0;
    qint64 invoices = 0;
    QDate newestInvoice;  // null without invoices
    int schemaVersion = 0;
};

struct RestoreReport {
    BackupContents contents;
    QString undoCopy;        // the backup of the data as it was before; empty when none was made
    qint64 nulsRemoved = 0;  // texts stored without their NUL characters (onto a server)
};

// A backup decoded into a private work folder and checked (see
// clinicDatabaseProblem), brought up to this program's schema, ready to be put in
// place. Nothing of the live database changes until apply(). Throws BackupError,
// huffman::Error or DbError.
class PreparedRestore {
public:
    explicit PreparedRestore(const QString& backupFile, const huffman::ProgressFn& progress = {});
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore&) = delete;
    PreparedRestore& operator=(const PreparedRestore&) = delete;
    const BackupContents& contents() const { return contents_; }

    // Writes a dated backup of the current data into undoFolder and verifies it
    // (none when undoFolder is empty or there is no database yet), then puts the
    // content in place. When connection is open on a server, the server
    // database's rows are replaced in one transaction (databasePath is not used).
    // Else it goes in place of the database file at databasePath through SQLite's
    // own backup, under SQLite's locks: connection (when it is open on that file)
    // and every other connection see the whole new content afterwards. Refused,
    // with nothing changed, while another workstation is in the middle of writing.
    // Every workstation's patient look-up reads everything again.
    // progress: of the undo copy's compression.
    RestoreReport apply(const QString& databasePath, DbConnection& connection, const QString& undoFolder,
                        const huffman::ProgressFn& progress = {});

private:
    struct Work;
    std::unique_ptr<Work> work_;
    BackupContents contents_;
};

// PreparedRestore and apply() in one step.
RestoreReport restore(const QString& backupFile, const QString& databasePath, DbConnection& connection,
                      const QString& undoFolder = QString(), const huffman::ProgressFn& progress = {});

// What a failed backup to destination shows: the reason in words, never a number.
QString failureText(const QString& destination, const std::exception& error);

// Decodes a backup and checks it as a restore does; returns the database's size.
qint64 verify(const QString& backupFile, const huffman::ProgressFn& progress = {});

// The name of an undo copy: Before_Restore-YYYY-MM-DD-HHMMSS.bk.
inline const QString kUndoPrefix = QStringLiteral("Before_Restore-");
// The newest undo copy in folder; empty when there is none.
QString newestUndoCopy(const QString& folder);

// Dated backups: Clinic_Backup-YYYY-MM-DD.bk in the backup folder, one per day (a
// second backup the same day replaces that day's file).
QString datedName(const QDate& day);
// The day a dated backup's file name carries; null for any other name.
QDate dayOfDatedName(const QString& fileName);
// Removes the dated backups of folder the scheme no longer keeps: the newest
// `days` files stay (at least one), and the newest file of each of the `months`
// months before today's month. Files of any other name are never touched.
// Returns the names removed.
QStringList rotate(const QString& folder, const QDate& today, const BackupKeeping& keeping);
// Writes today's dated backup into folder, verifies it, and only then rotates the
// folder. Returns the backup's path.
QString createDated(DbConnection& connection, const QString& folder, const QDate& today, const BackupKeeping& keeping,
                    const huffman::ProgressFn& progress = {});

}  // namespace Backup
