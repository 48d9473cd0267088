/*
 * Builds the invoice window: the header, treatment lines and a stack of amounts and
 * balance-payment panels on top, the search panel below, all working on one InvoiceStore. Every
 * change in a control ends in applyState, which reads all panels into form_ (an InvoiceForm) and
 * pushes its figures, button states and editability back onto them. Save, Edit, Delete and balance
 * payments each end in newInvoice, and a listed invoice is opened by loadInvoice; both reset form_
 * and mark the window clean through UnsavedGuard. Leaving an edited invoice with Add or by picking
 * a listed one first asks UnsavedGuard whether the changes may be dropped.
 */
#include "frontdesk/InvoiceScreen.h"

#include "core/AuditStore.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "frontdesk/BalancePaymentPanel.h"
#include "frontdesk/InvoiceAmountsPanel.h"
#include "frontdesk/InvoiceHeaderPanel.h"
#include "frontdesk/InvoiceSearchPanel.h"
#include "frontdesk/TreatmentLines.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/PopupSearch.h"
#include "ui/PrintReport.h"
#include "ui/Refusal.h"
#include "ui/UnsavedGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kInvoiceType = QStringLiteral("Invoice");
// The screen-type box's two entries; balancePaymentShown compares the current text with
// kBalanceType, so that text decides which panel shows and what the Edit button does.
const QString kBalanceType = QStringLiteral("Balance Payment");
const QString kNumberTaken = QStringLiteral("The Invoice Number already exists");
// Shown both when a write finds the invoice gone and when a load finds nothing stored; each time
// the screen then starts a new invoice.
const QString kGone = QStringLiteral("This invoice was deleted at another workstation.");

// Column 1 carries the patient id that patientPicked reads and column 2 the name it copies into
// the search box; the 0 width hides the id column.
const GridLayout kPatientLayout{QStringLiteral("No|PatientId|Patient Name|Mobile|File #"),
                                QStringLiteral("400|0|2300|1100|1000")};

}  // namespace

