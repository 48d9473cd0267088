#pragma once
// The access rights entry's rules without its widgets: the login as typed (the
// employee, login name, passwords, rights), which buttons that allows, and the
// checks before Save or Edit. AccessRightsScreen binds its controls to it.

#include "ui/EditMode.h"

#include <QString>
#include <optional>

class AccessRightsForm {
public:
    // Edit when the chosen employee has a login already.
    EditMode mode = EditMode::Add;
    qint64 employee = 0;
    QString login, password, confirm;
    QString rights;  // nine positions "1"/"0"
    // Add was pressed: Save is offered before anything is typed.
    bool addPressed = false;

    struct State {
        bool save = false, modify = false, remove = false;
        bool discountEditable = false;  // with the Discount right only
    };
    State state() const;
    std::optional<FormRefusal> refusal(EditMode write) const;
};
