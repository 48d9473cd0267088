#pragma once
// Access Rights (frmrights): an employee's login, password, rights and discount limit.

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
    void refreshButtons();
    void discountTyped();
    QString rightsString() const;
    // The checks Save and Edit share, in order; false after the message.
    bool checkFields(bool newLogin);
    bool showOutcome(RightsOutcome outcome);

    AccessRightsStore store_;
    QComboBox* employee_;
    QLineEdit *designation_, *login_, *password_, *confirm_, *discount_;
    QList<QCheckBox*> rights_;
    QCheckBox* discountRight_;
    QPushButton *add_, *edit_, *save_, *delete_;
    Grid* grid_;
    EditMode mode_ = EditMode::Add;
    QString loadedLogin_;
    bool loading_ = false;
};
