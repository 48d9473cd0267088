#pragma once
// The statements of the booking dialog: the lists, one appointment with its
// patient, the clash checks and the writes.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <optional>

struct Booking {
    qint64 id = 0;       // appId; 0 for a new appointment
    qint64 patient = 0;  // 0: a new patient made from the typed name
    QString name;        // the typed name of a new patient
    qint64 sex = 0;
    QString mobile;
    qint64 doctor = 0;
    QDate date;
    qint64 timeFrom = 0, timeTo = 0;  // timeIds, half-open span
    int status = 1;
    // The user answered Yes to the patient's other appointment at this time.
    bool patientClashAccepted = false;
};

struct BookedPatient {
    qint64 patient = 0;
    QString fileNumber, firstName, lastName, mobile;
    qint64 sex = 0;
    int status = 0;  // the appointment's
};

// PatientBusy: the patient has another appointment in the span and the user did
// not accept that (the clash may have appeared after the question). Changed:
// another desk moved, cancelled or removed the appointment first.
enum class BookingWrite { Stored, DoctorBusy, PatientBusy, Changed };

// An appointment the planner moves or resizes: where it goes, and where the desk
// saw it (the move is refused when it no longer stands there).
struct AppointmentMove {
    qint64 id = 0;
    qint64 doctor = 0;
    QDate date;
    qint64 from = 0, to = 0;  // timeIds, half-open span
    qint64 wasDoctor = 0;
    QDate wasDate;
    qint64 wasFrom = 0, wasTo = 0;
    bool patientClashAccepted = false;
    // The same move the other way: what undoing it stores.
    AppointmentMove reversed() const { return {id, wasDoctor, wasDate, wasFrom, wasTo, doctor, date, from, to, false}; }
};

class AppointmentStore {
public:
    // Another workstation is another connection: the stores of both write to it.
    explicit AppointmentStore(DbConnection& connection = db()) : c_(connection) {}

    CodeNames sexes();
    CodeNames timings();  // timeId order
    CodeNames doctors();  // active doctors
    // Active patients with a file number whose name, mobile or file number holds
    // the text; the first 200 by name.
    QueryRows patients(const QString& text);
    std::optional<qint64> sexOf(qint64 patient);
    std::optional<BookedPatient> get(qint64 appointment);

    // Spans that only touch are no clash, nor cancelled appointments (their time
    // is free again); except leaves one appointment out.
    bool doctorBusy(qint64 doctor, const QDate& date, qint64 from, qint64 to, qint64 except = 0);
    bool patientBusy(qint64 patient, const QDate& date, qint64 from, qint64 to, qint64 except);

    // One write transaction each, the doctor clash and the patient clash (unless
    // accepted) checked again inside it so that two desks cannot book the same
    // slot, nor the same patient twice without the question. insert makes the new patient
    // (ProperCaseName of the typed name, last name one blank, no file number) when
    // b.patient is 0, and returns the stored booking's id in b.
    BookingWrite insert(Booking& b);
    BookingWrite update(const Booking& b);
    // One write transaction: the appointment must stand where the desk saw it;
    // then the doctor and patient checks of a booking, and the new place.
    BookingWrite move(const AppointmentMove& m);
    // Booked or waiting appointments only (an invoiced one keeps its invoice's
    // visit); false when it was not cancelled.
    bool cancel(qint64 appointment);

private:
    bool busy(const QString& who, qint64 id, const QDate& date, qint64 from, qint64 to, qint64 except);
    DbConnection& c_;
};
