#pragma once
// Fills a clinic database with generated patients, visits, invoices and expenses.

#include <QDate>
#include <QString>
#include <functional>

class DbConnection;

namespace bench {

// Creates path (schema and seed, no login) and adds records until the file holds
// at least minimumBytes.
void generateClinicDatabase(const QString& path, qint64 minimumBytes);

// Adds patients (with an invoice of two lines and a payment each).
void addPatients(DbConnection& db, int count, int firstId);

// Runs row(0..count-1) in write transactions of at most 5,000 rows: on the
// server, one transaction's change counters would slow every further row.
void inBatches(DbConnection& db, int count, const std::function<void(int)>& row);

// Adds count appointments from firstDay on, perDay a day shared among the
// doctors firstDoctor.., each two slots long, for patients 1..patients, with
// every status. Slots 1..2 * perDay / doctors must exist.
void addAppointments(DbConnection& db, int count, int patients, int firstDoctor, int doctors, int perDay,
                     const QDate& firstDay);

}  // namespace bench
