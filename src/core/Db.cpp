/*
 * Wraps one named Qt SQL connection, which is either a SQLite file or a PostgreSQL server, and
 * hides the differences between the two. Opening a file registers SQLite functions for folded
 * LIKE, invoice rounding, upper and lower, and the audit actor. Opening a server pushes the actor
 * as session settings instead, and dialect rewrites LIKE and group_concat for it. Every statement
 * passes through exec or runPrepared, which wrap it in reconnecting: a dropped server connection
 * is made again outside a write and reported as not stored inside one. Transaction and
 * ReadSnapshot set the writing_ and reading_ flags that reconnecting and failure read.
 */
#include "core/Db.h"

#include "core/Format.h"
#include "core/InvoiceFigures.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <atomic>
#include <cstdio>
#include <memory>

DbError::DbError(const QString& description)
    : std::runtime_error(description.toStdString()), description_(description) {}

namespace {

// Prefers the database's own message, then the driver's, then Qt's combined text, so a DbError
// never carries an empty description.
QString errorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

// Another connection held the write lock past the wait: SQLite's busy and locked,
// the server's lock timeout and deadlock.
bool isLockWait(const QSqlError& error) {
    // The message test also catches a lock that is reported without one of these codes.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") || code == QLatin1String("55P03") ||
           code == QLatin1String("40P01") || error.databaseText().contains(QLatin1String("database is locked"));
}

// Letters are compared case-folded so that searches find "Zoë" by "ZOË" and
// "Ağaoğlu" by "ağa", which SQLite's own LIKE does only for ASCII.
bool likeMatch(const QList<uint>& text, const QList<uint>& pattern, uint escape) {
    // Greedy wildcard match with one backtrack point: starP and starT remember the last % and
    // where it began consuming text, and on a mismatch that % swallows one more character.
    // Example: pattern a%c against abbc: a matches, % records starT=1, b fails against c so t
    // moves to 2, then to 3, where c matches and the pattern ends.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            uint pc = pattern[p];
            // An escape followed by another pattern character matches that character literally,
            // even % or _. A literal that differs falls through to the backtrack below. An escape
            // as the last pattern character is compared as an ordinary character.
            if (escape && pc == escape && p + 1 < pattern.size()) {
                if (pattern[p + 1] == text[t]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == '%') {
                starP = p++;
                starT = t;
                continue;
            } else if (pc == '_' || pc == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        // No % has been seen yet, so a mismatch fails outright.
        if (starP < 0) return false;
        p = starP + 1;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == '%') ++p;
    return p == pattern.size();
}

// A NULL value becomes a null QString. The byte count is read after sqlite3_value_text, so it
// measures the UTF-8 form.
QString argText(sqlite3_value* value) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return bytes ? QString::fromUtf8(bytes, sqlite3_value_bytes(value)) : QString();
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // A NULL on either side gives NULL, not false.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    uint escape = 0;
    // The three-argument form is LIKE ... ESCAPE, and its escape must be exactly one code point.
    if (argc == 3) {
        const QList<uint> esc = argText(argv[2]).toUcs4();
        if (esc.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = esc.first();
    }
    // LIKE(pattern, text): SQLite passes the pattern first. Both folded as searches
    // compare (case and accents aside); the escape character is never a letter.
    const QList<uint> pattern = foldForSearch(argText(argv[0])).toUcs4();
    // Both sides are compared as UCS-4 code points, so a character outside the BMP counts as one
    // for _.
    const QList<uint> text = foldForSearch(argText(argv[1])).toUcs4();
    sqlite3_result_int(context, likeMatch(text, pattern, escape) ? 1 : 0);
}

// An integer is multiplied by 100 before Money::fromCents, so 12 gives fromCents(1200); a real
// value goes through fromDouble.
Money moneyArg(sqlite3_value* value) {
    return sqlite3_value_type(value) == SQLITE_INTEGER ? Money::fromCents(sqlite3_value_int64(value) * 100)
                                                       : Money::fromDouble(sqlite3_value_double(value));
}

// A NULL in any argument makes the invoice functions below answer NULL.
bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// net_fee(fees, discount %) and line_amount(qty, price): the invoice figures of
// core/InvoiceFigures.h, so that sums in SQL round exactly as the screens do.
void netFeeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(context);
    // Only the net figure is used, with an empty Money as the third input, and it is handed back
    // to SQLite as a double.
    const InvoiceFigures f = invoiceFigures(moneyArg(argv[0]), sqlite3_value_double(argv[1]), Money());
    sqlite3_result_double(context, f.net.toDouble());
}

void lineAmountFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(context);
    sqlite3_result_double(context, lineAmount(sqlite3_value_double(argv[0]), moneyArg(argv[1])).toDouble());
}

