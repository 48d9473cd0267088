#pragma once
// Appointments (frm_apps): the day planner. One row per time slot, one column per
// doctor (at most eight, in planner order, rotated by the scroll buttons), each
// appointment a block coloured by its status. Pressing free slots books them and
// pressing an appointment opens it, both in the booking dialog. Dragging a block
// moves it to another time or doctor, dragging its lower edge changes its length
// (asked first; Ctrl+Z takes this login's moves back, newest first). The keys:
// arrows move the cell cursor, Shift+arrows extend the span, Enter books it or
// opens the appointment, Delete cancels one, Page Up/Down change the day. The
// day fills the window when it can, with a legend and a line at the time now.

#include "frontdesk/AppointmentStore.h"
#include "frontdesk/DayPlannerForm.h"
#include "frontdesk/PlannerStore.h"
#include "ui/Grid.h"

#include <QDate>
#include <QVector>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimer;

class DayPlannerScreen : public QWidget {
    Q_OBJECT
public:
    explicit DayPlannerScreen(QWidget* parent = nullptr);

    void buildPlanner();
    // What a press and release over grid rows top..bottom of column does.
    void selectSpan(int top, int bottom, int column);
    void scrollLeft();
    void scrollRight();
    void today();
    void print();
    int firstDoctorColumn() const { return form_.firstDoctorColumn; }
    // The appointment (0 for none) or, in row 0 / column 0, the doctor or timeId.
    qint64 slotMap(int column, int row) const;
    // Asks, then stores a move or resize (the checks of a booking run inside the
    // write); true when it was stored.
    bool offerMove(const AppointmentMove& move);
    // Takes back this login's newest move still on record.
    void undoMove();
    // Asks, then cancels the appointment holding the cell.
    void cancelAt(int column, int row);
    // Changes the day by days and shows it.
    void showDay(int days);
    // Finds the first free time of the chosen doctor (the Doctor list, else the
    // cursor's column) for the length asked, from the day shown on, and shows it
    // selected (Enter books it).
    void nextFreeTime();
    // One doctor's week (the Doctor list's, else the cursor's column's) or the day.
    void showWeek(bool on);
    // Report 30 for the day shown (and the doctor chosen in the Doctor list).
    void printDayList();
    // The chosen doctor's appointments of the day (the cursor's column's day, in
    // a week) saved as CSV or for a calendar (.ics), where the user says.
    void saveDayList(bool calendar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void released();
    // Column widths and row heights for the window's size; the line at the time now.
    void fitGrid();
    void placeNowLine();
    // The doctor chosen in the Doctor list, else of the cursor's column; 0 for none.
    qint64 chosenDoctor() const;
    bool gridKey(QKeyEvent* key);
    bool gridMouse(QEvent* event);
    void dropped();
    QRect cellsRect(int column, int firstRow, int lastRow) const;
    // Stores m (the patient question asked when it comes up); words a refusal.
    bool storeMove(AppointmentMove m, const QString& patient);

    // A block being dragged: moved by the cell it was taken at, or resized by its
    // lower edge.
    struct Drag {
        qint64 appointment = 0;
        bool resize = false;
        int grabRow = 0, grabColumn = 0;  // the cell pressed
        int offset = 0;                   // rows between the block's first row and the pressed one
        int row = 0, column = 0;          // the cell under the pointer now
        bool moved = false;
    };
    std::optional<Drag> drag_;

    PlannerStore store_;
    AppointmentStore appointments_;
    DayPlannerForm form_;
    bool patientsFilled_ = false;
    bool fitting_ = false;
    QVector<int> minWidths_;  // by column: the width by the day's count

    QDateEdit* date_;
    QComboBox *doctor_, *patient_;
    QRadioButton *byDate_, *byAll_;
    QCheckBox* week_;
    qint64 weekDoctor_ = 0;
    QSpinBox* length_;
    QLabel* found_;  // the free time found
    Grid* grid_;
    QWidget* nowLine_;
    QWidget* ghost_;  // where a dragged block would go
    QTimer* refresh_;
};
