#pragma once
// The insurance price entry's rules without its widgets: the price as typed (a
// treatment, the insurers it is for, the amount), which controls that allows, and
// the checks before a write. InsurancePricesScreen binds its controls to it.

#include "core/Format.h"
#include "ui/EditMode.h"

#include <QList>
#include <optional>

class InsurancePricesForm {
public:
    EditMode mode = EditMode::Add;
    qint64 speciality = 0, treatment = 0;
    QList<qint64> insurers;  // ticked
    QString price;           // as typed

    struct State {
        bool save = false, modify = false, remove = false;
        // A loaded price keeps its treatment and insurer; only the amount changes.
        bool keysEditable = true;
    };
    State state() const;
    // While editing, one row is one insurer's price: a tick unticks the others.
    bool oneInsurer() const { return mode == EditMode::Edit; }

    // Before a write (withPrice) or a delete, in the order the user reads them.
    std::optional<FormRefusal> refusal(bool withPrice) const;
    Money amount() const { return typedMoney(price); }
};
