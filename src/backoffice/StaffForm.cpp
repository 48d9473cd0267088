/*
 * Works out, from the member as typed, which of Save and Edit may be enabled and whether the
 * speciality controls apply. It also finds the first missing entry as a message plus the object
 * name of the control concerned, and builds the member as it is written. state() and refusal()
 * test the same five conditions, so a form is complete exactly when refusal() returns nothing.
 */
#include "backoffice/StaffForm.h"

StaffForm::State StaffForm::state() const {
    // A designation code of 0 or below means nothing is picked.
    const bool chosen = typed.designation > 0;
    const bool doctor = typed.designation == kDoctor;
    const bool complete = titleChosen && !typed.firstName.trimmed().isEmpty() && !typed.lastName.trimmed().isEmpty() &&
                          chosen && (!doctor || specialityChosen);
    State s;
    s.save = complete && mode == EditMode::Add;
    s.modify = complete && mode == EditMode::Edit;
    s.specialityRequired = doctor;
    // The speciality stays editable while no designation is picked or a doctor is picked. For
    // example, designation 0 or 1 gives true and designation 3 gives false.
    s.specialityEditable = !chosen || doctor;
    return s;
}

std::optional<FormRefusal> StaffForm::refusal() const {
    const auto refuse = [](const char* message, const char* field) {
        return FormRefusal{QString::fromLatin1(message), QString::fromLatin1(field)};
    };
    // The checks run in the on-screen order, and only the first failing one is reported. The
    // second text is the object name that StaffScreen gives the control.
    if (!titleChosen) return refuse("Select the Title", "cmb_Title");
    if (typed.firstName.trimmed().isEmpty()) return refuse("Type the First Name", "txt_FirstName");
    if (typed.lastName.trimmed().isEmpty()) return refuse("Type the Last Name", "txt_LastName");
    if (typed.designation <= 0) return refuse("Select the Deisgnation", "cmb_Designation");
    if (typed.designation == kDoctor && !specialityChosen) return refuse("Select the Speciality", "cmb_Speciality");
    return std::nullopt;
}

StaffMember StaffForm::toStore() const {
    StaffMember m = typed;
    m.firstName = m.firstName.trimmed();
    m.lastName = m.lastName.trimmed();
    m.degree = m.degree.trimmed();
    // For example, designation 2 with speciality 4 is written with speciality 0.
    if (m.designation != kDoctor) m.speciality = 0;
    return m;
}
