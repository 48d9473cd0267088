#pragma once
// Fills a clinic database with generated patients, visits, invoices and expenses.

#include <QString>

class DbConnection;

namespace bench {

// Creates path (schema and seed, no login) and adds records until the file holds
// at least minimumBytes.
void generateClinicDatabase(const QString& path, qint64 minimumBytes);

// Adds patients (with an invoice of two lines and a payment each).
void addPatients(DbConnection& db, int count, int firstId);

}  // namespace bench
