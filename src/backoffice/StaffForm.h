#pragma once
// The Doctors & Staff entry's rules without its widgets: the member as typed,
// which controls that allows (a doctor needs a speciality and may have a planner
// place), and the checks before Save or Edit. StaffScreen binds its controls to it.

#include "backoffice/StaffStore.h"
#include "ui/EditMode.h"

#include <optional>

class StaffForm {
public:
    static constexpr qint64 kDoctor = 1;  // the designation of doctors

    EditMode mode = EditMode::Add;
    StaffMember typed;  // typed.id: the picked member in Edit
    // Title 0 shares its code with the drop-down's "Select": chosen is told apart.
    bool titleChosen = false;
    bool specialityChosen = false;

    struct State {
        bool save = false, modify = false;
        bool specialityRequired = false;  // its red star
        bool specialityEditable = true;   // the speciality and the planner place
    };
    State state() const;
    std::optional<FormRefusal> refusal() const;
    // What a write stores: a member who is not a doctor keeps no speciality.
    StaffMember toStore() const;
    // The search's speciality box is used for doctors, or for every designation.
    static bool searchSpecialityEditable(qint64 designation) { return designation <= 0 || designation == kDoctor; }
};
