/*
 * Builds the booking dialog, loads the appointment or span it was opened on, and keeps the
 * controls and BookingForm in step. Every control change ends in applyState, which reads the
 * controls into form_.typed and enables the buttons from form_.state(). Typing a name fills a
 * patient look-up grid under the name box; picking a row makes the booking that patient's and
 * fills in the name, sex and mobile. Save, Edit and Follow Up all go through write: the form's
 * checks, the clash checks before any write, then a store whose write checks again. loading_ mutes
 * the handlers while controls are set from code, and picking_ keeps lookup from undoing a pick.
 */
#include "frontdesk/BookingDialog.h"

#include "ui/UnsavedGuard.h"

#include "core/Messages.h"
#include "core/ScreenKeys.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/PopupGrid.h"
#include "ui/Refusal.h"
#include "ui/RightsGate.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// pick reads the patient id from column 1, the two name parts from columns 2 and 3 and the mobile
// from column 4, so these columns must keep their places.
const GridLayout kPatientLayout{QStringLiteral("No|Patient Id|First Name|Last Name|Mobile No|File #"),
                                QStringLiteral("300|0|1500|1500|1500|1500")};

}  // namespace

BookingDialog::BookingDialog(const BookingSlot& slot, QWidget* parent)
    : QDialog(parent),
      form_(slot),
      name_(new QLineEdit(this)),
      patients_(new Grid(this)),
      sex_(new QComboBox(this)),
      mobile_(new QLineEdit(this)),
      date_(new QDateEdit(this)),
      timeFrom_(new QComboBox(this)),
      timeTo_(new QComboBox(this)),
      doctor_(new QComboBox(this)),
      status_(new QComboBox(this)) {
    setObjectName(QStringLiteral("frm_appointments"));
    setWindowTitle(QStringLiteral("Appointments"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    name_->setMaxLength(100);
    mobile_->setMaxLength(50);
    installKeyFilter(mobile_, KeyClass::Phone);
    showAsDate(date_);
    status_->addItems(
        {QStringLiteral("Select"), QStringLiteral("Booked"), QStringLiteral("Waiting"), QStringLiteral("Cancelled")});

    auto* form = new QGridLayout;
    FormRows rows(form);
    rows.add(QStringLiteral("Patient name"), name_, QStringLiteral("txt_PatientName"), true);
    rows.add(QStringLiteral("Sex"), sex_, QStringLiteral("cmb_Sex"), true);
    rows.add(QStringLiteral("Mobile Number"), mobile_, QStringLiteral("txt_MobileNo"), true);
    rows.add(QStringLiteral("Date"), date_, QStringLiteral("dtp_Date"));
    rows.add(QStringLiteral("Time From"), timeFrom_, QStringLiteral("cmb_TimeFrom"));
    rows.add(QStringLiteral("Time To"), timeTo_, QStringLiteral("cmb_TimeTo"));
    rows.add(QStringLiteral("Doctors"), doctor_, QStringLiteral("cmb_Doctor"));
    rows.add(QStringLiteral("Status"), status_, QStringLiteral("cmb_Status"));
    form->setColumnMinimumWidth(1, 260);

    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_save"), this);
    modify_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    followUp_ = namedButton(QStringLiteral("Follow Up"), QStringLiteral("cmd_followup"), this);
    invoice_ = namedButton(QStringLiteral("Invoice"), QStringLiteral("cmd_invoice"), this);
    auto* buttons = new QHBoxLayout;
    // The buttons start disabled and are enabled only by applyState once loadBooking has finished.
    for (QPushButton* b : {save_, modify_, followUp_, invoice_}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    patients_->setObjectName(QStringLiteral("grd_Patients"));
    patients_->hide();

    connect(save_, &QPushButton::clicked, this, &BookingDialog::save);
    connect(modify_, &QPushButton::clicked, this, &BookingDialog::edit);
    connect(followUp_, &QPushButton::clicked, this, &BookingDialog::followUp);
    connect(invoice_, &QPushButton::clicked, this, &BookingDialog::invoice);
    connect(name_, &QLineEdit::textChanged, this, &BookingDialog::lookup);
    connect(patients_, &Grid::rowClicked, this, &BookingDialog::pick);
    connect(timeFrom_, &QComboBox::currentIndexChanged, this, &BookingDialog::timeFromChosen);
    connect(timeTo_, &QComboBox::currentIndexChanged, this, &BookingDialog::timeToChosen);
    connect(doctor_, &QComboBox::currentIndexChanged, this, &BookingDialog::applyState);
    // Only a change the user makes sets statusChosen; toStore relies on it to keep an invoiced
    // visit invoiced when the status was left alone.
    connect(status_, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) form_.statusChosen = true;
        applyState();
    });
    connect(sex_, &QComboBox::currentIndexChanged, this, &BookingDialog::applyState);
    connect(mobile_, &QLineEdit::textChanged, this, &BookingDialog::applyState);
    connect(date_, &QDateEdit::dateChanged, this, &BookingDialog::applyState);
    // Lets eventFilter hide the look-up list on Escape, or when focus leaves the name box for
    // anything other than the list.
    name_->installEventFilter(this);
    selectAllOnFocus(this);

    // A failed load clears loading_ so the handlers work again, but applyState is not reached, so
    // the buttons stay disabled until the user changes a control.
    try {
        loadBooking();
    } catch (const std::exception& e) {
        loading_ = false;
        showError(e);
    }
    // The booking as loaded counts as clean; the patient list is a look-up.
    unsaved_ = new UnsavedGuard(this, {this}, {patients_});
}

void BookingDialog::reject() {
    // The guard decides whether typed changes may be dropped; a "no" keeps the dialog open.
    if (unsaved_ && !unsaved_->mayDiscard()) return;
    QDialog::reject();
}

void BookingDialog::loadBooking() {
    // Stays set until the end, so the combo fills and index changes below raise no time warnings
    // and no applyState on half-filled controls.
    loading_ = true;
    const BookingSlot& request = form_.slot();
    FillCodeNameCombo(sex_, store_.sexes(), QStringLiteral("Select"));
    FillCodeNameCombo(doctor_, store_.doctors(), QStringLiteral("Select"));
    const CodeNames times = store_.timings();
    FillCodeNameCombo(timeFrom_, times, QStringLiteral("Select"));
    FillCodeNameCombo(timeTo_, times, QStringLiteral("Select"));

    // A new booking defaults to Booked; an id that no longer loads leaves Select, which fails
    // complete(), so no write button enables.
    status_->setCurrentIndex(int(BookingStatusChoice::Booked));
    if (request.appointmentId > 0) {
        const std::optional<BookedPatient> b = store_.get(request.appointmentId);
        if (!b) {
            status_->setCurrentIndex(int(BookingStatusChoice::Select));
        } else {
            form_.loaded(*b);
            name_->setText(b->firstName + QLatin1Char(' ') + b->lastName);
            SelectComboItem(sex_, b->sex);
            mobile_->setText(b->mobile);
            status_->setCurrentIndex(BookingForm::shownStatus(b->status));
        }
    }
    date_->setDate(request.date);
    SelectComboItem(doctor_, request.doctorId);
    // timeToId is one past the span's last slot. An empty span (from equal to to) becomes one
    // slot; a reversed one is widened to one slot on each side, for example from 7 and to 5 select
    // 4 and 8.
    const qint64 from = request.timeFromId, to = request.timeToId;
    if (from < to) {
        SelectComboItem(timeFrom_, from);
        SelectComboItem(timeTo_, to);
    } else if (from == to) {
        SelectComboItem(timeFrom_, from);
        SelectComboItem(timeTo_, to + 1);
    } else {
        SelectComboItem(timeFrom_, to - 1);
        SelectComboItem(timeTo_, from + 1);
    }
    // When both boxes ended on the same item, the span is made one item long. With 10 items both
    // on the last, From goes to item 7 and To to item 8; both on item 3 moves To to item 4. Index
    // −1, meaning nothing selected, is left alone.
    if (timeFrom_->currentIndex() >= 0 && timeFrom_->currentIndex() == timeTo_->currentIndex()) {
        const int last = timeTo_->count() - 1;
        if (timeTo_->currentIndex() == last) timeFrom_->setCurrentIndex(std::max(0, last - 2));
        timeTo_->setCurrentIndex(std::min(last, timeFrom_->currentIndex() + 1));
    }
    patients_->hide();
    loading_ = false;
    applyState();
}

// The name is kept untrimmed here because complete() trims it itself; the status is the list
// index, matching BookingStatusChoice.
void BookingDialog::readTyped() {
    Booking& b = form_.typed;
    b.name = name_->text();
    b.sex = comboCode(sex_);
    b.mobile = mobile_->text().trimmed();
    b.doctor = comboCode(doctor_);
    b.date = date_->date();
    b.timeFrom = comboCode(timeFrom_);
    b.timeTo = comboCode(timeTo_);
    b.status = status_->currentIndex();
}

void BookingDialog::applyState() {
    if (loading_) return;
    readTyped();
    const BookingForm::State state = form_.state();
    save_->setEnabled(state.save);
    modify_->setEnabled(state.modify);
    followUp_->setEnabled(state.followUp);
    invoice_->setEnabled(state.invoice);
    mobile_->setReadOnly(state.mobileReadOnly);
}

bool BookingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_) {
        // Consumed so that Escape only closes the list and never reaches the dialog, where it
        // would start a close.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            patients_->hide();
            return true;
        }
        // Checked on the next event-loop turn, once focus has moved, so that a click into the list
        // does not hide the list before the click arrives.
        if (event->type() == QEvent::FocusOut)
            QTimer::singleShot(0, this, [this] {
                QWidget* now = QApplication::focusWidget();
                if (now != name_ && now != patients_ && !patients_->isAncestorOf(now)) patients_->hide();
            });
    }
    return QDialog::eventFilter(watched, event);
}

