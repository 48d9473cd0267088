/*
 * Writes and reads the audit trail through the connection c_. record and recordLogin go through
 * insert, which does nothing while the actor's audit switch is off and takes the time from the
 * database engine in UTC. viewed and printed are record with a fixed action. list reads filtered
 * rows for display and reformats each detail through readableDetail; logins, tables and actions
 * supply the choices for those filters. check walks the trail in sequence order, recomputing each
 * row's SHA-256 seal from sealedText and comparing the chain's end with the separate audit_head
 * row.
 */
#include "core/AuditStore.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void AuditStore::record(const QString& action, const QString& table, const QString& key, qint64 patient,
                        const QString& detail) {
    insert(c_.auditActor().login, action, table, key, patient, detail);
}

// A login event takes its login as given; it has no table or key, and its patient 0 becomes NULL
// in insert.
void AuditStore::recordLogin(const QString& action, const QString& login, const QString& detail) {
    insert(login, action, QString(), QString(), 0, detail);
}

void AuditStore::insert(const QString& login, const QString& action, const QString& table, const QString& key,
                        qint64 patient, const QString& detail) {
    if (!c_.auditActor().on) return;
    // Both expressions give UTC text in the form yyyy-mm-dd hh:mm:ss.fff, the same form the SQLite
    // triggers write. Because of this, text comparison in list orders and filters both kinds of
    // row alike.
    const QString at = c_.engine() == Engine::PostgreSQL
                           ? QStringLiteral("to_char(clock_timestamp() at time zone 'UTC','YYYY-MM-DD HH24:MI:SS.MS')")
                           : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now')");
    // Empty text is stored as a typed NULL. list's coalesce then shows it as empty, and logins and
    // tables leave it out through "is not null".
    const auto orNull = [](const QString& text) {
        return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
    };
    Transaction tx(c_);
    c_.execute(QStringLiteral("insert into audit_trail(audit_at,audit_login,audit_workstation,audit_table,audit_key,"
                              "audit_patient,audit_action,audit_detail) values(") +
                   at + QStringLiteral(",?,?,?,?,?,?,?)"),
               {orNull(login), orNull(c_.auditActor().workstation), orNull(table), orNull(key),
                patient > 0 ? QVariant(patient) : QVariant(QMetaType(QMetaType::LongLong)), action, orNull(detail)});
    tx.commit();
}

void AuditStore::viewed(const QString& table, qint64 key, qint64 patient) {
    record(AuditAction::View, table, QString::number(key), patient);
}

void AuditStore::printed(const ReportRequest& request) {
    // For example, report 7 with selection S and a single parameter a gives "report 7; selection
    // S; a".
    QString detail = QStringLiteral("report %1").arg(request.Number);
    if (!request.SelectionFormula.isEmpty()) detail += QStringLiteral("; selection ") + request.SelectionFormula;
    for (const QString& p : {request.Parameter1, request.Parameter2, request.Parameter3})
        if (!p.isEmpty()) detail += QStringLiteral("; ") + p;
    record(AuditAction::Print, QString(), QString::number(request.Number), 0, detail);
}

// Each set filter adds one condition, joined by "and", and a value in the same order. limit goes
// last, to match the final "?".
QueryRows AuditStore::list(const AuditFilter& f, int limit) {
    QStringList where;
    QVariantList values;
    if (!f.login.isEmpty()) {
        where << QStringLiteral("audit_login=?");
        values << f.login;
    }
    if (f.patient > 0) {
        where << QStringLiteral("audit_patient=?");
        values << f.patient;
    }
    if (!f.table.isEmpty()) {
        where << QStringLiteral("audit_table=?");
        values << f.table;
    }
    if (!f.action.isEmpty()) {
        where << QStringLiteral("audit_action=?");
        values << f.action;
    }
    if (f.from.isValid()) {
        where << QStringLiteral("audit_at>=?");
        values << f.from.toString(Qt::ISODate);
    }
    if (f.to.isValid()) {
        where << QStringLiteral("audit_at<?");
        // The to-day is inclusive. Rows are compared as text with "< D+1", so every entry whose
        // text starts with D is kept. The from-day works the same way: ">= D" also keeps D's own
        // entries.
        values << f.to.addDays(1).toString(Qt::ISODate);
    }
    values << limit;
    QueryRows rows = c_.rows(
        QStringLiteral("select a.audit_seq as \"Entry\", a.audit_at as \"When (UTC)\", "
                       "coalesce(a.audit_login,'') as \"Login\", coalesce(a.audit_workstation,'') as "
                       "\"Workstation\", a.audit_action as \"Action\", coalesce(a.audit_table,'') as \"Table\", "
                       "coalesce(a.audit_key,'') as \"Record\", "
                       "CASE WHEN a.audit_patient IS NULL THEN '' ELSE cast(a.audit_patient as text) || ' ' || "
                       "coalesce(p.patient_firstname || ' ' || p.patient_lastname, '') END as \"Patient\", "
                       "coalesce(a.audit_detail,'') as \"Details\" from audit_trail a "
                       "left join patient_details p on p.patientid = a.audit_patient ") +
            (where.isEmpty() ? QString() : QStringLiteral("where ") + where.join(QStringLiteral(" and "))) +
            QStringLiteral(" order by a.audit_seq desc limit ?"),
        values);
    // Column 8 is "Details", counting from Entry at 0.
    for (QVariantList& row : rows.rows) row[8] = readableDetail(row[8].toString());
    return rows;
}

