#pragma once
// Creating a new clinic database from the compiled-in schema and seed.

#include "core/Db.h"

#include <QString>
#include <QStringList>

namespace Schema {

inline constexpr int kVersion = 1;

// Every table a clinic database holds.
QStringList tableNames();

// Creates a new clinic database at path: tables, indexes, fixed rows, reference
// lists and the administrator login (default password hashed). The file appears
// only when complete (written beside it, then renamed); an existing file is never
// touched. Throws DbError.
void createClinicDatabase(const QString& path);

// Runs the schema and seed on an open, empty connection (no administrator login),
// on either engine: one definition, translated where the server's types differ.
void createTables(DbConnection& connection);
// The schema text as the engine takes it.
QString definitionFor(Engine engine, const QString& ddl);
// Refuses a database whose schema is newer than this program's. Throws DbError.
void checkVersion(DbConnection& connection);

// Adds the delivered administrator login (employee 1, all nine rights).
void addAdministrator(DbConnection& connection, const QString& password);

}  // namespace Schema
