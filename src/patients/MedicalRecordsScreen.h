#pragma once
// Patient Medical Records (frm_rx): the visit notes of registered patients, the
// visit list, and the ICD-9-CM reference text beside them.

#include "patients/MedicalRecordStore.h"
#include "patients/MedicalRecordsForm.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class MedicalRecordsScreen : public QWidget {
    Q_OBJECT
public:
    explicit MedicalRecordsScreen(QWidget* parent = nullptr);

    void resetMedicalRecord();
    void add();
    void save();
    void edit();
    void remove();
    void search();
    void print();
    void loadReference();
    // Asks for the reference when the clinic has none, keeps it in the database
    // and returns it; empty when the user declined.
    QByteArray chooseReference(const QString& lookedFor);
    void find();
    void top();
    void copySelection();
    bool clockRunning() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The form's state onto the controls (the one routine that sets them), and the
    // controls' values into the form before a write.
    void applyState();
    void readTyped();
    void showVisit(qint64 id);
    bool write(EditMode mode);
    void popupSearch(QLineEdit* box);
    void popupChosen(int row);
    void setVisitTime(const QDateTime& time);

    MedicalRecordStore store_;
    MedicalRecordsForm form_;
    qint64 searchPatientId_ = 0;  // the loaded visit's patient, for Print (Tag of txt_S_PatientName)
    int findPosition_ = 0;
    bool busy_ = false;
    bool resetting_ = false;
    bool settingTime_ = false;

    QLineEdit* patient_;
    QComboBox* doctor_;
    QDateEdit* date_;
    QDateTimeEdit* time_;
    QTimer* clock_;
    QPlainTextEdit *complaints_, *tests_, *results_, *treatments_, *prescription_, *diagnosis_;
    QPlainTextEdit* reference_;
    QLineEdit* findText_;
    QLabel* loadingNotice_;
    QPushButton *save_, *modify_, *delete_;
    QLineEdit* searchName_;
    Grid* visits_;
    Grid* popup_;
    QLineEdit* popupServes_ = nullptr;
    class UnsavedGuard* unsaved_ = nullptr;
};
