/*
 * Works out which photo-record controls are enabled from the mode, the chosen patient and whether
 * a picture is loaded.
 */
#include "patients/PhotoRecordsForm.h"

PhotoRecordsForm::State PhotoRecordsForm::state() const {
    State s;
    s.patientEditable = mode == EditMode::Add;
    s.clear = hasPicture;
    if (patient <= 0) return s;
    s.upload = true;
    s.save = hasPicture && mode == EditMode::Add;
    s.modify = hasPicture && mode == EditMode::Edit;
    s.remove = s.modify;
    s.view = s.modify;
    return s;
}
