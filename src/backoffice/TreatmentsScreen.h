#pragma once
// Treatments (frm_treatments): the price list, one row per treatment and speciality.

#include "backoffice/TreatmentStore.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"
#include "ui/NamedRecordForm.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TreatmentsScreen : public QWidget {
    Q_OBJECT
public:
    explicit TreatmentsScreen(QWidget* parent = nullptr);
    void reset();
    void save();
    void edit();
    void search();
    void print();

private:
    // The name into the form, then its state onto the buttons.
    void applyState();
    bool fillList(const TreatmentFilter& filter, bool searching);
    // The checks, then one write of the store; false after the message.
    bool write(EditMode mode);
    void pickRow(int row);
    void specialityClicked(QListWidgetItem* item);

    TreatmentStore store_;
    QListWidget* specialities_;
    QLineEdit* name_;
    QLineEdit* price_;
    QLineEdit* searchText_;
    QComboBox* searchSpeciality_;
    QPushButton *add_, *edit_, *save_;
    Grid* grid_;
    NamedRecordForm form_;
    bool inClick_ = false;
    class UnsavedGuard* unsaved_ = nullptr;
};