// The user data tells the two registrations apart: non-null means upper, null means lower. Qt's
// case mapping covers letters beyond ASCII. SQLITE_TRANSIENT makes SQLite copy the text before the
// QByteArray goes away.
void caseFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const bool upper = sqlite3_user_data(context) != nullptr;
    const QByteArray out = (upper ? argText(argv[0]).toUpper() : argText(argv[0]).toLower()).toUtf8();
    sqlite3_result_text(context, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// The audit trail's functions on a SQLite file: who writes (the connection's
// actor), whether rows are recorded, and the hash that seals a row.
void auditLoginFunction(sqlite3_context* context, int, sqlite3_value**) {
    // The user data is this connection's AuditActor. With no login set, the audit login is NULL.
    const auto* actor = static_cast<const DbConnection::AuditActor*>(sqlite3_user_data(context));
    if (actor->login.isEmpty()) return sqlite3_result_null(context);
    const QByteArray out = actor->login.toUtf8();
    sqlite3_result_text(context, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void auditWorkstationFunction(sqlite3_context* context, int, sqlite3_value**) {
    const auto* actor = static_cast<const DbConnection::AuditActor*>(sqlite3_user_data(context));
    if (actor->workstation.isEmpty()) return sqlite3_result_null(context);
    const QByteArray out = actor->workstation.toUtf8();
    sqlite3_result_text(context, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void auditOnFunction(sqlite3_context* context, int, sqlite3_value**) {
    const auto* actor = static_cast<const DbConnection::AuditActor*>(sqlite3_user_data(context));
    // Answers 1 or 0 from the actor's on flag, read at each call.
    sqlite3_result_int(context, actor->on ? 1 : 0);
}

void auditHashFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    // Returns the SHA-256 of the argument's UTF-8 bytes as hexadecimal text.
    const QByteArray hex = QCryptographicHash::hash(argText(argv[0]).toUtf8(), QCryptographicHash::Sha256).toHex();
    sqlite3_result_text(context, hex.constData(), int(hex.size()), SQLITE_TRANSIENT);
}

// Each open takes a fresh number from one process-wide atomic counter, so no two opens share a
// generation, even on different connections or threads.
quint64 nextGeneration() {
    static std::atomic<quint64> counter{0};
    return ++counter;
}

PGconn* serverHandleOf(QSqlDatabase& database) {
    QVariant v = database.driver()->handle();
    // Qt names the type by libpq's struct (pg_conn*), older builds by its typedef.
    if (v.isValid() && (qstrcmp(v.typeName(), "pg_conn*") == 0 || qstrcmp(v.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn**>(v.data());
    // Null when the driver is not PostgreSQL's.
    return nullptr;
}

// One value as COPY's text form reads it; a text loses its NUL characters (counted).
void appendCopyValue(QByteArray& line, const QVariant& value, qint64& nulsRemoved) {
    // NULL is written as \N. Bytes become the bytea hex form with its backslash doubled for COPY's
    // own unescaping, so bytes 01 ff arrive as \x01ff. Doubles use the shortest text that reads
    // back to the same value.
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    switch (value.typeId()) {
        case QMetaType::QByteArray: line += "\\\\x" + value.toByteArray().toHex(); return;
        case QMetaType::Double:
            line += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: line += value.toByteArray(); return;
        default: break;
    }
    QString text = value.toString();
    // nulsRemoved counts values that lost NUL characters, not the characters themselves.
    if (text.contains(QChar(0))) {
        text.remove(QChar(0));
        ++nulsRemoved;
    }
    // Backslash, tab, newline and carriage return are escaped so that they cannot end a field or a
    // row. Bytes of multibyte UTF-8 characters never equal these and pass through unchanged.
    for (const char c : text.toUtf8()) {
        switch (c) {
            case '\\': line += "\\\\"; break;
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            default: line += c;
        }
    }
}

sqlite3* handleOf(QSqlDatabase& database) {
    QVariant v = database.driver()->handle();
    // Null when the driver is not SQLite's.
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3**>(v.data());
    return nullptr;
}

}  // namespace

bool isPlainIdentifier(const QString& name) {
    // Only ASCII letters, digits and underscores, not starting with a digit, are accepted. Names
    // checked here are pasted into SQL text, not bound.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// The unique name keeps each DbConnection apart in QSqlDatabase's process-wide registry of named
// connections.
DbConnection::DbConnection()
    : name_(QStringLiteral("harborlind-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

DbConnection::~DbConnection() {
    close();
}

namespace {

void checkExistingFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) throw DbError(QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(path)));
    // SQLite would take an empty file for a new database and write to it.
    if (info.size() == 0)
        throw DbError(
            QStringLiteral("The file '%1' is empty: it is not a clinic database.").arg(QDir::toNativeSeparators(path)));
}

}  // namespace

void DbConnection::open(const QString& path) {
    // A missing or empty file is refused before SQLite sees it.
    checkExistingFile(path);
    openUri(path, "rw");
}

void DbConnection::openClinic(const QString& path, Journal journal) {
    // The file must also hold the three clinic tables, and the journal is set as asked.
    checkExistingFile(path);
    openUri(path, "rw", true, journal);
}

void DbConnection::create(const QString& path) {
    // Only for a path that does not exist; mode rwc lets SQLite create the file.
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("The file '%1' already exists.").arg(QDir::toNativeSeparators(path)));
    openUri(path, "rwc");
}

void DbConnection::openUri(const QString& path, const char* mode, bool clinic, Journal journal) {
    // Drops any earlier Qt connection under the same name before addDatabase registers it again.
    close();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // A URI with mode=rw never creates a missing file behind our back.
    QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    uri += QStringLiteral("?mode=") + QLatin1String(mode);
    db_.setDatabaseName(uri);
    // A statement waits up to 5000 ms for another connection's lock before failing as busy. Inside
    // a write, failure turns that into the lock-wait message.
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open()) {
        // The error is read before close removes the database it belongs to.
        const QString text = errorText(db_.lastError());
        close();
        throw DbError(text);
    }
    path_ = path;
    engine_ = Engine::SQLite;
    generation_ = nextGeneration();
    // A file that opens but cannot be configured is closed again, so the connection is not left
    // half set up.
    try {
        configure(clinic, journal);
    } catch (...) {
        close();
        throw;
    }
}

void DbConnection::configure(bool clinic, Journal journal) {
    // The first real read tells a foreign or damaged file apart from a database.
    exec(QStringLiteral("select count(*) from sqlite_master"));
    // Table names are compared in lowercase, so the three tables count whatever their letter case.
    if (clinic && scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and "
                                        "lower(name) in ('settings','setup','rights')"))
                          .toInt() != 3)
        throw DbError(QStringLiteral("The file '%1' is not a clinic database.").arg(QDir::toNativeSeparators(path_)));
    // A file shared over the network stays with the rollback journal: WAL's shared
    // memory works only on one machine. (While another workstation still has it
    // open in WAL, it stays so until the last one closes.)
    setJournal(journal);
    // FULL makes SQLite sync to disk at each commit. Foreign keys stay unenforced on this
    // connection.
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    // Registered last, on the handle just opened. They replace SQLite's built-in like, upper and
    // lower for this connection only.
    registerFunctions();
}

void DbConnection::registerFunctions() {
    sqlite3* handle = handleOf(db_);
    if (!handle) throw DbError(QStringLiteral("The SQLite driver gave no connection handle."));
    // SQLITE_DETERMINISTIC lets SQLite use these functions in indexes and evaluate them once per
    // statement where it can.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Only the address of upperTag is used, as a non-null marker that tells caseFunction to
    // upper-case; its value is never read.
    static int upperTag = 1;
    sqlite3_create_function(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "upper", 1, flags, &upperTag, caseFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "lower", 1, flags, nullptr, caseFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "net_fee", 2, flags, nullptr, netFeeFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "line_amount", 2, flags, nullptr, lineAmountFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "audit_sha256", 1, flags, nullptr, auditHashFunction, nullptr, nullptr);
    // Not deterministic: they answer what the connection says now.
    AuditActor* actor = actor_.get();
    sqlite3_create_function(handle, "audit_login", 0, SQLITE_UTF8, actor, auditLoginFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "audit_workstation", 0, SQLITE_UTF8, actor, auditWorkstationFunction, nullptr,
                            nullptr);
    sqlite3_create_function(handle, "audit_on", 0, SQLITE_UTF8, actor, auditOnFunction, nullptr, nullptr);
}

void DbConnection::setAuditActor(const QString& login, const QString& workstation) {
    actor_->login = login;
    actor_->workstation = workstation;
    // On a file the functions read actor_ directly; only a server needs the values pushed.
    applyAuditActor();
}

void DbConnection::setAuditOn(bool on) {
    actor_->on = on;
    applyAuditActor();
}

void DbConnection::applyAuditActor() {
    if (engine_ != Engine::PostgreSQL || !isOpen()) return;
    // With is_local false the settings last for the whole session, not just one transaction.
    // openServer calls this after every connect, so a reconnect keeps the actor.
    exec(QStringLiteral("select set_config('harborlind.login',?,false),set_config('harborlind.workstation',?,false),"
                        "set_config('harborlind.audit',?,false)"),
         {actor_->login, actor_->workstation, actor_->on ? QStringLiteral("on") : QStringLiteral("off")});
}

void DbConnection::openServer(const ServerAddress& address, const QString& password) {
    close();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    if (!db_.isValid()) {
        close();
        throw DbError(QStringLiteral("The PostgreSQL driver of Qt is not installed (libqt6sql6-psql)."));
    }
    db_.setHostName(address.host);
    // A port of 0 or less leaves the driver's default.
    if (address.port > 0) db_.setPort(address.port);
    db_.setDatabaseName(address.database);
    db_.setUserName(address.user);
    if (!password.isEmpty()) db_.setPassword(password);
    QString options = QStringLiteral("connect_timeout=5");
    // The address keeps extra options separated by blanks, but Qt's PostgreSQL connect options are
    // separated by semicolons. Example: "sslmode=require application_name=x" becomes
    // "connect_timeout=5;sslmode=require;application_name=x".
    if (!address.options.isEmpty())
        options += QLatin1Char(';') + QString(address.options).replace(QLatin1Char(' '), QLatin1Char(';'));
    db_.setConnectOptions(options);
    if (!db_.open()) {
        const QString text = errorText(db_.lastError());
        close();
        throw DbError(text);
    }
    engine_ = Engine::PostgreSQL;
    generation_ = nextGeneration();
    path_ = address.text();
    server_ = address;
    // The address and password are kept so that reconnectIfLost and target can open the same
    // server again.
    serverPassword_ = password;
    try {
        exec(QStringLiteral("set client_min_messages=warning"));
        applyAuditActor();
    } catch (...) {
        close();
        throw;
    }
}

DbConnection::Target DbConnection::target() const {
    // The password travels in the Target, so open(Target) can connect again without asking for it.
    return {engine_, path_, server_, serverPassword_};
}

void DbConnection::open(const Target& target) {
    // A file target reopens without the clinic check and with its journal left as it is.
    if (target.engine == Engine::PostgreSQL)
        openServer(target.server, target.password);
    else
        openUri(target.path, "rw", false, Journal::Keep);
}

void DbConnection::close() {
    // Prepared queries are dropped before the database they belong to. engine_ falls back to
    // SQLite, so lost and applyAuditActor treat a closed connection as no server.
    prepared_.clear();
    engine_ = Engine::SQLite;
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    path_.clear();
}

bool DbConnection::isOpen() const {
    // A server connection Qt closed after the server dropped it still counts: it is
    // made again at its next use.
    return db_.isValid() && (db_.isOpen() || engine_ == Engine::PostgreSQL);
}

QString DbConnection::dialect(const QString& sql) const {
    if (engine_ == Engine::SQLite) return sql;
    // Searches ignore letter case and accents on both engines: SQLite's LIKE is ours
    // (foldForSearch); on a server LIKE becomes ~@~, which folds both sides the same
    // way (search_fold) and keeps LIKE's default escape, the backslash.
    static const QRegularExpression like(QStringLiteral("\\bLIKE(\\s+\\?)\\s+ESCAPE\\s+'\\\\'|\\bLIKE\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A list of texts in one value: (expression, separator) on both.
    static const QRegularExpression listOf(QStringLiteral("\\bgroup_concat\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    // Example: "name LIKE ? ESCAPE '\'" becomes "name ~@~ ?", a bare LIKE becomes ~@~, and
    // "group_concat(x, ', ')" becomes "string_agg(x, ', ')".
    QString out = sql;
    out.replace(like, QStringLiteral("~@~\\1"));
    out.replace(listOf, QStringLiteral("string_agg("));
    return out;
}

const QString kLockWaitText =
    QStringLiteral("Another workstation is saving at this moment; nothing was stored. Please try again.");

DbError DbConnection::failure(const QSqlError& error) const {
    // Only inside a write does a lock wait become the desk message; elsewhere the driver's text is
    // passed on unchanged.
    if (writing_ && isLockWait(error)) {
        // The words are for the desk; the driver's text is for whoever reads the log.
        std::fprintf(stderr, "harborlind: %s\n", qPrintable(errorText(error).simplified()));
        return DbError(kLockWaitText);
    }
    return DbError(errorText(error));
}

const QString kLostWriteText =
    QStringLiteral("The connection to the database server was lost; this Save was not stored. Please try again.");

bool DbConnection::lost() {
    // A server connection counts as lost when Qt has closed it, when the driver gives no handle,
    // or when libpq reports CONNECTION_BAD. A file connection is never lost.
    if (engine_ != Engine::PostgreSQL || !db_.isValid()) return false;
    PGconn* server = db_.isOpen() ? serverHandleOf(db_) : nullptr;
    return !server || PQstatus(server) == CONNECTION_BAD;
}

void DbConnection::reconnectIfLost() {
    if (!lost()) return;
    // Copies are passed because openServer reassigns server_ and serverPassword_ from its
    // arguments.
    const ServerAddress address = server_;
    const QString password = serverPassword_;
    try {
        openServer(address, password);
    } catch (const DbError& e) {
        std::fprintf(stderr, "harborlind: %s\n", qPrintable(e.description().simplified()));
        // The raw error goes to the log, and the user is given a sentence that quotes it.
        throw DbError(QStringLiteral("The connection to the database server was lost and cannot be made again "
                                     "(%1). Check the network and the server, then try again.")
                          .arg(e.description().simplified()));
    }
}

// Runs run once, and a second time only when the failure came with a lost connection outside any
// write or snapshot and the reconnect succeeded.
template <class Run>
auto DbConnection::reconnecting(Run run) -> decltype(run()) {
    // A connection the server dropped is made again before an action that is not
    // inside a write; inside one, the write is reported as not stored.
    if (!writing_ && !reading_) reconnectIfLost();
    try {
        return run();
    } catch (const DbError& e) {
        // A failure on a live connection belongs to the statement itself and is rethrown
        // unchanged.
        if (!lost()) throw;
        std::fprintf(stderr, "harborlind: %s\n", qPrintable(e.description().simplified()));
        if (writing_) throw DbError(kLostWriteText);
        // A consistent read (a backup's copy) is not continued on another moment.
        if (reading_)
            throw DbError(
                QStringLiteral("The connection to the database server was lost while the data were read; "
                               "nothing was made of them. Please try again."));
        reconnectIfLost();  // one attempt for this action
        return run();
    }
}

// Each call makes a new forward-only QSqlQuery for the caller to step through. Values are bound by
// position, so params must follow the order of the ? marks.
QSqlQuery DbConnection::exec(const QString& sql, const QVariantList& params) {
    if (!isOpen()) throw DbError(QStringLiteral("The database is not open."));
    return reconnecting([&] {
        QSqlQuery query(db_);
        query.setForwardOnly(true);
        if (engine_ == Engine::PostgreSQL && params.isEmpty()) {
            // Statements without values go as they are: the server prepares only
            // queries, not LOCK, SET or table definitions.
            if (!query.exec(dialect(sql))) throw failure(query.lastError());
            return query;
        }
        if (!query.prepare(dialect(sql))) throw failure(query.lastError());
        for (const QVariant& value : params) query.addBindValue(value);
        if (!query.exec()) throw failure(query.lastError());
        return query;
    });
}

// Returns a reference into prepared_. It stays valid only until a later prepared call empties the
// cache or close runs, so callers read it and call finish before running another statement.
QSqlQuery& DbConnection::runPrepared(const QString& sql, const QVariantList& params) {
    if (!isOpen()) throw DbError(QStringLiteral("The database is not open."));
    return reconnecting([&]() -> QSqlQuery& {
        QSqlQuery& query = prepared(sql);
        // Binding by index overwrites the previous use's values; stale values would remain only if
        // a call passed fewer values.
        for (int i = 0; i < params.size(); ++i) query.bindValue(i, params[i]);
        if (!query.exec()) throw failure(query.lastError());
        return query;
    });
}

QSqlQuery& DbConnection::prepared(const QString& sql) {
    // Statements that return one value or nothing are kept prepared: a server
    // then does not parse them again, nor take a round trip to prepare each time.
    auto it = prepared_.find(sql);
    if (it != prepared_.end()) return *it;
    if (prepared_.size() > 200) prepared_.clear();
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.prepare(dialect(sql))) throw DbError(errorText(query.lastError()));
    return *prepared_.insert(sql, query);
}

QVariant DbConnection::scalar(const QString& sql, const QVariantList& params) {
    // Without values the statement goes through exec, since on a server it may be one that cannot
    // be prepared. With values a cached prepared query is reused and finished, so its result set
    // is released. An empty result gives an invalid QVariant.
    if (params.isEmpty()) {
        QSqlQuery query = exec(sql, params);
        return query.next() ? query.value(0) : QVariant();
    }
    QSqlQuery& query = runPrepared(sql, params);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    query.finish();
    return value;
}

int DbConnection::execute(const QString& sql, const QVariantList& params) {
    // Gives the driver's count of affected rows, taken before finish releases the query.
    if (params.isEmpty()) return exec(sql, params).numRowsAffected();
    QSqlQuery& query = runPrepared(sql, params);
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}

void DbConnection::execScript(const QString& script) {
    if (!isOpen()) throw DbError(QStringLiteral("The database is not open."));
    // Neither branch goes through dialect or reconnecting, so a script must be written for the
    // engine in use.
    if (engine_ == Engine::PostgreSQL) {
        // Without parameters the server takes several statements in one go.
        QSqlQuery query(db_);
        if (!query.exec(script)) throw DbError(errorText(query.lastError()));
        return;
    }
    sqlite3* handle = handleOf(db_);
    char* message = nullptr;
    // sqlite3_exec runs the script's statements in turn and stops at the first error. The message
    // SQLite allocates is copied, then freed.
    if (sqlite3_exec(handle, script.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "script failed");
        sqlite3_free(message);
        throw DbError(text);
    }
}

bool DbConnection::hasTable(const QString& table) {
    // Both engines compare the name without regard to letter case.
    if (engine_ == Engine::PostgreSQL)
        return scalar(QStringLiteral("select count(*) from information_schema.tables where "
                                     "table_schema=current_schema() and lower(table_name)=lower(?)"),
                      {table})
                   .toInt() > 0;
    return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)"),
                  {table})
               .toInt() > 0;
}

QStringList DbConnection::columns(const QString& table) {
    QStringList names;
    // relkind r, v and p are tables, views and partitioned tables. attnum>0 leaves out system
    // columns, dropped columns are skipped, and names come in definition order.
    QSqlQuery query =
        engine_ == Engine::PostgreSQL
            // The catalogue itself: information_schema's views take milliseconds a table.
            ? exec(QStringLiteral("select a.attname from pg_attribute a join pg_class c on a.attrelid=c.oid "
                                  "join pg_namespace n on c.relnamespace=n.oid where n.nspname=current_schema() "
                                  "and lower(c.relname)=lower(?) and c.relkind in ('r','v','p') and a.attnum>0 "
                                  "and not a.attisdropped order by a.attnum"),
                   {table})
            : exec(QStringLiteral("select name from pragma_table_info(?)"), {table});
    while (query.next()) names << query.value(0).toString();
    return names;
}

int DbConnection::schemaVersion() {
    // A server keeps the version in a table of its own, and a server without that table counts as
    // version 0. A file keeps it in SQLite's user_version.
    if (engine_ == Engine::PostgreSQL) {
        if (!hasTable(QStringLiteral("harborlind_schema"))) return 0;
        return scalar(QStringLiteral("select max(version) from harborlind_schema")).toInt();
    }
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void DbConnection::setSchemaVersion(int version) {
    if (engine_ == Engine::PostgreSQL) {
        exec(QStringLiteral("create table if not exists harborlind_schema(version integer)"));
        // The table is emptied and a single row written, so max(version) equals the version just
        // set, even when it is lower than before.
        exec(QStringLiteral("delete from harborlind_schema"));
        exec(QStringLiteral("insert into harborlind_schema(version) values(?)"), {version});
        return;
    }
    exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
}

QVariant DbConnection::maxValue(const QString& table, const QString& column) {
    // Both names are pasted into the SQL, so only plain identifiers pass.
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column))
        throw DbError(QStringLiteral("Invalid table or column name: %1.%2").arg(table, column));
    return scalar(QStringLiteral("select max(%1) as maxid from %2").arg(column, table));
}

namespace {

bool allDigits(const QString& text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

qint64 DbConnection::largestIndexedNumber(const QString& table, const QString& column, const QString& prefix) {
    // Through the index on (length(trim(x)), trim(x)), longest first: in each length
    // the first text that is the prefix and digits holds that length's largest
    // number, and a shorter text can be larger only while it may hold as many
    // digits as the largest so far.
    constexpr int kBatch = 64;
    const int prefixLength = int(prefix.size());
    const QString inLength = QStringLiteral(
                                 "select trim(%1) from %2 where length(trim(%1))=? and substr(trim(%1),1,?)=? "
                                 "order by trim(%1) desc limit ? offset ?")
                                 .arg(column, table);
    const int longest = scalar(QStringLiteral("select max(length(trim(%1))) from %2").arg(column, table)).toInt();
    qint64 largest = 0;
    int digitsOfLargest = 0;
    // At most 18 digits follow the prefix, so the number always fits a qint64. Example: prefix INV
    // with a longest text of 8 characters: at length 8, INV9999X sorts first and is skipped, then
    // INV12345 gives 12345 with 5 digits; length 7 leaves room for only 4 digits, so the loop
    // stops.
    for (int length = std::min(longest, prefixLength + 18);
         length > prefixLength && length - prefixLength >= digitsOfLargest; --length) {
        // Reads in batches of 64 until a batch holds a valid number, or until a short batch shows
        // that the rows of this length have run out.
        for (int offset = 0;; offset += kBatch) {
            // Bound as text even when empty: a null QString would go as NULL.
            QSqlQuery texts = exec(inLength, {length, prefixLength,
                                              QString(prefix.isNull() ? QStringLiteral("") : prefix), kBatch, offset});
            int seen = 0;
            bool found = false;
            while (!found && texts.next()) {
                ++seen;
                const QString rest = texts.value(0).toString().mid(prefixLength).trimmed();
                if (rest.isEmpty() || rest.size() > 18 || !allDigits(rest)) continue;
                found = true;
                const qint64 value = rest.toLongLong();
                if (value > largest) {
                    largest = value;
                    digitsOfLargest = int(QString::number(value).size());
                }
            }
            if (found || seen < kBatch) break;
        }
    }
    return largest;
}

qint64 DbConnection::largestNumberAfter(const QString& table, const QString& column, const QString& prefix) {
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column))
        throw DbError(QStringLiteral("Invalid table or column name: %1.%2").arg(table, column));
    // The numbers the program proposes have an index of their own; a prefix with
    // blanks at its ends is compared as typed, by reading every number.
    const QString indexed = (table + QLatin1Char('.') + column).toLower();
    // Only the two indexed columns take the fast path, and only with a prefix that has no blanks
    // at its ends.
    if (prefix == prefix.trimmed() &&
        (indexed == QLatin1String("invoices.inv_number") || indexed == QLatin1String("patient_details.patient_regno")))
        return largestIndexedNumber(table, column, prefix);
    // The digits are judged here: the two engines convert text to numbers differently.
    QSqlQuery query = prefix.isEmpty()
                          ? exec(QStringLiteral("select %1 from %2 where %1 is not null").arg(column, table))
                          : exec(QStringLiteral("select %1 from %2 where substr(%1,1,?)=?").arg(column, table),
                                 {int(prefix.size()), prefix});
    qint64 largest = 0;
    while (query.next()) {
        // Example: prefix R and the value "R 0042 " leave "0042", counted as 42; "R12a" and rests
        // of more than 18 digits are skipped.
        const QString rest = query.value(0).toString().mid(prefix.size()).trimmed();
        if (rest.isEmpty() || rest.size() > 18) continue;
        if (allDigits(rest)) largest = std::max(largest, rest.toLongLong());
    }
    return largest;
}

qint64 DbConnection::nextId(const QString& table, const QString& column) {
    const QVariant max = maxValue(table, column);
    // An empty table (max is NULL) gives 1.
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

QueryRows DbConnection::rows(const QString& sql, const QVariantList& params) {
    QSqlQuery query = exec(sql, params);
    QueryRows result;
    // Column names are read from the record before any row, so an empty result still lists its
    // columns.
    const QSqlRecord record = query.record();
    const int columns = record.count();
    for (int c = 0; c < columns; ++c) result.columns << record.fieldName(c);
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) row << query.value(c);
        result.rows << row;
    }
    return result;
}

CodeNames DbConnection::codeNames(const QString& sql, const QVariantList& params) {
    // The query must name its columns code and name; each row's code is read as a 64-bit number.
    QSqlQuery query = exec(sql, params);
    CodeNames result;
    while (query.next())
        result << CodeName{query.value(QStringLiteral("code")).toLongLong(),
                           query.value(QStringLiteral("name")).toString()};
    return result;
}

QStringList DbConnection::integrityProblems() {
    // The server keeps its own pages sound.
    if (engine_ == Engine::PostgreSQL) return {QStringLiteral("ok")};
    // SQLite's check answers one line per problem found, or the single line "ok".
    QSqlQuery query = exec(QStringLiteral("PRAGMA integrity_check"));
    QStringList lines;
    while (query.next()) lines << query.value(0).toString();
    return lines;
}

Journal DbConnection::journal() {
    // Any journal mode other than wal counts as Rollback.
    return scalar(QStringLiteral("PRAGMA journal_mode"))
                       .toString()
                       .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0
               ? Journal::Wal
               : Journal::Rollback;
}

void DbConnection::setJournal(Journal journal) {
    // Keep leaves the mode as it is; DELETE is SQLite's ordinary rollback journal.
    if (journal == Journal::Keep) return;
    exec(journal == Journal::Wal ? QStringLiteral("PRAGMA journal_mode=WAL")
                                 : QStringLiteral("PRAGMA journal_mode=DELETE"));
}

bool DbConnection::checkpoint() {
    if (engine_ == Engine::PostgreSQL) return true;
    // The checkpoint's first column is 1 when a reader or writer kept it from finishing. True
    // means it completed or returned no row.
    QSqlQuery result = exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return !result.next() || result.value(0).toInt() == 0;
}

// Copies only the columns both tables share, matched without regard to case and named as in this
// table. The return counts values that lost NUL characters, and only the server branch counts any.
qint64 DbConnection::copyTableFrom(DbConnection& source, const QString& table) {
    if (!isPlainIdentifier(table)) throw DbError(QStringLiteral("Invalid table name: %1").arg(table));
    const QStringList wanted = columns(table);
    QStringList shared;
    const QStringList there = source.columns(table);
    for (const QString& c : wanted)
        for (const QString& t : there)
            if (c.compare(t, Qt::CaseInsensitive) == 0) shared << c;
    // With no shared column nothing is copied.
    if (shared.isEmpty()) return 0;
    const QString list = shared.join(QLatin1Char(','));
    QSqlQuery rows = source.exec(QStringLiteral("select %1 from %2").arg(list, table));
    const int width = int(shared.size());
    qint64 nulsRemoved = 0;
    if (engine_ == Engine::PostgreSQL) {
        // COPY: one stream for the whole table, not a round trip per row.
        PGconn* server = serverHandleOf(db_);
        if (!server) throw DbError(QStringLiteral("The PostgreSQL driver gave no connection handle."));
        // Builds the error from libpq's last message on this connection.
        auto failed = [server] { return DbError(QString::fromUtf8(PQerrorMessage(server)).trimmed()); };
        PGresult* started =
            PQexec(server, QStringLiteral("COPY %1(%2) FROM STDIN").arg(table, list).toUtf8().constData());
        const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
        PQclear(started);
        if (!copying) throw failed();
        QByteArray buffer;
        auto send = [&] {
            if (PQputCopyData(server, buffer.constData(), int(buffer.size())) != 1) throw failed();
            buffer.clear();
        };
        try {
            while (rows.next()) {
                for (int c = 0; c < width; ++c) {
                    if (c) buffer += '\t';
                    appendCopyValue(buffer, rows.value(c), nulsRemoved);
                }
                buffer += '\n';
                // Data go out in chunks of just over 1 MiB (1 << 20 bytes), not one per row.
                if (buffer.size() > (1 << 20)) send();
            }
            if (!buffer.isEmpty()) send();
        } catch (...) {
            // A stream that fails midway is ended with an error text so the server abandons the
            // COPY, and its results are drained so the connection can take the next statement.
            PQputCopyEnd(server, "the copy was interrupted");
            while (PGresult* r = PQgetResult(server)) PQclear(r);
            throw;
        }
        if (PQputCopyEnd(server, nullptr) != 1) throw failed();
        bool ok = true;
        QString problem;
        // The results after the end of the copy are drained in full. Any status other than
        // COMMAND_OK reports the last error message seen.
        while (PGresult* r = PQgetResult(server)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                ok = false;
                problem = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            }
            PQclear(r);
        }
        if (!ok) throw DbError(problem);
        return nulsRemoved;
    }
    // On a file, one prepared insert runs per row, inside whatever transaction the caller holds.
    const QString marks = QStringList(width, QStringLiteral("?")).join(QLatin1Char(','));
    QSqlQuery insert(db_);
    if (!insert.prepare(QStringLiteral("insert into %1(%2) values(%3)").arg(table, list, marks)))
        throw DbError(errorText(insert.lastError()));
    while (rows.next()) {
        for (int c = 0; c < width; ++c) insert.bindValue(c, rows.value(c));
        if (!insert.exec()) throw DbError(errorText(insert.lastError()));
    }
    return nulsRemoved;
}

