/*
 * Reads the day planner's data from the SQL database: the time slots, the doctors shown as
 * columns, and the appointments of one day or of one doctor's week. day and week each combine
 * times() with a doctor query and the private appointments() query, which takes a WHERE fragment
 * and its bound values. nextFree tests windows of slots against the spans already held to find the
 * first open run. listed turns one doctor's day into rows with clock times, mapping timeIds to
 * times through times().
 */
#include "frontdesk/PlannerStore.h"

#include "core/Format.h"

#include <QHash>
#include <QMap>
#include <algorithm>

// Slots come back in timeId order, and nextFree's window scan depends on that order; time_value
// stays text until slotTime reads it.
QList<PlannerSlot> PlannerStore::times() {
    QList<PlannerSlot> list;
    QSqlQuery q = db().exec(QStringLiteral("select timeId,time_value from timings order by timeId"));
    while (q.next()) list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

PlannerDay PlannerStore::day(const QDate& date) {
    PlannerDay d;
    const QString day = toDbDate(date);
    d.times = times();
    // Doctors qualify only with emp_designation 1, emp_status 1 and emp_rights from 1 to kColumns.
    // emp_rights then orders the columns, empid breaks ties, and the limit keeps at most kColumns.
    // The inner join on departments drops a doctor without one. The left join keeps a doctor with
    // no appointments that day, with a count of 0. The values bind in placeholder order: day,
    // kColumns for the rights bound, kColumns for the limit.
    QSqlQuery doctors =
        db().exec(QStringLiteral("select e.empid,e.emp_firstname || ' ' || e.emp_lastname,s.dept_name,count(a.appid) "
                                 "from employees e join departments s on e.emp_dept=s.deptid "
                                 "left join appointments a on a.app_doctor=e.empid and a.app_date=? "
                                 "where e.emp_designation=1 and e.emp_status=1 and e.emp_rights>=1 and e.emp_rights<=? "
                                 "group by e.empid,e.emp_firstname,e.emp_lastname,s.dept_name,e.emp_rights "
                                 "order by e.emp_rights,e.empid limit ?"),
                  {day, kColumns, kColumns});
    while (doctors.next())
        d.doctors.append({doctors.value(0).toLongLong(), doctors.value(1).toString(), doctors.value(2).toString(),
                          doctors.value(3).toInt()});
    // Only the date filters this list, so it holds every doctor's appointments that day, including
    // those of doctors not among the columns.
    d.appointments = appointments(QStringLiteral("a.app_date=?"), {day});
    return d;
}

// where is pasted into the statement through arg(), and its ? placeholders are bound from params
// in order, so the caller gives one value per placeholder. The inner join leaves out an
// appointment whose patient row is missing, and rows come in appid order, not by time.
QList<PlannedAppointment> PlannerStore::appointments(const QString& where, const QVariantList& params) {
    QList<PlannedAppointment> list;
    QSqlQuery rows =
        db().exec(QStringLiteral("select a.appid,a.app_doctor,a.app_date,a.app_time_from,a.app_time_to,a.app_status,"
                                 "b.patient_firstname || ' ' || b.patient_lastname,b.patient_mobileno "
                                 "from appointments a join patient_details b on a.app_patientid=b.patientid where %1 "
                                 "order by a.appid")
                      .arg(where),
                  params);
    while (rows.next())
        list.append({rows.value(0).toLongLong(), rows.value(1).toLongLong(), dateFromDb(rows.value(2)),
                     rows.value(3).toLongLong(), rows.value(4).toLongLong(), rows.value(5).toInt(),
                     rows.value(6).toString(), rows.value(7).toString()});
    return list;
}

PlannerDay PlannerStore::week(qint64 doctor, const QDate& firstDay) {
    PlannerDay d;
    d.times = times();
    // span holds the doctor, the first day and the day after the seventh, in the order the
    // appointments() fragment binds them. Dates compare half-open, so a week from day D covers D
    // to D+6.
    const QVariantList span{doctor, toDbDate(firstDay), toDbDate(firstDay.addDays(7))};
    // The count subquery needs the two dates before the doctor, so the values are bound as
    // span[1], span[2], doctor rather than in span's order. The left join keeps a doctor with no
    // department, with an empty speciality. Status and designation are not checked here.
    QSqlQuery who =
        db().exec(QStringLiteral("select e.empid,e.emp_firstname || ' ' || e.emp_lastname,coalesce(s.dept_name,''),"
                                 "(select count(*) from appointments a where a.app_doctor=e.empid and a.app_date>=? "
                                 "and a.app_date<?) from employees e left join departments s on e.emp_dept=s.deptid "
                                 "where e.empid=?"),
                  {span[1], span[2], doctor});
    // An unknown doctor id leaves doctors empty, yet the times and any appointments under that id
    // are still returned.
    if (who.next())
        d.doctors.append(
            {who.value(0).toLongLong(), who.value(1).toString(), who.value(2).toString(), who.value(3).toInt()});
    d.appointments = appointments(QStringLiteral("a.app_doctor=? and a.app_date>=? and a.app_date<?"), span);
    return d;
}

// Every employee with emp_designation 1, whatever the status or rights, sorted by full name
// ignoring case.
CodeNames PlannerStore::doctors() {
    return db().codeNames(
        QStringLiteral("select empid as code,emp_firstname || ' ' || emp_lastname as name "
                       "from employees where emp_designation=1 "
                       "order by lower(emp_firstname || ' ' || emp_lastname)"));
}

// Sorted ignoring case by first name, then by last name.
CodeNames PlannerStore::patients() {
    return db().codeNames(
        QStringLiteral("select patientid as code,patient_firstname || ' ' || patient_lastname as "
                       "name from patient_details order by lower(patient_firstname),"
                       "lower(patient_lastname)"));
}

std::optional<FreeSlot> PlannerStore::nextFree(qint64 doctor, int length, const QDate& from, const QTime& notBefore,
                                               int days) {
    QList<qint64> ids;
    QList<QTime> at;
    for (const PlannerSlot& slot : times()) {
        ids << slot.timeId;
        at << slotTime(slot.time);
    }
    // A length below 1, or longer than the number of slots, can never fit, so nothing is queried.
    if (length < 1 || ids.size() < length) return std::nullopt;
    // Every held span in the period, by day.
    QHash<QDate, QList<QPair<qint64, qint64>>> held;
    // held is filled once for the whole period. Appointments with app_status 3 hold no slots, and
    // a null status counts as 0. Each entry is a half-open (from, to) pair of timeIds.
    QSqlQuery a = db().exec(QStringLiteral("select app_date,app_time_from,app_time_to from appointments "
                                           "where app_doctor=? and app_date>=? and app_date<? and "
                                           "coalesce(app_status,0)<>3"),
                            {doctor, toDbDate(from), toDbDate(from.addDays(days))});
    while (a.next()) held[dateFromDb(a.value(0))].append({a.value(1).toLongLong(), a.value(2).toLongLong()});
    // Days are tried in order and, within a day, windows from the earliest slot, so the first free
    // window found is the earliest one.
    for (int d = 0; d < days; ++d) {
        const QDate day = from.addDays(d);
        const QList<QPair<qint64, qint64>> spans = held.value(day);
        for (qsizetype i = 0; i + length <= ids.size(); ++i) {
            // Only the first day honours notBefore, and there a slot with no readable time is
            // skipped as well; later days start from their first slot.
            if (d == 0 && notBefore.isValid() && (!at[i].isValid() || at[i] < notBefore)) continue;
            // Consecutive times only (the slots are numbered in time order).
            if (ids[i + length - 1] - ids[i] != length - 1) continue;
            // end is one past the window's last slot, matching the half-open spans: ids 3 and 4
            // for length 2 give start 3, end 5.
            const qint64 start = ids[i], end = ids[i] + length;
            // Two half-open spans overlap when each starts before the other ends. With start 3 and
            // end 5, a held (4, 6) blocks the window, while a held (5, 7) does not.
            const bool free = std::none_of(spans.begin(), spans.end(), [&](const QPair<qint64, qint64>& s) {
                return s.first < end && s.second > start;
            });
            if (free) return FreeSlot{day, start, end};
        }
    }
    // Also reached when days is zero or less, since no day is tried.
    return std::nullopt;
}

QList<ListedAppointment> PlannerStore::listed(const QDate& day, qint64 doctor) {
    QMap<qint64, QTime> at;
    // A QMap keeps the slots sorted by timeId, so last() is the highest slot and prev(end, 2) the
    // one before it.
    for (const PlannerSlot& slot : times()) at.insert(slot.timeId, slotTime(slot.time));
    // A span's end: the next slot's time, or past the last slot by one slot's length.
    const auto endOf = [&at](qint64 to) {
        // A span that ends before the last slot ends at the clock time of its to slot.
        if (at.contains(to)) return at.value(to);
        // With one slot there is no slot length to add, so its own time is used; with none, an
        // invalid time.
        if (at.size() < 2) return at.isEmpty() ? QTime() : at.last();
        // If the last two slots are at 16:30 and 17:00, the gap is 30 minutes, so a span running
        // past the 17:00 slot ends at 17:30.
        const QTime last = at.last(), before = std::prev(at.end(), 2).value();
        return last.addSecs(before.secsTo(last));
    };
    QList<ListedAppointment> list;
    // Rows with status 3 are left out, and the inner joins drop an appointment whose patient or
    // doctor row is missing. The rows are ordered by app_time_from, then appid.
    QSqlQuery a =
        db().exec(QStringLiteral("select a.appid,e.emp_firstname || ' ' || e.emp_lastname,"
                                 "b.patient_firstname || ' ' || b.patient_lastname,b.patient_regno,b.patient_mobileno,"
                                 "b.patient_phoneno,a.app_time_from,a.app_time_to,a.app_status "
                                 "from appointments a join patient_details b on a.app_patientid=b.patientid "
                                 "join employees e on a.app_doctor=e.empid "
                                 "where a.app_date=? and a.app_doctor=? and coalesce(a.app_status,0)<>3 "
                                 "order by a.app_time_from,a.appid"),
                  {toDbDate(day), doctor});
    // A from id that is not among the slots gives an invalid QTime through at.value. Names are
    // trimmed because the concatenation leaves a space when either part is blank.
    while (a.next())
        list.append({a.value(0).toLongLong(), a.value(1).toString().trimmed(), a.value(2).toString().trimmed(),
                     a.value(3).toString(), a.value(4).toString(), a.value(5).toString(),
                     at.value(a.value(6).toLongLong()), endOf(a.value(7).toLongLong()), a.value(8).toInt()});
    return list;
}
