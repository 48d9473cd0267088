/*
 * Turns a day's doctors, time slots and appointments into a grid model. In slotMap_[column][row],
 * row 0 holds each column's doctor id, column 0 holds each row's time id, and every other cell
 * holds the id of the appointment drawn there, or 0 when free. build lays out one day with a
 * column per doctor, and buildWeek one doctor across seven days; both call lay, which also records
 * blocks_ for drawing. Hit tests, spans, moves and resizes all read slotMap_ and blocks_, so they
 * reflect the last build.
 */
#include "frontdesk/DayPlannerForm.h"

#include <algorithm>
#include <utility>

qint64 DayPlannerForm::slotMap(int column, int row) const {
    // Out-of-range cells read as 0, the same as a free cell.
    if (column < 0 || column >= slotMap_.size() || row < 0 || row >= slotMap_[column].size()) return 0;
    return slotMap_[column][row];
}

void DayPlannerForm::build(const PlannerDay& day, const QDate& date) {
    builtFor_ = date;
    week_ = false;
    // Doctors from firstDoctorColumn on, the rest wrapped to column 1.
    int columns = 2;
    columnOf_ = QVector<int>(day.doctors.size());
    const int limit = std::min<int>(PlannerStore::kColumns, int(day.doctors.size()));
    int c = firstDoctorColumn - 1;
    for (int i = 0; i < day.doctors.size(); ++i) {
        ++c;
        if (c > columns - 1) {
            if (limit >= c)
                columns = c + 1;
            else
                c = 1;
        }
        columnOf_[i] = c;
    }
    // Column 0 keeps doctor 0, as does any column no doctor reached.
    QVector<qint64> doctors(columns, 0);
    for (int i = 0; i < day.doctors.size(); ++i) doctors[columnOf_[i]] = day.doctors[i].id;
    lay(day, doctors, QVector<QDate>(columns, date));
}

void DayPlannerForm::buildWeek(const PlannerDay& week, const QDate& firstDay) {
    builtFor_ = firstDay;
    week_ = true;
    columnOf_.clear();
    const qint64 doctor = week.doctors.isEmpty() ? 0 : week.doctors[0].id;
    // Column 0 is the time column, and columns 1 to 7 show the same doctor on consecutive days. An
    // empty list gives doctor 0, so span treats every column as having no doctor.
    QVector<qint64> doctors(8, doctor);
    QVector<QDate> dates(8);
    doctors[0] = 0;
    for (int c = 1; c < 8; ++c) dates[c] = firstDay.addDays(c - 1);
    lay(week, doctors, dates);
}

QDate DayPlannerForm::columnDate(int column) const {
    // Columns beyond the dates fall back to the built date.
    return columnDates_.value(column, builtFor_);
}

void DayPlannerForm::lay(const PlannerDay& day, const QVector<qint64>& doctors, const QVector<QDate>& dates) {
    const int rows = int(day.times.size());
    const int columns = int(doctors.size());
    columnDates_ = dates;
    // rows + 1 leaves row 0 for the doctor header.
    slotMap_ = QVector<QVector<qint64>>(columns, QVector<qint64>(rows + 1, 0));
    for (int c = 1; c < columns; ++c) slotMap_[c][0] = doctors[c];
    doctorNames_.clear();
    for (const PlannerDoctor& d : day.doctors) doctorNames_.insert(d.id, d.name);
    timeTexts_.clear();
    for (int r = 1; r <= rows; ++r) {
        slotMap_[0][r] = day.times[r - 1].timeId;
        timeTexts_.insert(day.times[r - 1].timeId, day.times[r - 1].time);
    }

    blocks_.clear();
    // Cancelled appointments first: a booking made over one's free time is drawn
    // over it.
    QList<const PlannedAppointment*> order;
    for (const PlannedAppointment& a : day.appointments)
        if (a.status == 3) order << &a;
    for (const PlannedAppointment& a : day.appointments)
        if (a.status != 3) order << &a;
    for (const PlannedAppointment* each : order) {
        const PlannedAppointment& a = *each;
        int start = 0, column = 0;
        // An appointment whose start time, or whose doctor and date, is not in the grid keeps 0
        // and is skipped below.
        for (int r = 1; r <= rows && !start; ++r)
            if (slotMap_[0][r] == a.from) start = r;
        for (int col = 1; col < columns && !column; ++col)
            if (doctors[col] == a.doctor && dates[col] == a.date) column = col;
        // The length comes from the id difference and is clamped to the day. For example, start
        // row 3 with from 10 and to 12 gives end 5, covering rows 3 and 4.
        const int end = std::min<qint64>(start + (a.to - a.from), rows + 1);
        if (start <= 0 || column <= 0 || end <= start) continue;
        const QString span =
            QStringLiteral("%1 – %2").arg(day.times[start - 1].time, end <= rows ? day.times[end - 1].time : QString());
        const QString whole = QStringLiteral("%1\n%2\nMob : %3").arg(a.patient.trimmed(), span, a.mobile);
        // A one-slot block has one line: the name and the time; its tool tip has the mobile too.
        const QString text =
            end - start > 1 ? whole : QStringLiteral("%1  %2").arg(a.patient.trimmed(), day.times[start - 1].time);
        // A later block overwrites an earlier one's cells, so active appointments cover cancelled
        // ones.
        for (int r = start; r < end; ++r) slotMap_[column][r] = a.id;
        blocks_.append({a.id, column, start, end - start, a.status, text, whole, a.patient.trimmed(), a.doctor, a.from,
                        a.to, a.date});
    }
}

