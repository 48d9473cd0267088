/*
 * Creates, checks, restores and rotates clinic database backups. A backup is a Huffman-encoded
 * copy of the database. Unless the stream is stored, it is followed by a trailer made of a mark
 * and the hashes of the decoded database and of the encoded stream. Hasher builds both hashes
 * piece by piece while files stream through encodeBackupFile and decodeBackupFile, and
 * checkTrailer compares them with the trailer. Every run works in its own WorkFolder, which
 * removeLeftWork clears after dead runs. PreparedRestore decodes, checks and upgrades a backup,
 * then apply saves an undo copy, replaces the live data and records an audit row.
 */
#include "backup/Backup.h"

#include "backup/Huffman.h"
#include "backup/StreamFiles.h"
#include "core/AuditStore.h"
#include "core/Clock.h"
#include "core/Db.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/Schema.h"
#include "core/SettingsStore.h"

#include <sodium.h>
#include <unistd.h>
#include <xxhash.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace Backup {

namespace {

const char* const kDamaged =
    "The backup file is damaged: its contents do not match the check written with it. Use another backup.";

// A trailer: its mark, the hash of the decoded database and the hash of the
// stream. Backups are written with XXH3-128 (fast: the trailer is a check against
// damage, not against forgery); those of earlier versions carry BLAKE2b-256.
enum class Kind { None, Xxh3, Blake2 };
using Mark = std::array<std::uint8_t, 8>;
constexpr Mark kXxh3Mark = {'H', 'L', 'X', 'X', 'H', '1', '2', '8'};
constexpr Mark kBlake2Mark = {'H', 'L', 'B', 'L', 'A', 'K', 'E', '2'};
// The BLAKE2b trailer is the longest: 8 mark bytes and two 32-byte hashes, 72 bytes in all. tailOf
// and readRest read no more than this.
constexpr std::size_t kLongestTrailer = 8 + 32 + 32;

std::size_t hashSizeOf(Kind kind) {
    return kind == Kind::Blake2 ? 32 : kind == Kind::Xxh3 ? 16 : 0;
}
std::size_t trailerSizeOf(Kind kind) {
    // The mark comes first, then the database hash, then the stream hash: 40 bytes for XXH3 and 72
    // for BLAKE2b.
    return kind == Kind::None ? 0 : 8 + 2 * hashSizeOf(kind);
}

// The trailer whose mark the bytes end with, if any (a file's last bytes).
Kind trailerKindAtEnd(std::span<const std::uint8_t> tail) {
    // A trailer starts with its mark, so each kind's mark is looked for at that kind's size back
    // from the end. Bytes too short for a kind cannot match it, and anything else gives None.
    for (Kind kind : {Kind::Xxh3, Kind::Blake2}) {
        const std::size_t size = trailerSizeOf(kind);
        const Mark& mark = kind == Kind::Xxh3 ? kXxh3Mark : kBlake2Mark;
        if (tail.size() >= size && std::equal(mark.begin(), mark.end(), tail.end() - std::ptrdiff_t(size))) return kind;
    }
    return Kind::None;
}

// The hash of a trailer's kind over bytes that come in pieces.
class Hasher {
public:
    explicit Hasher(Kind kind) : kind_(kind) {
        // BLAKE2b is used without a key and with a 32-byte digest. A None hasher keeps no state,
        // and its final gives an empty hash.
        if (kind_ == Kind::Blake2) crypto_generichash_init(&blake2_, nullptr, 0, 32);
        if (kind_ == Kind::Xxh3) {
            xxh3_ = XXH3_createState();
            if (!xxh3_) throw std::bad_alloc();
            XXH3_128bits_reset(xxh3_);
        }
    }
    ~Hasher() {
        if (xxh3_) XXH3_freeState(xxh3_);
    }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;
    void add(const std::uint8_t* p, std::size_t n) {
        if (kind_ == Kind::Blake2) crypto_generichash_update(&blake2_, p, n);
        if (kind_ == Kind::Xxh3) XXH3_128bits_update(xxh3_, p, n);
    }
    huffman::Bytes final() {
        huffman::Bytes hash(hashSizeOf(kind_));
        if (kind_ == Kind::Blake2) crypto_generichash_final(&blake2_, hash.data(), hash.size());
        if (kind_ == Kind::Xxh3) {
            XXH128_canonical_t canonical;
            // The canonical form fixes the byte order of the 128-bit value, so the stored hash
            // does not depend on the machine.
            XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(xxh3_));
            std::memcpy(hash.data(), canonical.digest, hash.size());
        }
        return hash;
    }

private:
    Kind kind_;
    crypto_generichash_state blake2_{};
    XXH3_state_t* xxh3_ = nullptr;
};

