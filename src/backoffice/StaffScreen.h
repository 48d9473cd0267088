#pragma once
// Doctors & Staff (frm_employees): the people of the clinic and the doctors'
// columns in the day planner.

#include "backoffice/StaffForm.h"
#include "backoffice/StaffStore.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class StaffScreen : public QWidget {
    Q_OBJECT
public:
    explicit StaffScreen(QWidget* parent = nullptr);
    void reset();
    // Save adds the member, Edit updates the picked one; both run store().
    void save();
    void edit();
    void search();
    void print();

private:
    void designationChanged();
    void pickRow(int row);
    // The controls' values into the form, then its state onto the controls.
    void readTyped();
    void applyState();
    // Asks before taking a planner place someone holds: true for Yes, false for
    // No, nothing when no place is taken or it is free.
    std::optional<bool> askToReplace(int place);
    // The checks, the planner-place question, then one write.
    void store(EditMode mode);
    bool fillList(const StaffFilter& filter);

    StaffStore store_;
    QComboBox *title_, *order_, *designation_, *speciality_, *searchDesignation_, *searchSpeciality_;
    QLineEdit *firstName_, *lastName_, *degree_, *searchName_;
    QLabel* specialityStar_;
    QPushButton *edit_, *save_;
    Grid* grid_;
    StaffForm form_;
    int previousPlace_ = StaffStore::kHiddenPlace;
    bool filling_ = false;
    class UnsavedGuard* unsaved_ = nullptr;
};
