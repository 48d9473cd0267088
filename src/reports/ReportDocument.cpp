/*
 * Lays out the document's blocks into per-page lists of drawing operations (text, fill, line)
 * measured in points, then replays those lists on a paint device or writes them straight into a
 * PDF file. Each add method appends one block and clears laidOut_. pageCount, pageTexts, paintPage
 * and writePdf all call layout(), which rebuilds pages_ only after the blocks have changed. Header
 * and footer operations are not stored; frameOps builds them for each page on demand, because the
 * footer needs the final page count. Text widths come from a per-font glyph table when it can
 * measure the text, otherwise from Qt metrics cached in widths_.
 */
#include "reports/ReportDocument.h"

#include "core/Format.h"
#include "reports/GlyphTable.h"
#include "reports/PdfFile.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>

namespace Reports {

namespace {

// Fonts by role, sized in points (the painter works in points).
enum FontRole { Body, Bold, Small, Heading, Clinic, Caption, Label, SmallBold, Tiny, TinyBold };
constexpr double kMargin = 36;        // half an inch
// Space reserved above the body: bodyRect starts the body at kMargin + kHeaderHeight = 100 points,
// and frameOps draws its rule 6 points above that.
constexpr double kHeaderHeight = 64;  // clinic, caption, filter line, rule
// Space reserved below the body; frameOps puts the footer text 12 points above the bottom margin.
constexpr double kFooterHeight = 22;
constexpr double kRowPadding = 3;
constexpr double kCellPadding = 3;  // each side of a table cell
const QColor kHeaderFill(0xe3, 0xe8, 0xf0);
const QColor kGroupFill(0xf2, 0xf4, 0xf7);
const QColor kRule(0x90, 0x9a, 0xa8);

// Pixel sizes: the painter is scaled to points, so one pixel of the font is one
// point on paper on every device (point sizes would be scaled twice).
QFont makeFont(int size, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(size);
    f.setBold(bold);
    // Widths add up letter by letter, the same on paper, in the preview and in
    // the PDF file (which places each text as one string).
    f.setKerning(false);
    return f;
}

}  // namespace

// Built once and indexed by FontRole, so the order must match the enum: Body 8, Bold 8 bold, Small
// 7, Heading 10 bold, Clinic 14 bold, Caption 11 bold, Label 8 bold, SmallBold 7 bold, Tiny 6,
// TinyBold 6 bold. metricsOf, glyphTableOf and the ten widths_ hashes use the same indices.
const QList<QFont>& ReportDocumentFonts() {
    static const QList<QFont> list = {makeFont(8, false), makeFont(8, true),  makeFont(7, false), makeFont(10, true),
                                      makeFont(14, true), makeFont(11, true), makeFont(8, true),  makeFont(7, true),
                                      makeFont(6, false), makeFont(6, true)};
    return list;
}

QList<QFont> ReportDocument::fonts() {
    return ReportDocumentFonts();
}

// Each add method appends one block and clears laidOut_, so the next query lays the whole document
// out again.
void ReportDocument::addHeading(const QString& text) {
    Block b;
    b.kind = Block::Kind::Heading;
    b.text = text;
    blocks_ << b;
    laidOut_ = false;
}

void ReportDocument::addFields(const QList<QPair<QString, QString>>& fields, int perLine) {
    Block b;
    b.kind = Block::Kind::Fields;
    b.fields = fields;
    // Clamped to at least 1 because layout divides the body width by perLine and steps through the
    // fields by it; zero or a negative value gives one pair per line.
    b.perLine = qMax(1, perLine);
    blocks_ << b;
    laidOut_ = false;
}

void ReportDocument::addTable(const QList<TableColumn>& columns, const QList<TableRow>& rows) {
    Block b;
    b.kind = Block::Kind::Table;
    b.columns = columns;
    b.rows = rows;
    blocks_ << b;
    laidOut_ = false;
}

void ReportDocument::addParagraph(const QString& title, const QString& text) {
    Block b;
    b.kind = Block::Kind::Paragraph;
    b.title = title;
    b.text = text;
    blocks_ << b;
    laidOut_ = false;
}

void ReportDocument::addText(const QString& text, bool bold, bool centered) {
    Block b;
    b.kind = Block::Kind::Text;
    b.text = text;
    b.bold = bold;
    b.centered = centered;
    blocks_ << b;
    laidOut_ = false;
}

void ReportDocument::addSpace(double points) {
    Block b;
    b.kind = Block::Kind::Space;
    b.points = points;
    blocks_ << b;
    laidOut_ = false;
}

void ReportDocument::addPageBreak() {
    Block b;
    b.kind = Block::Kind::PageBreak;
    blocks_ << b;
    laidOut_ = false;
}

QPageLayout ReportDocument::pageLayout() const {
    // A4 with zero margins in points. kMargin supplies the white space, so the painter, QPdfWriter
    // and PdfFile all see the full sheet.
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// For portrait A4 (about 595 by 842 points): left 36, top 100, width about 523, height about 842 -
// 72 - 64 - 22 = 684, so the body ends near 784.
QRectF ReportDocument::bodyRect() const {
    const QRectF page = pageLayout().fullRect(QPageLayout::Point);
    return QRectF(kMargin, kMargin + kHeaderHeight, page.width() - 2 * kMargin,
                  page.height() - 2 * kMargin - kHeaderHeight - kFooterHeight);
}

namespace {

// text in lines no wider than width (breaking words only when they must).
QStringList wrappedLines(const QString& text, const QFont& font, double width) {
    QString content = text;
    // Line separators break a line inside one paragraph, so QTextLayout keeps explicit breaks.
    // Each piece turns them back into spaces and is trimmed.
    content.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout wrap(content, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    wrap.setTextOption(option);
    wrap.beginLayout();
    QStringList lines;
    // Each createLine takes as much of the remaining text as fits the width given by setLineWidth.
    for (QTextLine l = wrap.createLine(); l.isValid(); l = wrap.createLine()) {
        l.setLineWidth(width);
        QString piece = content.mid(l.textStart(), l.textLength());
        piece.replace(QChar::LineSeparator, QLatin1Char(' '));
        lines << piece.trimmed();
    }
    wrap.endLayout();
    // Empty text still yields one empty line, so callers reserve a row for it.
    if (lines.isEmpty()) lines << QString();
    return lines;
}

// Metrics for every font role, built on the first call and kept for the program's lifetime.
const QFontMetricsF& metricsOf(int font) {
    static const QList<QFontMetricsF> metrics = [] {
        QList<QFontMetricsF> list;
        for (const QFont& f : ReportDocumentFonts()) list << QFontMetricsF(f);
        return list;
    }();
    return metrics[font];
}

// One glyph table per font role, made from the raw font and built once like the metrics.
const GlyphTable& glyphTableOf(int font) {
    static const std::vector<GlyphTable> tables = [] {
        std::vector<GlyphTable> list;
        for (const QFont& f : ReportDocumentFonts()) list.emplace_back(QRawFont::fromFont(f));
        return list;
    }();
    return tables[font];
}
}  // namespace

double ReportDocument::textWidth(const QString& text, int font) {
    // A negative width means the glyph table cannot measure this text alone.
    const double simple = glyphTableOf(font).width(text);
    if (simple >= 0) return simple;
    // Texts Qt must shape: measure each once.
    auto& cache = widths_[font];
    const auto it = cache.constFind(text);
    if (it != cache.constEnd()) return *it;
    const double width = metricsOf(font).horizontalAdvance(text);
    cache.insert(text, width);
    return width;
}

QStringList ReportDocument::fittedLines(const QString& text, int font, const QFont& qfont, double width) {
    // Fast path: empty text, or one line that fits, is returned unchanged without running
    // QTextLayout. A newline always goes through wrapping, so explicit breaks are kept.
    if (text.isEmpty() || (!text.contains(QLatin1Char('\n')) && textWidth(text, font) <= width)) return {text};
    return wrappedLines(text, qfont, width);
}

// For example, a Bold figure that is too wide tries SmallBold (7), then TinyBold (6). If neither
// fits, the smallest is returned anyway and placeText elides it. Any font other than Body counts
// as bold.
int ReportDocument::figureFont(const QString& text, int font, double width) {
    if (textWidth(text, font) <= width) return font;
    const bool bold = font != Body;
    for (int smaller : {bold ? SmallBold : Small, bold ? TinyBold : Tiny})
        if (textWidth(text, smaller) <= width) return smaller;
    return bold ? TinyBold : Tiny;
}

// Example: width 500, weights 2,1,1 give 250,125,125. If right column 3 needs 160, the deficit is
// 35. Text column 1 needing 180 keeps 180 and spares 70; right column 2 needing 100 spares 25.
// With 95 spare, column 3 gains 35, column 1 loses about 25.8 and column 2 about 9.2, so the total
// stays 500.
QList<double> ReportDocument::columnWidths(const Block& b, double width) {
    const qsizetype n = b.columns.size();
    double weights = 0;
    for (const TableColumn& c : b.columns) weights += c.weight;
    QList<double> w, need(n, 0.0);
    for (const TableColumn& c : b.columns) w << width * c.weight / weights;
    // What the widest cell of each column needs: the bold totals of number
    // columns included, a text column's data cells only (its total label runs on).
    for (const TableRow& row : b.rows) {
        // Group rows are skipped because their title spans the whole row.
        if (row.kind == TableRow::Kind::Group) continue;
        const bool data = row.kind == TableRow::Kind::Data;
        for (qsizetype c = 0; c < n && c < row.cells.size(); ++c)
            if ((b.columns[c].right || data) && !row.cells[c].isEmpty())
                need[c] = std::max(need[c], textWidth(row.cells[c], data ? Body : Bold) + 2 * kCellPadding + 0.5);
    }
    // Only right-aligned columns create a deficit; text columns can wrap instead.
    double deficit = 0;
    for (qsizetype c = 0; c < n; ++c)
        if (b.columns[c].right) deficit += std::max(0.0, need[c] - w[c]);
    if (deficit <= 0) return w;
    // Each column gives what its own cells do not use; a text column whose
    // texts wrap anyway gives up to half its width. Dates and short texts that fit
    // stay on one line.
    QList<double> spare(n, 0.0);
    double spareTotal = 0;
    for (qsizetype c = 0; c < n; ++c) {
        // A figure column keeps at least 30 points, even when empty. A text column keeps what its
        // cells need, but never less than half its share.
        const double keep =
            b.columns[c].right ? std::max(need[c], 30.0) : std::max(std::min(need[c], w[c]), w[c] * 0.5);
        spare[c] = std::max(0.0, w[c] - keep);
        spareTotal += spare[c];
    }
    // When spare width is smaller than the deficit, each short column gets its proportional part
    // of what is available, and figureFont later shrinks figures that still do not fit.
    const double moved = std::min(deficit, spareTotal);
    if (moved <= 0) return w;
    for (qsizetype c = 0; c < n; ++c) {
        if (b.columns[c].right && need[c] > w[c])
            w[c] += (need[c] - w[c]) / deficit * moved;
        else
            w[c] -= spare[c] / spareTotal * moved;
    }
    return w;
}

ReportDocument::Op ReportDocument::placeText(const QRectF& box, const QString& text, int font, int flags,
                                             const QColor& color) {
    // The width comes from textWidth. Elided text is measured again with Qt metrics because the
    // ellipsis changes it.
    const QFontMetricsF& m = metricsOf(font);
    QString shown = text;
    double width = textWidth(text, font);
    if (width > box.width()) {
        shown = m.elidedText(text, Qt::ElideRight, box.width());
        width = m.horizontalAdvance(shown);
    }
    double x = box.left();
    // Flags with neither AlignRight nor AlignHCenter place text at the left edge.
    if (flags & Qt::AlignRight)
        x = box.right() - width;
    else if (flags & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    // Baseline: the font's height is centred in the box, then the ascent is added. The returned
    // rect has zero height, and its top-left corner is that baseline origin.
    const double y = box.top() + (box.height() - m.height()) / 2 + m.ascent();
    return Op{Op::Kind::Text, QRectF(QPointF(x, y), QSizeF(width, 0)), shown, font, color};
}

void ReportDocument::layout() {
    if (laidOut_) return;
    // Layout always starts from one empty page, so an empty document still has one page.
    pages_.clear();
    const QList<QFont> f = fonts();
    const QRectF body = bodyRect();
    double y = body.top();
    pages_.append(QList<Op>());
    auto newPage = [&] {
        pages_.append(QList<Op>());
        y = body.top();
    };
    auto text = [&](const QRectF& r, const QString& s, int font, int flags, QColor color = Qt::black) {
        // Empty strings make no operation at all.
        if (!s.isEmpty()) pages_.last().append(placeText(r, s, font, flags, color));
    };
    auto fill = [&](const QRectF& r, QColor color) {
        pages_.last().append(Op{Op::Kind::Fill, r, QString(), 0, color});
    };
    auto line = [&](const QRectF& r) { pages_.last().append(Op{Op::Kind::Line, r, QString(), 0, kRule}); };
    QList<double> heights;
    for (const QFont& font : f) heights << QFontMetricsF(font).height();
    auto lineHeight = [&](int font) { return heights[font]; };
    // Breaks only when something is already on the page (y > top). A block taller than the body is
    // therefore drawn on a fresh page rather than leaving empty pages.
    auto ensure = [&](double height) {
        if (y + height > body.bottom() && y > body.top()) newPage();
    };

    for (const Block& b : blocks_) {
        switch (b.kind) {
            case Block::Kind::PageBreak:
                // A break at the top of a page does nothing, so repeated breaks never add blank
                // pages.
                if (y > body.top()) newPage();
                break;
            // Space moves y without a page check; the next block's check starts a new page if y
            // has run past the body.
            case Block::Kind::Space: y += b.points; break;
            case Block::Kind::Heading: {
                const double h = lineHeight(Heading) + 6;
                // A heading needs room for itself plus three body lines, or it moves to the next
                // page.
                ensure(h + 3 * lineHeight(Body));  // keep a heading with what follows
                text(QRectF(body.left(), y, body.width(), h), b.text, Heading, Qt::AlignLeft | Qt::AlignVCenter);
                y += h;
                // The rule sits 2 points above the bottom of the heading box, followed by a
                // 2-point gap.
                line(QRectF(body.left(), y - 2, body.width(), 0));
                y += 2;
                break;
            }
            case Block::Kind::Text: {
                const double h = lineHeight(b.bold ? Bold : Body) + 2;
                ensure(h);
                text(QRectF(body.left(), y, body.width(), h), b.text, b.bold ? Bold : Body,
                     (b.centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
                y += h;
                break;
            }
            case Block::Kind::Fields: {
                const double h = lineHeight(Body) + 3;
                const double cell = body.width() / b.perLine;
                // Example: a 523-point body with 2 per line gives cells of 261.5 and labels of
                // min(110, 109.8) = 109.8. The value box is the rest minus 6, and placeText elides
                // longer values.
                const double labelWidth = qMin(110.0, cell * 0.42);
                for (int i = 0; i < b.fields.size(); i += b.perLine) {
                    ensure(h);
                    for (int k = 0; k < b.perLine && i + k < b.fields.size(); ++k) {
                        const double x = body.left() + k * cell;
                        text(QRectF(x, y, labelWidth, h), b.fields[i + k].first, Label,
                             Qt::AlignLeft | Qt::AlignVCenter, QColor(0x37, 0x47, 0x4f));
                        text(QRectF(x + labelWidth, y, cell - labelWidth - 6, h), b.fields[i + k].second, Body,
                             Qt::AlignLeft | Qt::AlignVCenter);
                    }
                    y += h;
                }
                break;
            }
            case Block::Kind::Paragraph: {
                if (!b.title.isEmpty()) {
                    // A title needs room for two bold lines, so it does not end a page alone.
                    ensure(2 * lineHeight(Bold) + 4);
                    text(QRectF(body.left(), y, body.width(), lineHeight(Bold) + 2), b.title, Bold,
                         Qt::AlignLeft | Qt::AlignVCenter);
                    y += lineHeight(Bold) + 2;
                }
                // Wrapped line by line, so that long texts run on to the next page.
                const double h = lineHeight(Body) + 1;
                for (const QString& piece :
                     wrappedLines(b.text.isEmpty() ? QStringLiteral("-") : b.text, f[Body], body.width() - 12)) {
                    ensure(h);
                    text(QRectF(body.left() + 12, y, body.width() - 12, h), piece, Body,
                         Qt::AlignLeft | Qt::AlignVCenter);
                    y += h;
                }
                y += 4;
                break;
            }
            case Block::Kind::Table: {
                const QList<double> w = columnWidths(b, body.width());
                // x holds n + 1 column boundaries, starting at the body's left edge.
                QList<double> x{body.left()};
                for (double width : w) x << x.last() + width;
                const double rowH = lineHeight(Body) + 2 * kRowPadding;
                // Headers wrap in their column rather than being cut.
                QList<QStringList> headerLines;
                qsizetype headerCount = 1;
                for (int c = 0; c < b.columns.size(); ++c) {
                    headerLines << fittedLines(b.columns[c].header, Bold, f[Bold], w[c] - 2 * kCellPadding);
                    headerCount = std::max(headerCount, headerLines.last().size());
                }
                // Each extra header line adds one Bold line height to the header band.
                const double headerH = rowH + (headerCount - 1) * lineHeight(Bold);
                // Draws the header band at the current y and advances y past it; it runs again at
                // the top of each new page.
                auto header = [&] {
                    fill(QRectF(body.left(), y, body.width(), headerH), kHeaderFill);
                    for (int c = 0; c < b.columns.size(); ++c)
                        for (int i = 0; i < headerLines[c].size(); ++i)
                            text(QRectF(x[c] + kCellPadding, y + i * lineHeight(Bold), w[c] - 2 * kCellPadding, rowH),
                                 headerLines[c][i], Bold,
                                 (b.columns[c].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
                    y += headerH;
                    line(QRectF(body.left(), y, body.width(), 0));
                };
                // A table starts only where its header and two rows fit.
                ensure(2 * rowH + headerH);
                header();
                for (const TableRow& row : b.rows) {
                    // This check uses a one-line row height; rows with several lines are checked
                    // again below.
                    if (y + rowH > body.bottom()) {
                        newPage();
                        header();  // column headers on every page
                    }
                    const bool strong = row.kind != TableRow::Kind::Data;
                    if (row.kind == TableRow::Kind::Group) {
                        // Keep a group title with its first rows.
                        if (y + 3 * rowH > body.bottom()) {
                            newPage();
                            header();
                        }
                        fill(QRectF(body.left(), y, body.width(), rowH), kGroupFill);
                        text(QRectF(body.left() + kCellPadding, y, body.width() - 2 * kCellPadding, rowH),
                             row.cells.value(0), Bold, Qt::AlignLeft | Qt::AlignVCenter);
                        y += rowH;
                        continue;
                    }
                    const int font = strong ? Bold : Body;
                    // Texts wrap in their column (a total's label runs on over the
                    // empty cells after it first); figures stand whole on one line,
                    // in a smaller font when even the widened column is too narrow.
                    QList<QStringList> cellLines;
                    QList<int> cellFonts;
                    QList<double> cellWidths;
                    qsizetype lines = 1;
                    // Cells beyond the column count are ignored, and a short row leaves its last
                    // columns empty.
                    const qsizetype cells = std::min(b.columns.size(), row.cells.size());
                    for (int c = 0; c < cells; ++c) {
                        const QString& cell = row.cells[c];
                        double width = w[c];
                        // Example: a total labelled "Total" in column 0, with columns 1 and 2
                        // empty, gets w0 + w1 + w2 - 6 to run across.
                        if (strong && !b.columns[c].right)
                            for (int next = c + 1; next < cells && row.cells[next].isEmpty(); ++next) width += w[next];
                        width -= 2 * kCellPadding;
                        cellWidths << width;
                        if (b.columns[c].right) {
                            cellFonts << figureFont(cell, font, width);
                            cellLines << QStringList{cell};
                        } else {
                            cellFonts << font;
                            cellLines << fittedLines(cell, font, f[font], width);
                        }
                        lines = std::max(lines, cellLines.last().size());
                    }
                    const double rowHeight = rowH + (lines - 1) * lineHeight(font);
                    // Only multi-line rows need this second check. The y > top condition keeps a
                    // row that is taller than the body from forcing endless breaks.
                    if (lines > 1 && y + rowHeight > body.bottom() && y > body.top()) {
                        newPage();
                        header();
                    }
                    // Totals and subtotals get a rule above; totals also get one below.
                    if (row.kind == TableRow::Kind::Total || row.kind == TableRow::Kind::Subtotal)
                        line(QRectF(body.left(), y, body.width(), 0));
                    for (int c = 0; c < cellLines.size(); ++c)
                        for (int i = 0; i < cellLines[c].size(); ++i)
                            text(QRectF(x[c] + kCellPadding, y + i * lineHeight(font), cellWidths[c], rowH),
                                 cellLines[c][i], cellFonts[c],
                                 (b.columns[c].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
                    y += rowHeight;
                    if (row.kind == TableRow::Kind::Total) line(QRectF(body.left(), y, body.width(), 0));
                }
                y += 6;
                break;
            }
        }
    }
    // Drops a trailing empty page, such as one left by a final page break, but always keeps at
    // least one page.
    if (pages_.size() > 1 && pages_.last().isEmpty()) pages_.removeLast();
    laidOut_ = true;
}

int ReportDocument::pageCount() {
    layout();
    return int(pages_.size());
}

// Returns only body texts, not the header or footer; an index out of range returns an empty list.
QStringList ReportDocument::pageTexts(int index) {
    layout();
    QStringList texts;
    if (index < 0 || index >= pages_.size()) return texts;
    for (const Op& op : pages_[index])
        if (op.kind == Op::Kind::Text) texts << op.text;
    return texts;
}

// Uses pages_.size() for "Page x of y", so layout must have run first; paintPage and writePdf call
// it before this.
QList<ReportDocument::Op> ReportDocument::frameOps(int index) {
    QList<Op> ops;
    const QRectF page = pageLayout().fullRect(QPageLayout::Point);
    const double width = page.width() - 2 * kMargin;
    auto text = [&](const QRectF& box, const QString& s, int font, int flags) {
        if (!s.isEmpty()) ops << placeText(box, s, font, flags | Qt::AlignVCenter, Qt::black);
    };
    // Header: clinic name, caption, filter line and the print date.
    double y = kMargin;
    // The clinic name and the print date share one 20-point line, left and right.
    text(QRectF(kMargin, y, width, 20), clinicName, Clinic, Qt::AlignLeft);
    text(QRectF(kMargin, y, width, 20),
         QStringLiteral("Printed %1").arg(formatDate(printed.date()) + printed.toString(QStringLiteral(" HH:mm"))),
         Small, Qt::AlignRight);
    y += 22;
    text(QRectF(kMargin, y, width, 18), caption, Caption, Qt::AlignLeft);
    y += 18;
    text(QRectF(kMargin, y, width, 14), filterLine, Small, Qt::AlignLeft);
    // At 36 + 64 - 6 = 94 points, between the header texts and the body at 100.
    const double rule = kMargin + kHeaderHeight - 6;
    ops << Op{Op::Kind::Line, QRectF(kMargin, rule, width, 0), QString(), 0, kRule, 0.8};

    // On portrait A4 the footer text starts near 842 - 36 - 12 = 794, with its rule 4 points
    // above.
    const double footer = page.height() - kMargin - 12;
    ops << Op{Op::Kind::Line, QRectF(kMargin, footer - 4, width, 0), QString(), 0, kRule, 0.5};
    text(QRectF(kMargin, footer, width, 12),
         clinicName.isEmpty() ? caption : clinicName + QStringLiteral(" - ") + caption, Small, Qt::AlignLeft);
    text(QRectF(kMargin, footer, width, 12), QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages_.size()), Small,
         Qt::AlignRight);
    return ops;
}

// The current pen colour and font are tracked to skip repeated setPen and setFont calls. Starting
// at -1 forces the first setFont.
void ReportDocument::paintOps(QPainter& painter, const QList<Op>& ops) {
    const QList<QFont>& f = ReportDocumentFonts();
    QColor pen;
    int font = -1;
    for (const Op& op : ops) {
        switch (op.kind) {
            case Op::Kind::Fill: painter.fillRect(op.rect, op.color); break;
            case Op::Kind::Line:
                painter.setPen(QPen(op.color, op.pen));
                // A line sets its own pen, so the tracked colour is reset to invalid and the next
                // text sets its pen again.
                pen = QColor();
                painter.drawLine(op.rect.topLeft(), op.rect.topRight());
                break;
            case Op::Kind::Text:
                if (op.color != pen) {
                    pen = op.color;
                    painter.setPen(pen);
                }
                if (op.font != font) {
                    font = op.font;
                    painter.setFont(f[font]);
                }
                // drawText at a point uses that point as the baseline, which matches the y that
                // placeText computed.
                painter.drawText(op.rect.topLeft(), op.text);
                break;
        }
    }
}

void ReportDocument::paintPage(QPainter& painter, int index, QPagedPaintDevice* device) {
    layout();
    if (index < 0 || index >= pages_.size()) return;
    painter.save();
    // Points on any device: the printer, a PDF file or the preview.
    painter.scale(device->logicalDpiX() / 72.0, device->logicalDpiY() / 72.0);
    paintOps(painter, frameOps(index));
    paintOps(painter, pages_[index]);
    painter.restore();
}

void ReportDocument::writePdf(const QString& path) {
    layout();
    const QString failed = QStringLiteral("The file \"%1\" cannot be written.").arg(path);
    const QRectF page = pageLayout().fullRect(QPageLayout::Point);
    PdfFile pdf(path, page.size(), ReportDocumentFonts());
    QList<QList<Op>> frames;
    bool direct = true;
    // First pass: every header, footer and body text must be supported by PdfFile for a direct
    // write; the loop stops at the first page that fails. Frames are kept for the writing pass.
    for (int i = 0; i < pages_.size() && direct; ++i) {
        frames << frameOps(i);
        for (const QList<Op>* ops : {&frames.last(), &pages_[i]})
            for (const Op& op : *ops)
                if (op.kind == Op::Kind::Text && !pdf.supports(op.text, op.font)) direct = false;
    }
    if (direct) {
        if (!pdf.open()) throw std::runtime_error(failed.toStdString());
        for (int i = 0; i < pages_.size(); ++i) {
            // Header and footer are written before the body for each page, in the same order
            // paintPage uses.
            for (const QList<Op>* ops : {&frames[i], &pages_[i]})
                for (const Op& op : *ops) switch (op.kind) {
                        case Op::Kind::Fill: pdf.fill(op.rect, op.color); break;
                        case Op::Kind::Line: pdf.line(op.rect.topLeft(), op.rect.topRight(), op.pen, op.color); break;
                        case Op::Kind::Text: pdf.text(op.rect.topLeft(), op.text, op.font, op.color); break;
                    }
            pdf.endPage();
        }
        // The caption becomes the PDF title; failing to finish the file throws the same message as
        // failing to open it.
        if (!pdf.finish(caption, QStringLiteral("Harborlind Software"))) throw std::runtime_error(failed.toStdString());
        return;
    }
    // Scripts whose letters join or carry marks are shaped by Qt's PDF engine.
    QPdfWriter writer(path);
    writer.setPageLayout(pageLayout());
    // 300 dpi device units; paintPage scales the painter back to points.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Harborlind Software"));
    writer.setTitle(caption);
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error(failed.toStdString());
    paintAll(painter, &writer);
    painter.end();
    // After painting, the only check for success is that the file now exists.
    if (!QFile::exists(path)) throw std::runtime_error(failed.toStdString());
}

void ReportDocument::paintAll(QPainter& painter, QPagedPaintDevice* device) {
    const int pages = pageCount();
    for (int i = 0; i < pages; ++i) {
        // The device already starts on its first page, so a new page comes before every page but
        // the first.
        if (i > 0) device->newPage();
        paintPage(painter, i, device);
    }
}

}  // namespace Reports
