#pragma once
// Insurance Price (frm_Insprice): what each insurer pays for a treatment; one
// price can go to several insurers in one Save.

#include "settings/InsurancePriceStore.h"
#include "settings/InsurancePricesForm.h"
#include "ui/EditMode.h"

#include <QWidget>

class Grid;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class InsurancePricesScreen : public QWidget {
    Q_OBJECT
public:
    explicit InsurancePricesScreen(QWidget* parent = nullptr);
    void reset();
    void save();
    void edit();
    void deletePrice();
    void search();
    void print();

private:
    // Save and Edit: the checks, then one write of the store.
    void write(EditMode mode);
    // The controls' values into the form, then its state onto the controls.
    void readTyped();
    void applyState();
    // Shows the form's first refusal (the price too, withPrice); false when none.
    bool refused(bool withPrice);
    void specialityChosen();
    void searchSpecialityChosen();
    void insurerTicked(QListWidgetItem* item);
    void pickRow(int row);
    bool fillList(const InsurancePriceFilter& filter);

    InsurancePriceStore store_;
    QComboBox *speciality_, *treatment_, *searchSpeciality_, *searchTreatment_, *searchInsurer_;
    QListWidget* insurers_;
    QLineEdit* price_;
    QPushButton *edit_, *save_, *delete_;
    Grid* grid_;
    InsurancePricesForm form_;
    bool inClick_ = false;
    class UnsavedGuard* unsaved_ = nullptr;
};