void BookingDialog::lookup() {
    if (loading_) return;
    if (!picking_) {
        // Typing over a picked patient makes the booking a new one's.
        form_.typed.patient = 0;
        form_.picked = false;
        const QString text = name_->text();
        if (FillGrid(
                patients_, [this, &text] { return store_.patients(text); }, kPatientLayout)) {
            if (patients_->idAt(1, 1) > 0)
                showBelow(patients_, name_, 420);
            else
                patients_->hide();
        }
    }
    // Runs even while picking, so the buttons follow the name set by pick.
    applyState();
}

void BookingDialog::pick(int row) {
    const qint64 id = patients_->idAt(row, 1);
    if (id <= 0) return;
    // Set so that the setText below, through textChanged and lookup, neither clears the picked
    // patient nor refills the list.
    picking_ = true;
    name_->setText(patients_->value(row, 2).toString().trimmed() + QLatin1Char(' ') +
                   patients_->value(row, 3).toString().trimmed());
    form_.typed.patient = id;
    form_.picked = true;
    try {
        // A failed sex look-up is reported, but the pick still stands; a patient with no stored
        // sex selects code 0.
        SelectComboItem(sex_, store_.sexOf(id).value_or(0));
    } catch (const std::exception& e) {
        showError(e);
    }
    // Once picked, state() makes the mobile read-only, so it stays the patient's own.
    mobile_->setText(patients_->value(row, 4).toString().trimmed());
    picking_ = false;
    patients_->hide();
    applyState();
}

