#pragma once
// Doctors & Staff (frm_employees): the people of the clinic and the doctors'
// columns in the day planner (places 1 to 8; anything else is hidden).

#include "core/Grid.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct StaffMember {
    qint64 title = 0, designation = 0, speciality = 0;
    QString firstName, lastName, degree;
};

class StaffStore {
public:
    // The name of the member holding planner place p, or empty text.
    QString holderOf(int place);
    // Moves whoever holds place p behind every place in use (out of the planner).
    void moveBehindAll(int place);
    void movePlace(int from, int to);
    void insert(const StaffMember& m, int place);
    void update(qint64 id, const StaffMember& m, int place);
};

class StaffScreen : public QWidget {
    Q_OBJECT
public:
    explicit StaffScreen(QWidget* parent = nullptr);
    void reset();
    void save();
    void edit();
    void search();
    void print();

private:
    void refreshButtons();
    void designationChanged();
    void pickRow(int row);
    bool validate();
    StaffMember fromScreen() const;
    // Asks before taking a planner place someone holds: true for Yes, false for
    // No, nothing when no place is taken or it is free.
    std::optional<bool> askToReplace(int place);
    // The place chosen in the Order box: 1..8, or 9 for "Hide".
    int chosenPlace() const;
    void fillList(const QString& condition, const QVariantList& values);

    StaffStore store_;
    QComboBox *title_, *order_, *designation_, *speciality_, *searchDesignation_, *searchSpeciality_;
    QLineEdit *firstName_, *lastName_, *degree_, *searchName_;
    QLabel* specialityStar_;
    QPushButton *edit_, *save_;
    Grid* grid_;
    QString mode_ = QStringLiteral("ADD");
    qint64 editedId_ = 0;
    int previousPlace_ = 9;
    bool filling_ = false;
};
