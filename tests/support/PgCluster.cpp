/*
 * Provides a PostgreSQL cluster for tests in one of two ways: it attaches to a running one named
 * by an environment variable, or it builds its own with initdb and pg_ctl in a temporary folder.
 * Either way, the constructor ensures a template database with the clinic schema and an
 * administrator exists. freshClinic and emptyDatabase then copy a template into a new database for
 * each test case. Failures are kept in problem_ rather than thrown. Every outside command goes
 * through run, which switches to runuser when the process runs as root.
 */
#include "support/PgCluster.h"

#include "core/Credentials.h"
#include "core/Schema.h"

#include <unistd.h>
#include <QDir>
#include <QProcess>

namespace {

// Version folders are sorted numerically, newest first, so "16" is tried before "9" (plain string
// order would reverse them). The first folder holding initdb wins, and the result is empty when
// none does.
QString serverBinaries() {
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions)
        if (QFileInfo::exists(root.filePath(v + QStringLiteral("/bin/initdb"))))
            return root.filePath(v + QStringLiteral("/bin"));
    return {};
}

}  // namespace

// The first element of command is the program, so command must not be empty. Output and errors are
// merged into one text. A run that times out is killed and then counts as failed. problem_ records
// the full command line, including any runuser prefix, followed by its output.
bool PgCluster::run(const QStringList& command, QString* output) {
    QProcess p;
    QStringList args = command;
    QString program = args.takeFirst();
    if (asPostgres_) {
        args.prepend(program);
        args.prepend(QStringLiteral("--"));
        args.prepend(QStringLiteral("postgres"));
        args.prepend(QStringLiteral("-u"));
        program = QStringLiteral("runuser");
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    const QString text = QString::fromUtf8(p.readAll());
    if (output) *output = text;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        problem_ = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ") + text;
        return false;
    }
    return true;
}

// A function-local static, so each process builds at most one cluster, on the first call, and
// destroys it at exit.
PgCluster* PgCluster::shared() {
    if (qEnvironmentVariableIsEmpty("HARBORLIND_TEST_SERVER")) return nullptr;
    static PgCluster cluster;
    return &cluster;
}

PgCluster::PgCluster() {
    const QString given = qEnvironmentVariable("HARBORLIND_TEST_SERVER");
    if (!given.isEmpty()) {
        attached_ = ServerAddress::parse(given);
        try {
            // Several test programs at once: one of them makes the template.
            DbConnection admin;
            admin.openServer(address(QStringLiteral("postgres")));
            // The lock blocks until no other test program holds the same key, so only one of them
            // checks for the template and creates it.
            admin.scalar(QStringLiteral("select pg_advisory_lock(?)"), {qint64(4711)});
            const bool made =
                admin.scalar(QStringLiteral("select count(*) from pg_database where datname='harborlind_template'"))
                    .toInt() > 0;
            if (!made) {
                admin.exec(QStringLiteral("create database harborlind_template"));
                DbConnection clinic;
                clinic.openServer(address(QStringLiteral("harborlind_template")));
                Schema::createTables(clinic);
                Schema::addAdministrator(clinic, Credentials::defaultAdminPassword());
            }
            admin.scalar(QStringLiteral("select pg_advisory_unlock(?)"), {qint64(4711)});
        } catch (const DbError& e) {
            problem_ = e.description();
        }
        // Attached: bin_ stays empty and running_ stays false, so restart returns false and the
        // destructor stops nothing.
        return;
    }
    bin_ = serverBinaries();
    if (bin_.isEmpty()) {
        problem_ = QStringLiteral("initdb not found: install the postgresql package (scripts/deps)");
        return;
    }
    const QString data = dir_.filePath(QStringLiteral("data"));
    // The server refuses to run as root: it runs as postgres in a folder it owns.
    if (::getuid() == 0) {
        if (!run({QStringLiteral("chown"), QStringLiteral("postgres"), dir_.path()})) return;
        asPostgres_ = true;
    }
    // Gives a port from 20000 to 39999. For example, pid 12345 gives 32345 and pid 45000 gives
    // 25000. With no TCP listening, the port only names the socket file in the folder.
    port_ = 20000 + int(::getpid() % 20000);
    if (!run({bin_ + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}))
        return;
    // -k puts the socket in the temporary folder, and an empty listen_addresses turns TCP off.
    // fsync and full-page writes are off to gain speed at the cost of crash safety.
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off -c full_page_writes=off")
                                .arg(dir_.path())
                                .arg(port_);
    // -w makes pg_ctl return only once the server accepts connections, so the connections below
    // can open at once.
    if (!run({bin_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-o"), options,
              QStringLiteral("-l"), dir_.filePath(QStringLiteral("log")), QStringLiteral("-w"),
              QStringLiteral("start")}))
        return;
    // Set before the template is built, so the destructor still stops the server if building
    // throws.
    running_ = true;
    try {
        DbConnection admin;
        admin.openServer(address(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("create database harborlind_template"));
        admin.close();
        DbConnection clinic;
        clinic.openServer(address(QStringLiteral("harborlind_template")));
        Schema::createTables(clinic);
        Schema::addAdministrator(clinic, Credentials::defaultAdminPassword());
    } catch (const DbError& e) {
        problem_ = e.description();
    }
}

// The destructor body runs before dir_ is destroyed, so the server stops before its folder is
// removed. Immediate mode skips a clean shutdown.
PgCluster::~PgCluster() {
    if (running_)
        run({bin_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")),
             QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

// Fast mode ends every open session before the server comes back.
bool PgCluster::restart() {
    if (!running_) return false;
    return run({bin_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")),
                QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("restart")});
}

// A non-empty attached host means attached mode, and only the database name is replaced. For its
// own cluster, an absolute path as the host makes libpq use the Unix socket in that folder.
ServerAddress PgCluster::address(const QString& database) const {
    if (!attached_.host.isEmpty()) {
        ServerAddress a = attached_;
        a.database = database;
        return a;
    }
    ServerAddress a;
    a.host = dir_.path();
    a.port = port_;
    a.database = database;
    a.user = QStringLiteral("postgres");
    return a;
}

ServerAddress PgCluster::freshClinic() {
    return newDatabase(QStringLiteral("harborlind_template"));
}

ServerAddress PgCluster::emptyDatabase() {
    return newDatabase(QStringLiteral("template0"));
}

// For example, the third database made by pid 4242 is clinic_4242_3. made_ counts per object, and
// the pid separates test programs. PostgreSQL refuses to copy a template while other sessions are
// connected to it.
ServerAddress PgCluster::newDatabase(const QString& templateName) {
    // Unique across the test programs that share a cluster.
    const QString name = QStringLiteral("clinic_%1_%2").arg(::getpid()).arg(++made_);
    DbConnection admin;
    admin.openServer(address(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("create database %1 template %2").arg(name, templateName));
    return address(name);
}