void BookingDialog::timeFromChosen() {
    if (loading_) return;
    // A valid choice only updates the buttons; otherwise From is moved to just before To. For
    // example, with To on item 5, choosing From on item 6 puts From on item 4. If To is on Select
    // (or nothing), it is first moved to item 1.
    if (timeFrom_->currentIndex() < timeTo_->currentIndex()) {
        applyState();
        return;
    }
    showMessage(QStringLiteral("The Time From should be earlier than Time To!!!"), MessageIcon::Warning);
    if (timeTo_->currentIndex() <= 0) timeTo_->setCurrentIndex(std::min(1, timeTo_->count() - 1));
    timeFrom_->setCurrentIndex(std::max(0, timeTo_->currentIndex() - 1));
    timeFrom_->setFocus();
}

void BookingDialog::timeToChosen() {
    if (loading_) return;
    if (timeFrom_->currentIndex() < timeTo_->currentIndex()) {
        applyState();
        return;
    }
    showMessage(QStringLiteral("The Time To should be later than Time From!!!"), MessageIcon::Warning);
    // The mirror of timeFromChosen. If From is on the last item, it steps back one so To can
    // follow it: with 10 items, From on 9 and To chosen as 4 ends with From on 8 and To on 9.
    const int last = timeFrom_->count() - 1;
    if (timeFrom_->currentIndex() == last) timeFrom_->setCurrentIndex(std::max(0, last - 1));
    timeTo_->setCurrentIndex(std::min(last, timeFrom_->currentIndex() + 1));
    timeTo_->setFocus();
}

