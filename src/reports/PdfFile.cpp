/*
 * Writes a PDF file directly, with TrueType faces embedded as subsets. The caller constructs it
 * with the page size and fonts, calls open, draws with text, fill and line (each appends operators
 * to the current page's content_), calls endPage between pages, and ends with finish. open
 * reserves object numbers up front, four shared ones and five per face, so pages can refer to them
 * before they are written. finish then writes each font with only the glyphs the pages used, the
 * catalog, page tree, information and resources, and the cross-reference table of object offsets.
 * Coordinates arrive with y pointing down and are flipped for PDF.
 */
#include "reports/PdfFile.h"

#include "reports/GlyphTable.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace Reports {

namespace {

// A number with at most two decimals, as PDF content wants it.
void appendNumber(QByteArray& out, double value) {
    // The value is rounded to hundredths, then printed as a whole part and up to two decimals with
    // trailing zeros dropped: 12.345 gives 1235 and then 12.35, 3.1 gives 3.1, -0.5 gives -0.5,
    // and 2.0 gives 2.
    long long v = std::llround(value * 100);
    if (v < 0) {
        out += '-';
        v = -v;
    }
    out += QByteArray::number(v / 100);
    const int frac = int(v % 100);
    if (frac) {
        out += '.';
        out += char('0' + frac / 10);
        if (frac % 10) out += char('0' + frac % 10);
    }
}

// Writes red, green and blue from 0 to 1 with three decimals, each followed by a space, ready for
// rg or RG.
void appendColor(QByteArray& out, const QColor& c) {
    for (double part : {c.redF(), c.greenF(), c.blueF()}) {
        out += QByteArray::number(part, 'f', 3);
        out += ' ';
    }
}

// Four uppercase hex digits of the low 16 bits, the form used for glyph numbers and UTF-16 units.
void appendHex4(QByteArray& out, unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(value >> 12) & 15];
    out += digits[(value >> 8) & 15];
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
}

// A text string in the document's information: UTF-16 with its byte order mark.
QByteArray textString(const QString& text) {
    QByteArray out = "<FEFF";
    for (QChar c : text) appendHex4(out, c.unicode());
    out += '>';
    return out;
}

// Big-endian readers for font tables. A read past the end gives 0, so a short or missing table
// reads as zeros.
quint16 u16(const QByteArray& data, qsizetype at) {
    return at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}
qint16 s16(const QByteArray& data, qsizetype at) {
    return qint16(u16(data, at));
}
quint32 u32(const QByteArray& data, qsizetype at) {
    return at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}
void put16(QByteArray& data, qsizetype at, quint16 value) {
    qToBigEndian<quint16>(value, data.data() + at);
}
void add32(QByteArray& data, quint32 value) {
    char bytes[4];
    qToBigEndian<quint32>(value, bytes);
    data.append(bytes, 4);
}
void add16(QByteArray& data, quint16 value) {
    char bytes[2];
    qToBigEndian<quint16>(value, bytes);
    data.append(bytes, 2);
}

