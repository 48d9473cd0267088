/*
 * Measures how readable the texts under a widget are. For each visible, enabled widget of a
 * recognised kind, it takes the shown text, the palette colour that text is painted in and the
 * colour behind it. It then compares the relative luminances of the two colours. Any pair below
 * the minimum becomes one line of the report.
 */
#include "support/Contrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <cmath>

namespace {

// Turns one sRGB channel in 0..1 into linear light: small values scale straight down, the rest
// follow the 2.4 power curve. For example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Converting to RGB first means colours given in HSV or another spec still yield red, green and
// blue parts. The weights add up to 1, so white gives 1 and black gives 0.
double luminance(const QColor& color) {
    const QColor c = color.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The colour behind a widget that paints no background of its own: the nearest
// one (itself or an ancestor) that does, or its window.
QColor backgroundBehind(const QWidget* w) {
    // Stops at the first widget in the chain that paints its own background, either by auto-fill
    // or by a style sheet (WA_StyledBackground), or at the window itself. It then reads that
    // widget's background role.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p->autoFillBackground() || p->isWindow() || p->testAttribute(Qt::WA_StyledBackground))
            return p->palette().color(QPalette::Active, p->backgroundRole());
    }
    return w->palette().color(QPalette::Active, QPalette::Window);
}

// Labels may hold HTML. Converting it through a document means tags neither count as text nor
// appear in the report. mightBeRichText only guesses from the markup.
QString plain(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

}  // namespace

// The result is the same in either argument order. White on black gives (1 + 0.05) / (0 + 0.05) =
// 21, and two equal colours give 1.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList lowContrastTexts(QWidget* root, double minimum) {
    QStringList found;
    QList<QWidget*> widgets{root};
    // findChildren searches recursively, so every descendant is checked after root itself.
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // isVisible is also false for a widget whose ancestor is hidden.
        if (!w->isVisible() || !w->isEnabled()) continue;
        const QPalette& pal = w->palette();
        QString text;
        QColor fg, bg;
        // Each kind is paired with the palette roles its text and background are painted with.
        // Buttons and combos sit on their own Button colour, while labels, tick boxes and group
        // titles sit on whatever is behind them.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = plain(label->text());
            fg = pal.color(QPalette::Active, label->foregroundRole());
            bg = backgroundBehind(label);
        } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
            text = static_cast<QAbstractButton*>(w)->text();
            fg = pal.color(QPalette::Active, QPalette::WindowText);
            bg = backgroundBehind(w);
        } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
            text = static_cast<QAbstractButton*>(w)->text();
            fg = pal.color(QPalette::Active, QPalette::ButtonText);
            bg = pal.color(QPalette::Active, QPalette::Button);
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            // An empty box is judged by its placeholder text.
            text = box->text().isEmpty() ? box->placeholderText() : box->text();
            fg = pal.color(QPalette::Active, QPalette::Text);
            bg = pal.color(QPalette::Active, QPalette::Base);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            text = combo->currentText();
            fg = pal.color(QPalette::Active, QPalette::ButtonText);
            bg = pal.color(QPalette::Active, QPalette::Button);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
            fg = pal.color(QPalette::Active, QPalette::WindowText);
            bg = backgroundBehind(group);
        } else if (qobject_cast<QAbstractItemView*>(w)) {
            // A view has no single text of its own, so a fixed marker makes it always checked,
            // using Text on Base.
            text = QStringLiteral("(items)");
            fg = pal.color(QPalette::Active, QPalette::Text);
            bg = pal.color(QPalette::Active, QPalette::Base);
        }
        // Widgets of any other kind, and texts made only of spaces, leave nothing to check.
        if (text.trimmed().isEmpty()) continue;
        const double ratio = contrastRatio(fg, bg);
        // The test is strictly below, so a ratio equal to minimum passes. For example, #777777 on
        // white gives 1.05 / 0.2345 ≈ 4.48, which is reported against 4.5.
        if (ratio < minimum)
            found << QStringLiteral("%1 \"%2\" in %3: %4 on %5, ratio %6")
                         .arg(QString::fromLatin1(w->metaObject()->className()), text.left(40),
                              w->window()->objectName(), fg.name(), bg.name())
                         .arg(ratio, 0, 'f', 2);
    }
    return found;
}