std::optional<Booking> BookingDialog::checkedBooking(Booking b) {
    if (b.status == 3) return b;  // a cancelled appointment holds no time
    // The booking's own id goes with the check (0 for a new one).
    if (store_.doctorBusy(b.doctor, b.date, b.timeFrom, b.timeTo, b.id)) {
        showMessage(kDoctorBusy, MessageIcon::Warning);
        timeFrom_->setFocus();
        return std::nullopt;
    }
    // Asked before the write begins: no box is open while this desk holds the lock.
    if (b.patient > 0 && store_.patientBusy(b.patient, b.date, b.timeFrom, b.timeTo, b.id)) {
        if (askQuestion(kPatientBusy) != Answer::Yes) {
            timeFrom_->setFocus();
            return std::nullopt;
        }
        // Carries the user's yes into the write, so that the same clash is not refused there
        // again.
        b.patientClashAccepted = true;
    }
    return b;
}

bool BookingDialog::store(Booking b) {
    // Each pass is one write. Any result other than Stored or DoctorBusy is treated as a patient
    // clash. The loop ends on Stored, on DoctorBusy, or on a "no" to the question.
    for (;;) {
        // Checked again inside the write: another desk may have taken the slot, or
        // booked the patient, meanwhile.
        const BookingWrite written = b.id > 0 ? store_.update(b) : store_.insert(b);
        if (written == BookingWrite::Stored) return true;
        if (written == BookingWrite::DoctorBusy) {
            showMessage(kDoctorBusy, MessageIcon::Warning);
            timeFrom_->setFocus();
            return false;
        }
        // The patient's other appointment came after the question: asked now, with
        // nothing stored and no lock held.
        if (askQuestion(kPatientBusy) != Answer::Yes) {
            timeFrom_->setFocus();
            return false;
        }
        b.patientClashAccepted = true;
    }
}

bool BookingDialog::write(EditMode mode) {
    // Read again so the write sees the controls as they are now, not as the last signal left them.
    readTyped();
    // No message when incomplete: the buttons are disabled in that case.
    if (!form_.complete()) return false;
    if (showRefusal(this, form_.refusal(mode))) return false;
    try {
        const std::optional<Booking> b = checkedBooking(form_.toStore(mode));
        // Any exception from the checks or the store is shown, and the dialog stays open with
        // nothing accepted; accept runs only after a store.
        if (!b || !store(*b)) return false;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    accept();
    return true;
}

void BookingDialog::save() {
    if (form_.mode() == EditMode::Add) write(EditMode::Add);
}

void BookingDialog::edit() {
    if (form_.mode() == EditMode::Edit) write(EditMode::Edit);
}

void BookingDialog::followUp() {
    if (form_.mode() != EditMode::Edit) return;
    // A new appointment for the same patient, booked.
    SelectComboItem(status_, 0, QStringLiteral("Booked"));
    write(EditMode::Add);
}

void BookingDialog::invoice() {
    // Refused here, while the booking is still on screen, rather than after it closes.
    if (!passGate(screenRight(ScreenKey::Invoices))) return;
    // Changes typed here are not stored by the invoice: asked first.
    if (unsaved_ && !unsaved_->mayDiscard()) return;
    // Carries the opened slot's appointment id, not anything typed; nothing is written before the
    // dialog closes.
    emit invoiceRequested(form_.slot().appointmentId);
    accept();
}
