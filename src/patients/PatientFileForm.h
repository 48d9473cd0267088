#pragma once
// The Patient File's rules without its widgets: the patient as typed, which
// buttons and boxes that allows, and the checks before Save or Edit in their
// order. PatientFileScreen binds its controls to it and applies state() after
// every change.

#include "patients/PatientStore.h"
#include "ui/EditMode.h"

#include <QDate>
#include <optional>

class PatientFileForm {
public:
    EditMode mode = EditMode::Add;
    Patient typed;  // typed.id: the loaded patient in Edit
    // The chosen insurer is "None": no insurance number is asked for.
    bool insurerNone = false;
    // Numbering mode 3: the file number is typed, not proposed.
    bool manualNumbering = false;
    // The loaded patient came from a booking (no file number yet): he may still be
    // deleted.
    bool fromBooking = false;
    // The date of birth box holds a text that is no date (typed.birthDate is then invalid).
    bool birthDateUnreadable = false;

    struct State {
        bool save = false, modify = false, view = false, email = false, remove = false;
        bool insuranceNumberRequired = true;  // its red star, and the box usable
        bool fileNumberReadOnly = true;
    };
    State state() const;

    // The first check that stops a write, in the order the user reads them.
    std::optional<FormRefusal> refusal(const QDate& today) const;
};
