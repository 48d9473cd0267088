#pragma once
// The statements of Clinic Data: the setup row (read through SettingsStore) and
// the day's appointment slots.

#include "core/SettingsStore.h"

#include <QStringList>
#include <optional>

// The slot texts of a clinic day ("9:00", "9:15", ... "17:00"); nothing when more
// than 100 slots would follow the first. An end before the start gives no slot.
std::optional<QStringList> buildSlots(int start, int end, int consultation);

class ClinicSetupStore {
public:
    bool hasAppointments();
    // Writes the setup row and the slots in one transaction: the row is added when
    // the clinic has none yet, else the one row is updated.
    void save(const ClinicSetupRow& row, const QStringList& slotTexts);
};
