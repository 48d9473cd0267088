/*
 * Works out, from the booking as typed and the appointment it was opened on, which buttons the
 * dialog allows and what record a write stores. loaded switches the form to Edit and remembers the
 * stored status and whether it may be invoiced. state() derives each button from complete() and
 * the mode. toStore turns the typed values into the record, keeping stored status 4 unless the
 * user picked a status.
 */
#include "frontdesk/BookingForm.h"

#include <algorithm>

namespace {

// Stored status 4 lies outside the dialog's list, which has indexes 0 to 3.
constexpr int kInvoiced = 4;

}  // namespace

void BookingForm::loaded(const BookedPatient& stored) {
    mode_ = EditMode::Edit;
    loadedStatus_ = stored.status;
    typed.patient = stored.patient;
    // A booked or waiting visit of a registered patient goes on to an invoice.
    invoiceable_ = (stored.status == 1 || stored.status == 2) && !stored.fileNumber.trimmed().isEmpty();
}

int BookingForm::shownStatus(int stored) {
    // 4 shows as Booked; any other value is clamped into the list, so 7 shows as 3 and −1 as 0.
    return stored == kInvoiced ? int(BookingStatusChoice::Booked) : std::clamp(stored, 0, 3);
}

bool BookingForm::complete() const {
    // status above 0 rules out Select, as the other codes above 0 rule out an unselected box.
    return !typed.name.trimmed().isEmpty() && typed.sex > 0 && typed.timeFrom > 0 && typed.timeTo > 0 &&
           typed.doctor > 0 && typed.status > 0 && !typed.mobile.trimmed().isEmpty();
}

BookingForm::State BookingForm::state() const {
    State s;
    const bool ready = complete();
    s.save = ready && mode_ == EditMode::Add;
    s.modify = ready && mode_ == EditMode::Edit;
    // A follow-up needs what Save needs, on the planner's day or later.
    s.followUp = s.modify && typed.date >= slot_.date;
    // Invoice does not need complete(); it depends only on the loaded appointment.
    s.invoice = mode_ == EditMode::Edit && invoiceable_;
    s.mobileReadOnly = picked;
    return s;
}

std::optional<FormRefusal> BookingForm::refusal(EditMode mode) const {
    // Only Edit is refused without a picked patient; Add accepts a typed name.
    if (mode == EditMode::Edit && typed.patient <= 0)
        return FormRefusal{QStringLiteral("Pick the patient from the list: a booking keeps a registered patient."),
                           QStringLiteral("txt_PatientName")};
    return std::nullopt;
}

Booking BookingForm::toStore(EditMode mode) const {
    Booking b = typed;
    b.id = mode == EditMode::Edit ? slot_.appointmentId : 0;
    // For example, a loaded status of 4 is shown as Booked (1); left untouched, it is stored back
    // as 4.
    if (mode == EditMode::Edit && loadedStatus_ == kInvoiced && !statusChosen) b.status = kInvoiced;
    return b;
}
