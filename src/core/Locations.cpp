#include "core/Locations.h"

#include "core/Db.h"
#include "core/Schema.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Locations {

namespace {

bool isWritableFolder(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

}  // namespace

QString programFolder() {
    const QString overridden = qEnvironmentVariable("HARBORLIND_PROGRAM_DIR");
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
    return QCoreApplication::applicationDirPath();
}

QString localDatabaseFolder() {
    const QString program = programFolder();
    if (isWritableFolder(program) || isWritableFolder(QDir(program).filePath(QStringLiteral("Database"))))
        return QDir(program).filePath(QStringLiteral("Database"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("harborlind/Database"));
}

QString localDatabasePath() {
    return QDir(localDatabaseFolder()).filePath(QStringLiteral("clinic.mdb"));
}

void openLocalDatabase(DbConnection& connection) {
    const QString path = localDatabasePath();
    if (!QFileInfo::exists(path)) Schema::createClinicDatabase(path);
    connection.openClinic(path);
}

void openWorkingDatabase(DbConnection& connection) {
    const Session& s = session();
    if (s.onServer()) {
        connection.openServer(ServerAddress::parse(s.ServerAddress), s.ServerPassword);
        return;
    }
    const bool shared = QDir(s.DatabaseFolder).absolutePath() != QDir(localDatabaseFolder()).absolutePath();
    connection.openClinic(s.workingDatabasePath(), shared ? Journal::Rollback : Journal::Wal);
}

}  // namespace Locations
