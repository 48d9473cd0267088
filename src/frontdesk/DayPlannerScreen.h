#pragma once
// Appointments (frm_apps): the day planner. One row per time slot, one column per
// doctor (at most eight, in planner order, rotated by the scroll buttons), each
// appointment a block coloured by its status. Pressing free slots books them and
// pressing an appointment opens it, both in the booking dialog.

#include "frontdesk/DayPlannerForm.h"
#include "frontdesk/PlannerStore.h"
#include "ui/Grid.h"

#include <QDate>
#include <QVector>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QRadioButton;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void released();

    PlannerStore store_;
    DayPlannerForm form_;
    bool patientsFilled_ = false;

    QDateEdit* date_;
    QComboBox *doctor_, *patient_;
    QRadioButton *byDate_, *byAll_;
    Grid* grid_;
    QTimer* refresh_;
};
