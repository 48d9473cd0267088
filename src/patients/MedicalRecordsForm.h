#pragma once
// The medical record's rules without its widgets: the visit as typed, which
// buttons it allows, and the checks before Save or Edit. MedicalRecordsScreen
// binds its controls to it and applies state() after every change.

#include "patients/MedicalRecordStore.h"
#include "ui/EditMode.h"

#include <optional>

class MedicalRecordsForm {
public:
    EditMode mode = EditMode::Add;
    Visit typed;  // typed.id: the loaded visit in Edit; typed.patient: 0 until one is picked

    struct State {
        bool save = false, modify = false, remove = false;
    };
    State state() const;
    std::optional<FormRefusal> refusal() const;
};
