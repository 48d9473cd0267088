/*
 * Maps each character below 0x20D0 to its glyph and advance width in one font, and sums widths
 * from that table. Characters that need shaping, or that the font lacks, keep the width -1, so
 * width() returns a negative value and the caller uses Qt's layout instead.
 */
#include "reports/GlyphTable.h"

namespace Reports {

namespace {

// Characters above this always need Qt's layout.
constexpr char16_t kTableEnd = 0x20D0;

// Refuses controls, the soft hyphen, combining marks, scripts from Hebrew up to 0x1E00, and the
// zero-width, separator, direction and other format characters of General Punctuation.
bool simpleCharacter(char16_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD) return false;
    if (c >= 0x300 && c < 0x370) return false;   // combining marks
    if (c >= 0x483 && c < 0x48A) return false;   // Cyrillic combining marks
    if (c >= 0x590 && c < 0x1E00) return false;  // Hebrew, Arabic, Indic, ...
    if ((c >= 0x200B && c < 0x2010) || (c >= 0x2028 && c < 0x202F) || c >= 0x2060 && c < 0x20A0) return false;
    return c < kTableEnd;
}

}  // namespace

GlyphTable::GlyphTable(const QRawFont& font) {
    if (!font.isValid()) return;
    QString chars;
    // All characters are looked up in one call. Entry c - 1 of found and advances belongs to
    // character c, because the string starts at 1. If the font returns a different count, the
    // table stays empty and isValid is false.
    for (char16_t c = 1; c < kTableEnd; ++c) chars += QChar(c);
    const QList<quint32> found = font.glyphIndexesForString(chars);
    if (found.size() != chars.size()) return;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(found, QRawFont::UseDesignMetrics);
    glyphs_.assign(kTableEnd, 0);
    widths_.assign(kTableEnd, -1);
    for (char16_t c = 1; c < kTableEnd; ++c) {
        if (!simpleCharacter(c) || found[c - 1] == 0 || found[c - 1] > 0xFFFF) continue;
        glyphs_[c] = quint16(found[c - 1]);
        widths_[c] = advances[c - 1].x();
    }
}

double GlyphTable::width(QStringView text) const {
    double sum = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The first character without a width ends the sum with -1; an empty text measures 0.
        if (u >= widths_.size() || widths_[u] < 0) return -1;
        sum += widths_[u];
    }
    return sum;
}

}  // namespace Reports
