#pragma once
// Patient File (frm_patient_registration): the patient record with its diseases
// and photo above, the search frame, the pop-up search and the patient list below.

#include "patients/PatientFileForm.h"
#include "patients/PatientStore.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class PatientFileScreen : public QWidget {
    Q_OBJECT
public:
    explicit PatientFileScreen(QWidget* parent = nullptr);

    void resetPatientFile();
    void showPatient(qint64 id);
    void save();
    void edit();
    void remove();
    void upload();
    void clearPhoto();
    void email();
    void printPatient();
    void search();
    void printList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRecord();
    void buildSearch();
    // The controls' values into the form, then its state onto the controls.
    void readTyped();
    void applyState();
    void insurerChanged();
    // The checks of Save and Edit, then one write of the store; false after the message.
    bool write(EditMode mode);
    bool loadPatientList(const PatientFilter& filter);
    PatientFilter searchFilter() const;
    void popupSearch();
    void popupChosen(int row);
    void hidePopup();
    void showPhoto(const QString& path);

    PatientStore store_;
    PatientFileForm form_;
    qint64 searchId_ = 0;  // the patient chosen in the pop-up; 0 when none
    QString photoSource_;  // a newly chosen picture, copied by the next Save or Edit
    QString image_;        // the picture name the record stores
    bool loading_ = false;

    QComboBox *title_, *sex_, *nationality_, *doctor_, *insurance_, *country_, *referral_;
    QLineEdit *firstName_, *lastName_, *fileNo_, *phone_, *fax_, *mobile_, *email_, *insuranceNo_;
    QLineEdit *address_, *city_, *comments_, *state_, *zip_;
    QLineEdit *employer_, *occupation_, *empPhone_, *empAddress_, *empZip_, *empCity_;
    class DateBox* dob_;
    QListWidget* diseases_;
    QLabel* photo_;
    QLabel* insuranceStar_;
    QPushButton *add_, *modify_, *save_, *emailButton_, *view_, *delete_;

    QLineEdit* searchText_;
    Grid* popup_;
    QComboBox *searchDoctor_, *searchInsurance_, *groupBy_;
    QRadioButton *all_, *male_, *female_;
    Grid* list_;
    class UnsavedGuard* unsaved_ = nullptr;
};
