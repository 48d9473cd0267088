// harborlind-backup: backups from the command line, for scheduled jobs.
//
//   harborlind-backup create [--database PATH | --server CONN] OUT.bk
//   harborlind-backup create [--database PATH | --server CONN] --dated FOLDER
//   harborlind-backup restore IN.bk [--database PATH | --server CONN] [--no-undo-copy]
//   harborlind-backup verify IN.bk
//   harborlind-backup encode IN OUT
//   harborlind-backup decode IN OUT
//   harborlind-backup --version
//
// Without --database or --server the working database is the one the program
// uses (the location recorded in the local database beside the program). CONN is
// a libpq connection text ("host=... dbname=... user=...") or a postgresql://
// address; the password comes from ~/.pgpass (PGPASSFILE) or PGPASSWORD. Exit code 0 on
// success, 1 with a one-line reason on stderr on failure, 2 for a wrong call.
// The tool never changes the journal mode of a database file it did not create.

#include "backup/Backup.h"
#include "backup/Huffman.h"
#include "core/Clock.h"
#include "core/Db.h"
#include "core/Locations.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "core/Version.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>

namespace {

const char* kUsage =
    "usage: harborlind-backup create [--database PATH | --server CONN] OUT.bk\n"
    "       harborlind-backup create [--database PATH | --server CONN] --dated FOLDER\n"
    "       harborlind-backup restore IN.bk [--database PATH | --server CONN] [--no-undo-copy]\n"
    "       harborlind-backup verify IN.bk\n"
    "       harborlind-backup encode IN OUT\n"
    "       harborlind-backup decode IN OUT\n"
    "       harborlind-backup --version\n";

struct UsageError {};

huffman::ProgressFn progressPrinter(const char* what) {
    if (!isatty(STDERR_FILENO)) return {};
    return [what](int percent) {
        std::fprintf(stderr, "\r%s %3d%%", what, percent);
        if (percent >= 100) std::fputc('\n', stderr);
        std::fflush(stderr);
    };
}

struct Working {
    QString file;    // the clinic.mdb, or
    QString server;  // the server's connection text
};

// The working database as the program finds it; never creates one.
Working workingDatabase() {
    const QString local = Locations::localDatabasePath();
    if (!QFileInfo::exists(local))
        throw Backup::BackupError(QStringLiteral("no clinic database at %1; use --database or --server").arg(local));
    DbConnection connection;
    connection.openClinic(local, Journal::Keep);
    SettingsStore settings(connection);
    const QString server = settings.serverAddress();
    if (!server.isEmpty()) return {QString(), server};
    const QString folder = settings.databaseFolder();
    return {folder.isEmpty() ? local : QDir(folder).filePath(QStringLiteral("clinic.mdb")), QString()};
}

QString takeOption(QStringList& args, const QString& name, const QStringList& commands, const QString& command) {
    const qsizetype flag = args.indexOf(name);
    if (flag < 0) return {};
    if (flag + 1 >= args.size() || !commands.contains(command)) throw UsageError{};
    const QString value = args.at(flag + 1);
    args.remove(flag, 2);
    return value;
}

bool takeFlag(QStringList& args, const QString& name, const QString& command, const QString& allowedIn) {
    const qsizetype flag = args.indexOf(name);
    if (flag < 0) return false;
    if (command != allowedIn) throw UsageError{};
    args.remove(flag);
    return true;
}

void openTarget(DbConnection& connection, const Working& target) {
    if (!target.server.isEmpty())
        connection.openServer(ServerAddress::parse(target.server));
    else
        connection.openClinic(target.file, Journal::Keep);
}

QString describe(const Backup::BackupContents& c) {
    return QStringLiteral("%1 patients, %2 invoices%3")
        .arg(c.patients)
        .arg(c.invoices)
        .arg(c.newestInvoice.isValid()
                 ? QStringLiteral(", the newest of ") + c.newestInvoice.toString(QStringLiteral("yyyy-MM-dd"))
                 : QString());
}

int run(QStringList args) {
    if (args.isEmpty()) throw UsageError{};
    const QString command = args.takeFirst();
    if (command == "--version" && args.isEmpty()) {
        std::printf("harborlind-backup %s\n", HARBORLIND_VERSION);
        return 0;
    }
    const QStringList withTarget{QStringLiteral("create"), QStringLiteral("restore")};
    Working target{takeOption(args, QStringLiteral("--database"), withTarget, command),
                   takeOption(args, QStringLiteral("--server"), withTarget, command)};
    const QString dated = takeOption(args, QStringLiteral("--dated"), {QStringLiteral("create")}, command);
    const bool noUndoCopy = takeFlag(args, QStringLiteral("--no-undo-copy"), command, QStringLiteral("restore"));
    if (!target.file.isEmpty() && !target.server.isEmpty()) throw UsageError{};
    const bool named = !target.file.isEmpty() || !target.server.isEmpty();
    const qsizetype files = dated.isEmpty() ? 1 : 0;
    if (withTarget.contains(command) && args.size() == files && !named) target = workingDatabase();
    const QString shown = target.server.isEmpty() ? target.file : ServerAddress::parse(target.server).text();
    if (command == "create" && args.size() == files) {
        DbConnection connection;
        openTarget(connection, target);
        if (!dated.isEmpty()) {
            const QString written =
                Backup::createDated(connection, dated, Clock::today(), SettingsStore(connection).backupKeeping(),
                                    progressPrinter("compressing"));
            std::printf("backed up %s to %s\n", qPrintable(shown), qPrintable(written));
            return 0;
        }
        Backup::create(connection, args.at(0), progressPrinter("compressing"));
        std::printf("backed up %s to %s\n", qPrintable(shown), qPrintable(args.at(0)));
        return 0;
    }
    if (command == "restore" && args.size() == 1) {
        // A file: not opened here, so that nothing of ours holds it; a server: its rows are replaced.
        DbConnection connection;
        // The restored trail names who restored from the command line, and where.
        const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
        connection.setAuditActor(
            QStringLiteral("%1 (harborlind-backup)").arg(user.isEmpty() ? QStringLiteral("?") : user),
            QSysInfo::machineHostName());
        if (!target.server.isEmpty()) connection.openServer(ServerAddress::parse(target.server));
        // The copy of the data as it was goes beside the database file; for a
        // server, into the local database folder, where the program keeps backups.
        const QString undoFolder = noUndoCopy                ? QString()
                                   : target.server.isEmpty() ? QFileInfo(target.file).absolutePath()
                                                             : Locations::localDatabaseFolder();
        const Backup::RestoreReport report =
            Backup::restore(args.at(0), target.file, connection, undoFolder, progressPrinter("uncompressing"));
        std::printf("restored %s from %s (%s)\n", qPrintable(shown), qPrintable(args.at(0)),
                    qPrintable(describe(report.contents)));
        if (report.nulsRemoved > 0)
            std::printf("%lld texts held a NUL character, which the server cannot store; they were stored without it\n",
                        static_cast<long long>(report.nulsRemoved));
        if (!report.undoCopy.isEmpty())
            std::printf("the data as it was before is in %s\n", qPrintable(report.undoCopy));
        return 0;
    }
    if (command == "verify" && args.size() == 1) {
        const qint64 size = Backup::verify(args.at(0), progressPrinter("checking"));
        std::printf("%s: a clinic database of %lld bytes, checksum correct\n", qPrintable(args.at(0)),
                    static_cast<long long>(size));
        return 0;
    }
    if ((command == "encode" || command == "decode") && args.size() == 2) {
        // The bare stream, in memory that does not grow with the file; a backup's
        // trailer, when it has one, is checked on the way. The decoded file is put
        // in place whole, without waiting for the disk (as zstd -d does).
        if (command == "encode")
            Backup::encodeBackupFile(args.at(0), args.at(1), progressPrinter("encoding"), true);
        else
            Backup::decodeBackupFile(args.at(0), args.at(1), progressPrinter("decoding"), false,
                                     Backup::Durability::Temporary);
        return 0;
    }
    throw UsageError{};
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    try {
        return run(args);
    } catch (const UsageError&) {
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "harborlind-backup: %s\n", qPrintable(errorDescription(e)));
        return 1;
    }
}
