#pragma once
// The booking dialog's rules without its widgets: the span it was opened on, the
// booking as typed, which buttons that allows, and the checks before a write.
// BookingDialog binds its controls to it and applies state() after every change.

#include "core/Clock.h"
#include "frontdesk/AppointmentStore.h"
#include "ui/EditMode.h"

#include <QDate>
#include <optional>

// The planner's span a booking opens on (the dialog's argument): the appointment
// pressed, or a doctor's free times on the day the planner shows.
struct BookingSlot {
    qint64 appointmentId = 0;  // 0 = a new booking
    qint64 doctorId = 0;
    QDate date = Clock::today();
    qint64 timeFromId = 0;
    qint64 timeToId = 0;  // one past the last slot of the span
};

// The booking checks' words, the same from the dialog and the planner.
inline const QString kDoctorBusy = QStringLiteral("The doctor already have an appointment at this time!!!");
inline const QString kPatientBusy =
    QStringLiteral("The patient already have an appointment at this time with other doctor. Do you want to save?");

// The statuses the dialog offers, by their index in its list.
enum class BookingStatusChoice { Select = 0, Booked = 1, Waiting = 2, Cancelled = 3 };

class BookingForm {
public:
    explicit BookingForm(const BookingSlot& slot = {}) : slot_(slot) {}

    // What every control may do now.
    struct State {
        bool save = false, modify = false, followUp = false, invoice = false;
        bool mobileReadOnly = false;
    };
    State state() const;

    const BookingSlot& slot() const { return slot_; }
    EditMode mode() const { return mode_; }
    // The stored appointment the dialog opened on (Edit); its status and whether
    // its patient has a file number decide whether it may be invoiced.
    void loaded(const BookedPatient& stored);
    // The status shown for a loaded appointment: an invoiced visit shows as booked.
    static int shownStatus(int stored);

    // The typed values (the patient is 0 until one is picked from the list).
    Booking typed;
    // The patient was picked from the list: his mobile is his own, not typed.
    bool picked = false;
    // The user chose a status himself (not the one loaded).
    bool statusChosen = false;

    // Every required value is there.
    bool complete() const;
    // Before a write in mode: a refusal, or the booking to store (an invoiced visit
    // that is moved stays invoiced unless the user chose another status).
    std::optional<FormRefusal> refusal(EditMode mode) const;
    Booking toStore(EditMode mode) const;

private:
    BookingSlot slot_;
    EditMode mode_ = EditMode::Add;
    int loadedStatus_ = 0;
    bool invoiceable_ = false;
};
