/*
 * Reads report data either through the program's open connection or through a connection of its
 * own. The constructor chooses connection_ once, and every query below runs through it. rows()
 * builds one SELECT from a ReportDefinition and a formula's WHERE clause with its bound values. It
 * returns sections, values and record keys as parallel lists. The other methods fetch single
 * records or line lists for invoices, patient files and setup.
 */
#include "reports/ReportStore.h"

#include "core/Locations.h"
#include "core/Session.h"
#include "reports/Catalogue.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlRecord>

namespace Reports {

namespace {

// Patient and the lists it joins, for the patient file.
QString kPatientFromForFile() {
    // The aliases t, e, ins, nat, ctry, sx and ref must match the select list in patient().
    // PATIENT_NATIONALITY is joined twice, once for nationality and once for country.
    return QStringLiteral(
        "FROM patient_details p LEFT JOIN titles t ON p.patient_title = t.TitleId "
        "LEFT JOIN employees e ON p.patient_doctor = e.empId "
        "LEFT JOIN patient_insurances ins ON p.patient_insurance = ins.InsId "
        "LEFT JOIN PATIENT_NATIONALITY nat ON p.patient_nationality = nat.locationId "
        "LEFT JOIN PATIENT_NATIONALITY ctry ON p.patient_country = ctry.locationId "
        "LEFT JOIN sex sx ON p.patient_sex = sx.SexId "
        "LEFT JOIN reference ref ON p.patient_reference = ref.reference_id");
}

}  // namespace

namespace {
// The program's own connection already reads this database (it may point
// elsewhere, as while a backup is restored).
bool readsWorkingDatabase(const QString& databasePath) {
    // A closed program connection is never shared.
    if (!db().isOpen()) return false;
    const DbConnection::Target working = db().target();
    // With a file path, the connection is shared only when the working connection is SQLite on the
    // same file, compared through QFileInfo. With an empty path, it is shared only when the
    // session is on a server and the working connection is PostgreSQL at the same address,
    // compared in ServerAddress text form.
    if (!databasePath.isEmpty())
        return working.engine == Engine::SQLite && QFileInfo(working.path) == QFileInfo(databasePath);
    return session().onServer() && working.engine == Engine::PostgreSQL &&
           working.server.text() == ServerAddress::parse(session().ServerAddress).text();
}
}  // namespace

// connection_ is bound once to either db() or own_. When it is db(), nothing is opened. Otherwise
// an empty path opens the working database through Locations, and any other path opens that file.
ReportStore::ReportStore(const QString& databasePath) : connection_(readsWorkingDatabase(databasePath) ? db() : own_) {
    if (&connection_ == &db()) return;
    if (databasePath.isEmpty())
        Locations::openWorkingDatabase(connection_);
    else
        connection_.open(databasePath);
}

FormulaTables ReportStore::formulaTables(const ReportDefinition& def) {
    FormulaTables tables;
    // Maps each formula table name to its SQL alias and lists its columns in lower case.
    for (const auto& [name, table, alias] : def.tables) {
        tables.sqlName.insert(name, alias);
        QStringList columns;
        for (const QString& c : connection_.columns(table)) columns << c.toLower();
        tables.columns.insert(name, columns);
    }
    return tables;
}

ReportRows ReportStore::rows(const ReportDefinition& def, const WhereClause& formula) {
    QStringList select;
    // Column 0 is always the section, or the constant '' when there is none, so data columns start
    // at index 1. The record key follows the last data column.
    select << (def.section.isEmpty() ? QStringLiteral("''") : def.section);
    for (const ReportColumn& c : def.columns) select << c.sql;
    if (!def.recordKey.isEmpty()) select << def.recordKey;
    QStringList conditions;
    // Each condition is parenthesized, so an OR inside one cannot bind across the AND.
    if (!def.where.isEmpty()) conditions << QStringLiteral("(%1)").arg(def.where);
    if (!formula.sql.isEmpty()) conditions << QStringLiteral("(%1)").arg(formula.sql);
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QLatin1Char(' ') + def.from;
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!def.groupBy.isEmpty()) {
        // One row per group key; every shown value that is not a total is grouped
        // too (it depends on the key anyway), as a server requires.
        static const QRegularExpression aggregate(QStringLiteral("\\b(sum|count|min|max|avg|total)\\s*\\("),
                                                  QRegularExpression::CaseInsensitiveOption);
        QStringList keys{def.groupBy};
        // Example: a select of '', name, sum(amount) with groupBy id gives GROUP BY id, name. Any
        // expression containing sum(, count(, min(, max(, avg( or total( in any case is left out,
        // and so is the '' placeholder.
        for (const QString& expression : select)
            if (!aggregate.match(expression).hasMatch() && expression != QLatin1String("''")) keys << expression;
        sql += QStringLiteral(" GROUP BY ") + keys.join(QStringLiteral(", "));
    }
    if (!def.having.isEmpty()) sql += QStringLiteral(" HAVING ") + def.having;
    QStringList order;
    // Groups in alphabetical order whatever the letter case ("doctor" before
    // "Nurse"); the exact title next, so equal titles stay together.
    if (!def.section.isEmpty())
        order << QStringLiteral("lower(CAST((%1) AS TEXT))").arg(def.section) << QStringLiteral("1");
    if (!def.orderBy.isEmpty()) order << def.orderBy;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    // The formula's values are bound as query parameters in order.
    QSqlQuery query = connection_.exec(sql, formula.values);
    ReportRows rows;
    const int columns = int(def.columns.size());
    while (query.next()) {
        rows.sections << query.value(0).toString();
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) values << query.value(c + 1);
        rows.values << values;
        // Record keys are read at index columns + 1, just after the last data column.
        if (!def.recordKey.isEmpty()) rows.records << query.value(columns + 1).toString();
    }
    return rows;
}

