#pragma once
// The result grid every list screen uses, filled by FillGrid.
//
// Indices follow the grids the screens describe: row 0 is the header row and data
// rows count from 1; column 0 is the row-number column "No". Values keep their
// database form (ids stay numbers); amount and date columns are shown formatted
// by their column kind.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QMap>
#include <QTableView>
#include <QVariant>
#include <QVector>
#include <functional>

enum class ColumnKind {
    Text,
    Number,    // right-aligned as it comes
    Amount,    // "###,###,##0.00", right-aligned
    Date,      // "MMM dd, yyyy"
    DateTime,  // "MMM dd, yyyy HH:mm"
    Moment,    // "MMM dd, yyyy hh:mm:ss AM" (a visit's time to the second)
};

// Header texts and widths in twips, each joined by "|", plus the kinds of the
// columns that are not plain text. A width of 0 hides a column.
struct GridLayout {
    QString headers;
    QString widths;
    QMap<int, ColumnKind> kinds = {};
};

// The rows of a long list that follow the last row read (null: the first rows),
// at most limit of them, in the list's order.
using NextRows = std::function<QVector<QVector<QVariant>>(const QVector<QVariant>* last, int limit)>;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rows a long list reads at a time, as the view scrolls to them.
    static constexpr int kPageRows = 200;

    // headers include "No"; each row holds the values after the "No" column.
    // Without next, rows is the whole list; with it, rows is the first page (of
    // kPageRows when more may follow) and next reads the ones after it.
    void setContent(const QStringList& headers, QVector<QVector<QVariant>> rows, NextRows next = {});
    void setKinds(const QMap<int, ColumnKind>& kinds);
    ColumnKind kind(int column) const { return kinds_.value(column, ColumnKind::Text); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // The next page; a failure is shown once and ends the list where it is.
    void fetchMore(const QModelIndex& parent) override;

    // Row and column as the model counts them (row 0 = first data row).
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);
    void setCellRole(int row, int column, int role, const QVariant& value);
    QStringList headers() const { return headers_; }
    void setHeader(int column, const QString& text);

private:
    QString formatted(const QVariant& value, int column) const;
    QStringList headers_;
    QVector<QVector<QVariant>> rows_;
    QMap<int, ColumnKind> kinds_;
    QHash<quint64, QHash<int, QVariant>> cellRoles_;
    NextRows next_;  // empty once the list's last row is read
};

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    GridModel* gridModel() const { return model_; }
    // Data rows (without the header row) and columns (with "No").
    int rows() const { return model_->rowCount(); }
    int cols() const { return model_->columnCount(); }
    // Shown text; row 0 gives the header texts.
    QString textMatrix(int row, int column) const;
    void setTextMatrix(int row, int column, const QString& text);
    // Stored value of a data row (1..rows()).
    QVariant value(int row, int column) const;
    // Whole-number value of a cell, 0 when empty or not a number (hidden id columns).
    qint64 idAt(int row, int column) const;
    void setCellBackground(int row, int column, const QColor& color);
    void setCellToolTip(int row, int column, const QString& text);
    // Widths in twips joined by "|"; 0 hides the column.
    void setColumnWidthsTwips(const QString& widths);
    // The first data row whose column holds id, reading further pages of a long
    // list while it is not found; 0 when none.
    int rowOf(int column, qint64 id);
    // Current data row (1-based), 0 when none.
    int currentDataRow() const;
    void selectDataRow(int row);

signals:
    // A data row picked with the mouse or the keyboard (1-based).
    void rowClicked(int row);
    void rowDoubleClicked(int row);

private:
    // Pixels the header and the first rows' texts of a column need.
    int textWidth(int column) const;
    GridModel* model_;
};