// The TrueType table checksum: the sum of the big-endian 32-bit words, with the last word padded
// with zero bytes, wrapping modulo 2^32.
quint32 tableChecksum(const QByteArray& table) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k) word = (word << 8) | (i + k < table.size() ? quint8(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// Level 1 favours speed; what remains after the length is the zlib stream that /FlateDecode reads.
QByteArray deflated(const QByteArray& data) {
    // qCompress puts the length before the zlib stream.
    return qCompress(data, 1).mid(4);
}

// At 1000 pixels per em, design-metric advances come out in thousandths of an em, the unit of PDF
// font widths.
QRawFont atThousandPixels(QRawFont face) {
    face.setPixelSize(1000);
    return face;
}

// What a file needs of a TrueType face, read once for the program's run.
struct FontData {
    QRawFont raw;  // at 1000 pixels: advances in thousandths of an em
    GlyphTable table;
    QByteArray baseName;          // PostScript-style
    std::vector<double> advance;  // by glyph
    QHash<QByteArray, QByteArray> tables;
    bool usable = false;

    // Only the tables the subset writes are read. If the glyph table is invalid, glyf or loca is
    // missing, or maxp gives no glyph count, usable stays false and supports refuses every text in
    // this face.
    explicit FontData(const QRawFont& face) : raw(atThousandPixels(face)), table(raw) {
        for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"})
            tables.insert(tag, raw.fontTable(tag));
        // maxp holds the glyph count at byte 4.
        const int glyphs = u16(tables.value("maxp"), 4);
        if (!table.isValid() || tables.value("glyf").isEmpty() || tables.value("loca").isEmpty() || glyphs == 0) return;
        QList<quint32> all(glyphs);
        for (int g = 0; g < glyphs; ++g) all[g] = quint32(g);
        // advance is indexed by glyph number and supplies the widths that writeFace writes.
        for (const QPointF& a : raw.advancesForGlyphIndexes(all, QRawFont::UseDesignMetrics)) advance.push_back(a.x());
        // Spaces are removed from the name: family Sans Serif with style Bold gives
        // SansSerif-Bold.
        baseName = (raw.familyName() + QLatin1Char('-') + raw.styleName()).toLatin1();
        baseName.replace(' ', "");
        usable = true;
    }
};

// Each FontData is built once per family and style for the whole run. byFont caches QFont keys,
// and different fonts of the same face, such as two pixel sizes, reach the same entry through the
// family and style comparison. Entries are held in unique_ptr and never removed, so the returned
// references stay valid, and the mutex serializes lookups.
const FontData& fontData(const QFont& font) {
    static QMutex mutex;
    static std::vector<std::unique_ptr<FontData>> faces;
    static QHash<QString, const FontData*> byFont;
    const QMutexLocker lock(&mutex);
    const QString key = font.key();
    if (const FontData* known = byFont.value(key)) return *known;
    const QRawFont raw = QRawFont::fromFont(font);
    const FontData* data = nullptr;
    for (const auto& face : faces)
        if (face->raw.familyName() == raw.familyName() && face->raw.styleName() == raw.styleName()) data = face.get();
    if (!data) {
        faces.push_back(std::make_unique<FontData>(raw));
        data = faces.back().get();
    }
    byFont.insert(key, data);
    return *data;
}

}  // namespace

// One face in this file: which of its glyphs the pages use.
struct PdfFile::Face {
    const FontData& font;
    QByteArray name;                // with the subset tag
    std::vector<char16_t> unicode;  // by glyph: a character it shows; 0: unused
    int firstObject = 0;            // Type0 font; the four after it follow

    // The name is a six-letter tag and + before the face's name, the form of a subset font's name
    // in PDF; the sixth letter follows the index and wraps after 26. unicode has one slot per
    // glyph of the face.
    Face(const FontData& data, int index)
        : font(data),
          name("HLBAA" + QByteArray(1, char('A' + index % 26)) + '+' + data.baseName),
          unicode(data.advance.size(), 0) {}
};

// Each font becomes a role. Its position in fonts is the number that text() takes, and the role
// holds the face and the pixel size, which is used as the text size.
PdfFile::PdfFile(const QString& path, const QSizeF& pagePoints, const QList<QFont>& fonts)
    : file_(path), page_(pagePoints) {
    // Fonts of the same face share one embedded subset.
    for (const QFont& font : fonts) {
        const FontData& data = fontData(font);
        // Faces are compared by FontData address, which fontData keeps unique per family and
        // style.
        qsizetype face = 0;
        while (face < qsizetype(faces_.size()) && &faces_[face]->font != &data) ++face;
        if (face == qsizetype(faces_.size())) faces_.push_back(std::make_unique<Face>(data, int(face)));
        roles_ << Role{int(face), double(font.pixelSize())};
    }
}

PdfFile::~PdfFile() = default;

// A text can be drawn only if the face was read and every character has a width in its GlyphTable.
bool PdfFile::supports(const QString& text, int font) const {
    if (font < 0 || font >= roles_.size()) return false;
    const Face& face = *faces_[roles_[font].face];
    return face.font.usable && face.font.table.width(text) >= 0;
}

// Object numbers start at 1 and match positions in offsets_; the offset stays 0 until beginObject
// writes the object.
int PdfFile::newObject() {
    offsets_ << 0;
    return int(offsets_.size());
}

void PdfFile::beginObject(int id) {
    offsets_[id - 1] = file_.pos();
    file_.write(QByteArray::number(id) + " 0 obj\n");
}

void PdfFile::writeStream(int id, const QByteArray& dictionary, const QByteArray& data) {
    const QByteArray packed = deflated(data);
    beginObject(id);
    file_.write("<< " + dictionary + " /Length " + QByteArray::number(packed.size()) +
                " /Filter /FlateDecode >>\nstream\n");
    file_.write(packed);
    file_.write("\nendstream\nendobj\n");
}

// Object numbers are reserved before any page, so that objects 1 to 4 can be written as fixed
// references (/Parent 2 0 R, /Resources 4 0 R) and each face's numbers are known early. The second
// line is a comment of bytes above 127, which marks the file as binary.
bool PdfFile::open() {
    if (!file_.open(QIODevice::WriteOnly)) return false;
    file_.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    for (int i = 0; i < 4; ++i) newObject();  // catalog, page tree, information, resources
    for (auto& face : faces_) {
        face->firstObject = newObject();
        for (int i = 0; i < 4; ++i) newObject();  // descendant, descriptor, font file, ToUnicode
    }
    return true;
}

// Text operators sit in a BT ... ET block. fill and line close the block first, and text opens a
// new one.
void PdfFile::endText() {
    if (!inText_) return;
    content_ += "ET\n";
    inText_ = false;
}

// The fill colour is written only when it changes; endPage resets fillColor_, so each page writes
// its colours again.
void PdfFile::setFill(const QColor& color) {
    if (color == fillColor_) return;
    fillColor_ = color;
    appendColor(content_, color);
    content_ += "rg\n";
}

// Texts that supports refuses are not drawn at all.
void PdfFile::text(const QPointF& baseline, const QString& text, int font, const QColor& color) {
    if (text.isEmpty() || !supports(text, font)) return;
    Face& face = *faces_[roles_[font].face];
    if (!inText_) {
        content_ += "BT\n";
        inText_ = true;
        // A new BT block starts with no font chosen, so the next Tf is forced.
        font_ = -1;
    }
    setFill(color);
    if (font != font_) {
        font_ = font;
        // Fonts are named /F followed by the face index, which matches the resources that finish
        // writes.
        content_ += "/F" + QByteArray::number(roles_[font].face) + ' ';
        appendNumber(content_, roles_[font].size);
        content_ += " Tf\n";
    }
    // The text matrix places the baseline directly, with y measured from the page bottom: on a
    // page 842 points tall, baseline y 100 becomes 742.
    content_ += "1 0 0 1 ";
    appendNumber(content_, baseline.x());
    content_ += ' ';
    appendNumber(content_, page_.height() - baseline.y());
    content_ += " Tm <";
    // Under Identity-H, each character is written as its glyph number in four hex digits. The
    // first character met for each glyph is recorded for the ToUnicode map and marks the glyph for
    // the subset.
    for (QChar c : text) {
        const quint16 glyph = face.font.table.glyph(c.unicode());
        if (!face.unicode[glyph]) face.unicode[glyph] = c.unicode();
        appendHex4(content_, glyph);
    }
    content_ += "> Tj\n";
}

// With y pointing down, rect.bottom is the lower edge, so the page height minus it gives the
// lower-left corner that re expects.
void PdfFile::fill(const QRectF& rect, const QColor& color) {
    endText();
    setFill(color);
    appendNumber(content_, rect.left());
    content_ += ' ';
    appendNumber(content_, page_.height() - rect.bottom());
    content_ += ' ';
    appendNumber(content_, rect.width());
    content_ += ' ';
    appendNumber(content_, rect.height());
    content_ += " re f\n";
}

// Stroke colour and width are tracked apart from the fill colour. The first line on a page always
// writes its width, because lineWidth_ starts at -1.
void PdfFile::line(const QPointF& from, const QPointF& to, double width, const QColor& color) {
    endText();
    if (color != strokeColor_) {
        strokeColor_ = color;
        appendColor(content_, color);
        content_ += "RG\n";
    }
    if (width != lineWidth_) {
        lineWidth_ = width;
        appendNumber(content_, width);
        content_ += " w\n";
    }
    appendNumber(content_, from.x());
    content_ += ' ';
    appendNumber(content_, page_.height() - from.y());
    content_ += " m ";
    appendNumber(content_, to.x());
    content_ += ' ';
    appendNumber(content_, page_.height() - to.y());
    content_ += " l S\n";
}

// The page's content goes into a compressed stream object before the page object, which refers to
// that stream by number.
void PdfFile::endPage() {
    endText();
    const int contents = newObject();
    writeStream(contents, QByteArray(), content_);
    content_.clear();
    // Every page starts from the default graphics state.
    fillColor_ = strokeColor_ = QColor();
    lineWidth_ = -1;
    const int page = newObject();
    beginObject(page);
    QByteArray box;
    appendNumber(box, page_.width());
    box += ' ';
    appendNumber(box, page_.height());
    file_.write("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box + "] /Resources 4 0 R /Contents " +
                QByteArray::number(contents) + " 0 R >>\nendobj\n");
    pages_ << page;
}

