#include "menus/SmallImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QVector>

namespace Menus {

namespace {

struct Picture {
    QChar glyph;
    QColor tile;
};

// Our own pictures: a coloured tile with a white sign, so that they read the same
// on every desktop. The numbers the menus name: 8 Notepad, 9 Backup, 10 Calculator,
// 13 Restore, 19 About; the tool bar uses 2, 21, 22 and 23.
const Picture kPictures[kSmallImageCount] = {
    {QChar(0x271A), QColor(0xc6, 0x28, 0x28)},  // 1  clinic cross
    {QChar(0x263A), QColor(0x15, 0x65, 0xc0)},  // 2  patient
    {QChar(0x2691), QColor(0x6a, 0x1b, 0x9a)},  // 3  security policy
    {QChar(0x2605), QColor(0xef, 0x6c, 0x00)},  // 4  favourite
    {QChar(0x2699), QColor(0x54, 0x6e, 0x7a)},  // 5  settings
    {QChar(0x25A4), QColor(0xf9, 0xa8, 0x25)},  // 6  explorer
    {QChar(0x2709), QColor(0x00, 0x83, 0x8f)},  // 7  mail
    {QChar(0x270E), QColor(0x28, 0x35, 0x93)},  // 8  notepad
    {QChar(0x21E9), QColor(0x2e, 0x7d, 0x32)},  // 9  backup
    {QChar(0x00B1), QColor(0x45, 0x5a, 0x64)},  // 10 calculator
    {QChar(0x2702), QColor(0x8d, 0x6e, 0x63)},  // 11 cut
    {QChar(0x25A6), QColor(0x5d, 0x40, 0x37)},  // 12 print
    {QChar(0x21BA), QColor(0xad, 0x14, 0x57)},  // 13 restore
    {QChar(0x2714), QColor(0x38, 0x8e, 0x3c)},  // 14 done
    {QChar(0x2716), QColor(0xd3, 0x2f, 0x2f)},  // 15 delete
    {QChar(0x2691), QColor(0x00, 0x79, 0x6b)},  // 16 flag
    {QChar(0x25F7), QColor(0x30, 0x3f, 0x9f)},  // 17 clock
    {QChar(0x2328), QColor(0x61, 0x61, 0x61)},  // 18 keyboard help
    {QChar(0x2139), QColor(0x01, 0x57, 0x9b)},  // 19 about
    {QChar(0x2302), QColor(0x6d, 0x4c, 0x41)},  // 20 home
    {QChar(0x25F7), QColor(0x00, 0x89, 0x7b)},  // 21 appointments
    {QChar(0x0024), QColor(0x2e, 0x7d, 0x32)},  // 22 invoices
    {QChar(0x2211), QColor(0xe6, 0x51, 0x00)},  // 23 expenses
    {QChar(0x2328), QColor(0x42, 0x42, 0x42)},  // 24 on-screen keyboard
    {QChar(0x2660), QColor(0x1b, 0x5e, 0x20)},  // 25 solitaire
    {QChar(0x2739), QColor(0x37, 0x47, 0x4f)},  // 26 minesweeper
    {QChar(0x260E), QColor(0x00, 0x69, 0x5c)},  // 27 phone
    {QChar(0x2695), QColor(0xb7, 0x1c, 0x1c)},  // 28 medicine
    {QChar(0x2637), QColor(0x4e, 0x34, 0x2e)},  // 29 records
    {QChar(0x2709), QColor(0x15, 0x65, 0xc0)},  // 30 network message
    {QChar(0x2600), QColor(0xf5, 0x7f, 0x17)},  // 31 reminder of the day
    {QChar(0x2690), QColor(0x55, 0x8b, 0x2f)},  // 32 start-up tips
    {QChar(0x2630), QColor(0x45, 0x27, 0xa0)},  // 33 list
    {QChar(0x2709), QColor(0x78, 0x90, 0x9c)},  // 34 letter
    {QChar(0x2764), QColor(0xc2, 0x18, 0x5b)},  // 35 care
};

QPixmap paint(const Picture& picture, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    p.fillPath(tile, picture.tile);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(size * 0.72));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(picture.glyph));
    return pixmap;
}

const QVector<QIcon>& pictures() {
    static const QVector<QIcon> icons = [] {
        QVector<QIcon> list;
        for (const Picture& picture : kPictures) {
            QIcon icon;
            for (int size : {16, 24, 32}) icon.addPixmap(paint(picture, size));
            list << icon;
        }
        return list;
    }();
    return icons;
}

}  // namespace

QIcon smallImage(int index) {
    if (index < 1 || index > kSmallImageCount) return {};
    return pictures().at(index - 1);
}

QIcon smallImage(const QString& key) {
    if (!key.startsWith(QLatin1String("IMG"), Qt::CaseInsensitive)) return {};
    return smallImage(key.mid(3).toInt());
}

}  // namespace Menus
