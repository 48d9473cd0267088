#pragma once
// Photos (frm_photoentry): clinical photographs filed per registered patient, the
// photo list with its search, and the way into the photo viewer.

#include "patients/PhotoRecordsForm.h"
#include "patients/PhotoStore.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class PhotoRecordsScreen : public QWidget {
    Q_OBJECT
public:
    explicit PhotoRecordsScreen(QWidget* parent = nullptr);

    void resetPhotoRecord();
    void upload();
    void clearPicture();
    void save();
    void edit();
    void remove();
    void search();
    void viewPhotos();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Save and Edit: the checks, then one write of the store.
    void write(EditMode mode);
    bool loadPhotoList(const PhotoFilter& filter);
    // The form's state onto the controls: the one routine that sets them.
    void applyState();
    void popupSearch(QLineEdit* box, Grid* popup);
    void popupChosen(QLineEdit* box, Grid* popup, int row);
    void pickRow(int row);
    void hidePopups();

    PhotoStore store_;
    PhotoRecordsForm form_;
    qint64 searchPatientId_ = 0;
    bool busy_ = false;
    bool resetting_ = false;

    QLineEdit* patient_;
    Grid* patientPopup_;
    QDateEdit* date_;
    QLineEdit* notes_;
    QLabel* photo_;
    QPushButton *upload_, *clear_, *save_, *modify_, *delete_, *view_;
    QLineEdit* searchText_;
    Grid* searchPopup_;
    Grid* list_;
    class UnsavedGuard* unsaved_ = nullptr;
};
