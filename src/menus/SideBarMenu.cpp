/*
 * Builds menu items from caption markup and paints a side bar along the menu's left edge.
 * addMarkupItem turns a SIDEBAR caption into the stored style through setSideBar, and any other
 * caption into an action that keeps its raw caption and IMG status as properties. setSideBar
 * reserves the bar's width as a left margin and sets a minimum height. paintEvent draws over that
 * margin after QMenu has painted its items.
 */
#include "menus/SideBarMenu.h"

#include "menus/SmallImages.h"

#include <QLinearGradient>
#include <QPainter>

namespace Menus {

namespace {
// Property names under which each action keeps its raw caption and its IMG status.
const char* kOriginalCaption = "originalCaption";
const char* kStatus = "markupStatus";
}  // namespace

QString originalCaption(const QAction* action) {
    return action->property(kOriginalCaption).toString();
}

SideBarMenu::SideBarMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

void SideBarMenu::setSideBar(const SideBarStyle& bar) {
    sideBar_ = bar;
    // The left margin keeps the items clear of the bar that paintEvent draws there.
    setContentsMargins(bar.width, 0, 0, 0);
    keepTitleReadable();
}

QAction* SideBarMenu::addMarkupItem(const QString& caption, const QString& shortcut) {
    if (auto bar = parseSideBar(caption)) {
        setSideBar(*bar);
        return nullptr;
    }
    if (caption == QLatin1String("-")) {
        QAction* separator = addSeparator();
        separator->setProperty(kOriginalCaption, caption);
        return separator;
    }
    // A separate shortcut is joined with a tab, so splitShortcut takes it as the shortcut part.
    const QString full = shortcut.isEmpty() ? caption : caption + QLatin1Char('\t') + shortcut;
    const ItemCaption item = parseItemCaption(full, kSmallImageCount);
    // Qt, like the captions, shows "&&" as one "&".
    QAction* action = addAction(item.text);
    action->setProperty(kOriginalCaption, caption);
    action->setProperty(kStatus, item.status);
    if (item.icon > 0) action->setIcon(smallImage(item.icon));
    // The shortcut text is parsed by QKeySequence, so "Ctrl+Q" becomes the action's key sequence.
    if (!item.shortcut.isEmpty()) action->setShortcut(QKeySequence(item.shortcut));
    return action;
}

int SideBarMenu::titlePointSize() const {
    if (!sideBar_) return 0;
    // The title may run along the whole menu height except for a margin at each end.
    return fitSideBarPointSize(sideBar_->font(), sideBar_->caption, height() - 2 * kTitleMargin, sideBar_->width);
}

void SideBarMenu::keepTitleReadable() {
    if (!sideBar_ || sideBar_->kind != SideBarStyle::Kind::Text || sideBar_->caption.isEmpty()) return;
    // A menu of few items grows until its title reads at a comfortable size.
    QFont font = sideBar_->font();
    font.setPointSize(qMin(font.pointSize() > 0 ? font.pointSize() : 12, kReadablePointSize));
    // For example, a caption 60 pixels wide at 8 points gives a minimum height of 60 + 2 * 6 = 72.
    setMinimumHeight(QFontMetrics(font).horizontalAdvance(sideBar_->caption) + 2 * kTitleMargin);
}

void SideBarMenu::paintEvent(QPaintEvent* event) {
    // QMenu paints first, so the bar lies over the strip reserved by the left margin.
    QMenu::paintEvent(event);
    if (!sideBar_) return;
    const SideBarStyle& bar = *sideBar_;
    QPainter painter(this);
    const QRect area(0, 0, bar.width, height());
    const QColor base = bar.background.value_or(palette().color(QPalette::Window));
    if (bar.gradient) {
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0.0, base);
        // Darkens towards the foot of the bar.
        gradient.setColorAt(1.0, base.darker(260));
        painter.fillRect(area, gradient);
    } else {
        painter.fillRect(area, base);
    }
    if (bar.kind != SideBarStyle::Kind::Text || bar.caption.isEmpty()) return;
    QFont font = bar.font();
    font.setPointSize(titlePointSize());
    painter.setFont(font);
    painter.setPen(bar.foreground.value_or(palette().color(QPalette::WindowText)));
    // Bottom to top, starting at the foot of the bar.
    painter.translate(area.left(), area.bottom());
    // After moving to the bottom-left corner and turning by -90 degrees, x runs up the bar and y
    // across it. The rectangle is therefore the bar's length minus the margins, by its width.
    painter.rotate(-90);
    painter.drawText(QRect(kTitleMargin, 0, area.height() - 2 * kTitleMargin, area.width()),
                     Qt::AlignLeft | Qt::AlignVCenter, bar.caption);
}

}  // namespace Menus