namespace {

// The font with only the glyphs used (and the parts of composite glyphs):
// every other glyph is left empty, so glyph numbers stay as they are.
QByteArray trueTypeSubset(const QHash<QByteArray, QByteArray>& font, const std::vector<char16_t>& used) {
    // Works on the face's original tables; head is copied because it is changed.
    QByteArray head = font.value("head");
    const QByteArray loca = font.value("loca"), glyf = font.value("glyf");
    // Byte 50 of head is indexToLocFormat: 1 means loca holds 32-bit offsets, and 0 means 16-bit
    // offsets stored halved, which the lambda doubles.
    const bool longOffsets = s16(head, 50) == 1;
    const auto offset = [&](qsizetype glyph) -> qsizetype {
        return longOffsets ? qsizetype(u32(loca, glyph * 4)) : qsizetype(u16(loca, glyph * 2)) * 2;
    };
    const qsizetype glyphs = qsizetype(used.size());
    std::vector<bool> keep(glyphs, false);
    // Glyph 0, the glyph shown for missing characters, is always kept, along with every glyph that
    // has a recorded character.
    std::vector<qsizetype> pending{0};
    for (qsizetype g = 0; g < glyphs; ++g)
        if (used[g]) pending.push_back(g);
    while (!pending.empty()) {
        const qsizetype g = pending.back();
        pending.pop_back();
        if (g >= glyphs || keep[g]) continue;
        keep[g] = true;
        const qsizetype start = offset(g), end = offset(g + 1);
        // A glyph shorter than the 10-byte header is empty, and a non-negative contour count marks
        // a simple glyph with no components.
        if (end - start < 10 || s16(glyf, start) >= 0) continue;
        // A composite glyph: flags, glyph, arguments, scale, and on while "more".
        qsizetype at = start + 10;
        for (;;) {
            const quint16 flags = u16(glyf, at);
            pending.push_back(u16(glyf, at + 2));
            // A component has flags and a glyph index, then two arguments of 2 bytes each when
            // flag 1 is set or 1 byte each otherwise, then an optional scale of 2, 4 or 8 bytes
            // under flags 8, 0x40 or 0x80. Flag 0x20 means another component follows.
            at += 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20) || at >= end) break;
        }
    }
    QByteArray newGlyf, newLoca;
    // Every glyph keeps a loca entry. A dropped glyph's entry equals the next one, which makes the
    // glyph empty, so glyph numbers and the Identity CIDToGIDMap stay valid. Kept glyphs are
    // padded to 4 bytes.
    for (qsizetype g = 0; g < glyphs; ++g) {
        add32(newLoca, quint32(newGlyf.size()));
        if (!keep[g]) continue;
        newGlyf += glyf.mid(offset(g), offset(g + 1) - offset(g));
        while (newGlyf.size() % 4) newGlyf += '\0';
    }
    add32(newLoca, quint32(newGlyf.size()));
    // loca is always rewritten with 32-bit offsets, so head must say so. The checksum adjustment
    // at byte 8 is zeroed before the file's checksum is taken.
    put16(head, 50, 1);  // long offsets
    head.replace(8, 4, QByteArray(4, '\0'));

    QList<QPair<QByteArray, QByteArray>> tables;
    // The tags are listed in ascending order, the order the table directory needs; tables the face
    // lacks are left out.
    for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        QByteArray data = QByteArray(tag) == "glyf"   ? newGlyf
                          : QByteArray(tag) == "loca" ? newLoca
                          : QByteArray(tag) == "head" ? head
                                                      : font.value(tag);
        if (!data.isEmpty()) tables << qMakePair(QByteArray(tag), data);
    }
    const quint16 count = quint16(tables.size());
    // searchRange, entrySelector and rangeShift come from the largest power of two not above the
    // table count: with 9 tables, power 8 and log 3 give 128, 3 and 16.
    quint16 power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray out;
    add32(out, 0x00010000);
    add16(out, count);
    add16(out, quint16(power * 16));
    add16(out, log);
    add16(out, quint16(count * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte directory entry per table, and
    // each table starts on a 4-byte boundary.
    quint32 at = 12 + 16 * count;
    QByteArray body;
    qsizetype headAt = 0;
    for (const auto& [tag, data] : tables) {
        out += tag;
        add32(out, tableChecksum(data));
        add32(out, at + quint32(body.size()));
        add32(out, quint32(data.size()));
        if (tag == "head") headAt = at + body.size();
        body += data;
        while (body.size() % 4) body += '\0';
    }
    out += body;
    // The checksum adjustment in head makes the whole file sum to the constant that the TrueType
    // format sets.
    qToBigEndian<quint32>(0xB1B0AFBA - tableChecksum(out), out.data() + headAt + 8);
    return out;
}

}  // namespace

