#pragma once
// Showing a form's refusal: its message, then the focus on the control it names.

#include "ui/EditMode.h"

#include <optional>

class QWidget;

// False when nothing was refused; otherwise shows the message (with the warning
// sign when the refusal asks for it), puts the focus on the named control under
// screen and returns true, so a write can stop at once: if (showRefusal(...)) return;
bool showRefusal(QWidget* screen, const std::optional<FormRefusal>& refused);