void DbConnection::emptyTable(const QString& table) {
    if (!isPlainIdentifier(table)) throw DbError(QStringLiteral("Invalid table name: %1").arg(table));
    // The name is pasted into the SQL, hence the identifier check above.
    exec(QStringLiteral("delete from %1").arg(table));
}

// Sets each identity column's sequence so that the next key is max + 1. setval's false makes that
// value itself come next: with max 41 the next key is 42, and an empty table starts at 1.
void DbConnection::resetKeyCounters() {
    if (engine_ != Engine::PostgreSQL) return;
    QSqlQuery identities = exec(QStringLiteral(
        "select table_name,column_name from information_schema.columns where table_schema=current_schema() "
        "and is_identity='YES'"));
    // The identity list is read in full before the setval statements run on the same connection.
    QList<QPair<QString, QString>> found;
    while (identities.next()) found << qMakePair(identities.value(0).toString(), identities.value(1).toString());
    for (const auto& [table, column] : found) {
        if (!isPlainIdentifier(table) || !isPlainIdentifier(column)) continue;
        // Columns whose names are not plain identifiers are skipped, since names are pasted into
        // the SQL.
        exec(QStringLiteral(
                 "select setval(pg_get_serial_sequence('%1','%2'),coalesce((select max(%2) from %1),0)+1,false)")
                 .arg(table, column));
    }
}

