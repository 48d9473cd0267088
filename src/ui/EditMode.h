#pragma once
// Whether a data screen is adding a new record or editing the one picked.
enum class EditMode { Add, Edit };

#include <QString>

// A check of a form that stops a write: the message the user reads and the
// objectName of the control to put the focus on.
struct FormRefusal {
    QString message;
    QString field;
    bool warning = false;  // shown with the warning sign
};
