#pragma once
// Access Rights (frmrights): an employee's login, password, rights and discount limit.

#include "settings/AccessRightsForm.h"
#include "settings/AccessRightsStore.h"
#include "ui/EditMode.h"

#include <QWidget>

class Grid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class AccessRightsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AccessRightsScreen(QWidget* parent = nullptr);
    void reset();
    void save();
    void edit();
    void deleteLogin();

private:
    // Save and Edit: the checks, then one write of the store.
    void write(EditMode mode);
    void employeeChosen();
    // The controls' values into the form, then its state onto the controls.
    void readTyped();
    void applyState();
    void discountTyped();
    QString rightsString() const;
    bool showOutcome(RightsOutcome outcome);

    AccessRightsStore store_;
    QComboBox* employee_;
    QLineEdit *designation_, *login_, *password_, *confirm_, *discount_;
    QList<QCheckBox*> rights_;
    QCheckBox* discountRight_;
    QPushButton *add_, *edit_, *save_, *delete_;
    Grid* grid_;
    AccessRightsForm form_;
    QString loadedLogin_;
    bool loading_ = false;
    int shownEmployee_ = 0;  // the employee box's entry whose login is on screen
    class UnsavedGuard* unsaved_ = nullptr;
};
