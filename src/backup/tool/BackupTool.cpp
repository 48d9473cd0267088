// harborlind-backup: backups from the command line, for scheduled jobs.
//
//   harborlind-backup create [--database PATH] OUT.bk
//   harborlind-backup restore IN.bk [--database PATH]
//   harborlind-backup verify IN.bk
//   harborlind-backup encode IN OUT
//   harborlind-backup decode IN OUT
//
// Without --database the working database is the one the program uses (the
// location recorded in the local database beside the program). Exit code 0 on
// success, 1 with a one-line reason on stderr on failure, 2 for a wrong call.

#include "backup/Backup.h"
#include "backup/Huffman.h"
#include "core/Db.h"
#include "core/Locations.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

const char* kUsage =
    "usage: harborlind-backup create [--database PATH] OUT.bk\n"
    "       harborlind-backup restore IN.bk [--database PATH]\n"
    "       harborlind-backup verify IN.bk\n"
    "       harborlind-backup encode IN OUT\n"
    "       harborlind-backup decode IN OUT\n";

struct UsageError {};

huffman::ProgressFn progressPrinter(const char* what) {
    if (!isatty(STDERR_FILENO)) return {};
    return [what](int percent) {
        std::fprintf(stderr, "\r%s %3d%%", what, percent);
        if (percent >= 100) std::fputc('\n', stderr);
        std::fflush(stderr);
    };
}

// The working database as the program finds it; never creates one.
QString workingDatabase() {
    const QString local = Locations::localDatabasePath();
    if (!QFileInfo::exists(local))
        throw Backup::BackupError(QStringLiteral("no clinic database at %1; use --database").arg(local));
    DbConnection connection;
    connection.openClinic(local);
    const QString folder = SettingsStore(connection).databaseFolder();
    return folder.isEmpty() ? local : QDir(folder).filePath(QStringLiteral("clinic.mdb"));
}

int run(QStringList args) {
    if (args.isEmpty()) throw UsageError{};
    const QString command = args.takeFirst();
    QString database;
    const qsizetype flag = args.indexOf(QStringLiteral("--database"));
    if (flag >= 0) {
        if (flag + 1 >= args.size() || command == "verify" || command == "encode" || command == "decode")
            throw UsageError{};
        database = args.at(flag + 1);
        args.remove(flag, 2);
    }
    if (command == "create" && args.size() == 1) {
        if (database.isEmpty()) database = workingDatabase();
        DbConnection connection;
        connection.openClinic(database);
        Backup::create(connection, args.at(0), progressPrinter("compressing"));
        std::printf("backed up %s to %s\n", qPrintable(database), qPrintable(args.at(0)));
        return 0;
    }
    if (command == "restore" && args.size() == 1) {
        if (database.isEmpty()) database = workingDatabase();
        DbConnection connection;  // not open: nothing of ours holds the file
        Backup::restore(args.at(0), database, connection, progressPrinter("uncompressing"));
        std::printf("restored %s from %s\n", qPrintable(database), qPrintable(args.at(0)));
        return 0;
    }
    if (command == "verify" && args.size() == 1) {
        const qint64 size = Backup::verify(args.at(0), progressPrinter("checking"));
        std::printf("%s: a clinic database of %lld bytes, checksum correct\n", qPrintable(args.at(0)),
                    static_cast<long long>(size));
        return 0;
    }
    if ((command == "encode" || command == "decode") && args.size() == 2) {
        const auto input = clsHuffman::readWholeFile(args.at(0), "harborlind-backup");
        const auto output = command == "encode" ? huffman::encode(input, progressPrinter("encoding"))
                                                : huffman::decode(input, progressPrinter("decoding"));
        clsHuffman::writeWholeFile(args.at(1), output);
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