InvoiceScreen::InvoiceScreen(InvoiceForAppointment appointment, QWidget* parent)
    : QWidget(parent), appointmentId_(appointment.appointmentId) {
    setObjectName(QStringLiteral("frm_invoice"));
    setWindowTitle(QStringLiteral("Invoices"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->setSpacing(4);
    // Built before the search panel so the invoice part sits above it; buildInvoice adds its row
    // to the page layout made just above, which it reaches through layout().
    buildInvoice();
    search_ = new InvoiceSearchPanel(store_, this);
    page->addWidget(search_, 4);
    connect(search_, &InvoiceSearchPanel::invoicePicked, this, [this](qint64 id) {
        if (unsaved_->mayDiscard()) loadInvoice(id);
    });
    // One popup serves both patient boxes; the typed handler and patientPicked tell them apart by
    // the box they are given.
    popup_->attach(search_->patientBox());
    selectAllOnFocus(this);
    // Needs search_, since newInvoice refills and lists it; an appointment's patient is shown only
    // after that reset, and loadAppointment marks the window clean again.
    newInvoice();
    if (appointmentId_ > 0) loadAppointment(appointmentId_);
    store_.prepareLookup();
}

QSize InvoiceScreen::sizeHint() const {
    // Wide enough for the invoice list's columns on a 1366 desktop.
    return {std::max(1340, QWidget::sizeHint().width()), QWidget::sizeHint().height()};
}

void InvoiceScreen::buildInvoice() {
    header_ = new InvoiceHeaderPanel(store_, this);
    auto* patients = new Grid(this);
    patients->setObjectName(QStringLiteral("grd_Patients"));
    popup_ = new PopupSearch(
        patients, kPatientLayout, [this](const QString& text) { return store_.patients(text); }, 420);
    popup_->attach(header_->patientBox());
    connect(popup_, &PopupSearch::typed, this, [this](QLineEdit* box) {
        // A name typed over a picked patient is no longer that patient.
        if (box != header_->patientBox()) return;
        form_.typed.patient = 0;
        // The form's state is worked out again with the patient id now 0.
        applyState();
    });
    connect(popup_, &PopupSearch::picked, this, &InvoiceScreen::patientPicked);

    treatments_ = new TreatmentLines(this);
    panels_ = new QStackedWidget(this);
    amounts_ = new InvoiceAmountsPanel(this);
    connect(amounts_, &InvoiceAmountsPanel::discountTyped, this, &InvoiceScreen::discountChanged);
    connect(amounts_, &InvoiceAmountsPanel::paidTyped, this, &InvoiceScreen::paidChanged);
    payment_ = new BalancePaymentPanel(this);
    panels_->addWidget(amounts_);
    panels_->addWidget(payment_);
    // Switching between patient and insurer paying changes the figures shown, so the state is
    // applied again.
    connect(payment_, &BalancePaymentPanel::payingChanged, this, &InvoiceScreen::applyState);
    screenType_ = new QComboBox(this);
    screenType_->setObjectName(QStringLiteral("cmb_Scr_Type"));

    add_ = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_Add"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_save"), this);
    modify_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    view_ = namedButton(QStringLiteral("Print Invoice"), QStringLiteral("cmd_view"), this);
    delete_ = namedButton(QStringLiteral("Delete"), QStringLiteral("cmd_Delete"), this);

    auto* right = new QVBoxLayout;
    right->addWidget(screenType_);
    right->addWidget(panels_);
    right->addStretch();
    auto* buttons = new QGridLayout;
    buttons->addWidget(add_, 0, 0);
    buttons->addWidget(save_, 0, 1);
    buttons->addWidget(modify_, 0, 2);
    buttons->addWidget(view_, 1, 0, 1, 2);
    buttons->addWidget(delete_, 1, 2);
    right->addLayout(buttons);

    auto* top = new QHBoxLayout;
    top->addWidget(header_, 3);
    top->addWidget(treatments_, 4);
    top->addLayout(right, 3);
    static_cast<QVBoxLayout*>(layout())->addLayout(top, 5);

    // Doctor or insurer changes reload the billed lines; loadTreatments ends in applyState itself.
    connect(header_, &InvoiceHeaderPanel::billingChanged, this, &InvoiceScreen::loadTreatments);
    connect(header_, &InvoiceHeaderPanel::changed, this, &InvoiceScreen::applyState);
    connect(treatments_, &TreatmentLines::changed, this, &InvoiceScreen::applyState);
    connect(screenType_, &QComboBox::currentIndexChanged, this, &InvoiceScreen::screenTypeChosen);
    // The guard watches these four panels; each markClean after a reset or load sets the baseline
    // it compares with.
    unsaved_ = new UnsavedGuard(this, {header_, amounts_, treatments_, payment_});
    connect(add_, &QPushButton::clicked, this, [this] {
        if (unsaved_->mayDiscard()) newInvoice();
    });
    connect(save_, &QPushButton::clicked, this, &InvoiceScreen::save);
    connect(modify_, &QPushButton::clicked, this, &InvoiceScreen::edit);
    connect(view_, &QPushButton::clicked, this, &InvoiceScreen::printInvoice);
    connect(delete_, &QPushButton::clicked, this, &InvoiceScreen::remove);
}

void InvoiceScreen::loadAppointment(qint64 appointment) {
    try {
        if (const auto p = store_.appointmentPatient(appointment)) showPatient(*p);
    } catch (const std::exception& e) {
        showError(e);
    }
    // Marked clean even when the lookup failed, so a freshly opened window does not ask to discard
    // anything.
    unsaved_->markClean();
}

// ----- the invoice -----

void InvoiceScreen::newInvoice() {
    try {
        // The popup is hidden and any open line editor closed before the controls beneath them are
        // cleared.
        popup_->hide();
        treatments_->closeEditor();
        form_.mode = EditMode::Add;
        form_.typed.id = 0;
        form_.typed.patient = 0;
        // Stored payments, the balance lock and the stored discount belong to a loaded invoice;
        // zeroing them keeps a new invoice from inheriting its limits.
        form_.storedPayments = 0;
        form_.lockedForBalance = false;
        form_.storedDiscount = 0;
        header_->clear(session().InvoiceNumbering);
        amounts_->clear();
        payment_->clear();
        // Only Invoice is offered: a new invoice has no balance to pay.
        setScreenTypes(false);
        showPaymentHistory(0);
        search_->refill();
        // After the header is cleared, so the lines are read for the reset doctor and insurer, and
        // emptied while either is still Select.
        loadTreatments();
        search_->listPeriod();
    } catch (const std::exception& e) {
        showError(e);
    }
    // Run even after an error, so the buttons match whatever was reset.
    applyState();
    unsaved_->markClean();
}