ReadSnapshot::ReadSnapshot(DbConnection& connection) : connection_(connection) {
    // On a server, REPEATABLE READ READ ONLY gives every statement until COMMIT the same view of
    // the data. On a file, a plain BEGIN keeps one read transaction open until COMMIT.
    connection_.exec(connection_.engine() == Engine::PostgreSQL
                         ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                         : QStringLiteral("BEGIN"));
    // Set only after BEGIN succeeded, so a failing BEGIN may still reconnect.
    connection_.reading_ = true;
}

ReadSnapshot::~ReadSnapshot() {
    connection_.reading_ = false;
    try {
        connection_.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A read changes nothing; the connection reports a real problem next time.
    }
}

void DbConnection::copyInto(const QString& path) {
    // The path is bound as a value; VACUUM INTO writes a compacted copy of the SQLite database
    // there.
    exec(QStringLiteral("VACUUM INTO ?"), {path});
}

bool DbConnection::replaceContentFrom(DbConnection& source) {
    sqlite3* to = handleOf(db_);
    sqlite3* from = handleOf(source.db_);
    if (!to || !from) throw DbError(QStringLiteral("The database is not open."));
    // SQLite's backup API copies source's main database over this one's.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) throw DbError(QString::fromUtf8(sqlite3_errmsg(to)));
    // All pages in one step: one write transaction, so nobody sees half of it.
    const int step = sqlite3_backup_step(backup, -1);
    // The backup is always finished and released before its result is judged.
    sqlite3_backup_finish(backup);
    if (step == SQLITE_DONE) return true;
    // False when a lock kept the copy from running, so the caller may try again; any other result
    // throws.
    if (step == SQLITE_BUSY || step == SQLITE_LOCKED) return false;
    throw DbError(QString::fromUtf8(sqlite3_errstr(step)));
}

