#pragma once
// Insurance Companies (frm_insurance): the insurers patients and invoices name.

#include "settings/InsuranceStore.h"
#include "ui/EditMode.h"
#include "ui/NamedRecordForm.h"

#include <QWidget>

class Grid;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class InsurancesScreen : public QWidget {
    Q_OBJECT
public:
    explicit InsurancesScreen(QWidget* parent = nullptr);
    void reset();
    // Save adds the company, Edit updates the picked one; both run write().
    void save();
    void edit();
    void print();

private:
    // The name into the form, then its state onto the buttons.
    void applyState();
    void pickRow(int row);
    // The checks in order, then one write of the store; false after the message.
    bool write(EditMode mode);
    Insurer fromScreen() const;

    InsuranceStore store_;
    QLineEdit *name_, *phone_, *fax_, *address_, *city_, *state_, *zip_, *email_, *contact_, *mobile_;
    QComboBox* country_;
    QPlainTextEdit* notes_;
    QPushButton *edit_, *save_;
    Grid* grid_;
    NamedRecordForm form_;
    class UnsavedGuard* unsaved_ = nullptr;
};
