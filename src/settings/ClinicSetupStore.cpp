/*
 * Turns a clinic day into its list of appointment slot texts and keeps the TIMINGS table in line
 * with it. save writes the setup row and rebuilds TIMINGS in one transaction. It renumbers the
 * slots in time order and moves each appointment's start and end numbers to the new numbers of the
 * same times, so bookings keep their times. offGrid, run on the same slot texts before save, lists
 * the upcoming bookings whose times the new grid lacks.
 */
#include "settings/ClinicSetupStore.h"

#include "core/Format.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QTime>

#include "core/Db.h"

// The hour has no leading zero and the minutes are padded to two digits: 9:05 gives "9:05" and
// 13:00 gives "13:00", the same form buildSlots produces.
QString slotText(const QTime& time) {
    return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

std::optional<QStringList> buildSlots(int start, int end, int consultation) {
    int perHour = 0;
    // Only lengths that divide 60 are accepted, each giving its slots per hour; any other length
    // returns nullopt.
    switch (consultation) {
        case 10: perHour = 6; break;
        case 15: perHour = 4; break;
        case 20: perHour = 3; break;
        case 30: perHour = 2; break;
        case 60: perHour = 1; break;
        default: return std::nullopt;
    }
    // after counts the slots that follow the first. For 9 to 17 at 15 minutes, 8 × 4 = 32, giving
    // 33 slots from "9:00" to "17:00". Equal start and end give only the first slot; an end before
    // the start gives an empty list rather than nullopt.
    const int after = (end - start) * perHour;
    if (after > 100) return std::nullopt;
    QStringList slotTexts;
    if (after < 0) return slotTexts;
    int hour = start;
    slotTexts << QStringLiteral("%1:00").arg(hour);
    int minutes = consultation;
    for (int i = 1; i <= after; ++i) {
        // Because the length divides 60, minutes reaches exactly 60 at each hour and rolls over to
        // :00 of the next.
        if (minutes == 60) {
            minutes = 0;
            ++hour;
        }
        slotTexts << QStringLiteral("%1:%2").arg(hour).arg(minutes, 2, 10, QLatin1Char('0'));
        minutes += consultation;
    }
    return slotTexts;
}

bool ClinicSetupStore::hasAppointments() {
    return db().exec(QStringLiteral("select appid from appointments limit 1")).next();
}

void ClinicSetupStore::save(const ClinicSetupRow& r, const QStringList& slotTexts) {
    // The values follow the column order of both the insert and the update.
    const QVariantList values = {r.clinic,      r.email,         r.phone,       r.state,        r.fax, r.city,
                                 r.country,     r.address,       r.zip,         r.start,        r.end, r.consultation,
                                 r.patientMode, r.patientPrefix, r.invoiceMode, r.invoicePrefix};
    Transaction tx;
    // One setup row, whoever saved first (another workstation, an earlier click).
    const bool insert = !db().exec(QStringLiteral("select setup_clinic from setup limit 1")).next();
    if (insert) {
        db().execute(
            QStringLiteral(
                "insert into setup(setup_clinic,setup_email,setup_phone,setup_state,setup_fax,setup_city,"
                "setup_country,setup_address,setup_zip,setup_clinic_start,setup_clinic_end,setup_consultation,"
                "setup_patient_file_no,setup_patient_file_prefix,setup_invoice_file_no,setup_invoice_file_prefix)"
                " values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            values);
    } else {
        // The update has no where clause, so it rewrites every setup row; the insert above runs
        // only when there is none.
        db().execute(QStringLiteral(
                         "update setup set setup_clinic=?,setup_email=?,setup_phone=?,setup_state=?,setup_fax=?,"
                         "setup_city=?,setup_country=?,setup_address=?,setup_zip=?,setup_clinic_start=?,"
                         "setup_clinic_end=?,setup_consultation=?,setup_patient_file_no=?,setup_patient_file_prefix=?,"
                         "setup_invoice_file_no=?,setup_invoice_file_prefix=?"),
                     values);
    }
    // The times appointments stand at, by their old slot numbers.
    QHash<qint64, QTime> oldTimes;
    // Old slot numbers mapped to their times, read before TIMINGS is emptied below.
    QSqlQuery old = db().exec(QStringLiteral("select timeId,time_value from TIMINGS"));
    while (old.next()) oldTimes.insert(old.value(0).toLongLong(), slotTime(old.value(1).toString()));
    // Every slot number at which any appointment starts or ends.
    QSet<qint64> used;
    QSqlQuery ids =
        db().exec(QStringLiteral("select app_time_from from appointments union select app_time_to from appointments"));
    while (ids.next()) used.insert(ids.value(0).toLongLong());
    // The new slots: the grid's times and the used times it lacks, in time order.
    QMap<QTime, QString> times;
    for (const QString& t : slotTexts) times.insert(slotTime(t), t);
    for (qint64 id : std::as_const(used)) {
        const QTime t = oldTimes.value(id);
        // A used number with no old TIMINGS row gives an invalid time and is not kept; a time
        // already on the grid is not added twice.
        if (t.isValid() && !times.contains(t)) times.insert(t, slotText(t));
    }
    // New numbers run from 1 in time order, since QMap iterates by key, with grid times and kept
    // booking times interleaved.
    db().execute(QStringLiteral("DELETE from TIMINGS"));
    QHash<QTime, qint64> newIds;
    qint64 next = 1;
    for (auto it = times.constBegin(); it != times.constEnd(); ++it, ++next) {
        db().execute(QStringLiteral("INSERT into TIMINGS(timeId, time_value) VALUES(?,?)"), {next, it.value()});
        newIds.insert(it.key(), next);
    }
    // Each used number to its time's new number, through negative numbers so that
    // a number moved once is never moved again.
    for (qint64 id : std::as_const(used)) {
        // The result is 0 when the old number had no time or its time has no new row; those
        // appointments, and any whose number is unchanged, stay as they are. If old 3 becomes 5
        // while old 5 becomes 7, writing -5 keeps the rows just moved from being caught by the 5
        // to 7 step.
        const qint64 moved = newIds.value(oldTimes.value(id), 0);
        if (moved == 0 || moved == id) continue;
        for (const char* column : {"app_time_from", "app_time_to"})
            db().execute(QStringLiteral("update appointments set %1=? where %1=?").arg(QLatin1String(column)),
                         {-moved, id});
    }
    // Turns every negative number back to positive, leaving each moved appointment on its new slot
    // number.
    for (const char* column : {"app_time_from", "app_time_to"})
        db().execute(QStringLiteral("update appointments set %1=-%1 where %1<0").arg(QLatin1String(column)));
    // The row, the slots and the appointment numbers become visible together only here.
    tx.commit();
}

QList<OffGridBooking> ClinicSetupStore::offGrid(const QStringList& slotTexts) {
    QSet<QTime> grid;
    // The comparison is by time, not text, so the grid and the stored slot texts meet through
    // slotTime.
    for (const QString& t : slotTexts) grid.insert(slotTime(t));
    QList<OffGridBooking> list;
    // The inner joins on TIMINGS drop bookings whose numbers have no slot row. The names are
    // trimmed concatenations, so a missing patient or employee gives an empty name.
    QSqlQuery q =
        db().exec(QStringLiteral("select a.app_date,tf.time_value,tt.time_value,"
                                 "trim(coalesce(p.patient_firstname,'') || ' ' || coalesce(p.patient_lastname,'')),"
                                 "trim(coalesce(e.emp_firstname,'') || ' ' || coalesce(e.emp_lastname,'')) "
                                 "from appointments a join TIMINGS tf on a.app_time_from=tf.timeId "
                                 "join TIMINGS tt on a.app_time_to=tt.timeId "
                                 "left join patient_details p on a.app_patientid=p.patientid "
                                 "left join employees e on a.app_doctor=e.empid "
                                 "where a.app_date>=? and a.app_status<>3 order by a.app_date,a.app_time_from"),
                  {dbToday()});
    while (q.next()) {
        const QString from = q.value(1).toString(), to = q.value(2).toString();
        // A booking is listed when either end is off the grid: with 15-minute slots, 9:10 to 9:30
        // is listed and 9:15 to 9:30 is not.
        if (grid.contains(slotTime(from)) && grid.contains(slotTime(to))) continue;
        list.append({dateFromDb(q.value(0)), from, to, q.value(3).toString(), q.value(4).toString()});
    }
    return list;
}
