#include "backup/Backup.h"

#include "backup/Huffman.h"
#include "core/Db.h"
#include "core/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace Backup {

namespace {

bool samePath(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
    return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

bool hasSideFiles(const QString& path) {
    return QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-shm"));
}

// Checkpoints whatever another connection left and tells whether someone still
// has the database open (their files stay while they do).
bool inUseElsewhere(const QString& databasePath) {
    if (!hasSideFiles(databasePath)) return false;
    {
        DbConnection probe;
        probe.open(databasePath);
        if (!probe.checkpoint()) return true;
    }
    return hasSideFiles(databasePath);
}

}  // namespace

QString snapshotPathFor(const QString& destination) {
    const QFileInfo target(destination);
    return QDir(target.absolutePath()).filePath(QStringLiteral(".%1.snapshot").arg(target.fileName()));
}

void snapshot(DbConnection& connection, const QString& snapshotPath) {
    removeDatabaseFiles(snapshotPath);
    connection.copyInto(snapshotPath);
}

void create(DbConnection& connection, const QString& destination, const huffman::ProgressFn& progress) {
    const QString temporary = snapshotPathFor(destination);
    try {
        snapshot(connection, temporary);
        const auto input = clsHuffman::readWholeFile(temporary, "Backup::create()");
        clsHuffman::writeWholeFile(destination, huffman::encode(input, progress));
    } catch (...) {
        removeDatabaseFiles(temporary);
        throw;
    }
    removeDatabaseFiles(temporary);
}

QString clinicDatabaseProblem(const QString& path) {
    try {
        DbConnection check;
        check.open(path);
        const QStringList problems = check.integrityProblems();
        const QString integrity = problems.value(0);
        if (integrity != QLatin1String("ok")) return QStringLiteral("The database is damaged (%1).").arg(integrity);
        QStringList missing;
        for (const QString& table : Schema::tableNames())
            if (!check.hasTable(table)) missing << table;
        if (!missing.isEmpty())
            return QStringLiteral("This is not a clinic database (missing tables: %1).")
                .arg(missing.join(QStringLiteral(", ")));
        check.checkpoint();
        return {};
    } catch (const DbError& e) {
        return QStringLiteral("This is not a clinic database (%1).").arg(e.description());
    }
}

void replaceDatabase(const QString& candidate, const QString& databasePath, DbConnection& connection) {
    const QString problem = clinicDatabaseProblem(candidate);
    if (!problem.isEmpty()) {
        removeDatabaseFiles(candidate);
        throw BackupError(problem);
    }
    const bool wasOpen = connection.isOpen() && samePath(connection.path(), databasePath);
    try {
        if (wasOpen) {
            connection.checkpoint();
            connection.close();
        }
        if (QFileInfo::exists(databasePath) && inUseElsewhere(databasePath))
            throw BackupError(
                QStringLiteral("The database is open on another workstation. Close the program "
                               "there and restore again."));
        // rename() replaces the old file in one step: there is never half a database.
        if (std::rename(QFile::encodeName(candidate).constData(), QFile::encodeName(databasePath).constData()) != 0)
            throw BackupError(QStringLiteral("The restored database could not be put in place of \"%1\".")
                                  .arg(QDir::toNativeSeparators(databasePath)));
    } catch (...) {
        removeDatabaseFiles(candidate);
        if (wasOpen && !connection.isOpen()) connection.open(databasePath);
        throw;
    }
    if (wasOpen) connection.open(databasePath);
}

void restore(const QString& backupFile, const QString& databasePath, DbConnection& connection,
             const huffman::ProgressFn& progress) {
    const auto stream = clsHuffman::readWholeFile(backupFile, "clsHuffman.DecodeFile()");
    const auto decoded = huffman::decode(stream, progress);
    const QString candidate = QDir(QFileInfo(databasePath).absolutePath()).filePath(QStringLiteral("clinic_bk.mdb"));
    removeDatabaseFiles(candidate);
    clsHuffman::writeWholeFile(candidate, decoded);
    replaceDatabase(candidate, databasePath, connection);
}

qint64 verify(const QString& backupFile, const huffman::ProgressFn& progress) {
    const auto stream = clsHuffman::readWholeFile(backupFile, "clsHuffman.DecodeFile()");
    const auto decoded = huffman::decode(stream, progress);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("clinic.mdb"));
    clsHuffman::writeWholeFile(path, decoded);
    const QString problem = clinicDatabaseProblem(path);
    if (!problem.isEmpty()) throw BackupError(problem);
    return qint64(decoded.size());
}

}  // namespace Backup
