#pragma once
// The one database connection of the program and its statement helpers.
//
// Every statement goes through DbConnection with bound parameters; user text is
// never glued into SQL. A failure throws DbError carrying the driver's text,
// which the calling handler shows through the message service.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description);
    QString description() const { return description_; }

private:
    QString description_;
};

// The rows of a list statement: column names (aliases) and values, as grids show them.
struct QueryRows {
    QStringList columns;
    QList<QVariantList> rows;
};

// One entry of a drop-down or tick list.
struct CodeName {
    qint64 code = 0;
    QString name;
};
using CodeNames = QList<CodeName>;

// Where a working database lives: a SQLite file, or a database on a PostgreSQL
// server. Statements are written once; the few places where the two differ are
// kept inside DbConnection.
enum class Engine { SQLite, PostgreSQL };

// A libpq connection text ("host=db1 port=5432 dbname=clinic user=desk" or a
// "postgresql://desk@db1:5432/clinic" address) taken apart; a password is never
// part of it.
struct ServerAddress {
    QString host, database, user;
    int port = 0;     // 0: the default
    QString options;  // anything else, as key=value pairs for libpq
    static ServerAddress parse(const QString& text);
    // The connection text without any password.
    QString text() const;
};

// Keep: as the file has it (a database the program did not create, opened by a tool).
enum class Journal { Wal, Rollback, Keep };

class DbConnection {
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens an existing database file; never creates one. Throws DbError when the
    // file is missing, empty, not a database or locked.
    void open(const QString& path);
    // The same for a clinic database: a file without the clinic's tables is refused
    // before anything is written to it. A file in a folder that several machines
    // share keeps the rollback journal (WAL needs shared memory on one machine).
    void openClinic(const QString& path, Journal journal = Journal::Wal);
    // Creates a new database file (which must not exist yet) and opens it.
    void create(const QString& path);
    // Opens a database on a PostgreSQL server. Without a password libpq takes it
    // from the password file (~/.pgpass, PGPASSFILE). Throws DbError with the
    // server's reason (unreachable, refused, no such database).
    void openServer(const ServerAddress& address, const QString& password = QString());
    void close();
    bool isOpen() const;
    // Where this connection is open (the file, or the server's address and the
    // password), to open another one on the same database from a thread of its
    // own: a connection is used only on the thread that opened it.
    struct Target {
        Engine engine = Engine::SQLite;
        QString path;
        ServerAddress server;
        QString password;
    };
    Target target() const;
    // Opens the database of target without changing its journal. Throws DbError.
    void open(const Target& target);
    Engine engine() const { return engine_; }
    // Changes at every open: what a cache read from one database keys on.
    quint64 generation() const { return generation_; }
    QString path() const { return path_; }

    // The advisory lock every write transaction on a server holds.
    static constexpr qint64 kWriterLock = 0x4861726230;

    // Runs one statement with positional "?" parameters; throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when no row came back.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a statement and returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // Every row of a statement, with its column names.
    QueryRows rows(const QString& sql, const QVariantList& params = {});
    // The "code" and "name" columns of every row.
    CodeNames codeNames(const QString& sql, const QVariantList& params = {});
    // Runs a script of several statements (schema files); throws DbError.
    void execScript(const QString& script);
    // The schema version the database records (0 for none), and recording it.
    int schemaVersion();
    void setSchemaVersion(int version);
    bool hasTable(const QString& table);
    QStringList columns(const QString& table);

    // Largest value of the column plus one, 1 for an empty table; throws DbError.
    // Table and column are names from code, checked to be plain identifiers.
    qint64 nextId(const QString& table, const QString& column);
    // Largest value of the column (Null on an empty table); the same name checks.
    QVariant maxValue(const QString& table, const QString& column);
    // Largest whole number written after prefix in a text column, compared as a
    // number (100000 after 99999); values with another prefix or anything but
    // digits after it (blanks aside) do not count. 0 when there is none.
    qint64 largestNumberAfter(const QString& table, const QString& column, const QString& prefix);

