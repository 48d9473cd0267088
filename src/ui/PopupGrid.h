#pragma once
// The pop-up list of matches that drops below a search box as the user types.

class Grid;
class QWidget;

// Shows popup (a child of the screen) just below box, at least minWidth wide,
// inside the screen and above everything else.
void showBelow(Grid* popup, QWidget* box, int minWidth = 360);
