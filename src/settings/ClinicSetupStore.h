#pragma once
// The statements of Clinic Data: the setup row (read through SettingsStore) and
// the day's appointment slots.

#include "core/Format.h"
#include "core/SettingsStore.h"

#include <QDate>
#include <QStringList>
#include <optional>

// The slot text of a time: "9:15", "13:00".
QString slotText(const QTime& time);

// The slot texts of a clinic day ("9:00", "9:15", ... "17:00"); nothing when more
// than 100 slots would follow the first. An end before the start gives no slot.
std::optional<QStringList> buildSlots(int start, int end, int consultation);

// A booking whose start or end is no time of a new grid of slots.
struct OffGridBooking {
    QDate date;
    QString from, to, patient, doctor;
};

class ClinicSetupStore {
public:
    bool hasAppointments();
    // Bookings of today and later (not cancelled) that would not begin and end on
    // a time of slotTexts.
    QList<OffGridBooking> offGrid(const QStringList& slotTexts);
    // Writes the setup row and the slots in one transaction: the row is added when
    // the clinic has none yet, else the one row is updated. Every appointment keeps
    // its times: the slots are the grid's times plus any time an appointment
    // stands at that the grid lacks, and the appointments are moved to the new
    // numbers of their own times.
    void save(const ClinicSetupRow& row, const QStringList& slotTexts);
};
