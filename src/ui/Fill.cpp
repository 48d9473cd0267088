/*
 * Fills Qt drop-downs, tick lists and result grids from store rows, and reads the chosen codes
 * back from them. Each entry keeps its row's code: in the combo's item data, or under Qt::UserRole
 * in a list item. comboCode, listCode and checkedCodes read that data back. Every grid fill goes
 * through the private fill, which takes its headers from the layout or from the result's columns
 * and gives the GridModel a next-page reader only for paged lists. The bool variants catch a store
 * exception, show it with showError and return false.
 */
#include "ui/Fill.h"

#include "core/Messages.h"

#include <QComboBox>
#include <QListWidget>

// Example: firstEntry "(all)" with 3 rows gives 4 entries, where index 2 picks the second row and
// index 9 or -1 falls back to 0; with a blank firstEntry, index 0 is the first row.
void FillCodeNameCombo(QComboBox* combo, const CodeNames& rows, const QString& firstEntry, int index) {
    combo->clear();
    if (rows.isEmpty()) {
        // Leaves the drop-down with nothing chosen, so comboCode reads 0.
        combo->setCurrentIndex(-1);
        return;
    }
    // The leading entry carries code 0, so comboCode reads it the same as no choice.
    if (!firstEntry.trimmed().isEmpty()) combo->addItem(firstEntry, qint64(0));
    for (const CodeName& row : rows) combo->addItem(row.name, row.code);
    combo->setCurrentIndex(index > 0 && index < combo->count() ? index : 0);
}

void FillCodeNameList(QListWidget* list, const CodeNames& rows) {
    list->clear();
    for (const CodeName& row : rows) {
        // The item is created with the list as its parent, so the list owns it and clear() deletes
        // it.
        auto* item = new QListWidgetItem(row.name, list);
        item->setData(Qt::UserRole, row.code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Row 0 current for the keyboard, but not shown as chosen: only ticks choose.
    if (list->count() > 0)
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    else
        list->setCurrentRow(-1);
}

void SelectComboItem(QComboBox* combo, qint64 code, const QString& text) {
    // Starts from -1 so a miss leaves nothing chosen rather than the previous entry.
    combo->setCurrentIndex(-1);
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i) {
        // A non-empty text takes precedence and the code is then ignored.
        if (!text.isEmpty() ? combo->itemText(i) == text : combo->itemData(i).toLongLong() == code) found = i;
    }
    if (found >= 0) combo->setCurrentIndex(found);
}

void SelectListCode(QListWidget* list, qint64 code) {
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // Items without a tick box are selected or deselected instead, so the same call serves
        // plain lists.
        const bool match = listCode(item) == code;
        if (item->flags() & Qt::ItemIsUserCheckable)
            item->setCheckState(match ? Qt::Checked : Qt::Unchecked);
        else
            item->setSelected(match);
    }
}

qint64 comboCode(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
}

qint64 listCode(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

QList<qint64> checkedCodes(const QListWidget* list) {
    QList<qint64> codes;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) codes << listCode(list->item(i));
    return codes;
}

namespace {

// Works on a copy of the rows, because an empty result still needs one blank row so the grid shows
// the layout's headers above a single row numbered 1.
void fill(Grid* grid, const QueryRows& result, const GridLayout& layout, NextRows next) {
    QStringList headers;
    QVector<QVector<QVariant>> rows = result.rows;
    if (rows.isEmpty()) {
        headers = layout.headers.split(QLatin1Char('|'));
        rows.push_back({});
    } else {
        // The numbering column keeps the layout's caption ("Sl" in Access Rights).
        const QString first = layout.headers.section(QLatin1Char('|'), 0, 0);
        // Example: headers "Sl|Name|Id" with result columns Name, Id give Sl, Name, Id.
        headers << (first.isEmpty() ? QStringLiteral("No") : first) << result.columns;
    }
    GridModel* model = grid->gridModel();
    model->setKinds(layout.kinds);
    // result.rows is tested here, not rows, because an empty result was given a blank row above;
    // an empty list drops the reader.
    model->setContent(headers, std::move(rows), result.rows.isEmpty() ? NextRows() : std::move(next));
    // Shows every column first; the widths that follow hide only the columns whose width is 0.
    for (int c = 0; c < grid->cols(); ++c) grid->setColumnHidden(c, false);
    grid->setColumnWidthsTwips(layout.widths);
}

}  // namespace

void FillGrid(Grid* grid, const QueryRows& result, const GridLayout& layout) {
    fill(grid, result, layout, {});
}

bool FillGrid(Grid* grid, const std::function<QueryRows()>& fetch, const GridLayout& layout) {
    try {
        FillGrid(grid, fetch(), layout);
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

bool FillGridPaged(Grid* grid, const PageOfRows& page, const GridLayout& layout) {
    try {
        // The first page is read here, inside the try, so a failure leaves the grid untouched. The
        // lambda holds its own copy of page, so later pages can be read after this call returns.
        fill(grid, page(nullptr, GridModel::kPageRows), layout,
             [page](const QVariantList* last, int limit) { return page(last, limit).rows; });
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}
