/*
 * Runs the booking dialog's statements on one connection: code lists, patient search, reading one
 * appointment with its patient, clash checks and the writes. insert, update and move each open a
 * transaction and repeat the doctor and patient clash checks inside it before writing. A clash is
 * reported as a BookingWrite value, not an exception. Both clash checks share busy, which counts
 * one doctor's or one patient's overlapping, non-cancelled appointments on a date, comparing
 * timeIds as numbers over half-open spans.
 */
#include "frontdesk/AppointmentStore.h"

#include "core/Format.h"
#include "core/PatientLookupStore.h"
#include "core/Routines.h"

CodeNames AppointmentStore::sexes() {
    // Each list query aliases its columns as code and name for codeNames.
    return c_.codeNames(QStringLiteral("select sexid as code,sex as name from sex order by sexid"));
}

CodeNames AppointmentStore::timings() {
    return c_.codeNames(QStringLiteral("select timeId as code,time_value as name from timings order by timeId"));
}

CodeNames AppointmentStore::doctors() {
    // Only employees with designation 1 and status 1 are listed, ordered by full name regardless
    // of case.
    return c_.codeNames(
        QStringLiteral("select empId as code,emp_firstname || ' ' || emp_lastname as name "
                       "from employees where emp_designation=1 and emp_status=1 "
                       "order by lower(emp_firstname || ' ' || emp_lastname)"));
}

QueryRows AppointmentStore::patients(const QString& text) {
    QueryRows rows;
    rows.columns = {QStringLiteral("PatientId"), QStringLiteral("First Name"), QStringLiteral("Last name"),
                    QStringLiteral("Mobile No"), QStringLiteral("RegNo")};
    // The search goes to the shared patient lookup with a limit of 200, and each match is reshaped
    // into the dialog's five grid columns.
    for (const PatientMatch& m : patientLookup().find(text, PatientScope::ActiveWithFileNumber, 200))
        rows.rows.append({m.id, m.firstName, m.lastName, m.mobile, m.fileNumber});
    return rows;
}

std::optional<qint64> AppointmentStore::sexOf(qint64 patient) {
    // coalesce turns a Null sex into 0, so an invalid result can come only from the query giving
    // no value.
    const QVariant sex =
        c_.scalar(QStringLiteral("select coalesce(patient_sex,0) from patient_details where patientid=?"), {patient});
    if (!sex.isValid()) return std::nullopt;
    return sex.toLongLong();
}

std::optional<BookedPatient> AppointmentStore::get(qint64 appointment) {
    QSqlQuery q = c_.exec(
        QStringLiteral("select b.patientid,b.patient_regno,b.patient_firstname,b.patient_lastname,b.patient_sex,"
                       "b.patient_mobileno,a.app_status from appointments a join patient_details b "
                       "on a.app_patientid=b.patientid where a.appid=?"),
        {appointment});
    if (!q.next()) return std::nullopt;
    // Columns are passed out of query order: mobile (column 5) comes before sex (column 4),
    // following BookedPatient's field order.
    return BookedPatient{q.value(0).toLongLong(), q.value(1).toString(),   q.value(2).toString(), q.value(3).toString(),
                         q.value(5).toString(),   q.value(4).toLongLong(), q.value(6).toInt()};
}

// who is a column name spliced into the text, not a bound value. With a stored span 3–5, a request
// 5–7 matches none of the three tests, while 4–6 matches the first. A Null status counts as 0, so
// it still holds its time.
bool AppointmentStore::busy(const QString& who, qint64 id, const QDate& date, qint64 from, qint64 to, qint64 except) {
    // Every stored span that overlaps [from, to): starts at or before from and ends
    // after it, ends at or after to and starts before it, or lies inside.
    return c_.scalar(QStringLiteral("select count(*) from appointments where %1=? and app_date=? and "
                                    "((app_time_from<=? and app_time_to>?) or (app_time_from<? and app_time_to>=?) "
                                    "or (app_time_from>=? and app_time_to<=?)) and appid<>? and "
                                    "coalesce(app_status,0)<>3")
                         .arg(who),
                     {id, toDbDate(date), from, from, to, to, from, to, except})
               .toInt() > 0;
}

bool AppointmentStore::doctorBusy(qint64 doctor, const QDate& date, qint64 from, qint64 to, qint64 except) {
    return busy(QStringLiteral("app_doctor"), doctor, date, from, to, except);
}

bool AppointmentStore::patientBusy(qint64 patient, const QDate& date, qint64 from, qint64 to, qint64 except) {
    return busy(QStringLiteral("app_patientId"), patient, date, from, to, except);
}

namespace {
// Status code of a cancelled appointment, the one status busy leaves out.
constexpr int kCancelled = 3;
}

