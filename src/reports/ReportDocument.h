#pragma once
// A paged report: blocks laid out on A4 pages in points (1/72 inch), with a page
// header (clinic name, caption, filter line, print date) and a footer ("Page x of
// y"). One paint routine serves the preview, the printer and PDF files.

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>
#include "core/Clock.h"

class QPainter;
class QPagedPaintDevice;

namespace Reports {

// Text cells wrap in their column when they do not fit.
struct TableColumn {
    QString header;
    double weight = 1;   // share of the table width
    bool right = false;  // amounts and numbers: printed whole, never wrapped or cut
};

struct TableRow {
    enum class Kind { Data, Group, Subtotal, Total };
    Kind kind = Kind::Data;
    QStringList cells;  // Group rows: the first cell is the group's title
};

class ReportDocument {
public:
    QString clinicName;  // empty: no clinic line
    QString caption;
    QString filterLine;  // period or filter, may be empty
    QDateTime printed = Clock::now();
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    void addHeading(const QString& text);
    void addFields(const QList<QPair<QString, QString>>& fields, int perLine = 2);
    void addTable(const QList<TableColumn>& columns, const QList<TableRow>& rows);
    void addParagraph(const QString& title, const QString& text);
    void addText(const QString& text, bool bold = false, bool centered = false);
    void addSpace(double points);
    // Starts the next block on a new page (one invoice or patient per page).
    void addPageBreak();
    bool isEmpty() const { return blocks_.isEmpty(); }

    QPageLayout pageLayout() const;
    int pageCount();
    // Paints page index (0-based) on a painter whose device has the page layout.
    void paintPage(QPainter& painter, int index, QPagedPaintDevice* device);
    // Paints every page, starting new pages on the device.
    void paintAll(QPainter& painter, QPagedPaintDevice* device);
    // Every text that appears on the pages, in order (for tests and searching).
    QStringList pageTexts(int index);
    // The whole document as a PDF file; throws when the file cannot be written.
    void writePdf(const QString& path);

private:
    struct Op {
        enum class Kind { Text, Fill, Line };
        Kind kind = Kind::Text;
        QRectF rect;  // Text: its baseline origin is rect.topLeft()
        QString text;
        int font = 0;  // index into fonts()
        QColor color;
        double pen = 0.5;  // Line: its width
    };
    // The page's header and footer.
    QList<Op> frameOps(int index);
    void paintOps(QPainter& painter, const QList<Op>& ops);
    // Text fitted into a box: elided when too wide, placed by the alignment flags.
    Op placeText(const QRectF& box, const QString& text, int font, int flags, const QColor& color);
    double textWidth(const QString& text, int font);
    QHash<QString, double> widths_[10];
    struct Block {
        enum class Kind { Heading, Fields, Table, Paragraph, Text, Space, PageBreak };
        Kind kind = Kind::Text;
        QList<QPair<QString, QString>> fields;
        int perLine = 2;
        QList<TableColumn> columns;
        QList<TableRow> rows;
        QString title, text;
        bool bold = false, centered = false;
        double points = 0;
    };
    void layout();
    // A table's column widths: the weights' shares, widened where a figure needs
    // it, taking the width from text columns (which then wrap).
    QList<double> columnWidths(const Block& b, double width);
    // text as one line when it fits width, else wrapped.
    QStringList fittedLines(const QString& text, int font, const QFont& qfont, double width);
    // The font a figure stands whole in: font, or a smaller one when it must.
    int figureFont(const QString& text, int font, double width);
    QRectF bodyRect() const;
    static QList<QFont> fonts();

    QList<Block> blocks_;
    QList<QList<Op>> pages_;
    bool laidOut_ = false;
};

}  // namespace Reports
