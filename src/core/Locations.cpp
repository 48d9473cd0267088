/*
 * Works out the folders and files the program uses: the program folder, the local database folder
 * and file, and the Images folder beside the working database. Stored picture names are cut down
 * to plain file names before any path is built from them. Pictures are written to and read from
 * the database through PictureStore, and a file in the Images folder is read only when the
 * database holds no bytes. The open functions either create and open the local database, or open
 * the session's working database, run the schema upgrade and report any pictures it could not move
 * in.
 */
#include "core/Locations.h"

#include "core/Db.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/PictureStore.h"
#include "core/Schema.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace Locations {

namespace {

// A missing path or a plain file counts as not writable.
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
    // cleanPath removes doubled separators, a trailing slash and "." or ".." parts from the
    // override.
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
    return QCoreApplication::applicationDirPath();
}

QString localDatabaseFolder() {
    const QString program = programFolder();
    // The program folder is used only when the program is not installed and either that folder or
    // its Database subfolder is writable. A read-only program folder that holds a writable
    // Database folder still qualifies.
    if (!isInstalled(program) &&
        (isWritableFolder(program) || isWritableFolder(QDir(program).filePath(QStringLiteral("Database")))))
        return QDir(program).filePath(QStringLiteral("Database"));
    // Otherwise the per-user generic data folder, for example ~/.local/share on Linux, followed by
    // harborlind/Database.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("harborlind/Database"));
}

QString localDatabasePath() {
    return QDir(localDatabaseFolder()).filePath(QStringLiteral("clinic.mdb"));
}

QString imagesFolder() {
    // Before a working database is chosen, the local database folder stands in, so /data/Database
    // gives /data/Images.
    const QString base = session().DatabaseFolder.isEmpty() ? localDatabaseFolder() : session().DatabaseFolder;
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("../Images")));
}

QString plainFileName(const QString& storedName) {
    QString name = storedName.trimmed();
    // Keeps what follows the last slash of either kind. With no slash both searches give -1, so +1
    // keeps the whole name: "a/b\c.JPG" gives "c.JPG", and a trailing slash leaves nothing.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    // "." and ".." would point at a folder, not a file, so they give an empty name.
    if (name == QLatin1String(".") || name == QLatin1String("..")) return {};
    return name;
}

QString imagePath(const QString& storedName) {
    const QString name = plainFileName(storedName);
    return name.isEmpty() ? QString() : QDir(imagesFolder()).filePath(name);
}

QString storePicture(const QString& source, const QString& baseName) {
    // The source "photo.jpg" with baseName "P12" is stored as "P12.JPG". A source without an
    // extension is stored as baseName alone.
    const QString suffix = QFileInfo(source).suffix().toUpper();
    const QString name = suffix.isEmpty() ? baseName : baseName + QLatin1Char('.') + suffix;
    QFile file(source);
    QByteArray bytes;
    // bytes stays empty when the open fails, so one test below covers every failure.
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    // Failing to open, a read error, or no content all throw. The reason given is chosen in order:
    // the file is missing, else it is empty, else the device's own error text.
    if (!file.isOpen() || file.error() != QFileDevice::NoError || bytes.isEmpty())
        throw std::runtime_error(QStringLiteral("The picture \"%1\" cannot be read: %2. Choose the picture again.")
                                     .arg(QDir::toNativeSeparators(source),
                                          !QFileInfo::exists(source) ? QStringLiteral("the file does not exist")
                                          : bytes.isEmpty() && file.error() == QFileDevice::NoError
                                              ? QStringLiteral("the file is empty")
                                              : file.errorString())
                                     .toStdString());
    // Only the database receives the bytes; nothing is written to the Images folder.
    PictureStore().put(name, bytes);
    return name;
}

QByteArray pictureBytes(const QString& storedName) {
    const QString name = plainFileName(storedName);
    if (name.isEmpty()) return {};
    // An empty result from the database falls through to the file of the same plain name.
    QByteArray bytes = PictureStore().bytes(name);
    if (!bytes.isEmpty()) return bytes;
    // A picture whose file could not be moved in when the database was upgraded.
    QFile file(imagePath(name));
    // A missing or unreadable file leaves bytes empty, which callers see as no picture.
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    return bytes;
}

void openLocalDatabase(DbConnection& connection) {
    const QString path = localDatabasePath();
    // An existing file at the path is opened as it stands and never recreated.
    if (!QFileInfo::exists(path)) Schema::createClinicDatabase(path);
    connection.openClinic(path);
}

void openWorkingDatabase(DbConnection& connection) {
    const Session& s = session();
    if (s.onServer()) {
        connection.openServer(ServerAddress::parse(s.ServerAddress), s.ServerPassword);
    } else {
        // Absolute paths are compared, so a differently written DatabaseFolder that names the
        // local folder still gets the WAL journal.
        const bool shared = QDir(s.DatabaseFolder).absolutePath() != QDir(localDatabaseFolder()).absolutePath();
        connection.openClinic(s.workingDatabasePath(), shared ? Journal::Rollback : Journal::Wal);
    }
    // The upgrade runs on every open. Pictures it could not move in are reported once as an error
    // box, and the connection stays open.
    const QStringList unreadable = Schema::upgrade(connection);
    if (!unreadable.isEmpty())
        showError(std::runtime_error(
            QStringLiteral("These pictures could not be moved into the database, because their files in \"%1\" are "
                           "missing or cannot be read: %2. Their records keep their names; add the pictures again "
                           "where they are needed.")
                .arg(QDir::toNativeSeparators(imagesFolder()), unreadable.join(QStringLiteral(", ")))
                .toStdString()));
}

}  // namespace Locations
