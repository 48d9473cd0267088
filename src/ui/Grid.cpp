/*
 * Holds a result grid's rows and shows them through a QTableView. GridModel keeps the header texts
 * and each row's raw values. Column 0 is not stored: it is computed as the row number. Values are
 * formatted by column kind only when displayed, and per-cell role values set by screens take
 * precedence over them. Grid wraps the model and turns the screens' 1-based data rows, with row 0
 * as the header, into the model's 0-based rows. Long lists load a page at a time: fetchMore
 * appends a page when Qt asks for more or when rowOf searches past the loaded rows. Widths arrive
 * in twips and are widened to fit the texts.
 */
#include "ui/Grid.h"

#include "core/Format.h"
#include "core/Messages.h"

#include <QHeaderView>

namespace {

// Row in the high 32 bits, column in the low: row 3, column 2 give 0x0000000300000002.
quint64 cellKey(int row, int column) {
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// 1440 twips per inch over 96 pixels per inch.
constexpr int kTwipsPerPixel = 15;

}  // namespace

// Cell overrides belong to the old rows, so they are cleared along with them.
void GridModel::setContent(const QStringList& headers, QVector<QVector<QVariant>> rows, NextRows next) {
    beginResetModel();
    headers_ = headers;
    // Decided before rows is moved from: a first page shorter than kPageRows (say 150 rows) is the
    // whole list, so no reader is kept.
    next_ = rows.size() < kPageRows ? NextRows() : std::move(next);
    rows_ = std::move(rows);
    cellRoles_.clear();
    endResetModel();
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && bool(next_);
}

void GridModel::fetchMore(const QModelIndex& parent) {
    // The last loaded row is the anchor for the next page, so with no rows there is nothing to
    // read after.
    if (parent.isValid() || !next_ || rows_.isEmpty()) return;
    QVector<QVector<QVariant>> more;
    // Taken first: a message box shown for a failure runs events that may ask again.
    NextRows next = std::move(next_);
    next_ = {};
    try {
        more = next(&rows_.constLast(), kPageRows);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // The reader is kept only after a full page: 200 rows may have more behind them, 137 end the
    // list.
    if (more.size() >= kPageRows) next_ = std::move(next);
    if (more.isEmpty()) return;
    // Example: with 200 rows loaded and 200 more read, rows 200 to 399 are announced to the view.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size()) - 1);
    rows_ += std::move(more);
    endInsertRows();
}

void GridModel::setKinds(const QMap<int, ColumnKind>& kinds) {
    kinds_ = kinds;
    // Repaints every cell so the new kinds take effect; with no rows there is nothing to repaint.
    if (!rows_.isEmpty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant GridModel::value(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= headers_.size()) return {};
    // Row numbers are computed, so stored cells are shifted by one: column c reads cells[c-1], and
    // a row shorter than that gives an invalid value.
    if (column == 0) return row + 1;
    const auto& cells = rows_.at(row);
    return column - 1 < cells.size() ? cells.at(column - 1) : QVariant();
}

QString GridModel::formatted(const QVariant& value, int column) const {
    if (value.isNull() || !value.isValid()) return {};
    switch (kind(column)) {
        case ColumnKind::Amount: return Money::fromVariant(value).toString();
        case ColumnKind::Date: {
            const QDate date = dateFromDb(value);
            // A value that does not parse as a date is shown as it came rather than hidden.
            return date.isValid() ? formatDate(date) : value.toString();
        }
        case ColumnKind::DateTime: {
            const QDateTime dateTime = dateTimeFromDb(value);
            return dateTime.isValid() ? formatDate(dateTime.date()) + dateTime.toString(QStringLiteral(" HH:mm"))
                                      : value.toString();
        }
        case ColumnKind::Moment: {
            const QDateTime dateTime = dateTimeFromDb(value);
            return dateTime.isValid() ? formatMoment(dateTime) : value.toString();
        }
        case ColumnKind::Number:
        case ColumnKind::Text: break;
    }
    // Up to 15 significant digits, so 1234567.5 shows whole rather than rounded to six.
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QString GridModel::text(int row, int column) const {
    // A display override, such as a "No" text set through setTextMatrix, wins over the stored
    // value.
    const auto roles = cellRoles_.constFind(cellKey(row, column));
    if (roles != cellRoles_.constEnd() && roles->contains(Qt::DisplayRole))
        return roles->value(Qt::DisplayRole).toString();
    return formatted(value(row, column), column);
}

void GridModel::setValue(int row, int column, const QVariant& value) {
    // Column 0 is never stored, so writes to it are ignored here. A row past the end grows the
    // list: with 5 rows, row 7 inserts rows 5 to 7.
    if (row < 0 || column <= 0 || column >= headers_.size()) return;
    if (row >= rows_.size()) {
        beginInsertRows({}, int(rows_.size()), row);
        rows_.resize(row + 1);
        endInsertRows();
    }
    auto& cells = rows_[row];
    // Grows the row so index column-1 exists.
    if (cells.size() < column) cells.resize(column);
    cells[column - 1] = value;
    // Drops any display override so the new value is what shows.
    if (auto roles = cellRoles_.find(cellKey(row, column)); roles != cellRoles_.end()) roles->remove(Qt::DisplayRole);
    emit dataChanged(index(row, column), index(row, column));
}

void GridModel::setCellRole(int row, int column, int role, const QVariant& value) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= headers_.size()) return;
    // Overrides live until the next setContent, keyed by the packed cell key.
    cellRoles_[cellKey(row, column)][role] = value;
    emit dataChanged(index(row, column), index(row, column), {role});
}

void GridModel::setHeader(int column, const QString& text) {
    if (column < 0 || column >= headers_.size()) return;
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto roles = cellRoles_.constFind(cellKey(index.row(), index.column()));
    if (roles != cellRoles_.constEnd() && roles->contains(role)) return roles->value(role);
    switch (role) {
        case Qt::DisplayRole:
        // The tooltip repeats the shown text, so a text cut short by the column width can still be
        // read.
        case Qt::ToolTipRole: return text(index.row(), index.column());
        case Qt::TextAlignmentRole: {
            const ColumnKind k = kind(index.column());
            if (k == ColumnKind::Amount || k == ColumnKind::Number) return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Read-only with single-row selection. Clicks, double clicks and activation are re-emitted as
// 1-based data rows; activation (Enter) emits rowClicked, so picking by keyboard acts as a click.
Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) { emit rowClicked(index.row() + 1); });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row() + 1); });
    connect(this, &QTableView::activated, this, [this](const QModelIndex& index) { emit rowClicked(index.row() + 1); });
}

