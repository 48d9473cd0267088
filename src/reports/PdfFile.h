#pragma once
// Report pages written straight to a PDF file: texts, filled rectangles and
// lines, placed in points from the page's top left. Each text goes out as one
// string in a subset of its TrueType font, so a thousand-page list is written in
// a fraction of what drawing it through a painter takes. Texts that need shaping
// (letters that join or carry separate marks) are not taken: supports() says so,
// and the caller prints the document through Qt's PDF engine instead.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSaveFile>
#include <memory>
#include <vector>

namespace Reports {

class PdfFile {
public:
    // fonts: the document's fonts, by the index texts name; their pixel size is
    // the size in points.
    PdfFile(const QString& path, const QSizeF& pagePoints, const QList<QFont>& fonts);
    ~PdfFile();

    // Whether text in font can be written here (every character has a glyph in
    // the font and none needs shaping).
    bool supports(const QString& text, int font) const;

    bool open();  // false: the file cannot be created
    void text(const QPointF& baseline, const QString& text, int font, const QColor& color);
    void fill(const QRectF& rect, const QColor& color);
    void line(const QPointF& from, const QPointF& to, double width, const QColor& color);
    void endPage();
    // Writes the fonts, the page tree and the index; false when the file could
    // not be written whole.
    bool finish(const QString& title, const QString& creator);

private:
    struct Face;
    int newObject();  // reserves the next object number
    void beginObject(int id);
    void writeStream(int id, const QByteArray& dictionary, const QByteArray& data);
    void endText();
    void setFill(const QColor& color);
    void writeFace(int index);

    QSaveFile file_;
    QSizeF page_;
    std::vector<std::unique_ptr<Face>> faces_;
    struct Role {
        int face = 0;
        double size = 8;
    };
    QList<Role> roles_;
    QList<qint64> offsets_;  // by object number; 0: not written yet
    QList<int> pages_;       // page object numbers
    QByteArray content_;     // the page being written
    bool inText_ = false;
    int font_ = -1;
    QColor fillColor_, strokeColor_;
    double lineWidth_ = -1;
};

}  // namespace Reports
