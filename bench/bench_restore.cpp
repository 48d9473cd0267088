// A clinic's backup restored into a file and onto a PostgreSQL server (a
// throwaway cluster on a local socket), at several sizes: the server's restore
// should grow with the clinic as the file's does. Goal: within 5x of the file at
// 120,000 patients.
//
//   bench_restore [patients...]   (default: 15000 30000 60000 120000)

#include "ClinicDataGenerator.h"
#include "backup/Backup.h"
#include "core/Db.h"
#include "core/Schema.h"
#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

double seconds(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty()) sizes = {15000, 30000, 60000, 120000};
    PgCluster cluster;
    if (!cluster.problem().isEmpty()) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(cluster.problem()));
        return 1;
    }
    std::printf("%10s %12s %12s %10s %14s\n", "patients", "file s", "server s", "server/file", "server us/pat");
    for (const int patients : sizes) {
        QTemporaryDir dir;
        const QString source = QDir(dir.path()).filePath("source.mdb");
        Schema::createClinicDatabase(source);
        const QString backup = QDir(dir.path()).filePath("clinic.bk");
        {
            DbConnection c;
            c.openClinic(source);
            bench::addPatients(c, patients, 1);
            Backup::create(c, backup);
        }
        const QString target = QDir(dir.path()).filePath("target.mdb");
        Schema::createClinicDatabase(target);
        DbConnection none;
        const double file = seconds([&] { Backup::restore(backup, target, none); });
        DbConnection server;
        server.openServer(cluster.freshClinic());
        const double onServer = seconds([&] { Backup::restore(backup, QString(), server); });
        std::printf("%10d %12.2f %12.2f %10.1fx %14.1f\n", patients, file, onServer, onServer / file,
                    onServer * 1e6 / patients);
        std::fflush(stdout);
    }
    return 0;
}
