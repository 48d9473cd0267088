/*
 * Shows a form's refusal message and moves the focus to the control whose object name it gives.
 */
#include "ui/Refusal.h"

#include "core/Messages.h"

#include <QWidget>

bool showRefusal(QWidget* screen, const std::optional<FormRefusal>& refused) {
    if (!refused) return false;
    showMessage(refused->message, refused->warning ? MessageIcon::Warning : MessageIcon::Information);
    // A name that matches no child leaves the focus where it was.
    if (auto* field = screen->findChild<QWidget*>(refused->field)) field->setFocus();
    return true;
}
