#pragma once
// What typed boxes accept, and the checks that run when the user leaves a box.

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// Key classes of typed boxes. Returns the key, or 0 when it is swallowed.
// 1 digits; 2 letters; 3 digits and "."; 4 digits, "," and "-"; 5 letters, "." and
// blank; 6 letters, ".", "," and blank; other modes pass every key. Backspace (8)
// always passes.
int FilterKey(int keyAscii, int mode);
// Makes the box swallow typed characters outside the mode's class.
void installKeyFilter(QLineEdit* box, int mode);

// Caret at the start, selecting as many characters as the trimmed text has.
void SelectAllText(QLineEdit* box);
// Every text box under root runs SelectAllText when it receives the focus.
void selectAllOnFocus(QWidget* root);

// Runs check when the user leaves the box (Tab, Shift+Tab or a click elsewhere),
// not when a message box or another window takes the focus. A check that fails
// shows its message and gives the focus back to the box itself.
void checkOnLeave(QWidget* box, std::function<void()> check);
