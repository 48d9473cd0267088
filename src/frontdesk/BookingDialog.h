#pragma once
// Appointments (frm_appointments): the booking dialog the day planner opens
// modally on a span of its grid. Books a new appointment (with a minimal new
// patient for a typed name), changes the loaded one, books a follow-up, or hands
// the visit over to the invoice screen (invoiceRequested).

#include "frontdesk/AppointmentStore.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The planner's span a booking opens on (its argument): the appointment pressed,
// or a doctor's free times on the day the planner shows.
struct BookingSlot {
    qint64 appointmentId = 0;  // 0 = a new booking
    qint64 doctorId = 0;
    QDate date = QDate::currentDate();
    qint64 timeFromId = 0;
    qint64 timeToId = 0;  // one past the last slot of the span
};

class BookingDialog : public QDialog {
    Q_OBJECT
public:
    explicit BookingDialog(const BookingSlot& slot, QWidget* parent = nullptr);
    const BookingSlot& slot() const { return slot_; }

    void save();
    void edit();
    void followUp();
    void invoice();

signals:
    // Invoice was pressed on this appointment; the dialog closes after it.
    void invoiceRequested(qint64 appointmentId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadBooking();
    void updateButtons();
    bool complete() const;
    void lookup();
    void pick(int row);
    void timeFromChosen();
    void timeToChosen();
    Booking typedBooking() const;
    // The typed booking after the clash checks (a warning, a question) before any
    // write; nothing to stop.
    std::optional<Booking> checkedBooking(qint64 except);
    // Stores it (insert or update); a patient clash that appeared since the
    // question is asked again, outside the write. False when nothing was stored.
    bool write(Booking b, bool insert);
    bool saveBooking();

    AppointmentStore store_;
    const BookingSlot slot_;
    EditMode mode_ = EditMode::Add;
    qint64 patientId_ = 0;
    int loadedStatus_ = 0;
    bool statusChosen_ = false;
    bool loading_ = false;
    bool picking_ = false;

    QLineEdit* name_;
    Grid* patients_;
    QComboBox* sex_;
    QLineEdit* mobile_;
    QDateEdit* date_;
    QComboBox *timeFrom_, *timeTo_, *doctor_, *status_;
    QPushButton *save_, *modify_, *followUp_, *invoice_;
};
