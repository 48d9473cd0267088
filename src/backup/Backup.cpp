#include "backup/Backup.h"

#include "backup/Huffman.h"
#include "backup/StreamFiles.h"
#include "core/Db.h"
#include "core/Files.h"
#include "core/Schema.h"

#include <sodium.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace Backup {

namespace {

constexpr std::array<std::uint8_t, 8> kTrailerMark = {'H', 'L', 'B', 'L', 'A', 'K', 'E', '2'};
constexpr std::size_t kHashSize = 32;
const char* const kDamaged =
    "The backup file is damaged: its contents do not match the check written with it. Use another backup.";

using Hash = std::array<std::uint8_t, kHashSize>;

Hash hashOf(std::span<const std::uint8_t> bytes) {
    Hash hash{};
    crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
    return hash;
}

// BLAKE2b-256 of bytes that come in pieces.
class Hasher {
public:
    Hasher() { crypto_generichash_init(&state_, nullptr, 0, kHashSize); }
    void add(const std::uint8_t* p, std::size_t n) { crypto_generichash_update(&state_, p, n); }
    Hash final() {
        Hash hash{};
        crypto_generichash_final(&state_, hash.data(), hash.size());
        return hash;
    }

private:
    crypto_generichash_state state_;
};

huffman::Bytes trailerOf(const Hash& database, const Hash& stream) {
    static_assert(kTrailerMark.size() + 2 * kHashSize == kTrailerSize);
    huffman::Bytes t(kTrailerSize);
    auto at = std::copy(kTrailerMark.begin(), kTrailerMark.end(), t.begin());
    at = std::copy(database.begin(), database.end(), at);
    std::copy(stream.begin(), stream.end(), at);
    return t;
}

// What follows a stream: nothing (an older backup), or the trailer that matches it.
void checkTrailer(std::span<const std::uint8_t> rest, const Hash& database, const Hash& stream) {
    if (rest.empty()) return;
    if (rest.size() != kTrailerSize || !std::equal(rest.begin(), rest.end(), trailerOf(database, stream).begin()))
        throw BackupError(QString::fromLatin1(kDamaged));
}

// A folder of this run's own in the private temporary folder, removed when done.
// Its name holds the process id, so that a later run can tell a folder left by a
// killed run (full copies of patient data) from one still in use.
class WorkFolder {
public:
    WorkFolder() {
        static std::atomic<int> counter{0};
        path_ = QDir(Files::privateTempFolder())
                    .filePath(QStringLiteral("work-%1-%2").arg(::getpid()).arg(counter.fetch_add(1)));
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
        const qint64 pid = name.section(QLatin1Char('-'), 1, 1).toLongLong(&ok);
        if (!ok || pid == ::getpid()) continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // that run is still going
        QDir(folder.filePath(name)).removeRecursively();
    }
}

bool samePath(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
    return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

}  // namespace

huffman::Bytes encodeBackup(std::span<const std::uint8_t> database, const huffman::ProgressFn& progress) {
    huffman::Bytes out = huffman::encode(database, progress);
    if (out.size() >= 4 && out[2] == '0') return out;  // stored: runs to the end of the file
    const huffman::Bytes trailer = trailerOf(hashOf(database), hashOf(out));
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

huffman::Bytes decodeBackup(std::span<const std::uint8_t> file, const huffman::ProgressFn& progress) {
    std::size_t consumed = 0;
    huffman::Bytes database;
    huffman::decode(file, database, progress, &consumed);
    const std::span<const std::uint8_t> rest = file.subspan(consumed);
    if (!rest.empty()) checkTrailer(rest, hashOf(database), hashOf(file.first(consumed)));
    return database;
}

void encodeBackupFile(const QString& source, const QString& destination, const huffman::ProgressFn& progress,
                      bool plain) {
    FileInput in(source, plain ? "clsHuffman.EncodeFile()" : "Backup::create()");
    Hasher database, stream;
    in.onFirstRead([&database](const std::uint8_t* p, std::size_t n) { database.add(p, n); });
    FileOutput out(destination, true);
    bool stored = false, first = true;
    out.onWrite([&](const std::uint8_t* p, std::size_t n) {
        if (first) stored = n >= 3 && p[2] == '0';
        first = false;
        stream.add(p, n);
    });
    huffman::encode(in, out, progress);
    out.flush();
    if (!plain && !stored && out.written() > 0) {
        out.onWrite({});
        const huffman::Bytes trailer = trailerOf(database.final(), stream.final());
        std::memcpy(out.room(trailer.size()), trailer.data(), trailer.size());
        out.commit(trailer.size());
    }
    out.finish();
}

void decodeBackupFile(const QString& source, const QString& destination, const huffman::ProgressFn& progress,
                      bool plain) {
    FileInput in(source, "clsHuffman.DecodeFile()");
    Hasher stream, database;
    std::uint64_t dropped = 0;
    in.onDrop([&](const std::uint8_t* p, std::size_t n) {
        stream.add(p, n);
        dropped += n;
    });
    FileOutput out(destination, true);
    out.onWrite([&database](const std::uint8_t* p, std::size_t n) { database.add(p, n); });
    const std::uint64_t consumed = huffman::decode(in, out, progress);
    out.flush();
    if (!plain) {
        // The stream's bytes still in the window, then what follows them in the file.
        const auto inWindow = static_cast<std::size_t>(consumed - dropped);
        stream.add(in.data(), inWindow);
        if (!in.readRest(kTrailerSize)) throw BackupError(QString::fromLatin1(kDamaged));
        checkTrailer({in.data() + inWindow, in.size() - inWindow}, database.final(), stream.final());
    }
    out.finish();
}

void create(DbConnection& connection, const QString& destination, const huffman::ProgressFn& progress) {
    removeLeftWork();
    // Older versions left their copy hidden beside the backup.
    const QFileInfo target(destination);
    QFile::remove(QDir(target.absolutePath()).filePath(QStringLiteral(".%1.snapshot").arg(target.fileName())));
    const WorkFolder work;
    const QString snapshot = work.file(QStringLiteral("snapshot.mdb"));
    // What other statements commit meanwhile is not half in the copy.
    if (connection.engine() == Engine::PostgreSQL)
        Schema::exportToFile(connection, snapshot);
    else
        connection.copyInto(snapshot);
    Files::makePrivate(snapshot);
    encodeBackupFile(snapshot, destination, progress);
}

QString clinicDatabaseProblem(const QString& path) {
    try {
        DbConnection check;
        check.open(path);
        const QStringList problems = check.integrityProblems();
        if (problems.value(0) != QLatin1String("ok")) {
            QString first = problems.value(0).simplified();
            if (problems.size() > 1) first += QStringLiteral("; and %1 more problems").arg(problems.size() - 1);
            return QStringLiteral("The database is damaged (%1).").arg(first);
        }
        QStringList missing;
        for (const QString& table : Schema::tableNames())
            if (!check.hasTable(table)) missing << table;
        if (!missing.isEmpty())
            return QStringLiteral("This is not a clinic database (missing tables: %1).")
                .arg(missing.join(QStringLiteral(", ")));
        return {};
    } catch (const DbError& e) {
        return QStringLiteral("This is not a clinic database (%1).").arg(e.description());
    }
}

void restore(const QString& backupFile, const QString& databasePath, DbConnection& connection,
             const huffman::ProgressFn& progress) {
    removeLeftWork();
    const WorkFolder work;
    const QString candidate = work.file(QStringLiteral("restored.mdb"));
    decodeBackupFile(backupFile, candidate, progress);
    const QString problem = clinicDatabaseProblem(candidate);
    if (!problem.isEmpty()) throw BackupError(problem);

    DbConnection source;
    source.open(candidate);
    if (connection.isOpen() && connection.engine() == Engine::PostgreSQL) {
        // A backup moves onto the server: all rows or, on any failure, none.
        Schema::copyClinic(source, connection);
        return;
    }
    // The live database is written through a connection on it, never renamed over:
    // others may hold it open.
    DbConnection own;
    DbConnection* target = &connection;
    if (!connection.isOpen() || !samePath(connection.path(), databasePath)) {
        if (QFileInfo::exists(databasePath)) {
            own.openClinic(databasePath);
        } else {
            own.create(databasePath);
            Files::makePrivate(databasePath);
        }
        target = &own;
    }
    if (!target->replaceContentFrom(source))
        throw BackupError(
            QStringLiteral("The database is in use on another workstation. Close the program there "
                           "and restore again."));
    target->checkpoint();
}

qint64 verify(const QString& backupFile, const huffman::ProgressFn& progress) {
    removeLeftWork();
    const WorkFolder work;
    const QString path = work.file(QStringLiteral("clinic.mdb"));
    decodeBackupFile(backupFile, path, progress);
    const QString problem = clinicDatabaseProblem(path);
    if (!problem.isEmpty()) throw BackupError(problem);
    return QFileInfo(path).size();
}

}  // namespace Backup
