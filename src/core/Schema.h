#pragma once
// Creating a new clinic database from the compiled-in schema and seed.

#include <QString>
#include <QStringList>

class DbConnection;

namespace Schema {

inline constexpr int kVersion = 1;

// Every table a clinic database holds.
QStringList tableNames();

// Creates a new clinic database at path: tables, indexes, fixed rows, reference
// lists and the administrator login (default password hashed). The file appears
// only when complete (written beside it, then renamed); an existing file is never
// touched. Throws DbError.
void createClinicDatabase(const QString& path);

// Runs the schema and seed on an open, empty connection (no administrator login).
void createTables(DbConnection& connection);

// Adds the delivered administrator login (employee 1, all nine rights).
void addAdministrator(DbConnection& connection, const QString& password);

}  // namespace Schema
