/*
 * Works out the Patient File's button and box states from the patient as typed, and picks the
 * first check that blocks a write. Both functions read only the form's fields, so the screen must
 * refresh typed (its readTyped) before calling either. state() feeds the enable flags; refusal()
 * returns a message plus the object name of the control to focus.
 */
#include "patients/PatientFileForm.h"

#include "core/Routines.h"

// Save and Edit need the same required fields, and the mode alone decides which one lights. For
// example, a complete patient in Add mode gives save=true and modify=false; once a patient is
// loaded (Edit), modify and view light instead.
PatientFileForm::State PatientFileForm::state() const {
    const Patient& p = typed;
    const bool complete = !p.firstName.trimmed().isEmpty() && !p.lastName.trimmed().isEmpty() &&
                          !p.fileNumber.trimmed().isEmpty() && !p.mobile.trimmed().isEmpty() && p.sex > 0 &&
                          p.doctor > 0 && p.insurance > 0;
    // With the insurer None, an empty insurance number still counts as ready.
    const bool numberMissing = !insurerNone && p.insuranceNumber.trimmed().isEmpty();
    const bool ready = complete && !numberMissing;
    const bool editing = mode == EditMode::Edit;
    State s;
    s.save = ready && !editing;
    s.modify = ready && editing;
    s.view = ready && editing;
    // Mail goes only to an address that looks like one.
    const QString address = p.email.trimmed();
    s.email = s.modify && !address.isEmpty() && ValidateText(address, 2);
    // Never a Delete without a loaded patient, nor of one with a file number.
    s.remove = editing && fromBooking;
    s.insuranceNumberRequired = !insurerNone;
    s.fileNumberReadOnly = !manualNumbering;
    return s;
}

// Checks run one at a time and the first failure wins; mobile is checked after the three combo
// boxes. An empty date of birth passes; only unreadable text or a date after today is refused.
std::optional<FormRefusal> PatientFileForm::refusal(const QDate& today) const {
    const Patient& p = typed;
    const auto refuse = [](const char* message, const char* field) {
        return FormRefusal{QString::fromUtf8(message), QString::fromUtf8(field)};
    };
    if (p.firstName.trimmed().isEmpty()) return refuse("Type the First Name", "txt_FirstName");
    if (p.lastName.trimmed().isEmpty()) return refuse("Type the Last Name", "txt_LastName");
    if (p.fileNumber.trimmed().isEmpty()) return refuse("Type the File #", "txt_FileNo");
    if (p.sex <= 0) return refuse("Select the Sex", "cmb_Sex");
    if (p.doctor <= 0) return refuse("Select the Doctor", "cmb_Doctor");
    if (p.insurance <= 0) return refuse("Select the Insurance or 'None' from the Insurance List", "cmb_Insurance");
    if (p.mobile.trimmed().isEmpty()) return refuse("Type the Mobile", "txt_Mobile");
    if (birthDateUnreadable) return refuse("Type the Date of Birth as a date, such as Mar 04, 1990", "dtp_DOB");
    if (p.birthDate.isValid() && p.birthDate > today)
        return refuse("The Date of Birth cannot be later than today", "dtp_DOB");
    return std::nullopt;
}
