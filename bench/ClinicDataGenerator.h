#pragma once
// Fills a clinic database with generated patients, visits, invoices and expenses.

#include <QDate>
#include <QString>

class DbConnection;

namespace bench {

// Creates path (schema and seed, no login) and adds records until the file holds
// at least minimumBytes.
void generateClinicDatabase(const QString& path, qint64 minimumBytes);

// Adds patients (with an invoice of two lines and a payment each).
void addPatients(DbConnection& db, int count, int firstId);

// Adds count appointments from firstDay on, perDay a day shared among the
// doctors firstDoctor.., each two slots long, for patients 1..patients, with
// every status. Slots 1..2 * perDay / doctors must exist.
void addAppointments(DbConnection& db, int count, int patients, int firstDoctor, int doctors, int perDay,
                     const QDate& firstDay);

}  // namespace bench
