#pragma once
// The shared routines every screen uses to fill and read its controls, allocate
// keys and numbers, check typed text and copy picture files.
//
// Routines with their own error trap show the error in an information box titled
// AppTitle and return their fallback; the Fill... routines let DbError reach the
// calling handler's trap.

#include "core/Grid.h"

#include <QString>
#include <QVariantList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QObject;

// Largest key plus one, 1 on an empty table; 0 after showing an error.
qint64 NextId(const QString& table, const QString& column);

// Next patient file or invoice number from the largest value of the text column:
// mode 1 "0000#", mode 2 prefix + "0000#" of the number after the prefix, mode 3
// and any other mode empty text. A largest value whose remainder is not a number
// is reported and gives empty text.
QString NextFileNumber(const QString& table, const QString& column, int mode, const QString& prefix);

// Fills a drop-down from a query whose columns are "code" and "name". With rows:
// the first entry (code 0) when its trimmed text is not empty, then the rows, and
// the entry at index is selected (index 0 when index is not above 0). With no row
// the drop-down stays empty and nothing is selected.
// The screen's selection handler is connected to currentIndexChanged, so a fill or
// SelectComboItem raises it just as a user's choice does.
void FillCodeNameCombo(QComboBox* combo, const QString& sql, const QVariantList& params,
                       const QString& firstEntry, int index = 0);
inline void FillCodeNameCombo(QComboBox* combo, const QString& sql, const QString& firstEntry, int index = 0) {
    FillCodeNameCombo(combo, sql, {}, firstEntry, index);
}
// Fills a list with tick boxes (unticked) from a code/name query; row 0 current.
void FillCodeNameList(QListWidget* list, const QString& sql, const QVariantList& params = {});

// Deselects, then selects the first entry whose text equals text exactly (when text
// is not empty), else the first entry whose code equals code; nothing when none.
void SelectComboItem(QComboBox* combo, qint64 code, const QString& text = QString());
// Ticks exactly the entries whose code equals code.
void SelectListCode(QListWidget* list, qint64 code);

// Item code of the selected entry; 0 when nothing or the first entry is selected.
qint64 comboCode(const QComboBox* combo);
qint64 listCode(const QListWidgetItem* item);
// Codes of the ticked entries, in list order.
QList<qint64> checkedCodes(const QListWidget* list);

// Fills a grid from a query. No row: the layout's headers and one empty row
// numbered 1. Rows: the query's column names (aliases) as headers after "No", one
// numbered row per record. Then the widths of the layout. Errors are shown.
void FillGrid(Grid* grid, const QString& sql, const QVariantList& params, const GridLayout& layout);
inline void FillGrid(Grid* grid, const QString& sql, const GridLayout& layout) { FillGrid(grid, sql, {}, layout); }

// Key classes of typed boxes. Returns the key, or 0 when it is swallowed.
// 1 digits; 2 letters; 3 digits and "."; 4 digits, "," and "-"; 5 letters, "." and
// blank; 6 letters, ".", "," and blank; other modes pass every key. Backspace (8)
// always passes.
int FilterKey(int keyAscii, int mode);
// Makes the box swallow typed characters outside the mode's class.
void installKeyFilter(QLineEdit* box, int mode);

// Mode 1: holds a letter. Mode 2: e-mail shape. Empty text passes in every mode;
// any other mode fails.
bool ValidateText(const QString& text, int mode);

// Caret at the start, selecting as many characters as the trimmed text has.
void SelectAllText(QLineEdit* box);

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
