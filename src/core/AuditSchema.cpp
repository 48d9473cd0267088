/*
 * Builds the audit triggers from a SQLite definition script. auditedTables runs the script in a
 * throwaway in-memory SQLite database, reads each table's columns, declared types and primary key
 * back, and classifies the columns: BLOBs are recorded only as their length, and names containing
 * "password" only as a short hash. triggerScript must be given that list. For SQLite it writes
 * three triggers per table, each adding a hashed row chained to audit_head. For PostgreSQL it
 * writes one trigger per table, which calls audit_row with the same key, patient, counted and
 * hidden lists.
 */
#include "core/AuditSchema.h"

#include <sqlite3.h>
#include <QHash>
#include <QMap>

namespace AuditSchema {

namespace {

// Rows that are only a report's scratch lines.
const QStringList kNotAudited = {QStringLiteral("p_l_report")};

// Tables whose rows have no key of their own.
const QHash<QString, QStringList> kKeys = {
    {QStringLiteral("ins_price"), {QStringLiteral("treat_code"), QStringLiteral("ins_compid")}},
    {QStringLiteral("inv_amounts"), {QStringLiteral("inv_id")}},
};

// Maps a table to the column that names its patient; any other table gets an empty patient, which
// the triggers record as NULL.
const QHash<QString, QString> kPatientColumns = {
    {QStringLiteral("patient_details"), QStringLiteral("patientid")},
    {QStringLiteral("patient_diseases"), QStringLiteral("patientid")},
    {QStringLiteral("appointments"), QStringLiteral("app_patientid")},
    {QStringLiteral("rx"), QStringLiteral("rx_patient")},
    {QStringLiteral("rxphotos"), QStringLiteral("patientid")},
    {QStringLiteral("invoices"), QStringLiteral("inv_patientid")},
};

// Gives the SQL expression recorded for one column. Counted is tested before hidden, so a BLOB
// whose name contains "password" is recorded as its length. For example, row "NEW" and counted
// column "photo" give "length(NEW.photo)".
QString sqliteValue(const AuditedTable& t, const QString& row, const QString& column) {
    const QString value = row + QLatin1Char('.') + column;
    if (t.counted.contains(column)) return QStringLiteral("length(%1)").arg(value);
    if (t.hidden.contains(column))
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE substr(audit_sha256(%1),1,8) END").arg(value);
    return value;
}

QString sqliteTrigger(const AuditedTable& t, const QString& event, const QString& action) {
    // INSERT has no OLD row and DELETE has no NEW one; the missing side is the literal NULL.
    const bool hasOld = event != QLatin1String("INSERT");
    const bool hasNew = event != QLatin1String("DELETE");
    const QString row = hasNew ? QStringLiteral("NEW") : QStringLiteral("OLD");
    // Makes one SELECT per column giving name, old value and new value; the trigger unions them
    // and keeps only the pairs where o IS NOT n. That comparison treats NULL as a value, so a
    // change from NULL to 5 is kept.
    QStringList pairs;
    for (const QString& c : t.columns)
        pairs << QStringLiteral("SELECT '%1' AS k,%2 AS o,%3 AS n")
                     .arg(c, hasOld ? sqliteValue(t, QStringLiteral("OLD"), c) : QStringLiteral("NULL"),
                          hasNew ? sqliteValue(t, QStringLiteral("NEW"), c) : QStringLiteral("NULL"));
    QStringList key;
    // Each key column is cast to text, with NULL as empty. For ins_price the parts are joined with
    // '/', giving text such as "12/3".
    for (const QString& c : t.key) key << QStringLiteral("coalesce(cast(%1.%2 AS TEXT),'')").arg(row, c);
    const QString patient = t.patient.isEmpty() ? QStringLiteral("NULL") : row + QLatin1Char('.') + t.patient;
    // The row goes in sealed (its place in the chain, the seal before it, its own
    // seal), and the head moves on only when a row went in: a write that changes
    // nothing leaves no row.
    return QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS audit_%1_%2 AFTER %3 ON %1 WHEN audit_on() BEGIN "
               "INSERT INTO audit_trail(audit_seq,audit_prev,audit_at,audit_login,audit_workstation,audit_table,"
               "audit_key,audit_patient,audit_action,audit_detail,audit_hash) "
               "SELECT h.row_count+1,h.last_hash,x.at,x.lg,x.ws,'%1',x.k,x.p,'%2',x.d,"
               "audit_sha256(h.last_hash||'|'||cast(h.row_count+1 AS TEXT)||'|'||x.at||'|'||coalesce(x.lg,'')||'|'||"
               "coalesce(x.ws,'')||'|%1|'||x.k||'|'||coalesce(cast(x.p AS TEXT),'')||'|%2|'||x.d) "
               "FROM (SELECT strftime('%Y-%m-%d %H:%M:%f','now') AS at,audit_login() AS lg,audit_workstation() AS ws,"
               "%4 AS k,%5 AS p,d FROM (SELECT json_group_object(k,json_array(o,n)) AS d FROM (%6) WHERE o IS NOT n) "
               "WHERE d<>'{}') x JOIN audit_head h ON h.head_id=1; "
               "UPDATE audit_head SET row_count=row_count+1,"
               "last_hash=(SELECT audit_hash FROM audit_trail WHERE audit_id=last_insert_rowid()) "
               "WHERE head_id=1 AND row_count+1=(SELECT audit_seq FROM audit_trail WHERE "
               "audit_id=last_insert_rowid()); "
               "END;\n")
        .arg(t.name, action, event, key.join(QStringLiteral("||'/'||")), patient,
             pairs.join(QStringLiteral(" UNION ALL ")));
}

}  // namespace

