#pragma once
// The one database connection of the program and its statement helpers.
//
// Every statement goes through DbConnection with bound parameters; user text is
// never glued into SQL. A failure throws DbError carrying the driver's text,
// which the calling handler shows through the message service.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description);
    QString description() const { return description_; }

private:
    QString description_;
};

class DbConnection {
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens an existing database file; never creates one. Throws DbError when the
    // file is missing, is not a database or is locked.
    void open(const QString& path);
    // Creates a new database file (which must not exist yet) and opens it.
    void create(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return path_; }

    // Runs one statement with positional "?" parameters; throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when no row came back.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a statement and returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs a script of several statements (schema files); throws DbError.
    void execScript(const QString& script);
    bool hasTable(const QString& table);
    QStringList columns(const QString& table);

    // Largest value of the column plus one, 1 for an empty table; throws DbError.
    // Table and column are names from code, checked to be plain identifiers.
    qint64 nextId(const QString& table, const QString& column);

    QSqlDatabase& database() { return db_; }

private:
    void openUri(const QString& path, const char* mode);
    void configure();
    void registerFunctions();
    QString name_;
    QString path_;
    QSqlDatabase db_;
};

// The process-wide connection used by every screen. Replaced (reopened) at login.
DbConnection& db();

// Write transaction: BEGIN IMMEDIATE on construction, rollback in the destructor
// unless commit() was called. Keys allocated as largest-plus-one inside it cannot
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
    DbConnection& connection_;
    bool active_ = false;
};

// True when the text is a plain SQL identifier (letters, digits, "_").
bool isPlainIdentifier(const QString& name);
