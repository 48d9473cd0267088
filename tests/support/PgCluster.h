#pragma once
// A throwaway PostgreSQL cluster for tests: initdb and pg_ctl from the Debian
// postgresql package in a temporary folder, reached through a Unix socket there
// (no TCP port), trust authentication, UTF-8 with C.UTF-8 (code-point order,
// Unicode case). Run as the postgres system user when the tests run as root.
// Stopped and removed when the object goes away.

#include "core/Db.h"

#include <QTemporaryDir>

class PgCluster {
public:
    // Starts a cluster of its own; with HARBORLIND_TEST_SERVER set (the address of
    // a running test cluster's "postgres" database, as scripts/test gives it), uses
    // that one instead.
    PgCluster();
    // The cluster of HARBORLIND_TEST_SERVER, or nullptr when the tests run on files.
    static PgCluster* shared();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // Empty when the cluster runs; else why it could not start.
    QString problem() const { return problem_; }
    // The address of a database of the cluster (without a password; none is needed).
    ServerAddress address(const QString& database) const;
    // A new database made from the clinic template (schema, seed, administrator),
    // fast enough for one per test case.
    ServerAddress freshClinic();
    // A new empty database, as createdb makes one.
    ServerAddress emptyDatabase();
    // Restarts the server (its own cluster only; false for an attached one): every
    // connection to it is dropped.
    bool restart();

private:
    ServerAddress newDatabase(const QString& templateName);
    bool run(const QStringList& command, QString* output = nullptr);
    QTemporaryDir dir_;
    QString bin_;
    int port_ = 0;
    bool asPostgres_ = false;
    bool running_ = false;
    int made_ = 0;
    QString problem_;
    ServerAddress attached_;
};
