#pragma once
// The day planner's rules without its widgets: where each doctor and appointment
// of a day goes in the grid (rotated by the scroll buttons), and what a press over
// a span of one column does. DayPlannerScreen draws what build() lays out and acts
// on what span() answers.

#include "frontdesk/AppointmentStore.h"
#include "frontdesk/BookingForm.h"
#include "frontdesk/PlannerStore.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <optional>

class DayPlannerForm {
public:
    // One appointment's block: grid rows start..start+length-1 (rows count from 1)
    // of a doctor column, and the text its cells show.
    struct Block {
        qint64 appointment = 0;
        int column = 0, start = 0, length = 0, status = 0;
        QString text;
        QString tip;  // name, times and mobile, also for a one-slot block
        QString patient;
        qint64 doctor = 0, from = 0, to = 0;  // as stored
        QDate date;
        bool cancelled() const { return status == 3; }
    };

    // Lays out the day with the doctors from firstDoctorColumn on, the rest wrapped
    // to column 1.
    void build(const PlannerDay& day, const QDate& date);
    // Lays out one doctor's week (the doctor first in week.doctors): a column a
    // day from firstDay on, seven of them.
    void buildWeek(const PlannerDay& week, const QDate& firstDay);
    bool isWeek() const { return week_; }
    // The day shown, or a week's first day.
    QDate builtFor() const { return builtFor_; }
    // The day a column shows.
    QDate columnDate(int column) const;
    int columns() const { return int(slotMap_.size()); }
    int rows() const { return slotMap_.isEmpty() ? 0 : int(slotMap_[0].size()) - 1; }
    // The grid column of the day's doctors, in the day's order.
    const QVector<int>& columnOf() const { return columnOf_; }
    const QList<Block>& blocks() const { return blocks_; }
    // The appointment (0 for none) or, in row 0 / column 0, the doctor or timeId.
    qint64 slotMap(int column, int row) const;
    // The block of an appointment drawn on the grid; null when it is not drawn.
    const Block* block(qint64 appointment) const;
    // The appointment holding a cell: drawn there and not cancelled (a cancelled
    // appointment's time is free for another booking); 0 for none.
    qint64 holder(int column, int row) const;
    // A shown doctor's name and a slot's time text, for questions; the time a
    // span ends at, when it runs to the end of the day, is "the end of the day".
    QString doctorName(qint64 doctor) const;
    QString timeText(qint64 timeId) const;
    // What dropping an appointment's block with its first slot at row of column
    // asks for (same length), or its last slot at lastRow (resizing); nothing when
    // that is no place in the day or no change.
    std::optional<AppointmentMove> moveTo(qint64 appointment, int column, int row) const;
    std::optional<AppointmentMove> resizeTo(qint64 appointment, int lastRow) const;

    int firstDoctorColumn = 1;
    // The scroll buttons: the next first column, wrapping round.
    void scrollRight();
    void scrollLeft();

    // What a press and release over rows top..bottom of a column does.
    struct SpanAction {
        enum Kind { Nothing, DoctorsAndStaff, DoctorBusy, Book } kind = Nothing;
        BookingSlot slot;  // for Book: the free span, or the whole appointment pressed
        // A press on a cancelled appointment alone: its time may be booked again
        // (slot then names it; the screen asks which the user means).
        bool cancelled = false;
    };
    SpanAction span(int top, int bottom, int column) const;

private:
    void lay(const PlannerDay& day, const QVector<qint64>& doctors, const QVector<QDate>& dates);
    QDate builtFor_;
    bool week_ = false;
    QVector<QDate> columnDates_;
    QHash<qint64, QString> doctorNames_, timeTexts_;  // by id
    // [column][row]: row 0 the doctors' ids, column 0 the timeIds.
    QVector<QVector<qint64>> slotMap_;
    QVector<int> columnOf_;
    QList<Block> blocks_;
};
