#pragma once
// The triggers that record every added, changed and deleted row of the clinic's
// tables in the audit trail, made from the tables' own definitions so that a
// column added later is recorded too.

#include "core/Db.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace AuditSchema {

struct AuditedTable {
    QString name;         // lower case, as both engines name it
    QStringList columns;  // lower case
    QStringList key;      // the columns that name a row, joined by "/" in the trail
    QString patient;      // the column naming the patient the row is about; empty for none
    QStringList counted;  // kept only as their length (pictures, documents)
    QStringList hidden;   // kept only as a short hash (passwords)
};

// The audited tables of the script ddl (a SQLite definition): every table but
// the scratch lines of printed reports.
QList<AuditedTable> auditedTables(const QString& ddl);

// The triggers for engine, each made again when run a second time.
QString triggerScript(Engine engine, const QList<AuditedTable>& tables);

}  // namespace AuditSchema