void InvoiceScreen::showPatient(const InvoicePatient& p) {
    form_.typed.patient = p.id;
    header_->showPatient(p);
}

void InvoiceScreen::patientPicked(QLineEdit* box, int row) {
    // Column 1 of the popup grid holds the patient id; an id of 0 or below means no patient.
    const qint64 id = popup_->grid()->idAt(row, 1);
    if (box != header_->patientBox()) {
        // For the search box only the trimmed name is copied as search text, with no store lookup.
        search_->setPatientText(id > 0 ? popup_->grid()->value(row, 2).toString().trimmed() : QString());
        return;
    }
    try {
        // A patient the store does not return is handled like no patient picked: the id is zeroed
        // and the header cleared.
        const auto p = id > 0 ? store_.patient(id) : std::nullopt;
        if (p) {
            showPatient(*p);
        } else {
            form_.typed.patient = 0;
            header_->clearPatient();
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    applyState();
}

void InvoiceScreen::loadTreatments() {
    QList<InvoiceLine> lines;
    // While the doctor or insurer is still Select the list is emptied instead of asked for.
    if (header_->billable()) {
        try {
            Invoice typed;
            header_->read(typed);
            // In Edit mode the invoice's own id goes to the store with the doctor, insurer and
            // insured flag; a new invoice passes 0.
            lines = store_.treatments(typed.doctor, typed.insurer, header_->insured(),
                                      form_.mode == EditMode::Edit ? form_.typed.id : 0);
        } catch (const std::exception& e) {
            showError(e);
        }
    }
    // Filled even after an error, then with no lines.
    treatments_->fill(lines);
    applyState();
}

void InvoiceScreen::readTyped() {
    header_->read(form_.typed);
    form_.typed.discount = amounts_->discount();
    form_.typed.paid = amounts_->paid();
    form_.typed.lines = treatments_->ticked();
    form_.patientPaying = payment_->patientPaying();
    form_.insurerPaying = payment_->insurerPaying();
    form_.insurerPays = payment_->insurerPays();
    // The delete right is read from the session on every pass.
    form_.mayDelete = session().hasRight(Right::DeleteInvoice);
    const Numbering& numbering = session().InvoiceNumbering;
    // Numbering modes 1 and 2 count as automatic; any other mode means the number is typed.
    form_.automaticNumber = numbering.mode == 1 || numbering.mode == 2;
    form_.insured = header_->insured();
}

void InvoiceScreen::applyState() {
    // Change signals raised by the panels while their state is being set land back here; the flag
    // makes those calls return at once instead of recursing.
    if (applying_) return;
    applying_ = true;
    readTyped();
    // The figures come from the values just read, so the amounts shown always follow the latest
    // typing.
    amounts_->show(form_.figures());
    payment_->show(form_.balancePayment());
    const InvoiceForm::State s = form_.state();
    save_->setEnabled(s.save);
    modify_->setEnabled(s.modify);
    view_->setEnabled(s.view);
    delete_->setEnabled(s.remove);
    treatments_->setEditable(s.invoiceEditable);
    amounts_->setPaidEditable(s.invoiceEditable);
    header_->setState({s.invoiceEditable, s.numberTyped, s.insuranceRequired});
    applying_ = false;
}

void InvoiceScreen::discountChanged() {
    // The limit is read from the session on each change; the loaded invoice's discount is kept
    // apart in storedDiscount for the form's check.
    form_.discountLimit = session().CurrentDiscountLimit;
    // A corrected value and its message replace the typed one, and the state is applied only when
    // nothing needed correcting.
    if (const auto corrected = form_.discountCorrection(amounts_->discount())) {
        showMessage(corrected->message);
        amounts_->setDiscountText(corrected->value);
        return;
    }
    applyState();
}

void InvoiceScreen::paidChanged() {
    // paidCorrection is static: it needs only the typed amount, not the form.
    if (const auto corrected = InvoiceForm::paidCorrection(amounts_->paid())) {
        showMessage(corrected->message);
        amounts_->setPaidText(corrected->value);
        return;
    }
    applyState();
}

void InvoiceScreen::save() {
    write(EditMode::Add);
}

void InvoiceScreen::edit() {
    // With the Balance Payment panel showing, Edit stores a payment instead of changing the
    // invoice.
    if (balancePaymentShown()) {
        storeBalancePayment();
        return;
    }
    write(EditMode::Edit);
}

void InvoiceScreen::write(EditMode mode) {
    readTyped();
    // The amounts panel's number check runs first and the || stops at the first refusal, so only
    // one message shows.
    if (showRefusal(this, amounts_->numberRefusal()) || showRefusal(this, form_.refusal())) return;
    try {
        // Add passes the numbering and this window's appointment, so the insert can number the
        // invoice and tie it to that visit; Edit writes the typed invoice over its id.
        const InvoiceWrite written = mode == EditMode::Add
                                         ? store_.insert(form_.typed, session().InvoiceNumbering, appointmentId_)
                                         : store_.update(form_.typed);
        switch (written) {
            case InvoiceWrite::NumberTaken:
                showMessage(kNumberTaken);
                // The number box is looked up by object name among this window's children; when
                // none is found only the message shows.
                if (auto* number = findChild<QWidget*>(QStringLiteral("txt_InvNo"))) number->setFocus();
                return;
            case InvoiceWrite::PaymentsLocked:
                // Like NumberTaken, this returns with the typed values kept so they can be
                // corrected.
                showMessage(
                    QStringLiteral("This invoice has several payments, so its paid amount stays as it is. "
                                   "Take a further payment as a balance payment."));
                return;
            case InvoiceWrite::Gone:
                showMessage(kGone);
                // The invoice vanished meanwhile, so the screen is reset to a new one.
                newInvoice();
                return;
            case InvoiceWrite::Stored: break;
        }
        showMessage(mode == EditMode::Add ? QStringLiteral("Stored successfully!!!")
                                          : QStringLiteral("Edited successfully!!!"));
        // A new invoice after each successful write also refreshes the search list.
        newInvoice();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void InvoiceScreen::remove() {
    if (askQuestion(QStringLiteral("Are you sure to delete the invoice?")) != Answer::Yes) return;
    try {
        store_.remove(form_.typed.id);
    } catch (const std::exception& e) {
        showError(e);
        // On failure the invoice stays shown for another try.
        return;
    }
    // Reset before the message, so the list is already refreshed without the deleted invoice.
    newInvoice();
    showMessage(QStringLiteral("Deleted successfully"));
}

void InvoiceScreen::printInvoice() {
    // The cashier who saved it may print it: the Invoices right, not every report.
    printReport(13, QStringLiteral("{invoices.inv_id}=%1").arg(form_.typed.id), Right::Invoices);
}

void InvoiceScreen::loadInvoice(qint64 id) {
    // An id of 0 or below starts a new invoice.
    if (id <= 0) {
        newInvoice();
        return;
    }
    try {
        const auto stored = store_.get(id);
        if (!stored) {
            showMessage(kGone);
            newInvoice();
            return;
        }
        // Each successful load is recorded as a view of that invoice for its patient.
        AuditStore().viewed(QStringLiteral("invoices"), id, stored->invoice.patient);
        const Invoice& inv = stored->invoice;
        form_.mode = EditMode::Edit;
        form_.typed.id = id;
        form_.typed.patient = inv.patient;
        // Counted in the database: the history leaves out payments whose mode or
        // employee is gone.
        form_.storedPayments = stored->payments;
        // A previous invoice's balance lock never carries over.
        form_.lockedForBalance = false;
        // The header goes first: loadTreatments reads the doctor and insurer it has just set.
        header_->load(*stored);
        // The stored discount stays, whatever this cashier's limit.
        form_.storedDiscount = inv.discount;
        amounts_->load(inv.discount, inv.paid);
        // loadTreatments ends in applyState, which reads the loaded amounts and lines into form_,
        // so the figures read next are this invoice's.
        loadTreatments();
        // Any balance that differs from Money() offers the Balance Payment entry; otherwise only
        // Invoice is listed.
        const bool owing = form_.figures().balance != Money();
        setScreenTypes(owing);
        // Insured when the stored insurer id is above kNoInsurer, read from the stored invoice
        // rather than the header box.
        const bool insured = inv.insurer > InvoiceStore::kNoInsurer;
        payment_->prepare(owing, insured);
        showPaymentHistory(id);
        applyState();
    } catch (const std::exception& e) {
        showError(e);
    }
    // Clean even after an error, so the guard's baseline is whatever the load left shown.
    unsaved_->markClean();
}

// ----- balance payments and history -----

bool InvoiceScreen::balancePaymentShown() const {
    // Decided by the entry's text, not its index.
    return screenType_->currentText() == kBalanceType;
}

void InvoiceScreen::setScreenTypes(bool balancePayment) {
    {
        // Signals are blocked so refilling does not call screenTypeChosen; the shown panel is
        // therefore switched by hand below.
        const QSignalBlocker quiet(screenType_);
        screenType_->clear();
        screenType_->addItem(kInvoiceType);
        if (balancePayment) screenType_->addItem(kBalanceType);
        screenType_->setCurrentIndex(0);
    }
    panels_->setCurrentWidget(amounts_);
}

void InvoiceScreen::screenTypeChosen() {
    if (balancePaymentShown()) {
        panels_->setCurrentWidget(payment_);
        payment_->hideHistory();
        // The lock stays set even if Invoice is chosen again; only newInvoice and loadInvoice
        // clear it.
        form_.lockedForBalance = true;
        applyState();
    } else {
        panels_->setCurrentWidget(amounts_);
    }
}

void InvoiceScreen::showPaymentHistory(qint64 invoice) {
    // The history is fetched through a callback that captures the invoice id; newInvoice passes 0.
    payment_->showHistory(invoice, [this, invoice] { return store_.paymentHistory(invoice); });
}

void InvoiceScreen::storeBalancePayment() {
    readTyped();
    if (showRefusal(this, payment_->numberRefusal())) return;
    // The box a refusal focuses follows who pays: the insurer's paid box when the insurer pays,
    // the patient's otherwise.
    QWidget* box =
        findChild<QWidget*>(form_.insurerPays ? QStringLiteral("txt_Ins_Paid") : QStringLiteral("txt_Pat_Paid"));
    // The form's payment check runs before anything is written.
    if (const std::optional<FormRefusal> refused = form_.paymentRefusal()) {
        showMessage(refused->message);
        box->setFocus();
        return;
    }
    try {
        const PaymentResult r =
            store_.addPayment({form_.typed.id, payment_->date(), form_.patientPaying, form_.insurerPaying,
                               form_.typed.mode, form_.typed.madeBy, form_.typed.notes});
        switch (r.outcome) {
            case PaymentWrite::Stored: break;
            case PaymentWrite::RefundTooLarge:
                // limit is the overpaid amount the store reports; the typed refund is kept for
                // correction.
                showMessage(QStringLiteral("A refund cannot be more than the %1 overpaid.").arg(r.limit.toString()));
                box->setFocus();
                return;
            // The balance was settled meanwhile, so the screen moves on to a new invoice instead
            // of taking the payment.
            case PaymentWrite::NothingOwed:
                showMessage(QStringLiteral("Nothing is owed on this invoice any more."));
                newInvoice();
                return;
            case PaymentWrite::Gone:
                showMessage(kGone);
                newInvoice();
                return;
            case PaymentWrite::NoAmount:
            // No amount and a negative one get the same prompt and keep the panel open.
            case PaymentWrite::NegativeAmount: showMessage(QStringLiteral("Type the amount paid.")); return;
        }
        showMessage(QStringLiteral("Edited successfully!!!"));
        newInvoice();
    } catch (const std::exception& e) {
        showError(e);
    }
}
