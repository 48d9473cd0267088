#pragma once
// The expense category entry's rules without its widgets: the category as typed
// (its name and the category it sits under), which buttons that allows, and the
// checks before Save or Edit. ExpenseCategoryScreen binds its controls to it.

#include "ui/EditMode.h"

#include <QString>
#include <optional>

class ExpenseCategoryForm {
public:
    EditMode mode = EditMode::Add;
    qint64 id = 0;  // the picked category in Edit
    QString name;
    qint64 parent = 0;        // 0: the root level
    bool parentShown = true;  // a place in the tree is chosen (the root level counts)

    struct State {
        bool save = false, modify = false;
    };
    State state() const;
    std::optional<FormRefusal> refusal() const;
    // Choosing category as the one it sits under: refused for the category being
    // edited itself.
    std::optional<FormRefusal> parentRefusal(qint64 category) const;
};