// Only the first row is used, with lower-cased field names as keys; no row gives an empty map.
QVariantMap ReportStore::one(const QString& sql, const QVariantList& params) {
    QSqlQuery q = connection_.exec(sql, params);
    QVariantMap map;
    if (q.next()) {
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i) map.insert(record.fieldName(i).toLower(), q.value(i));
    }
    return map;
}

QVariantMap ReportStore::setup() {
    return one(QStringLiteral("SELECT * FROM setup LIMIT 1"), {});
}

// The doctor is an inner join, so an invoice without a matching employee returns an empty map.
// Names are trimmed so a missing first or last name leaves no stray space.
QVariantMap ReportStore::invoice(qint64 invoiceId) {
    return one(
        QStringLiteral(
            "SELECT i.*, p.patient_firstname, p.patient_lastname, p.patient_regno, p.patient_address, p.patient_city, "
            "p.patient_mobileno, p.patient_insurance_no, ctry.location AS country, "
            "trim(coalesce(e.emp_firstname,'') || ' ' || coalesce(e.emp_lastname,'')) AS doctor, dd.dept_name AS "
            "speciality, "
            "trim(coalesce(mb.emp_firstname,'') || ' ' || coalesce(mb.emp_lastname,'')) AS madeby, ins.ins_name, "
            "m.mode "
            "FROM invoices i JOIN patient_details p ON i.inv_patientid = p.patientId "
            "JOIN employees e ON i.inv_doctorid = e.empId LEFT JOIN departments dd ON e.emp_dept = dd.deptId "
            "LEFT JOIN employees mb ON i.inv_madeby = mb.empId "
            "LEFT JOIN patient_insurances ins ON i.inv_insid = ins.InsId "
            "LEFT JOIN payment_modes m ON i.inv_modeid = m.modeId "
            "LEFT JOIN PATIENT_NATIONALITY ctry ON p.patient_country = ctry.locationId WHERE i.inv_id = ?"),
        {invoiceId});
}

// Lines are returned in inv_transid order. The left join still returns a line whose treatment is
// missing, with a null name.
QList<QVariantList> ReportStore::invoiceLines(qint64 invoiceId) {
    return connection_
        .rows(QStringLiteral(
                  "SELECT tr.treat_name, it.inv_qty, it.inv_price FROM inv_treatments it "
                  "LEFT JOIN treatments tr ON it.inv_treatid = tr.treatId WHERE it.inv_id = ? ORDER BY it.inv_transid"),
              {invoiceId})
        .rows;
}

// Payments are sorted by date, then by id for payments made on the same date.
QList<QVariantList> ReportStore::invoicePayments(qint64 invoiceId) {
    return connection_
        .rows(
            QStringLiteral("SELECT ip.inv_pay_date, m.mode, ip.inv_pay_pat, ip.inv_pay_ins, "
                           "trim(coalesce(e.emp_firstname,'') || ' ' || coalesce(e.emp_lastname,'')), ip.inv_pay_notes "
                           "FROM inv_payments ip "
                           "LEFT JOIN payment_modes m ON ip.inv_pay_modeid = m.modeId LEFT JOIN employees e ON "
                           "ip.inv_pay_madebyid = e.empId "
                           "WHERE ip.inv_id = ? ORDER BY ip.inv_pay_date, ip.inv_pay_id"),
            {invoiceId})
        .rows;
}

QVariantMap ReportStore::patient(qint64 patientId) {
    return one(
        QStringLiteral(
            "SELECT p.*, t.Title AS title, sx.Sex AS sex, nat.location AS nationality, ctry.location AS country, "
            "trim(coalesce(e.emp_firstname,'') || ' ' || coalesce(e.emp_lastname,'')) AS doctor, ins.ins_name, "
            "ref.reference_name ") +
            kPatientFromForFile() + QStringLiteral(" WHERE p.patientId = ?"),
        {patientId});
}

// Disease names come back sorted alphabetically; a patient with none gives an empty list.
QStringList ReportStore::patientDiseases(qint64 patientId) {
    QStringList diseases;
    QSqlQuery q = connection_.exec(
        QStringLiteral(
            "SELECT dis.disease_name FROM patient_diseases pd JOIN diseases dis ON pd.diseaseid = dis.diseaseId "
            "WHERE pd.patientid = ? ORDER BY dis.disease_name"),
        {patientId});
    while (q.next()) diseases << q.value(0).toString();
    return diseases;
}

}  // namespace Reports