// Writes the face's five reserved objects: the Type0 font, its CIDFontType2 descendant, the
// descriptor, the subset font file and the ToUnicode map. Glyph numbers serve both as character
// codes (Identity-H) and as glyph ids (the Identity map).
void PdfFile::writeFace(int index) {
    Face& face = *faces_[index];
    const int type0 = face.firstObject, cid = type0 + 1, descriptor = type0 + 2, fontFile = type0 + 3,
              toUnicode = type0 + 4;
    const QByteArray ref = " 0 R";
    beginObject(type0);
    file_.write("<< /Type /Font /Subtype /Type0 /BaseFont /" + face.name + " /Encoding /Identity-H /DescendantFonts [" +
                QByteArray::number(cid) + ref + "] /ToUnicode " + QByteArray::number(toUnicode) + ref +
                " >>\nendobj\n");

    // Widths of the glyphs used, in runs of consecutive glyphs.
    QByteArray widths = "[";
    const qsizetype glyphs = qsizetype(face.unicode.size());
    for (qsizetype g = 0; g < glyphs;) {
        if (!face.unicode[g]) {
            ++g;
            continue;
        }
        // Each run is its first glyph followed by the widths: used glyphs 3, 4, 5 and 9 give 3 [w3
        // w4 w5 ] and 9 [w9 ]. Glyphs without a character fall back to /DW.
        widths += QByteArray::number(g) + " [";
        for (; g < glyphs && face.unicode[g]; ++g) {
            appendNumber(widths, face.font.advance[g]);
            widths += ' ';
        }
        widths += "]\n";
    }
    widths += "]";
    beginObject(cid);
    file_.write("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + face.name +
                " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                QByteArray::number(descriptor) + ref + " /CIDToGIDMap /Identity /DW 1000 /W " + widths +
                " >>\nendobj\n");

    const QByteArray head = face.font.tables.value("head"), hhea = face.font.tables.value("hhea");
    // unitsPerEm, at byte 18 of head, converts font units to thousandths of an em, and the minimum
    // of 1 avoids a division by zero. With 2048 units, a value of 1024 gives 500.
    const double unit = 1000.0 / std::max<quint16>(1, u16(head, 18));
    QByteArray metrics = "/FontBBox [";
    // xMin, yMin, xMax and yMax of head, at bytes 36 to 42.
    for (qsizetype at : {36, 38, 40, 42}) {
        appendNumber(metrics, s16(head, at) * unit);
        metrics += ' ';
    }
    metrics += "] /Ascent ";
    // The ascender is at byte 4 of hhea and the descender at byte 6; the ascender is also used as
    // CapHeight.
    appendNumber(metrics, s16(hhea, 4) * unit);
    metrics += " /Descent ";
    appendNumber(metrics, s16(hhea, 6) * unit);
    metrics += " /CapHeight ";
    appendNumber(metrics, s16(hhea, 4) * unit);
    beginObject(descriptor);
    // Flags 32 marks the font as nonsymbolic.
    file_.write("<< /Type /FontDescriptor /FontName /" + face.name + " /Flags 32 " + metrics +
                " /ItalicAngle 0 /StemV 80 /FontFile2 " + QByteArray::number(fontFile) + ref + " >>\nendobj\n");

    // The subset is built after the pages, when unicode holds every glyph they used; /Length1
    // gives its size before compression.
    const QByteArray subset = trueTypeSubset(face.font.tables, face.unicode);
    writeStream(fontFile, "/Length1 " + QByteArray::number(subset.size()), subset);

    // Which character each glyph shows, so that the text can be copied and searched.
    QByteArray cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QList<qsizetype> mapped;
    // Glyph 0 gets no mapping.
    for (qsizetype g = 1; g < glyphs; ++g)
        if (face.unicode[g]) mapped << g;
    // Entries are written in blocks of at most 100, the limit for one bfchar block.
    for (qsizetype i = 0; i < mapped.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, mapped.size() - i);
        cmap += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k) {
            cmap += '<';
            appendHex4(cmap, unsigned(mapped[k]));
            cmap += "> <";
            appendHex4(cmap, face.unicode[mapped[k]]);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    writeStream(toUnicode, QByteArray(), cmap);
}

