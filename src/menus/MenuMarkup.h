#pragma once
// The caption markup of the main window's drop-down menus.
//
//   "{SIDEBAR:TEXT|CAPTION:MASTERS|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}"
//       the first item of a drop-down: a coloured bar with a rotated title
//   "{IMG:9}Backup Database", "{IMG:9|Y}...", "{IMG:9|N}..."
//       an icon from SmallImages (1-based) in front of the caption
//   "Exit\tCtrl+Q", "Patient File F3", "Clear DEL"
//       the shortcut part, drawn right-aligned
//
// Parsing never fails: an option that cannot be read is skipped.

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace Menus {

struct SideBarStyle {
    enum class Kind { Text, Picture, Control };
    Kind kind = Kind::Text;
    QString caption;                  // TEXT bars
    qint64 pictureHandle = 0;         // a number as the kind
    QString controlName;              // a control's picture
    int controlIndex = -1;            // "name(3)"
    int width = 32;                   // pixels
    std::optional<QColor> background; // empty: the menu's own colour
    bool backgroundFromPicture = false;  // "BACK": top-left pixel of the picture
    std::optional<QColor> foreground;
    bool gradient = false;
    QString fontFace = QStringLiteral("Arial");
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int pointSize = 12;               // 4..24 after clamping (below 4 gives 12)
    QFont font() const;
};

// The side-bar bar of a caption, or nothing when the caption is no side bar.
std::optional<SideBarStyle> parseSideBar(const QString& caption);

struct ItemCaption {
    QString text;      // trimmed caption without markup and shortcut
    QString shortcut;  // the shortcut part, empty when none
    int icon = 0;      // 1-based picture index, 0 = no icon
    int status = 0;    // 1 for "|Y}", 2 for "|N}", else 0
};

// Takes the icon prefix off an item caption (an index outside 1..imageCount gives
// no icon) and splits off the shortcut text.
ItemCaption parseItemCaption(const QString& caption, int imageCount);

// The shortcut split alone: the text before the shortcut and the shortcut.
std::pair<QString, QString> splitShortcut(const QString& caption);

// A colour number as the old menus wrote them (0x00BBGGRR): 255 is red.
QColor colorFromNumber(qint64 number);

// The largest point size, from font's size down to 4, at which text fits a bar
// of barWidth pixels on a panel panelHeight pixels high (text width at most the
// panel height, text height at most the bar width). Never below 4.
int fitSideBarPointSize(QFont font, const QString& text, int panelHeight, int barWidth);

}  // namespace Menus
