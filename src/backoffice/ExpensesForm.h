#pragma once
// The expense entry's rules without its widgets: the expense and its split as
// typed, the figures shown from them (total, what is still to split), which
// buttons they allow, and who it is on account of. ExpensesScreen binds its
// controls to it and applies state() after every change.

#include "backoffice/ExpenseStore.h"
#include "ui/EditMode.h"

#include <QList>
#include <optional>

class ExpensesForm {
public:
    struct State {
        bool save = false, modify = false, remove = false;
    };
    State state() const;

    EditMode mode = EditMode::Add;
    Expense typed;  // typed.id: the picked expense in Edit
    QList<ExpenseShare> shares;

    // Units times unit price, to the cent.
    Money total() const;
    Money allocated() const;
    // What is still to be split among the staff; 0 when the split is whole.
    Money balance() const { return total() - allocated(); }
    // The one person the expense is on account of, "Splitted" among several, or
    // empty while nobody has a share.
    QString accountOf() const;
    // Before a write: units times unit price within the largest amount.
    std::optional<FormRefusal> refusal() const;
};