// A page that still holds content, or a file with no page yet, is closed here, so every file has
// at least one page. The fonts are written after all the pages, because only then is each glyph's
// use known.
bool PdfFile::finish(const QString& title, const QString& creator) {
    if (!content_.isEmpty() || pages_.isEmpty()) endPage();
    for (int i = 0; i < int(faces_.size()); ++i) writeFace(i);

    beginObject(1);
    file_.write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    QByteArray kids;
    for (int page : pages_) kids += QByteArray::number(page) + " 0 R ";
    beginObject(2);
    file_.write("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages_.size()) + " >>\nendobj\n");
    beginObject(3);
    // Information strings are UTF-16 with a byte order mark, so any title text is kept. The
    // creation date is in local time.
    file_.write("<< /Title " + textString(title) + " /Creator " + textString(creator) + " /Producer " +
                textString(creator) + " /CreationDate (D:" +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ") >>\nendobj\n");
    QByteArray fonts;
    for (int i = 0; i < int(faces_.size()); ++i)
        fonts += "/F" + QByteArray::number(i) + ' ' + QByteArray::number(faces_[i]->firstObject) + " 0 R ";
    beginObject(4);
    file_.write("<< /Font << " + fonts + ">> /ProcSet [/PDF /Text] >>\nendobj\n");

    const qint64 xref = file_.pos();
    // The table has one entry per object, plus the free object 0. Each entry is 20 bytes long,
    // with its offset zero-padded to 10 digits.
    QByteArray index = "xref\n0 " + QByteArray::number(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 at : offsets_) index += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    index += "trailer\n<< /Size " + QByteArray::number(offsets_.size() + 1) +
             " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    file_.write(index);
    // The result is that of commit, false when the file could not be completed.
    return file_.commit();
}

}  // namespace Reports
