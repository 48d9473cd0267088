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
    // Writes the row (insert or update) and the slots in one transaction.
    void save(const ClinicSetupRow& row, const QStringList& slotTexts, bool insert);
};
