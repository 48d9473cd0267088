#pragma once
// The one way screens fill and read drop-downs, tick lists and grids. The rows
// always come from a store call; nothing here knows a statement.

#include "core/Db.h"
#include "ui/Grid.h"

#include <QList>
#include <QString>
#include <functional>

class QComboBox;
class QListWidget;
class QListWidgetItem;

// Fills a drop-down with code/name rows. With rows: the first entry (code 0) when
// its trimmed text is not empty, then the rows, and the entry at index is
// selected (index 0 when index is not above 0). With no row the drop-down stays
// empty and nothing is selected.
// The screen's selection handler is connected to currentIndexChanged, so a fill or
// SelectComboItem raises it just as a user's choice does.
void FillCodeNameCombo(QComboBox* combo, const CodeNames& rows, const QString& firstEntry, int index = 0);
// Fills a list with tick boxes (unticked) from code/name rows; row 0 current.
void FillCodeNameList(QListWidget* list, const CodeNames& rows);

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

// Fills a grid from rows. No row: the layout's headers and one empty row numbered
// 1. Rows: the column names (aliases) as headers after "No", one numbered row per
// record. Then the widths of the layout.
void FillGrid(Grid* grid, const QueryRows& rows, const GridLayout& layout);
// The same from a store call; an error is shown once and the grid is left as it
// was. Returns whether the grid was filled.
bool FillGrid(Grid* grid, const std::function<QueryRows()>& fetch, const GridLayout& layout);

// A page of a long list: the rows after the last one read (null: the first rows),
// at most limit of them, in the list's order.
using PageOfRows = std::function<QueryRows(const QVariantList* last, int limit)>;
// The same for a long list: its first page now, the next ones as the grid scrolls
// to them, so the cost of showing it does not grow with the clinic.
bool FillGridPaged(Grid* grid, const PageOfRows& page, const GridLayout& layout);
