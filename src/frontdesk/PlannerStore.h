#pragma once
// The statements of the day planner: one day's times, doctors and appointments,
// and the print filters.

#include "core/Db.h"
#include "frontdesk/AppointmentList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

struct PlannerSlot {
    qint64 timeId = 0;
    QString time;
};

struct PlannerDoctor {
    qint64 id = 0;
    QString name, speciality;
    int appointments = 0;  // on the day
};

struct PlannedAppointment {
    qint64 id = 0, doctor = 0;
    QDate date;
    qint64 from = 0, to = 0;  // timeIds, half-open
    int status = 0;
    QString patient, mobile;
};

// A free span of a doctor's day: timeIds, half-open.
struct FreeSlot {
    QDate date;
    qint64 from = 0, to = 0;
};

struct PlannerDay {
    QList<PlannerSlot> times;      // timeId order
    QList<PlannerDoctor> doctors;  // planner order, at most 8
    QList<PlannedAppointment> appointments;
};

class PlannerStore {
    QList<PlannerSlot> times();  // timeId order
    // The appointments that where (bound to params) names, with their patients.
    QList<PlannedAppointment> appointments(const QString& where, const QVariantList& params);

public:
    static constexpr int kColumns = 8;
    // Active doctors with a planner order 1..8 and an existing speciality, in that
    // order, with their appointments of the day; and the day's appointments.
    PlannerDay day(const QDate& date);
    // One doctor's seven days from firstDay: the times, the doctor (with the
    // week's count), the appointments.
    PlannerDay week(qint64 doctor, const QDate& firstDay);
    CodeNames doctors();
    CodeNames patients();
    // The doctor's first span of slots consecutive times that no appointment
    // holds (cancelled ones hold none), from the date on, within days days; on
    // that date only times from notBefore on. Nothing when there is none.
    // The doctor's appointments of the day that are not cancelled, by time, with
    // the patients' numbers; the end of a span that runs to the end of the day
    // is the last slot's time plus one slot.
    QList<ListedAppointment> listed(const QDate& day, qint64 doctor);
    std::optional<FreeSlot> nextFree(qint64 doctor, int length, const QDate& from, const QTime& notBefore,
                                     int days = 92);
};
