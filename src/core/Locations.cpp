#include "core/Locations.h"

#include "core/Db.h"
#include "core/Files.h"
#include "core/Schema.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace Locations {

namespace {

bool isWritableFolder(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

// Installed under a prefix (bin/ beside share/harborlind/): the folder belongs to
// the system and its users share it, even where root could write to it.
bool isInstalled(const QString& program) {
    return QFileInfo(QDir(program).filePath(QStringLiteral("../share/harborlind"))).isDir();
}

}  // namespace

QString programFolder() {
    const QString overridden = qEnvironmentVariable("HARBORLIND_PROGRAM_DIR");
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
    return QCoreApplication::applicationDirPath();
}

QString localDatabaseFolder() {
    const QString program = programFolder();
    if (!isInstalled(program) &&
        (isWritableFolder(program) || isWritableFolder(QDir(program).filePath(QStringLiteral("Database")))))
        return QDir(program).filePath(QStringLiteral("Database"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("harborlind/Database"));
}

QString localDatabasePath() {
    return QDir(localDatabaseFolder()).filePath(QStringLiteral("clinic.mdb"));
}

QString imagesFolder() {
    const QString base = session().DatabaseFolder.isEmpty() ? localDatabaseFolder() : session().DatabaseFolder;
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("../Images")));
}

QString plainFileName(const QString& storedName) {
    QString name = storedName.trimmed();
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (name == QLatin1String(".") || name == QLatin1String("..")) return {};
    return name;
}

QString imagePath(const QString& storedName) {
    const QString name = plainFileName(storedName);
    return name.isEmpty() ? QString() : QDir(imagesFolder()).filePath(name);
}

QString storePicture(const QString& source, const QString& baseName) {
    const QString suffix = QFileInfo(source).suffix().toUpper();
    const QString name = suffix.isEmpty() ? baseName : baseName + QLatin1Char('.') + suffix;
    const QString folder = imagesFolder();
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("The picture folder \"%1\" cannot be made.")
                                     .arg(QDir::toNativeSeparators(folder))
                                     .toStdString());
    Files::copyFile(source, QDir(folder).filePath(name));
    return name;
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
    } else {
        const bool shared = QDir(s.DatabaseFolder).absolutePath() != QDir(localDatabaseFolder()).absolutePath();
        connection.openClinic(s.workingDatabasePath(), shared ? Journal::Rollback : Journal::Wal);
    }
    Schema::upgrade(connection);
}

}  // namespace Locations