QString Grid::textMatrix(int row, int column) const {
    // Out-of-range header columns give an empty text.
    if (row == 0) return model_->headers().value(column);
    return model_->text(row - 1, column);
}

void Grid::setTextMatrix(int row, int column, const QString& text) {
    if (row == 0) {
        model_->setHeader(column, text);
        return;
    }
    if (column == 0) {
        // Row numbers are computed, so a new "No" text can only be stored as a display override.
        model_->setCellRole(row - 1, 0, Qt::DisplayRole, text);
        return;
    }
    // Stored as text, so idAt later has to parse it.
    model_->setValue(row - 1, column, text);
}

QVariant Grid::value(int row, int column) const {
    return model_->value(row - 1, column);
}

// Tries a whole number first, then the trimmed text as a double, truncated: "12.0" gives 12, "abc"
// gives 0.
qint64 Grid::idAt(int row, int column) const {
    const QVariant v = value(row, column);
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    if (ok) return id;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? qint64(d) : 0;
}

void Grid::setCellBackground(int row, int column, const QColor& color) {
    model_->setCellRole(row - 1, column, Qt::BackgroundRole, color);
}

void Grid::setCellToolTip(int row, int column, const QString& text) {
    model_->setCellRole(row - 1, column, Qt::ToolTipRole, text);
}

int Grid::textWidth(int column) const {
    // The header and the first rows, which is what a person sees first.
    const QFontMetrics header(horizontalHeader()->font());
    // Header text plus 16 pixels, each cell's shown (formatted) text plus 12.
    int width = header.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) + 16;
    const QFontMetrics cells(font());
    // At most 200 rows, one page, so wide lists cost the same to measure.
    const int rows = qMin(model_->rowCount(), 200);
    for (int row = 0; row < rows; ++row)
        width = qMax(width, cells.horizontalAdvance(model_->index(row, column).data().toString()) + 12);
    return width;
}

void Grid::setColumnWidthsTwips(const QString& widths) {
    if (widths.trimmed().isEmpty()) return;
    const QStringList parts = widths.split(QLatin1Char('|'));
    // Extra widths are ignored; columns without a width keep their state. Example: "0|1500|3000"
    // hides column 0 and gives columns 1 and 2 at least 100 and 200 pixels.
    for (int column = 0; column < parts.size() && column < cols(); ++column) {
        const int twips = parts.at(column).trimmed().toInt();
        setColumnHidden(column, twips <= 0);
        // The layout's width, or more when the texts need it: never "Admini...".
        if (twips > 0) setColumnWidth(column, qMax(twips / kTwipsPerPixel, textWidth(column)));
    }
}

int Grid::rowOf(int column, qint64 id) {
    // Scans from row 1, reading one more page each time it passes the loaded rows. It stops with 0
    // when no reader is left or a page added nothing, for example after a failed read, so finding
    // a late id may load the whole list.
    for (int row = 1;; ++row) {
        if (row > rows()) {
            if (!model_->canFetchMore({})) return 0;
            model_->fetchMore({});
            if (row > rows()) return 0;
        }
        if (idAt(row, column) == id) return row;
    }
}

int Grid::currentDataRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

void Grid::selectDataRow(int row) {
    if (row < 1 || row > rows()) return;
    // Puts the current cell in column 1 when there is one, rather than on the row number.
    setCurrentIndex(model_->index(row - 1, 1 < cols() ? 1 : 0));
}
