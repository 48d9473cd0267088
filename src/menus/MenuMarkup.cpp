/*
 * Turns the drop-down caption markup into plain values: a side-bar style, an item's text,
 * shortcut, icon and status, and colours from numbers. parseSideBar splits the braces' body at
 * "|", reads the kind from the first part and each option through optionValue and readColor.
 * parseItemCaption strips an "{IMG:n|flag}" prefix and hands the rest to splitShortcut.
 * fitSideBarPointSize measures a title with QFontMetrics. Nothing throws: unreadable parts keep
 * SideBarStyle's defaults.
 */
#include "menus/MenuMarkup.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace Menus {

namespace {

// "KEY:value" -> value when the option starts with key (any case).
std::optional<QString> optionValue(const QString& option, const QString& key) {
    // The colon is required, so "WIDTH: 40" with key "WIDTH" gives "40", but "WIDTHX" does not
    // match.
    if (!option.startsWith(key + QLatin1Char(':'), Qt::CaseInsensitive)) return std::nullopt;
    return option.mid(key.size() + 1).trimmed();
}

// NONE and unreadable values give no colour. BACK also gives none, but it sets *back when back is
// given. Decimal is tried first, then "&H" hex: "&HFF&" drops "&H", removes the trailing "&" and
// reads FF as 255.
std::optional<QColor> readColor(const QString& value, bool* back) {
    if (value.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0) return std::nullopt;
    if (value.compare(QLatin1String("BACK"), Qt::CaseInsensitive) == 0) {
        if (back) *back = true;
        return std::nullopt;
    }
    bool ok = false;
    qint64 number = value.toLongLong(&ok);
    if (!ok && value.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        number = value.mid(2).remove(QLatin1Char('&')).toLongLong(&ok, 16);
    if (!ok) return std::nullopt;
    return colorFromNumber(number);
}

}  // namespace

QFont SideBarStyle::font() const {
    QFont f(fontFace);
    f.setPointSize(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// Red is the low byte, then green, then blue; bits above the third byte are ignored. 16777215
// (0xFFFFFF) gives white, and 32768 (0x8000) gives green 128.
QColor colorFromNumber(qint64 number) {
    return QColor(int(number & 0xff), int((number >> 8) & 0xff), int((number >> 16) & 0xff));
}

std::optional<SideBarStyle> parseSideBar(const QString& caption) {
    static const QString prefix = QStringLiteral("{SIDEBAR:");
    if (!caption.startsWith(prefix, Qt::CaseInsensitive)) return std::nullopt;
    QString body = caption.mid(prefix.size());
    // Cut at the last "}", so a caption without one is read to its end.
    const qsizetype close = body.lastIndexOf(QLatin1Char('}'));
    if (close >= 0) body.truncate(close);
    const QStringList parts = body.split(QLatin1Char('|'));

    SideBarStyle bar;
    // The first part picks the kind: TEXT, a number (taken as the picture handle), or otherwise a
    // control name. "Picture1(3)" gives name "Picture1" and index 3.
    const QString kind = parts.value(0).trimmed();
    if (kind.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0) {
        bar.kind = SideBarStyle::Kind::Text;
    } else {
        bool number = false;
        const qint64 handle = kind.toLongLong(&number);
        if (number) {
            bar.kind = SideBarStyle::Kind::Picture;
            bar.pictureHandle = handle;
        } else {
            bar.kind = SideBarStyle::Kind::Control;
            static const QRegularExpression indexed(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
            const auto m = indexed.match(kind);
            bar.controlName = m.hasMatch() ? m.captured(1) : kind;
            if (m.hasMatch()) bar.controlIndex = m.captured(2).toInt();
        }
    }
    // Each option is matched against the keys in this order, and the first match wins. Unknown
    // options are skipped, and a repeated option overwrites the earlier one.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString option = parts.at(i).trimmed();
        if (auto v = optionValue(option, QStringLiteral("CAPTION"))) {
            bar.caption = *v;
        } else if (auto w = optionValue(option, QStringLiteral("WIDTH"))) {
            bool ok = false;
            const int width = w->toInt(&ok);
            // Zero, negative or unreadable widths keep the default 32.
            if (ok && width > 0) bar.width = width;
        } else if (auto b = optionValue(option, QStringLiteral("BCOLOR"))) {
            bar.background = readColor(*b, &bar.backgroundFromPicture);
        } else if (auto f = optionValue(option, QStringLiteral("FCOLOR"))) {
            bar.foreground = readColor(*f, nullptr);
        } else if (auto face = optionValue(option, QStringLiteral("FONT"))) {
            if (!face->isEmpty()) bar.fontFace = *face;
        } else if (auto size = optionValue(option, QStringLiteral("FSIZE"))) {
            bool ok = false;
            const int points = size->toInt(&ok);
            // Sizes below 4 become 12, and sizes above 24 become 24: "Fsize:2" gives 12 and
            // "Fsize:30" gives 24.
            if (ok) bar.pointSize = points < 4 ? 12 : qMin(points, 24);
        } else if (option.compare(QLatin1String("GRADIENT"), Qt::CaseInsensitive) == 0) {
            bar.gradient = true;
        } else if (option.compare(QLatin1String("BOLD"), Qt::CaseInsensitive) == 0) {
            bar.bold = true;
        } else if (option.compare(QLatin1String("ITALIC"), Qt::CaseInsensitive) == 0) {
            bar.italic = true;
        } else if (option.compare(QLatin1String("UNDERLINE"), Qt::CaseInsensitive) == 0) {
            bar.underline = true;
        }
    }
    // Gradients are for text bars only.
    if (bar.kind != SideBarStyle::Kind::Text) bar.gradient = false;
    return bar;
}

// The first rule that matches wins: a tab, then CTRL+, SHIFT+ or ALT+ anywhere, then F1 to F15 at
// the very end, then a trailing key name. "Patient File F3" gives ("Patient File", "F3").
std::pair<QString, QString> splitShortcut(const QString& caption) {
    qsizetype at = caption.indexOf(QLatin1Char('\t'));
    if (at >= 0) return {caption.left(at).trimmed(), caption.mid(at + 1).trimmed()};
    const QString upper = caption.toUpper();
    for (const char* key : {"CTRL+", "SHIFT+", "ALT+"}) {
        at = upper.indexOf(QLatin1String(key));
        if (at >= 0) return {caption.left(at).trimmed(), caption.mid(at).trimmed()};
    }
    static const QRegularExpression function(QStringLiteral("F(1[0-5]|[1-9])$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const auto m = function.match(caption); m.hasMatch())
        return {caption.left(m.capturedStart()).trimmed(), caption.mid(m.capturedStart())};
    for (const char* key : {" DEL", " INS", " HOME", " END", " PGUP", " PGDN"}) {
        if (upper.endsWith(QLatin1String(key))) {
            // The key includes its leading space. "Clear DEL" starts at 9 - 4 = 5, and mid(6)
            // skips the space, giving ("Clear", "DEL").
            const qsizetype start = caption.size() - qsizetype(strlen(key));
            return {caption.left(start).trimmed(), caption.mid(start + 1)};
        }
    }
    return {caption.trimmed(), QString()};
}

// "{IMG:9|Y}Backup" gives icon 9 (when imageCount is at least 9), status 1 and text "Backup".
// Without a closing "}", the whole caption, prefix included, goes to splitShortcut.
ItemCaption parseItemCaption(const QString& caption, int imageCount) {
    ItemCaption item;
    QString rest = caption;
    static const QString prefix = QStringLiteral("{IMG:");
    if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
        const qsizetype close = rest.indexOf(QLatin1Char('}'));
        if (close >= 0) {
            QString inside = rest.mid(prefix.size(), close - prefix.size());
            rest = rest.mid(close + 1);
            const qsizetype bar = inside.indexOf(QLatin1Char('|'));
            if (bar >= 0) {
                const QString flag = inside.mid(bar + 1).trimmed().toUpper();
                item.status = flag == QLatin1String("Y") ? 1 : flag == QLatin1String("N") ? 2 : 0;
                inside.truncate(bar);
            }
            bool ok = false;
            const int index = inside.trimmed().toInt(&ok);
            if (ok && index >= 1 && index <= imageCount) item.icon = index;
        }
    }
    std::tie(item.text, item.shortcut) = splitShortcut(rest);
    return item;
}

int fitSideBarPointSize(QFont font, const QString& text, int panelHeight, int barWidth) {
    // Starts from the font's size, or 12 when it has no point size, and steps down one point until
    // both limits hold. A start at or below 4 returns 4 untested.
    int points = font.pointSize() > 0 ? font.pointSize() : 12;
    while (points > 4) {
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(text) <= panelHeight && metrics.height() <= barWidth) break;
        --points;
    }
    return qMax(points, 4);
}

}  // namespace Menus
