#pragma once
// What typed boxes accept, and the checks that run when the user leaves a box.

#include "core/Format.h"
#include "ui/EditMode.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

// What a typed box keeps. Names come from every country: a letter is any
// Unicode letter (with its accents), not only A to Z.
enum class KeyClass {
    Digits,    // 0-9 (a port number)
    Decimal,   // 0-9, "." and "," (amounts, quantities, percentages)
    Phone,     // 0-9, "+", blank, "-", "(", ")" and ","
    Name,      // letters, blanks, apostrophes, hyphens, dots and "&" (people, cities, countries)
    Company,   // a Name's characters and digits ("3M Clinic")
    Postcode,  // letters, digits, blanks and "-"
};
bool keyAllowed(QChar c, KeyClass keys);
// What the box says when it refuses a character: which characters it keeps.
QString keyHint(KeyClass keys);
// The box keeps only its class's characters, typed or pasted: a key or a paste
// holding anything else is refused whole, with the desktop's short sound and the
// hint beside the box. Text the program puts in the box is shown as stored.
void installKeyFilter(QLineEdit* box, KeyClass keys);

// A box read by the number rule of core/Format.h, and its caption for messages.
struct NumberBox {
    const QLineEdit* box;
    NumberKind kind;
    QString caption;
};
// The first box whose text breaks the number rule: its message and the box to
// give the focus to. Checked before a write, so nothing is stored from it.
std::optional<FormRefusal> numberBoxRefusal(std::initializer_list<NumberBox> boxes);
// Leaving the box with a text the rule refuses shows its message and keeps the
// focus there: for boxes whose figures decide whether Save is offered at all.
void checkNumberOnLeave(const NumberBox& number);

// A locked drop-down keeps its choice yet still takes the focus (Tab, or a
// message sending the user to it): clicks, the wheel and keys that would change
// the choice do nothing while it is locked.
void setComboLocked(QComboBox* box, bool locked);

// Caret at the start, selecting as many characters as the trimmed text has.
void SelectAllText(QLineEdit* box);
// Every text box under root runs SelectAllText when it receives the focus.
void selectAllOnFocus(QWidget* root);

// Runs check when the user leaves the box (Tab, Shift+Tab or a click elsewhere),
// not when a message box or another window takes the focus. A check that fails
// shows its message and gives the focus back to the box itself.
void checkOnLeave(QWidget* box, std::function<void()> check);
