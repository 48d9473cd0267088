#pragma once
// A font's glyphs and widths for the characters that are drawn one glyph each,
// left to right, with no shaping: Latin, Greek, Cyrillic and Armenian letters
// (precomposed), punctuation and currency signs. Combining marks, invisible
// controls and right-to-left or joining scripts are left to Qt's text layout.
// Measuring a list's texts from the table is many times faster than shaping
// them, and gives the widths Qt gives (no kerning).

#include <QRawFont>
#include <QStringView>
#include <vector>

namespace Reports {

class GlyphTable {
public:
    explicit GlyphTable(const QRawFont& font);  // widths at the font's pixel size

    bool isValid() const { return !glyphs_.empty(); }
    // The glyph of c; 0 when c is not drawn letter by letter in this font.
    quint16 glyph(char16_t c) const { return c < glyphs_.size() ? glyphs_[c] : 0; }
    // The width of text; negative when some character needs Qt's layout.
    double width(QStringView text) const;

private:
    std::vector<quint16> glyphs_;  // by character
    std::vector<double> widths_;   // by character
};

}  // namespace Reports
