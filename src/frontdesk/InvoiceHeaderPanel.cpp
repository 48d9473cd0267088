/*
 * Builds the invoice's header rows and fills their choice lists from InvoiceStore. clear(),
 * showPatient() and load() set the widgets with quiet_ raised. The index changes they cause then
 * update the speciality and the insurance number without emitting billingChanged; showPatient()
 * emits it once at its end. read() copies the header into an Invoice, insured() and billable()
 * judge the current choices, and setState() enables widgets by the state it is given.
 */
#include "frontdesk/InvoiceHeaderPanel.h"

#include "core/Clock.h"
#include "core/Messages.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Placeholder text passed to each FillCodeNameCombo call.
const QString kSelect = QStringLiteral("Select");
// An insurer entry with this text counts as not insured in insured().
const QString kNone = QStringLiteral("None");

// In numbering modes 1 and 2, clear() puts a proposed number in the box; in any other mode the box
// starts empty for typing.
bool isAutomatic(const Numbering& n) {
    return n.mode == 1 || n.mode == 2;
}

}  // namespace

InvoiceHeaderPanel::InvoiceHeaderPanel(InvoiceStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    patient_ = new QLineEdit(this);
    patient_->setMaxLength(101);
    doctor_ = new QComboBox(this);
    speciality_ = new QLineEdit(this);
    speciality_->setReadOnly(true);
    insurer_ = new QComboBox(this);
    insuranceNo_ = new QLineEdit(this);
    insuranceNo_->setReadOnly(true);
    date_ = datePicker(this);
    invoiceNo_ = new QLineEdit(this);
    invoiceNo_->setMaxLength(50);
    payMode_ = new QComboBox(this);
    madeBy_ = new QComboBox(this);
    notes_ = new QLineEdit(QStringLiteral("Thank You!"), this);
    notes_->setMaxLength(250);
    // Long names must not push the lines and amounts off a 1366 screen.
    for (QComboBox* box : {doctor_, insurer_, payMode_, madeBy_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(3);
    FormRows rows(grid);
    rows.add(QStringLiteral("Patient Name"), patient_, QStringLiteral("txt_Patient"), true);
    rows.add(QStringLiteral("Doctor"), doctor_, QStringLiteral("cmb_Doctor"), true);
    rows.add(QStringLiteral("Speciality"), speciality_, QStringLiteral("txt_Speciality"));
    rows.add(QStringLiteral("Insurance "), insurer_, QStringLiteral("cmb_Insurance"), true);
    // The star of the insurance number comes and goes with the insurer.
    auto* numberCaption = new QWidget(this);
    auto* captionRow = new QHBoxLayout(numberCaption);
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->setSpacing(3);
    captionRow->addWidget(new QLabel(QStringLiteral("Insurance #"), numberCaption));
    insuranceStar_ = new QLabel(QStringLiteral("*"), numberCaption);
    insuranceStar_->setObjectName(QStringLiteral("lbl_InsMand"));
    insuranceStar_->setStyleSheet(QStringLiteral("color:#c62828"));
    // Hidden until setState() is given insuranceRequired.
    insuranceStar_->hide();
    captionRow->addWidget(insuranceStar_);
    captionRow->addStretch();
    rows.add(numberCaption, insuranceNo_, QStringLiteral("txt_InsuranceNo"));
    rows.add(QStringLiteral("Date"), date_, QStringLiteral("dtp_Date"));
    rows.add(QStringLiteral("Invoice #"), invoiceNo_, QStringLiteral("txt_InvNo"), true);
    rows.add(QStringLiteral("Payment Mode"), payMode_, QStringLiteral("cmb_PaymentMode"), true);
    rows.add(QStringLiteral("Made by"), madeBy_, QStringLiteral("cmb_MadeBy"), true);
    rows.add(QStringLiteral("Notes"), notes_, QStringLiteral("txt_Notes"));

    // These handlers also run on fills and selections made in code, which is why they check
    // quiet_. payMode_ and madeBy_ emit changed directly, even while quiet_ is raised.
    connect(doctor_, &QComboBox::currentIndexChanged, this, &InvoiceHeaderPanel::doctorChosen);
    connect(insurer_, &QComboBox::currentIndexChanged, this, &InvoiceHeaderPanel::insurerChosen);
    connect(payMode_, &QComboBox::currentIndexChanged, this, &InvoiceHeaderPanel::changed);
    connect(madeBy_, &QComboBox::currentIndexChanged, this, &InvoiceHeaderPanel::changed);
}

void InvoiceHeaderPanel::clear(const Numbering& numbering) {
    // On a failed fill, quiet_ is lowered before rethrowing so that later user choices still emit
    // billingChanged.
    quiet_ = true;
    try {
        patient_->clear();
        FillCodeNameCombo(doctor_, store_.doctors(), kSelect);
        insuranceNumber_.clear();
        FillCodeNameCombo(insurer_, store_.insurers(), kSelect);
        date_->setDate(Clock::today());
        invoiceNo_->setText(isAutomatic(numbering) ? store_.proposeNumber(numbering) : QString());
        FillCodeNameCombo(payMode_, store_.paymentModes(), kSelect);
        FillCodeNameCombo(madeBy_, store_.employees(), kSelect);
    } catch (...) {
        quiet_ = false;
        throw;
    }
    quiet_ = false;
}

void InvoiceHeaderPanel::showPatient(const InvoicePatient& p) {
    patient_->setText(p.name);
    // The patient name is set before quiet_ is raised. Selecting the doctor updates the speciality
    // without emitting.
    quiet_ = true;
    SelectComboItem(doctor_, p.doctor);
    // Stored before fillInsurers, so insurerChosen shows the new patient's number and not the
    // previous one.
    insuranceNumber_ = p.insuranceNumber;
    // A failed insurer fill is shown rather than thrown, and billingChanged is still emitted
    // afterwards.
    try {
        fillInsurers(p.insurer);
    } catch (const std::exception& e) {
        showError(e);
    }
    quiet_ = false;
    emit billingChanged();
}

// Leaves the doctor and insurer choices as they are and emits nothing.
void InvoiceHeaderPanel::clearPatient() {
    patient_->clear();
    insuranceNumber_.clear();
    insuranceNo_->clear();
}

void InvoiceHeaderPanel::load(const StoredInvoice& stored) {
    const Invoice& inv = stored.invoice;
    quiet_ = true;
    try {
        patient_->setText(stored.patientName);
        SelectComboItem(doctor_, inv.doctor);
        // Set before fillInsurers for the same reason as in showPatient().
        insuranceNumber_ = stored.insuranceNumber;
        fillInsurers(inv.insurer);
        date_->setDate(inv.date);
        invoiceNo_->setText(inv.number);
        SelectComboItem(payMode_, inv.mode);
        SelectComboItem(madeBy_, inv.madeBy);
        notes_->setText(inv.notes);
    } catch (...) {
        quiet_ = false;
        throw;
    }
    quiet_ = false;
}

void InvoiceHeaderPanel::read(Invoice& inv) const {
    // Only the number is trimmed. The patient field of inv is left as the caller set it.
    inv.number = invoiceNo_->text().trimmed();
    inv.doctor = comboCode(doctor_);
    inv.insurer = comboCode(insurer_);
    inv.date = date_->date();
    inv.mode = comboCode(payMode_);
    inv.madeBy = comboCode(madeBy_);
    inv.notes = notes_->text();
}

bool InvoiceHeaderPanel::insured() const {
    // Needs an entry past the first one whose text is not "None".
    return insurer_->currentIndex() > 0 && insurer_->currentText() != kNone;
}

bool InvoiceHeaderPanel::billable() const {
    // Any insurer past the first entry counts, "None" included.
    return comboCode(doctor_) > 0 && insurer_->currentIndex() > 0;
}

void InvoiceHeaderPanel::setState(const State& s) {
    // Notes, payment mode, made by and the invoice number are not governed by invoiceEditable.
    for (QWidget* w : std::initializer_list<QWidget*>{patient_, doctor_, insurer_, date_})
        w->setEnabled(s.invoiceEditable);
    invoiceNo_->setEnabled(s.numberTyped);
    insuranceStar_->setVisible(s.insuranceRequired);
}

void InvoiceHeaderPanel::doctorChosen() {
    // Cleared first, so no doctor, a missing speciality or a failed lookup leaves it empty.
    speciality_->clear();
    const qint64 doctor = comboCode(doctor_);
    if (doctor > 0) {
        try {
            if (const auto s = store_.speciality(doctor)) speciality_->setText(s->name);
        } catch (const std::exception& e) {
            showError(e);
        }
    }
    if (!quiet_) emit billingChanged();
}

void InvoiceHeaderPanel::insurerChosen() {
    // With no insurer or "None" chosen, the box is emptied; otherwise it shows the stored number,
    // trimmed.
    insuranceNo_->setText(insured() ? insuranceNumber_.trimmed() : QString());
    if (!quiet_) emit billingChanged();
}

void InvoiceHeaderPanel::fillInsurers(qint64 insurer) {
    // The list depends on the insurer being shown, and is filled before that insurer is selected
    // in it.
    FillCodeNameCombo(insurer_, store_.insurersOf(insurer), kSelect);
    SelectComboItem(insurer_, insurer);
}