// Input that is not a JSON object is returned as it is. For example, {"fee":[10,12]} becomes "fee:
// 10 → 12"; a null or absent value is shown as "–", and keys come in QJsonObject's order.
QString AuditStore::readableDetail(const QString& detail) {
    // {"column":[old,new],...} as "column: old → new; ..."; anything else as it is.
    const QJsonDocument doc = QJsonDocument::fromJson(detail.toUtf8());
    if (!doc.isObject()) return detail;
    const auto shown = [](const QJsonValue& v) {
        if (v.isNull() || v.isUndefined()) return QStringLiteral("–");
        if (v.isString()) return v.toString();
        return v.toVariant().toString();
    };
    QStringList parts;
    const QJsonObject changes = doc.object();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        parts << QStringLiteral("%1: %2 → %3").arg(it.key(), shown(pair.at(0)), shown(pair.at(1)));
    }
    return parts.join(QStringLiteral("; "));
}

// code is the lowest audit_id for each login, which gives each name a number of its own. Names are
// sorted without regard to case.
CodeNames AuditStore::logins() {
    return c_.codeNames(
        QStringLiteral("select min(audit_id) as code, audit_login as name from audit_trail where audit_login is not "
                       "null group by audit_login order by lower(audit_login)"));
}

CodeNames AuditStore::tables() {
    return c_.codeNames(
        QStringLiteral("select min(audit_id) as code, audit_table as name from audit_trail where audit_table is not "
                       "null group by audit_table order by audit_table"));
}

// Built once on the first call and returned by reference.
const QStringList& AuditStore::actions() {
    static const QStringList list = {AuditAction::Add,         AuditAction::Change, AuditAction::Delete,
                                     AuditAction::View,        AuditAction::Print,  AuditAction::Login,
                                     AuditAction::LoginFailed, AuditAction::Locked, AuditAction::Restore};
    return list;
}

// NULL becomes empty text, matching the trigger's coalesce. For example, a NULL login makes two
// bars in a row, and a patient of 42 gives "42", as cast(x.p AS TEXT) does.
QString AuditStore::sealedText(const QVariantList& r) {
    // prev, seq, at, login, workstation, table, key, patient, action, detail
    QStringList parts;
    for (const QVariant& v : r) parts << (v.isNull() ? QString() : v.toString());
    return parts.join(QLatin1Char('|'));
}

AuditStore::Check AuditStore::check() {
    Check result;
    // Held for the whole check, so it covers both the trail query and the head query.
    const ReadSnapshot moment(c_);
    QSqlQuery q = c_.exec(QStringLiteral(
        "select audit_prev, audit_seq, audit_at, audit_login, audit_workstation, audit_table, audit_key, "
        "audit_patient, audit_action, audit_detail, audit_hash from audit_trail order by audit_seq"));
    QString previous;
    qint64 expected = 1;
    // Every row is counted, but at most 20 problems are kept.
    const auto problem = [&result](const QString& text) {
        if (result.problems.size() < 20) result.problems << text;
    };
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < 10; ++i) row << q.value(i);
        const qint64 seq = q.value(1).toLongLong();
        const QString hash = q.value(10).toString();
        ++result.rows;
        // An unsealed row is skipped without moving expected or previous, so the next sealed row
        // is checked against the last sealed one.
        if (q.value(1).isNull() || hash.isEmpty()) {
            problem(QStringLiteral("A row of the audit trail was never sealed (recorded at %1).")
                        .arg(q.value(2).toString()));
            continue;
        }
        // For example, with expected 5, seq 8 reports rows 5 to 7 as missing and seq 3 reports row
        // 3 twice. The link to the previous seal is checked only when the sequence number fits.
        if (seq != expected)
            problem(seq > expected
                        ? QStringLiteral("Rows %1 to %2 of the audit trail are missing.").arg(expected).arg(seq - 1)
                        : QStringLiteral("Row %1 of the audit trail appears twice.").arg(seq));
        else if (q.value(0).toString() != previous)
            problem(QStringLiteral("Row %1 of the audit trail does not follow the row before it.").arg(seq));
        // The seal is recomputed from the first ten columns, from audit_prev through audit_detail,
        // and compared as hex text with the stored hash.
        const QString computed =
            QString::fromLatin1(QCryptographicHash::hash(sealedText(row).toUtf8(), QCryptographicHash::Sha256).toHex());
        if (computed != hash)
            problem(QStringLiteral("Row %1 of the audit trail (recorded at %2) was changed after it was written.")
                        .arg(seq)
                        .arg(q.value(2).toString()));
        // These move on even after a mismatch, so one gap or one changed row is reported once
        // rather than on every later row.
        previous = hash;
        expected = seq + 1;
    }
    const QVariantList head =
        c_.rows(QStringLiteral("select row_count, last_hash from audit_head where head_id=1")).rows.value(0);
    if (head.isEmpty()) {
        problem(QStringLiteral("The count kept apart from the audit trail is missing."));
    } else {
        const qint64 count = head.value(0).toLongLong();
        // expected - 1 is the last sequence number seen. For example, a count of 12 after seq 10
        // reports the newest 2 rows as missing. An empty trail with a count of 0 and an empty
        // last_hash passes.
        if (count > expected - 1)
            problem(QStringLiteral("The newest %1 rows of the audit trail are missing.").arg(count - (expected - 1)));
        else if (count < expected - 1 || head.value(1).toString() != previous)
            problem(QStringLiteral("The audit trail does not end where its count kept apart says."));
    }
    return result;
}
