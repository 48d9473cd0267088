#pragma once
// The shared routines that need no window: keys and document numbers, checks of
// typed text, search patterns and picture-file copies.
//
// Routines with their own error trap show the error in an information box titled
// AppTitle and return their fallback.

#include "core/Db.h"

#include <QString>

// Largest key plus one, 1 on an empty table; 0 after showing an error.
qint64 NextId(const QString& table, const QString& column);

// Next patient file or invoice number after the largest number stored in the text
// column: mode 1 "0000#" over all numbers, mode 2 prefix + "0000#" over the numbers
// that carry the prefix; mode 3 and any other mode empty text. Values that are not
// a number (after the prefix) do not count. Empty text after showing an error.
QString NextFileNumber(const QString& table, const QString& column, int mode, const QString& prefix);
// The same without the error trap (throws DbError): for stores, inside their transaction.
QString proposeFileNumber(const QString& table, const QString& column, int mode, const QString& prefix,
                          DbConnection& connection = db());

// Mode 1: holds a letter. Mode 2: e-mail shape. Empty text passes in every mode;
// any other mode fails.
bool ValidateText(const QString& text, int mode);

// Makes destination an exact copy of source (an empty source gives an empty file);
// nothing when source does not exist. Returns false after showing an error.
bool CopyFileBytes(const QString& source, const QString& destination);
// Deletes the file when it exists; a read-only file is reported, not forced.
bool DeleteFileIfExists(const QString& path);

// A bound LIKE value that finds text anywhere, with %, _ and \ taken literally;
// the statement adds "escape '\'".
QString containsPattern(const QString& text);

// First letter of the name and of each word in upper case, runs of blanks shrunk
// to one; other letters keep their case.
QString ProperCaseName(const QString& name);