// The script runs in its own in-memory database, so the table definitions are read back as SQLite
// itself parsed them.
QList<AuditedTable> auditedTables(const QString& ddl) {
    sqlite3* handle = nullptr;
    // The handle is closed on failure as well, since sqlite3_open can hand one back even when it
    // fails.
    if (sqlite3_open(":memory:", &handle) != SQLITE_OK) {
        sqlite3_close(handle);
        throw DbError(QStringLiteral("A database in memory cannot be made."));
    }
    char* message = nullptr;
    // SQLite's message is copied into the error before it is freed and the database is closed.
    if (sqlite3_exec(handle, ddl.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "script failed");
        sqlite3_free(message);
        sqlite3_close(handle);
        throw DbError(text);
    }
    QList<AuditedTable> tables;
    sqlite3_stmt* list = nullptr;
    // Tables are taken in lower-case name order, which fixes the order of the trigger script. If
    // the prepare fails, list stays null and no tables are read.
    sqlite3_prepare_v2(handle,
                       "select lower(name) from sqlite_master where type='table' and substr(name,1,7)<>'sqlite_' "
                       "order by lower(name)",
                       -1, &list, nullptr);
    while (list && sqlite3_step(list) == SQLITE_ROW) {
        AuditedTable t;
        t.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        if (kNotAudited.contains(t.name)) continue;
        sqlite3_stmt* columns = nullptr;
        // pk is a column's 1-based place in the primary key and 0 for the other columns; rows come
        // in column-definition order.
        sqlite3_prepare_v2(handle, "select lower(name), upper(type), pk from pragma_table_info(?) order by cid", -1,
                           &columns, nullptr);
        const QByteArray name = t.name.toUtf8();
        sqlite3_bind_text(columns, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        QMap<int, QString> keyColumns;
        while (columns && sqlite3_step(columns) == SQLITE_ROW) {
            const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)));
            const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, 1)));
            t.columns << column;
            // Only a declared type of exactly BLOB, after upper-casing, is counted.
            if (type == QLatin1String("BLOB")) t.counted << column;
            if (column.contains(QLatin1String("password"))) t.hidden << column;
            // The QMap keeps composite primary-key columns in key order rather than column order.
            if (const int pk = sqlite3_column_int(columns, 2); pk > 0) keyColumns.insert(pk, column);
        }
        sqlite3_finalize(columns);
        // A key from kKeys wins over the primary key. A table with neither is keyed by its first
        // column, so inv_amounts is keyed by inv_id.
        t.key = kKeys.value(t.name, keyColumns.values());
        if (t.key.isEmpty()) t.key << t.columns.value(0);
        t.patient = kPatientColumns.value(t.name);
        tables << t;
    }
    sqlite3_finalize(list);
    sqlite3_close(handle);
    return tables;
}

QString triggerScript(Engine engine, const QList<AuditedTable>& tables) {
    QString script;
    for (const AuditedTable& t : tables) {
        if (engine == Engine::SQLite) {
            script += sqliteTrigger(t, QStringLiteral("INSERT"), QStringLiteral("add"));
            script += sqliteTrigger(t, QStringLiteral("UPDATE"), QStringLiteral("change"));
            script += sqliteTrigger(t, QStringLiteral("DELETE"), QStringLiteral("delete"));
        } else {
            // Each PostgreSQL trigger is dropped first, so running the script again remakes it.
            // The SQLite triggers use IF NOT EXISTS instead.
            script += QStringLiteral(
                          "DROP TRIGGER IF EXISTS audit_%1 ON %1;\n"
                          "CREATE TRIGGER audit_%1 AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW "
                          "EXECUTE FUNCTION audit_row('%2','%3','%4','%5');\n")
                          .arg(t.name, t.key.join(QLatin1Char('/')), t.patient, t.counted.join(QLatin1Char(',')),
                               t.hidden.join(QLatin1Char(',')));
        }
    }
    return script;
}

}  // namespace AuditSchema
