#pragma once
// Pictures on screens: loading one with a clear error, and the pop-up list that
// drops below a search box.

#include <QPixmap>
#include <QString>

class Grid;
class QWidget;

// The picture at path; throws std::runtime_error naming the file and the reason.
QPixmap loadPicture(const QString& path);

// Shows popup (a child of the screen) just below box, at least minWidth wide and
// no lower than the screen, above everything else.
void showBelow(Grid* popup, QWidget* box, int minWidth = 360);
