/*
 * Finds the program's local database, creates it on first run, opens the shared connection on it
 * and derives the working database folder from its settings, then picks the window that follows
 * the splash. prepare must run before afterSplash, because afterSplash queries the connection that
 * prepare opens. Both catch any std::exception, show it and report failure, so the exception does
 * not leave them.
 */
#include "core/Startup.h"

#include "core/Db.h"
#include "core/Messages.h"
#include "core/Schema.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Startup {

namespace {

bool isWritableFolder(const QString& path) {
    const QFileInfo info(path);
    // Both must hold, so a writable plain file with that name does not count.
    return info.isDir() && info.isWritable();
}

// Setting values are compared as numbers: the text "1" counts as 1.
int settingNumber(const QVariant& value) {
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? int(number) : -1;
}

}  // namespace

QString programFolder() {
    const QString overridden = qEnvironmentVariable("HARBORLIND_PROGRAM_DIR");
    // The override goes through cleanPath, so trailing separators and ".." segments are folded;
    // the executable's own folder is used as returned.
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
    return QCoreApplication::applicationDirPath();
}

QString localDatabaseFolder() {
    const QString program = programFolder();
    // The Database subfolder is used when either the program folder or the subfolder is writable,
    // so a read-only program folder that holds a writable Database still keeps the data beside the
    // program.
    if (isWritableFolder(program) || isWritableFolder(QDir(program).filePath(QStringLiteral("Database"))))
        return QDir(program).filePath(QStringLiteral("Database"));
    // Otherwise the user's generic data location is used; the folder is not created here.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("harborlind/Database"));
}

QString localDatabasePath() { return QDir(localDatabaseFolder()).filePath(QStringLiteral("clinic.mdb")); }

void openLocalDatabase(DbConnection& connection) {
    const QString path = localDatabasePath();
    // Only a missing file triggers creation, so an existing file is opened as it is.
    if (!QFileInfo::exists(path)) Schema::createClinicDatabase(path);
    connection.open(path);
}

QString databaseFolderFromSettings(DbConnection& connection) {
    // Two columns are selected, so the setting value is column 1 in this function.
    const QString sql = QStringLiteral("select settingid,setting_value from settings where settingid=?");
    QSqlQuery mode = connection.exec(sql, {2});
    if (!mode.next()) return {};
    switch (settingNumber(mode.value(1))) {
    // Only modes 1 and 2 give a folder here; mode 3 falls to default and yields empty.
    case 1: return localDatabaseFolder();
    case 2: {
        QSqlQuery folder = connection.exec(sql, {3});
        if (!folder.next() || folder.value(1).isNull()) return {};
        return folder.value(1).toString();
    }
    default: return {};
    }
}

bool prepare() {
    try {
        openLocalDatabase(db());
        // If either step throws, this assignment is skipped and DatabaseFolder keeps its earlier
        // value.
        session().DatabaseFolder = databaseFolderFromSettings(db());
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

NextWindow afterSplash() {
    try {
        QSqlQuery rights = db().exec(QStringLiteral("select * from rights"));
        // Only whether a first row exists matters: an empty rights table goes straight to the main
        // window, and one or more rows go to login.
        return rights.next() ? NextWindow::Login : NextWindow::MainWindow;
    } catch (const std::exception& e) {
        showError(e);
        return NextWindow::Failed;
    }
}

}  // namespace Startup