DbConnection& db() {
    // The program's shared connection, made on first use and destroyed at program exit.
    static DbConnection connection;
    return connection;
}

Transaction::Transaction(DbConnection& connection) : connection_(connection) {
    // Nothing is written yet: a connection the server dropped is made again first.
    connection_.reconnectIfLost();
    // At most two attempts to begin. writing_ is set first, so a lock wait during BEGIN reads as
    // the desk message. A failure on a lost server connection in the first attempt reconnects and
    // tries once more; any other failure is rethrown.
    for (int attempt = 0;; ++attempt) {
        connection_.writing_ = true;
        try {
            begin();
            return;
        } catch (...) {
            // A BEGIN that went through before the failure is rolled back, so the retry starts
            // outside any transaction.
            if (active_) {
                try {
                    connection_.exec(QStringLiteral("ROLLBACK"));
                } catch (...) {
                    // The failure below is what the user is told.
                }
            }
            active_ = false;
            connection_.writing_ = false;
            // Dropped before anything was written (its first use showed it): once more.
            if (attempt > 0 || !connection_.lost()) throw;
        }
        connection_.reconnectIfLost();
    }
}

void Transaction::begin() {
    if (connection_.engine() == Engine::PostgreSQL) {
        connection_.exec(QStringLiteral("BEGIN"));
        active_ = true;
        // Another workstation's write is waited for a few seconds, as on a file.
        connection_.exec(QStringLiteral("select set_config('lock_timeout','5s',true)"));
        // One writer at a time, as SQLite's BEGIN IMMEDIATE gives: largest-plus-one
        // keys and check-then-write stay correct across workstations. Released at
        // COMMIT or ROLLBACK.
        connection_.scalar(QStringLiteral("select pg_advisory_xact_lock(?)"), {DbConnection::kWriterLock});
        return;
    }
    // BEGIN IMMEDIATE takes SQLite's write lock at once, waiting up to the busy timeout set when
    // the file was opened.
    connection_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    active_ = true;
}