huffman::Bytes hashOf(Kind kind, std::span<const std::uint8_t> bytes) {
    Hasher hasher(kind);
    hasher.add(bytes.data(), bytes.size());
    return hasher.final();
}

huffman::Bytes trailerOf(Kind kind, const huffman::Bytes& database, const huffman::Bytes& stream) {
    const Mark& mark = kind == Kind::Xxh3 ? kXxh3Mark : kBlake2Mark;
    huffman::Bytes t(mark.begin(), mark.end());
    t.insert(t.end(), database.begin(), database.end());
    t.insert(t.end(), stream.begin(), stream.end());
    return t;
}

// What follows a stream: nothing (a backup without a trailer), or exactly the
// trailer of that kind that matches it.
void checkTrailer(Kind kind, std::span<const std::uint8_t> rest, const huffman::Bytes& database,
                  const huffman::Bytes& stream) {
    // A stream with nothing after it passes. Bytes after it with no known mark, or that differ in
    // length or content from the trailer rebuilt from the hashes, count as damage.
    if (rest.empty() && kind == Kind::None) return;
    const huffman::Bytes expected = kind == Kind::None ? huffman::Bytes{} : trailerOf(kind, database, stream);
    if (kind == Kind::None || rest.size() != expected.size() || !std::equal(rest.begin(), rest.end(), expected.begin()))
        throw BackupError(QString::fromLatin1(kDamaged));
}

