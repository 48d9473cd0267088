/*
 * Places the pop-up grid just under a box, clamped to stay inside its parent screen.
 */
#include "ui/PopupGrid.h"

#include "ui/Grid.h"

#include <algorithm>

void showBelow(Grid* popup, QWidget* box, int minWidth) {
    QWidget* screen = popup->parentWidget();
    const QPoint below = box->mapTo(screen, QPoint(0, box->height()));
    const int width = std::min(std::max(box->width(), minWidth), screen->width() - 8);
    // Example: a 200-wide box on a 1000-wide screen gives width 360 and an x clamped to 4..636.
    const int x = std::clamp(below.x(), 4, std::max(4, screen->width() - width - 4));
    popup->setGeometry(x, below.y() + 1, width, std::min(220, std::max(80, screen->height() - below.y() - 4)));
    popup->show();
    popup->raise();
}