    // A SQLite file's journal: Wal, or Rollback for any other mode.
    Journal journal();
    void setJournal(Journal journal);
    // "ok", or the problems SQLite's integrity check found, one per entry.
    QStringList integrityProblems();
    // Copies the write-ahead log into the file and truncates it; false when another
    // connection kept it from finishing (it is reading or writing).
    bool checkpoint();
    // Writes a consistent copy of the database to a new file.
    void copyInto(const QString& path);
    // Replaces this database's whole content by source's, page by page under
    // SQLite's own locks: every other connection either waits or then sees the
    // new content whole. False (nothing changed) when another connection kept
    // the lock past the busy timeout.
    bool replaceContentFrom(DbConnection& source);
    // Copies every row of a table of source into the table of the same name here
    // (the columns this side has); within the caller's transaction. A server's
    // texts cannot hold NUL characters: they are stored without them. Returns how
    // many values lost one.
    qint64 copyTableFrom(DbConnection& source, const QString& table);
    void emptyTable(const QString& table);
    // On a server, numbering columns continue after the largest key stored.
    void resetKeyCounters();

    QSqlDatabase& database() { return db_; }

    // Who the audit trail names for this connection's writes: the login and the
    // workstation; kept across reopening. Off while rows are copied wholesale
    // (a restore, a new database's first rows): nothing is recorded then.
    struct AuditActor {
        QString login, workstation;
        bool on = true;
    };
    void setAuditActor(const QString& login, const QString& workstation);
    void setAuditOn(bool on);
    const AuditActor& auditActor() const { return *actor_; }

private:
    // The actor as the server's audit functions read it (connection settings).
    void applyAuditActor();
    std::unique_ptr<AuditActor> actor_ = std::make_unique<AuditActor>();
    friend class Transaction;
    friend class ReadSnapshot;
    // largestNumberAfter for the numbers indexed by length and text.
    qint64 largestIndexedNumber(const QString& table, const QString& column, const QString& prefix);
    // The error as the user reads it: a write that gave up waiting for another
    // workstation's lock in words (the driver's text on stderr), else the driver's text.
    DbError failure(const QSqlError& error) const;
    bool writing_ = false;  // inside a Transaction
    bool reading_ = false;  // inside a ReadSnapshot
    // A server connection the server dropped (restarted, network gone).
    bool lost();
    // Opens the server connection again with the address and password it was
    // opened with, when it was lost; throws DbError in words when it cannot.
    void reconnectIfLost();
    template <class Run>
    auto reconnecting(Run run) -> decltype(run());
    ServerAddress server_;
    QString serverPassword_;
    void openUri(const QString& path, const char* mode, bool clinic = false, Journal journal = Journal::Wal);
    // The statement as this engine reads it (PostgreSQL: LIKE folds case as it does here).
    QString dialect(const QString& sql) const;
    QSqlQuery& prepared(const QString& sql);
    // A kept statement run with its values; the caller finishes it.
    QSqlQuery& runPrepared(const QString& sql, const QVariantList& params);
    QHash<QString, QSqlQuery> prepared_;
    void configure(bool clinic, Journal journal);
    void registerFunctions();
    QString name_;
    QString path_;
    Engine engine_ = Engine::SQLite;
    quint64 generation_ = 0;
    QSqlDatabase db_;
};

// The process-wide connection used by every screen. Replaced (reopened) at login.
DbConnection& db();

// Write transaction: BEGIN IMMEDIATE on construction, rollback in the destructor
// unless commit() was called. A write that gives up waiting for another
// workstation throws DbError with words for the desk ("Another workstation is
// saving at this moment; nothing was stored. Please try again."). Keys allocated as largest-plus-one inside it cannot
// collide with another workstation's.
class Transaction {
public:
    explicit Transaction(DbConnection& connection = db());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool active() const { return active_; }

private:
    void begin();
    DbConnection& connection_;
    bool active_ = false;
};

// A read-only view of one moment of the database, for a consistent copy:
// REPEATABLE READ on a server, a deferred read transaction in a file.
class ReadSnapshot {
public:
    explicit ReadSnapshot(DbConnection& connection);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    DbConnection& connection_;
};

// True when the text is a plain SQL identifier (letters, digits, "_").
bool isPlainIdentifier(const QString& name);
