/*
 * Derives the screen's button states and its first refusal from the typed visit. Save needs Add
 * mode, Edit and Delete need Edit mode, and all three need positive patient and doctor codes.
 */
#include "patients/MedicalRecordsForm.h"

MedicalRecordsForm::State MedicalRecordsForm::state() const {
    const bool ready = typed.patient > 0 && typed.doctor > 0;
    State s;
    s.save = ready && mode == EditMode::Add;
    s.modify = ready && mode == EditMode::Edit;
    s.remove = s.modify;
    return s;
}

std::optional<FormRefusal> MedicalRecordsForm::refusal() const {
    if (typed.patient <= 0)
        return FormRefusal{QStringLiteral("Select the Patient Name"), QStringLiteral("txt_PatientName")};
    if (typed.doctor <= 0) return FormRefusal{QStringLiteral("Select the Doctor"), QStringLiteral("cmb_Doctor")};
    return std::nullopt;
}
