#pragma once
// Creating a new clinic database from the compiled-in schema and seed.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace Schema {

// 1: the first release; 2: change counters (data_changes and its triggers);
// 3: the invoice figure functions net_fee and line_amount on a server;
// 4: pictures and documents in the database (tables pictures, documents), and
// indexes that find file and invoice numbers without reading every row;
// 5: indexes that read the patient and visit lists a page at a time.
inline constexpr int kVersion = 7;

// Every table of the clinic's data a database of this version holds.
QStringList tableNames();
// The same for a database of an earlier version.
QStringList tableNamesOf(int version);

// Creates a new clinic database at path: tables, indexes, fixed rows, reference
// lists and the administrator login (default password hashed). The file appears
// only when complete (written beside it, then renamed); an existing file is never
// touched. Throws DbError.
void createClinicDatabase(const QString& path);

// Runs the schema and seed on an open, empty connection (no administrator login),
// on either engine: one definition, translated where the server's types differ.
void createTables(DbConnection& connection);
// The tables alone, without the fixed rows (the target of a copy).
void createEmptyTables(DbConnection& connection);
// The schema text as the engine takes it.
QString definitionFor(Engine engine, const QString& ddl);
// What a copy changed on the way: PostgreSQL texts cannot hold a NUL character.
struct CopyReport {
    qint64 nulsRemoved = 0;  // values stored without their NUL characters
};
// Copies a whole clinic database: every table's rows replace the target's, in one
// write transaction of the target (nothing changes when anything fails) over one
// read snapshot of the source; a server's key counters follow the copied keys. An
// empty target gets the clinic's tables first, an older one is brought up to date,
// a newer one is refused. Every workstation's patient look-up reads everything again.
CopyReport copyClinic(DbConnection& from, DbConnection& to);
// A new self-contained clinic file at path holding what from holds at one moment.
void exportToFile(DbConnection& from, const QString& path);
// Refuses a database whose schema is newer than this program's. Throws DbError.
void checkVersion(DbConnection& connection);
// Brings an older clinic database up to this program's schema, in one write
// transaction; refuses a newer one as checkVersion does. Throws DbError. On the
// way to version 4 the pictures the records name are read from the Images folder
// (Locations::imagesFolder) into the database, the files left as they are;
// returns the names whose file was missing or could not be read (their records
// keep their names).
QStringList upgrade(DbConnection& connection);

// What a clinic database holds, in a few figures.
struct ClinicSummary {
    qint64 patients = 0;
    qint64 invoices = 0;
    QDate newestInvoice;  // null without invoices
};
ClinicSummary summaryOf(DbConnection& connection);

// How many patient changes the log of the change counters keeps.
inline constexpr qint64 kPatientLogSize = 2000;
// The patient change counter (0 when the database has none).
qint64 patientChangeCounter(DbConnection& connection);
// Raises the patient change counter past above and past the log's reach and
// empties the log, so that every workstation's look-up reads everything again
// (after a restore). Within the caller's transaction.
void markAllPatientsChanged(DbConnection& connection, qint64 above);
// The same in a write transaction of its own, on a copy about to replace a live database.
void markRestoredCopy(DbConnection& copy, qint64 above);

// What keeps a SQLite database from being one this program made: each table,
// index, trigger or view that this program does not make for the database's
// schema version, or makes differently (compared by name and definition), and
// each one missing that an upgrade would not make again. Empty when none.
QStringList foreignObjects(DbConnection& database);

// Adds the delivered administrator login (employee 1, all nine rights).
void addAdministrator(DbConnection& connection, const QString& password);

}  // namespace Schema
