/*
 * Works out, from the typed values alone, which buttons the access rights entry offers and why a
 * Save or Edit is refused.
 */
#include "settings/AccessRightsForm.h"

#include "core/Session.h"

AccessRightsForm::State AccessRightsForm::state() const {
    State s;
    s.discountEditable = hasRight(rights, int(Right::Discount));
    // Discount editability is set before this early return, so it holds even after Add.
    if (addPressed) {
        s.save = true;
        return s;
    }
    // With no login name typed, every button stays off.
    if (login.trimmed().isEmpty()) return s;
    s.save = mode == EditMode::Add;
    s.modify = mode == EditMode::Edit;
    s.remove = s.modify;
    return s;
}

// The checks run in order, and only the first failure is returned with the control to focus. For
// example, mismatched passwords are reported before a missing one. An empty password passes on
// Edit.
std::optional<FormRefusal> AccessRightsForm::refusal(EditMode write) const {
    if (employee <= 0) return FormRefusal{QStringLiteral("Select Name"), QStringLiteral("cmbname")};
    if (login.trimmed().isEmpty())
        return FormRefusal{QStringLiteral("Type a valid login name!!!"), QStringLiteral("txtlogin"), true};
    if (password.trimmed() != confirm.trimmed())
        return FormRefusal{QStringLiteral("Confirm password; Both must be same"), QStringLiteral("txtconf")};
    if (write == EditMode::Add && password.trimmed().isEmpty())
        return FormRefusal{QStringLiteral("Type a password for the new login, twice."), QStringLiteral("txtpassword")};
    return std::nullopt;
}
