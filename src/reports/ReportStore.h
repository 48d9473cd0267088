#pragma once
// The statements of the reports: the catalogue's query of a report with its
// selection formula, and the records an invoice or a patient file prints.
// Reads through its own connection on the working database file.

#include "core/Db.h"
#include "reports/Formula.h"

#include <QVariantMap>

namespace Reports {

struct ReportDefinition;

struct ReportRows {
    QList<QString> sections;
    QList<QVariantList> values;
    QList<QString> records;  // each row's record key, when the definition has one
};

class ReportStore {
public:
    // Reads the database file at databasePath, or the working database (file or
    // server) when it is empty: through the program's own connection when that
    // is open on it (a new server connection costs more than most reports). Throws
    // DbError for a missing or unreadable database.
    explicit ReportStore(const QString& databasePath);

    // The tables and columns the report's formula may name.
    FormulaTables formulaTables(const ReportDefinition& def);
    // The report's rows under the parsed formula, in the report's order.
    ReportRows rows(const ReportDefinition& def, const WhereClause& formula);

    // One record as lower-case column name -> value; empty when there is none.
    QVariantMap setup();
    QVariantMap invoice(qint64 invoiceId);
    // treat_name, qty, price per line.
    QList<QVariantList> invoiceLines(qint64 invoiceId);
    // date, mode, patient paid, insurer paid, received by, notes per payment.
    QList<QVariantList> invoicePayments(qint64 invoiceId);
    QVariantMap patient(qint64 patientId);
    QStringList patientDiseases(qint64 patientId);

private:
    QVariantMap one(const QString& sql, const QVariantList& params);
    DbConnection own_;
    DbConnection& connection_;
};

}  // namespace Reports
