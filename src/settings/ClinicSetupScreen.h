#pragma once
// Clinic Data (setup): the clinic's one setup row and the day's appointment slots.

#include "settings/ClinicSetupForm.h"
#include "settings/ClinicSetupStore.h"

#include <QWidget>

class QLineEdit;
class QRadioButton;
class QPushButton;

class ClinicSetupScreen : public QWidget {
    Q_OBJECT
public:
    explicit ClinicSetupScreen(QWidget* parent = nullptr);
    void save();
    void edit();

private:
    // The form's state onto the Save and Edit buttons.
    void applyState();
    void load();
    void timeChanged(QLineEdit* box);
    bool leaveBox(QLineEdit* box);
    // The checks Save and Edit share; false after the message.
    bool checkFields(bool editing);
    ClinicSetupRow fromScreen() const;
    void write(bool insert);

    ClinicSetupStore store_;
    QLineEdit *clinic_, *phone_, *fax_, *address_, *city_, *state_, *country_, *zip_, *email_;
    QLineEdit *start_, *end_, *consultation_;
    QLineEdit *patientPrefix_, *invoicePrefix_;
    QRadioButton *patientAuto_, *patientText_, *patientManual_;
    QRadioButton *invoiceAuto_, *invoiceText_, *invoiceManual_;
    QPushButton *save_, *edit_;
    ClinicSetupForm form_;
    bool loading_ = false;
    bool clearing_ = false;
    class UnsavedGuard* unsaved_ = nullptr;
};