const DayPlannerForm::Block* DayPlannerForm::block(qint64 appointment) const {
    // The last one drawn: the cells show it.
    for (qsizetype i = blocks_.size() - 1; i >= 0; --i)
        if (blocks_[i].appointment == appointment) return &blocks_[i];
    return nullptr;
}

qint64 DayPlannerForm::holder(int column, int row) const {
    // Header cells hold nothing. A cancelled block also yields 0, so its cells count as free.
    if (column < 1 || row < 1) return 0;
    const qint64 id = slotMap(column, row);
    const Block* b = id ? block(id) : nullptr;
    return b && !b->cancelled() ? id : 0;
}

QString DayPlannerForm::doctorName(qint64 doctor) const {
    return doctorNames_.value(doctor);
}

QString DayPlannerForm::timeText(qint64 timeId) const {
    // The fallback covers the id one past the last slot, which names no row.
    return timeTexts_.value(timeId, QStringLiteral("the end of the day"));
}

std::optional<AppointmentMove> DayPlannerForm::moveTo(qint64 appointment, int column, int row) const {
    const Block* b = block(appointment);
    // Refused for an unknown appointment, a column without a doctor, or the header row.
    if (!b || column < 1 || column >= columns() || slotMap_[column][0] <= 0 || row < 1) return std::nullopt;
    const qint64 length = b->to - b->from;
    // The whole appointment within the day's slots.
    if (row + length - 1 > rows()) return std::nullopt;
    AppointmentMove m{appointment,
                      slotMap_[column][0],
                      columnDate(column),
                      slotMap_[0][row],
                      slotMap_[0][row] + length,
                      b->doctor,
                      b->date,
                      b->from,
                      b->to};
    // A drop on its own place is no move.
    if (m.doctor == m.wasDoctor && m.date == m.wasDate && m.from == m.wasFrom) return std::nullopt;
    return m;
}

std::optional<AppointmentMove> DayPlannerForm::resizeTo(qint64 appointment, int lastRow) const {
    const Block* b = block(appointment);
    if (!b || lastRow < b->start || lastRow > rows()) return std::nullopt;
    // The start stays where it is and the new end is one past lastRow's time; a lastRow above the
    // start is refused.
    AppointmentMove m{appointment, b->doctor, b->date, b->from, slotMap_[0][lastRow] + 1,
                      b->doctor,   b->date,   b->from, b->to};
    if (m.to == m.wasTo) return std::nullopt;
    return m;
}

void DayPlannerForm::scrollRight() {
    // Cycles firstDoctorColumn through 1 to columns − 1.
    firstDoctorColumn = firstDoctorColumn < columns() - 1 ? firstDoctorColumn + 1 : 1;
}

void DayPlannerForm::scrollLeft() {
    firstDoctorColumn = firstDoctorColumn > 1 ? firstDoctorColumn - 1 : std::max(1, columns() - 1);
}

DayPlannerForm::SpanAction DayPlannerForm::span(int top, int bottom, int column) const {
    SpanAction action;
    const int rows = this->rows();
    // Swapped so that a drag works in either direction.
    if (top > bottom) std::swap(top, bottom);
    if (top < 1 || bottom > rows || column < 1 || column >= slotMap_.size()) return action;
    // Every slot of a column: the column's header, which opens Doctors and Staff.
    if (top == 1 && bottom == rows) {
        action.kind = SpanAction::DoctorsAndStaff;
        return action;
    }
    if (slotMap_[column][0] <= 0) return action;  // a column without a doctor
    // Cancelled appointments hold no time: a span over them books it, a press on
    // one alone opens it (or books its time, as the user answers).
    const qint64 drawn = slotMap_[column][top];
    const qint64 appointment = holder(column, top);
    for (int r = top + 1; r <= bottom; ++r)
        if (holder(column, r) != 0 && holder(column, r) != appointment) {
            action.kind = SpanAction::DoctorBusy;
            return action;
        }
    BookingSlot& slot = action.slot;
    // The active appointment at the top; otherwise a cancelled one, but only when a single cell
    // was pressed. A span over cancelled cells books anew.
    const qint64 whole = appointment ? appointment : (top == bottom ? drawn : 0);
    if (whole == 0) {
        slot.timeFromId = slotMap_[0][top];
        slot.timeToId = slotMap_[0][bottom] + 1;
    } else {
        // The whole appointment, whichever of its cells was pressed.
        int first = top, last = top;
        while (first > 1 && slotMap_[column][first - 1] == whole) --first;
        while (last < rows && slotMap_[column][last + 1] == whole) ++last;
        slot.timeFromId = slotMap_[0][first];
        slot.timeToId = slotMap_[0][last] + 1;
    }
    // Set only for a single press on a cancelled appointment.
    action.cancelled = whole != 0 && appointment == 0;
    slot.appointmentId = whole;
    slot.doctorId = slotMap_[column][0];
    // The day the grid shows (the column's, in a week), never a date typed into
    // the picker without Enter.
    slot.date = columnDate(column);
    action.kind = SpanAction::Book;
    return action;
}
