#pragma once
// Appointments (frm_appointments): the booking dialog the day planner opens
// modally on a span of its grid. Books a new appointment (with a minimal new
// patient for a typed name), changes the loaded one, books a follow-up, or hands
// the visit over to the invoice screen (invoiceRequested).

#include "frontdesk/AppointmentStore.h"
#include "frontdesk/BookingForm.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class UnsavedGuard;

class BookingDialog : public QDialog {
    Q_OBJECT
public:
    explicit BookingDialog(const BookingSlot& slot, QWidget* parent = nullptr);
    const BookingSlot& slot() const { return form_.slot(); }

    void save();
    void edit();
    void followUp();
    void invoice();
    // Escape and Close ask first when something typed would be lost.
    void reject() override;

signals:
    // Invoice was pressed on this appointment; the dialog closes after it.
    void invoiceRequested(qint64 appointmentId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadBooking();
    // The controls' values into the form, then the form's state onto the controls.
    void readTyped();
    void applyState();
    void lookup();
    void pick(int row);
    void timeFromChosen();
    void timeToChosen();
    // The booking after the clash checks (a warning, a question) before any write;
    // nothing to stop.
    std::optional<Booking> checkedBooking(Booking b);
    // Stores it (insert or update); a patient clash that appeared since the
    // question is asked again, outside the write. False when nothing was stored.
    bool store(Booking b);
    // Save, Edit and Follow Up: the form's checks, the clash checks, one write.
    bool write(EditMode mode);

    AppointmentStore store_;
    BookingForm form_;
    bool loading_ = false;
    bool picking_ = false;

    QLineEdit* name_;
    Grid* patients_;
    QComboBox* sex_;
    QLineEdit* mobile_;
    QDateEdit* date_;
    QComboBox *timeFrom_, *timeTo_, *doctor_, *status_;
    QPushButton *save_, *modify_, *followUp_, *invoice_;
    UnsavedGuard* unsaved_ = nullptr;
};