BookingWrite AppointmentStore::insert(Booking& b) {
    Transaction tx(c_);
    // A cancelled appointment holds no time: it clashes with nothing.
    const bool holds = b.status != kCancelled;
    // An early return leaves tx uncommitted, so nothing of this call is written.
    if (holds && doctorBusy(b.doctor, b.date, b.timeFrom, b.timeTo)) return BookingWrite::DoctorBusy;
    // A new patient (0) has no appointments to clash with, and an accepted clash skips the query;
    // the doctor check is never skipped.
    if (holds && b.patient > 0 && !b.patientClashAccepted && patientBusy(b.patient, b.date, b.timeFrom, b.timeTo, 0))
        return BookingWrite::PatientBusy;
    if (b.patient <= 0) {
        // The patient row is inserted first so the appointment can carry its id, inside the same
        // transaction.
        b.patient = c_.nextId(QStringLiteral("patient_details"), QStringLiteral("patientid"));
        // Fixed values: insurance 1, nationality and country 0, status 1, and a single blank as
        // last name; the whole typed name goes into the first name.
        c_.execute(
            QStringLiteral("insert into patient_details(patientid,patient_firstname,patient_lastname,"
                           "patient_sex,patient_doctor,patient_insurance,patient_mobileno,patient_nationality,"
                           "patient_country,patient_status,patient_date_created,patient_date_modified) "
                           "values(?,?,' ',?,?,1,?,0,0,1,?,?)"),
            {b.patient, ProperCaseName(b.name.trimmed()), b.sex, b.doctor, b.mobile.trimmed(), dbToday(), dbToday()});
    }
    // The new id is written back into b, which is why insert takes b by non-const reference.
    b.id = c_.nextId(QStringLiteral("appointments"), QStringLiteral("appId"));
    c_.execute(QStringLiteral("insert into appointments(appId,app_patientId,app_doctor,app_time_from,app_time_to,"
                              "app_date,app_status,app_date_created,app_date_modified) values(?,?,?,?,?,?,?,?,?)"),
               {b.id, b.patient, b.doctor, b.timeFrom, b.timeTo, toDbDate(b.date), b.status, dbToday(), dbToday()});
    tx.commit();
    return BookingWrite::Stored;
}

BookingWrite AppointmentStore::update(const Booking& b) {
    Transaction tx(c_);
    const bool holds = b.status != kCancelled;
    // The appointment's own id is passed as except, so it does not clash with its own stored span.
    if (holds && doctorBusy(b.doctor, b.date, b.timeFrom, b.timeTo, b.id)) return BookingWrite::DoctorBusy;
    if (holds && b.patient > 0 && !b.patientClashAccepted && patientBusy(b.patient, b.date, b.timeFrom, b.timeTo, b.id))
        return BookingWrite::PatientBusy;
    // Unlike move and cancel, this statement leaves app_date_modified as it was.
    c_.execute(QStringLiteral("update appointments set app_patientId=?,app_doctor=?,app_time_from=?,app_time_to=?,"
                              "app_date=?,app_status=? where appId=?"),
               {b.patient, b.doctor, b.timeFrom, b.timeTo, toDbDate(b.date), b.status, b.id});
    tx.commit();
    return BookingWrite::Stored;
}

BookingWrite AppointmentStore::move(const AppointmentMove& m) {
    Transaction tx(c_);
    // The row must still match the id, doctor, date and times the desk saw; if any of them
    // differs, Changed is returned and nothing is written.
    QSqlQuery q = c_.exec(QStringLiteral("select app_patientid,app_status from appointments where appid=? and "
                                         "app_doctor=? and app_date=? and app_time_from=? and app_time_to=?"),
                          {m.id, m.wasDoctor, toDbDate(m.wasDate), m.wasFrom, m.wasTo});
    if (!q.next()) return BookingWrite::Changed;
    const qint64 patient = q.value(0).toLongLong();
    // The clash checks follow the stored status, so a cancelled appointment can be moved onto any
    // time.
    const bool holds = q.value(1).toInt() != kCancelled;
    if (holds && doctorBusy(m.doctor, m.date, m.from, m.to, m.id)) return BookingWrite::DoctorBusy;
    // The patient comes from the stored row, because AppointmentMove carries none.
    if (holds && !m.patientClashAccepted && patientBusy(patient, m.date, m.from, m.to, m.id))
        return BookingWrite::PatientBusy;
    // Patient and status stay as stored; only the place and the modification date change.
    c_.execute(QStringLiteral("update appointments set app_doctor=?,app_date=?,app_time_from=?,app_time_to=?,"
                              "app_date_modified=? where appid=?"),
               {m.doctor, toDbDate(m.date), m.from, m.to, dbToday(), m.id});
    tx.commit();
    return BookingWrite::Stored;
}

bool AppointmentStore::cancel(qint64 appointment) {
    Transaction tx(c_);
    // The status test is part of the update, so a cancelled or invoiced appointment matches no row
    // and the call returns false; a second call on the same appointment returns false.
    const int changed = c_.execute(QStringLiteral("update appointments set app_status=?,app_date_modified=? "
                                                  "where appid=? and app_status in (1,2)"),
                                   {kCancelled, dbToday(), appointment});
    tx.commit();
    return changed > 0;
}