// A folder of this run's own in the private temporary folder, removed when done.
// Its name holds the process id, so that a later run can tell a folder left by a
// killed run (full copies of patient data) from one still in use.
class WorkFolder {
public:
    WorkFolder() {
        // The counter keeps apart folders made by one process at the same time, such as
        // verifyWritten's folder inside a prepared restore's folder.
        static std::atomic<int> counter{0};
        path_ = QDir(Files::privateTempFolder())
                    .filePath(QStringLiteral("work-%1-%2").arg(::getpid()).arg(counter.fetch_add(1)));
        // A folder of the same name left by an earlier process with this id is cleared first, and
        // the new one is opened to its owner only.
        QDir(path_).removeRecursively();
        if (!QDir().mkpath(path_))
            throw BackupError(QStringLiteral("The temporary folder \"%1\" cannot be made.").arg(path_));
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~WorkFolder() { QDir(path_).removeRecursively(); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    QString file(const QString& name) const { return QDir(path_).filePath(name); }

private:
    QString path_;
};

void removeLeftWork() {
    const QDir folder(Files::privateTempFolder());
    for (const QString& name : folder.entryList({QStringLiteral("work-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        // For example, work-1234-0 gives 1234. Names that do not parse, and this process's own
        // folders, are skipped.
        const qint64 pid = name.section(QLatin1Char('-'), 1, 1).toLongLong(&ok);
        if (!ok || pid == ::getpid()) continue;
        // Signal 0 only probes the process. Success, or any error other than ESRCH (such as a
        // process of another user), keeps the folder.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // that run is still going
        QDir(folder.filePath(name)).removeRecursively();
    }
}

bool samePath(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    // When both files exist, canonical paths are compared, which resolves links; otherwise the
    // cleaned absolute paths are compared.
    if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
    return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

}  // namespace

huffman::Bytes encodeBackup(std::span<const std::uint8_t> database, const huffman::ProgressFn& progress) {
    huffman::Bytes out = huffman::encode(database, progress);
    if (out.size() >= 4 && out[2] == '0') return out;  // stored: runs to the end of the file
    // The trailer holds the XXH3 hash of the raw database and the XXH3 hash of the encoded bytes
    // that come before it.
    const huffman::Bytes trailer = trailerOf(Kind::Xxh3, hashOf(Kind::Xxh3, database), hashOf(Kind::Xxh3, out));
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

huffman::Bytes decodeBackup(std::span<const std::uint8_t> file, const huffman::ProgressFn& progress) {
    std::size_t consumed = 0;
    huffman::Bytes database;
    // consumed is where the encoded stream ends in the file, and anything after that point must be
    // a trailer.
    huffman::decode(file, database, progress, &consumed);
    const std::span<const std::uint8_t> rest = file.subspan(consumed);
    // An empty rest, as after a stored stream or a backup without a trailer, is accepted without a
    // check.
    if (!rest.empty()) {
        const Kind kind = trailerKindAtEnd(rest);
        checkTrailer(kind, rest, hashOf(kind, database), hashOf(kind, file.first(consumed)));
    }
    return database;
}

void encodeBackupFile(const QString& source, const QString& destination, const huffman::ProgressFn& progress,
                      bool plain) {
    FileInput in(source, plain ? "clsHuffman.EncodeFile()" : "Backup::create()");
    const Kind kind = plain ? Kind::None : Kind::Xxh3;
    Hasher database(kind), stream(kind);
    // Only the source bytes as they are first read feed the database hash.
    if (!plain) in.onFirstRead([&database](const std::uint8_t* p, std::size_t n) { database.add(p, n); });
    FileOutput out(destination, true);
    bool stored = false, first = true;
    out.onWrite([&](const std::uint8_t* p, std::size_t n) {
        // The third byte of the first write marks a stored stream, which gets no trailer, as in
        // encodeBackup.
        if (first) stored = n >= 3 && p[2] == '0';
        first = false;
        stream.add(p, n);
    });
    huffman::encode(in, out, progress);
    out.flush();
    // An empty output also gets no trailer. The write hook is removed first, so the trailer's own
    // bytes do not go into the stream hash it carries.
    if (!plain && !stored && out.written() > 0) {
        out.onWrite({});
        const huffman::Bytes trailer = trailerOf(kind, database.final(), stream.final());
        std::memcpy(out.room(trailer.size()), trailer.data(), trailer.size());
        out.commit(trailer.size());
    }
    out.finish();
}

namespace {

// The last bytes of a file, where a trailer would be.
huffman::Bytes tailOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    file.seek(std::max<qint64>(0, size - qint64(kLongestTrailer)));
    const QByteArray bytes = file.read(qint64(kLongestTrailer));
    return huffman::Bytes(bytes.begin(), bytes.end());
}

}  // namespace

void decodeBackupFile(const QString& source, const QString& destination, const huffman::ProgressFn& progress,
                      bool plain, Durability durability) {
    FileInput in(source, "clsHuffman.DecodeFile()");
    // The kind of trailer at the end of the file says which hash to compute on the way.
    const Kind kind = plain ? Kind::None : trailerKindAtEnd(tailOf(source));
    Hasher stream(kind), database(kind);
    std::uint64_t dropped = 0;
    // Bytes leaving the input window go into the stream hash, and dropped counts them, so the rest
    // of the stream can be found in the window afterwards.
    in.onDrop([&](const std::uint8_t* p, std::size_t n) {
        stream.add(p, n);
        dropped += n;
    });
    FileOutput out(destination, true, durability == Durability::Durable);
    // Every decoded byte feeds the database hash as it is written.
    out.onWrite([&database](const std::uint8_t* p, std::size_t n) { database.add(p, n); });
    const std::uint64_t consumed = huffman::decode(in, out, progress);
    out.flush();
    if (!plain) {
        // The stream's bytes still in the window, then what follows them in the file.
        const auto inWindow = static_cast<std::size_t>(consumed - dropped);
        stream.add(in.data(), inWindow);
        // The remaining bytes of the file, up to the longest trailer, are loaded; if this fails,
        // the file counts as damaged.
        if (!in.readRest(kLongestTrailer)) throw BackupError(QString::fromLatin1(kDamaged));
        checkTrailer(kind, {in.data() + inWindow, in.size() - inWindow}, database.final(), stream.final());
    }
    out.finish();
}

void create(DbConnection& connection, const QString& destination, const huffman::ProgressFn& progress) {
    // Folders left by runs that died are removed before this run adds its own.
    removeLeftWork();
    // Older versions left their copy hidden beside the backup.
    const QFileInfo target(destination);
    QFile::remove(QDir(target.absolutePath()).filePath(QStringLiteral(".%1.snapshot").arg(target.fileName())));
    // The folder is destroyed on return, so the unencoded snapshot is gone after encoding and also
    // after a throw.
    const WorkFolder work;
    const QString snapshot = work.file(QStringLiteral("snapshot.mdb"));
    // What other statements commit meanwhile is not half in the copy.
    if (connection.engine() == Engine::PostgreSQL)
        Schema::exportToFile(connection, snapshot);
    else
        connection.copyInto(snapshot);
    // The snapshot holds full patient data, so it is made private before it is read for encoding.
    Files::makePrivate(snapshot);
    encodeBackupFile(snapshot, destination, progress);
}

QString clinicDatabaseProblem(const QString& path) {
    try {
        DbConnection check;
        check.open(path);
        const QStringList problems = check.integrityProblems();
        // If the integrity check does not report ok alone, the message names the first problem and
        // counts the others.
        if (problems.value(0) != QLatin1String("ok")) {
            QString first = problems.value(0).simplified();
            if (problems.size() > 1) first += QStringLiteral("; and %1 more problems").arg(problems.size() - 1);
            return QStringLiteral("The database is damaged (%1).").arg(first);
        }
        const int version = check.schemaVersion();
        if (version > Schema::kVersion)
            return QStringLiteral(
                       "The backup was made by a newer version of the program (schema %1; this program "
                       "knows %2). Install the newer version to restore it.")
                .arg(version)
                .arg(Schema::kVersion);
        QStringList missing;
        // A schema version of 0 is checked against the tables of version 1.
        for (const QString& table : Schema::tableNamesOf(std::max(version, 1)))
            if (!check.hasTable(table)) missing << table;
        if (!missing.isEmpty())
            return QStringLiteral("This is not a clinic database (missing tables: %1).")
                .arg(missing.join(QStringLiteral(", ")));
        // For example, five foreign objects give the first three, followed by "; and 2 more".
        const QStringList foreign = Schema::foreignObjects(check);
        if (!foreign.isEmpty()) {
            QString list = foreign.mid(0, 3).join(QStringLiteral("; "));
            if (foreign.size() > 3) list += QStringLiteral("; and %1 more").arg(foreign.size() - 3);
            return QStringLiteral("This is not a backup of this program: its database holds %1.").arg(list);
        }
        return {};
    } catch (const DbError& e) {
        return QStringLiteral("This is not a clinic database (%1).").arg(e.description());
    }
}

namespace {

// Decodes and checks the stream of a backup this program just wrote.
void verifyWritten(const QString& backupFile) {
    const WorkFolder work;
    const QString path = work.file(QStringLiteral("check.mdb"));
    // The file is decoded with Temporary durability because the WorkFolder removes it on return.
    // Only the integrity check runs here, not clinicDatabaseProblem's clinic checks.
    decodeBackupFile(backupFile, path, {}, false, Durability::Temporary);
    DbConnection check;
    check.open(path);
    if (check.integrityProblems().value(0) != QLatin1String("ok"))
        throw BackupError(QStringLiteral("The backup \"%1\" was written, but reading it back found it damaged. "
                                         "Check the disk and back up again.")
                              .arg(QDir::toNativeSeparators(backupFile)));
}

QString undoCopyPath(const QString& folder) {
    // The stamp goes down to the second; another copy made in the same second gets -2, then -3,
    // and so on.
    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString path = QDir(folder).filePath(kUndoPrefix + stamp + QStringLiteral(".bk"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(kUndoPrefix + stamp + QStringLiteral("-%1.bk").arg(n));
    return path;
}

}  // namespace

struct PreparedRestore::Work {
    QString backupFile;
    WorkFolder folder;
    // candidate is built from folder, so folder must stay declared before it. source, declared
    // last, is destroyed first, which closes it before the folder is removed.
    QString candidate = folder.file(QStringLiteral("restored.mdb"));
    DbConnection source;
};

PreparedRestore::PreparedRestore(const QString& backupFile, const huffman::ProgressFn& progress) {
    removeLeftWork();
    work_ = std::make_unique<Work>();
    work_->backupFile = backupFile;
    decodeBackupFile(backupFile, work_->candidate, progress, false, Durability::Temporary);
    const QString problem = clinicDatabaseProblem(work_->candidate);
    if (!problem.isEmpty()) throw BackupError(problem);
    work_->source.open(work_->candidate);
    // The summary and schema version are read before the upgrade, so the report describes the
    // backup as it was written.
    const Schema::ClinicSummary summary = Schema::summaryOf(work_->source);
    contents_.written = QFileInfo(backupFile).lastModified();
    contents_.patients = summary.patients;
    contents_.invoices = summary.invoices;
    contents_.newestInvoice = summary.newestInvoice;
    contents_.schemaVersion = work_->source.schemaVersion();
    // An older backup comes in at this program's schema, so that every running
    // workstation keeps finding what it uses.
    Schema::upgrade(work_->source);
}

PreparedRestore::~PreparedRestore() = default;

namespace {

// The restore is the restored database's newest row of the audit trail: who
// restored, from which backup. (The undo copy keeps the rows it replaced.)
void recordRestore(DbConnection& restored, const DbConnection& by, const QString& backupFile) {
    // The row takes the restoring user's login and workstation when the restored database carries
    // no login of its own.
    if (restored.auditActor().login.isEmpty() && !by.auditActor().login.isEmpty())
        restored.setAuditActor(by.auditActor().login, by.auditActor().workstation);
    AuditStore(restored).record(AuditAction::Restore, QString(), QString(), 0,
                                QStringLiteral("from %1").arg(QFileInfo(backupFile).fileName()));
}

}  // namespace

RestoreReport PreparedRestore::apply(const QString& databasePath, DbConnection& connection, const QString& undoFolder,
                                     const huffman::ProgressFn& progress) {
    RestoreReport report;
    report.contents = contents_;
    const bool server = connection.isOpen() && connection.engine() == Engine::PostgreSQL;
    // The live database is written through a connection on it, never renamed over:
    // others may hold it open. A file the program did not make keeps its journal.
    DbConnection own;
    DbConnection* target = &connection;
    // A local file not already open on connection gets its own connection. An existing file keeps
    // its journal; a new file is created private and has no current data to copy.
    if (!server && (!connection.isOpen() || !samePath(connection.path(), databasePath))) {
        if (QFileInfo::exists(databasePath)) {
            own.openClinic(databasePath, Journal::Keep);
        } else {
            own.create(databasePath);
            Files::makePrivate(databasePath);
            target = nullptr;  // nothing to keep a copy of
        }
        if (target) target = &own;
    }
    // The undo copy is written and read back before anything is replaced. A folder that cannot be
    // made stops the restore with nothing changed.
    if (target && !undoFolder.isEmpty()) {
        if (!QDir().mkpath(undoFolder))
            throw BackupError(QStringLiteral("The folder \"%1\" for the copy of the current data cannot be made, so "
                                             "nothing was restored. Choose a folder you may write to.")
                                  .arg(QDir::toNativeSeparators(undoFolder)));
        report.undoCopy = undoCopyPath(undoFolder);
        create(*target, report.undoCopy, progress);
        verifyWritten(report.undoCopy);
    }
    if (!target) target = &own;
    if (server) {
        // A backup moves onto the server: all rows or, on any failure, none.
        report.nulsRemoved = Schema::copyClinic(work_->source, connection).nulsRemoved;
        recordRestore(connection, connection, work_->backupFile);
        return report;
    }
    // An older backup comes in with this version's tables, the audit trail's among them.
    Schema::upgrade(work_->source);
    // The restored copy is marked with the live database's patient change counter.
    Schema::markRestoredCopy(work_->source, Schema::patientChangeCounter(*target));
    // The pages carry the journal mode: the live file keeps its own (a shared
    // folder's file stays with the rollback journal).
    work_->source.setJournal(target->journal());
    // A false return means another workstation holds the file, and the restore stops with that
    // message.
    if (!target->replaceContentFrom(work_->source))
        throw BackupError(
            QStringLiteral("The database is in use on another workstation. Close the program there "
                           "and restore again."));
    recordRestore(*target, connection, work_->backupFile);
    // The checkpoint runs only after the audit row has been written.
    target->checkpoint();
    return report;
}

RestoreReport restore(const QString& backupFile, const QString& databasePath, DbConnection& connection,
                      const QString& undoFolder, const huffman::ProgressFn& progress) {
    // Prepares and applies in one step; the prepared work folder is removed when this function
    // returns.
    PreparedRestore prepared(backupFile, progress);
    return prepared.apply(databasePath, connection, undoFolder);
}

qint64 verify(const QString& backupFile, const huffman::ProgressFn& progress) {
    removeLeftWork();
    const WorkFolder work;
    const QString path = work.file(QStringLiteral("clinic.mdb"));
    decodeBackupFile(backupFile, path, progress, false, Durability::Temporary);
    const QString problem = clinicDatabaseProblem(path);
    if (!problem.isEmpty()) throw BackupError(problem);
    // The result is the size of the decoded database in bytes.
    return QFileInfo(path).size();
}

QString failureText(const QString& destination, const std::exception& error) {
    const auto* own = dynamic_cast<const huffman::Error*>(&error);
    const QString reason = own ? QString::fromStdString(own->description()) : errorDescription(error);
    return QStringLiteral("The backup \"%1\" was not made: %2").arg(QDir::toNativeSeparators(destination), reason);
}

QString newestUndoCopy(const QString& folder) {
    // The newest copy is taken by file name, because the yyyy-MM-dd-HHmmss stamp makes name order
    // follow time to the second.
    const QStringList copies = QDir(folder).entryList({kUndoPrefix + QStringLiteral("*.bk")}, QDir::Files, QDir::Name);
    return copies.isEmpty() ? QString() : QDir(folder).filePath(copies.last());
}

QString datedName(const QDate& day) {
    return QStringLiteral("Clinic_Backup-%1.bk").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QDate dayOfDatedName(const QString& fileName) {
    // A name that does not match exactly, or whose date is not a real day, gives an invalid date,
    // and rotate skips that file.
    static const QRegularExpression dated(QStringLiteral("^Clinic_Backup-(\\d{4}-\\d{2}-\\d{2})\\.bk$"));
    const QRegularExpressionMatch m = dated.match(fileName);
    return m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")) : QDate();
}

QStringList rotate(const QString& folder, const QDate& today, const BackupKeeping& keeping) {
    const QDir dir(folder);
    QList<QPair<QDate, QString>> dated;
    for (const QString& name : dir.entryList({QStringLiteral("Clinic_Backup-*.bk")}, QDir::Files)) {
        const QDate day = dayOfDatedName(name);
        if (day.isValid()) dated.append({day, name});
    }
    // Files are sorted newest first, which the count rule and the month rule below rely on.
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // With days set below 1 the count is still 1, so index 0, the newest file, is always kept.
    const int days = std::max(1, keeping.days);
    const QDate thisMonth(today.year(), today.month(), 1);
    // For example, with months set to 3, each of the three months before this one keeps one file.
    const QDate oldestMonth = thisMonth.addMonths(-std::max(0, keeping.months));
    QSet<QPair<int, int>> monthsKept;
    QStringList removed;
    for (int i = 0; i < dated.size(); ++i) {
        const QDate day = dated[i].first;
        const QPair<int, int> month{day.year(), day.month()};
        bool keep = i < days;
        // The newest file of each earlier month kept (files come newest first).
        if (!keep && day < thisMonth && day >= oldestMonth && !monthsKept.contains(month)) keep = true;
        // A month is marked as soon as its newest file is seen, whether that file was kept by
        // count or not, so no older file of that month is kept for the month rule.
        if (day < thisMonth) monthsKept.insert(month);
        if (keep) continue;
        // Only files that were actually removed are returned.
        if (QFile::remove(dir.filePath(dated[i].second))) removed << dated[i].second;
    }
    return removed;
}

QString createDated(DbConnection& connection, const QString& folder, const QDate& today, const BackupKeeping& keeping,
                    const huffman::ProgressFn& progress) {
    const QString path = QDir(folder).filePath(datedName(today));
    create(connection, path, progress);
    // Rotation runs only after the new file reads back sound, so a failed backup removes no older
    // one.
    verifyWritten(path);
    rotate(folder, today, keeping);
    return path;
}

}  // namespace Backup