Transaction::~Transaction() {
    // A transaction never committed is rolled back when it leaves scope, so an exception between
    // begin and commit stores nothing.
    if (active_) {
        try {
            rollback();
        } catch (...) {
            // Nothing sensible to do in a destructor; the connection reports it next time.
        }
    }
}

void Transaction::commit() {
    if (!active_) return;
    // If COMMIT throws, active_ stays true and the destructor rolls back.
    connection_.exec(QStringLiteral("COMMIT"));
    active_ = false;
    connection_.writing_ = false;
}

void Transaction::rollback() {
    if (!active_) return;
    // The flags are cleared before ROLLBACK, so a ROLLBACK that fails is not tried again by the
    // destructor.
    active_ = false;
    connection_.writing_ = false;
    connection_.exec(QStringLiteral("ROLLBACK"));
}

ServerAddress ServerAddress::parse(const QString& text) {
    ServerAddress a;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("postgresql://")) || t.startsWith(QLatin1String("postgres://"))) {
        const QUrl url(t);
        a.host = url.host();
        // Port 0 when the URL names none; the path's leading slash is cut from the database name.
        a.port = url.port(0);
        a.user = url.userName();
        a.database = url.path().mid(1);
        QStringList extra;
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            if (key != QLatin1String("password")) extra << key + QLatin1Char('=') + value;
        a.options = extra.join(QLatin1Char(' '));
        return a;
    }
    QStringList extra;
    for (const QString& part : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // Parts without '=' or beginning with '=' are skipped.
        if (eq <= 0) continue;
        const QString key = part.left(eq).trimmed().toLower();
        QString value = part.mid(eq + 1).trimmed();
        // One pair of single quotes around a value is removed: 'x' gives x.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            a.host = value;
        else if (key == QLatin1String("port"))
            a.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            a.database = value;
        else if (key == QLatin1String("user"))
            a.user = value;
        else if (key != QLatin1String("password"))
            extra << key + QLatin1Char('=') + value;
    }
    a.options = extra.join(QLatin1Char(' '));
    return a;
}

// Writes the key=value form that parse reads back, never with a password. Empty fields and a port
// of 0 are left out.
QString ServerAddress::text() const {
    QStringList parts;
    if (!host.isEmpty()) parts << QStringLiteral("host=") + host;
    if (port > 0) parts << QStringLiteral("port=%1").arg(port);
    if (!database.isEmpty()) parts << QStringLiteral("dbname=") + database;
    if (!user.isEmpty()) parts << QStringLiteral("user=") + user;
    if (!options.isEmpty()) parts << options;
    return parts.join(QLatin1Char(' '));
}
