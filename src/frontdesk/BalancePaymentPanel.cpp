/*
 * A group box for paying off an invoice's remaining balance: amount boxes for the patient and the
 * insurer, a payment date, the balance before and after, a status line and a drop-down payment
 * history. The owning screen drives it. clear or prepare sets up the boxes, show writes the
 * figures the screen computes, and the getters read the typed values back. Edits in either amount
 * box and clicks on the insurer checkbox surface as payingChanged, so the screen can recompute and
 * call show again.
 */
#include "frontdesk/BalancePaymentPanel.h"

#include "core/Clock.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/PopupGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Captions and widths are |-separated and pair up by position; column 1 is shown as a date and
// columns 2 and 3 as amounts.
const GridLayout kHistoryLayout{QStringLiteral("No|Date|Pat Paid|Ins Paid|Mpde|Made By|Notes"),
                                QStringLiteral("500|1200|800|800|1200|1500|1500"),
                                {{1, ColumnKind::Date}, {2, ColumnKind::Amount}, {3, ColumnKind::Amount}}};

}  // namespace

BalancePaymentPanel::BalancePaymentPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("fra_Pay_Balance"));
    // A child of the screen, not of the panel: it drops over the screen.
    history_ = new Grid(parent);
    history_->setObjectName(QStringLiteral("grd_PaymentHistory"));
    // It stays hidden until the "..." button toggles it.
    history_->hide();
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(3);
    owed_ = figureBox(this);
    patient_ = amountBox(this);
    insurerPays_ = new QCheckBox(QStringLiteral("Insurance Paid"), this);
    insurerPays_->setObjectName(QStringLiteral("chk_Ins_Paid"));
    insurer_ = amountBox(this);
    date_ = datePicker(this);
    minus_ = new QLabel(QStringLiteral("-"), this);
    minus_->setObjectName(QStringLiteral("lbl_Minus"));
    after_ = figureBox(this);
    status_ = figureBox(this, QString());
    status_->setAlignment(Qt::AlignLeft);
    viewHistory_ = namedButton(QStringLiteral("..."), QStringLiteral("cmd_ViewPayment"), this);
    viewHistory_->setToolTip(QStringLiteral("View Payment History"));
    viewHistory_->setMaximumWidth(40);

    FormRows rows(grid);
    rows.add(QStringLiteral("Invoice Balance"), owed_, QStringLiteral("txt_Inv_Balance"));
    rows.add(QStringLiteral("Patient Paid"), patient_, QStringLiteral("txt_Pat_Paid"));
    // The checkbox serves as the insurer row's caption, and its text also names that box in
    // numberRefusal.
    rows.add(insurerPays_, insurer_, QStringLiteral("txt_Ins_Paid"));
    rows.add(QStringLiteral("Date"), date_, QStringLiteral("dtp_Paid"));
    // The Balance caption carries the minus label at its right edge, which show reveals for a
    // refund.
    auto* balanceCaption = new QWidget(this);
    auto* captionRow = new QHBoxLayout(balanceCaption);
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->addWidget(new QLabel(QStringLiteral("Balance"), balanceCaption));
    captionRow->addStretch();
    captionRow->addWidget(minus_);
    rows.add(balanceCaption, after_, QStringLiteral("txt_Paid_Balance"));
    auto* statusRow = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(status_, 1);
    statusLayout->addWidget(viewHistory_);
    status_->setObjectName(QStringLiteral("txt_Paid_Status"));
    grid->addWidget(new QLabel(QStringLiteral("Status"), this), rows.row(), 0);
    grid->addWidget(statusRow, rows.row(), 1);

    connect(insurerPays_, &QCheckBox::clicked, this, &BalancePaymentPanel::insurerPaysClicked);
    // Both amount boxes forward every text change directly to payingChanged.
    connect(patient_, &QLineEdit::textChanged, this, &BalancePaymentPanel::payingChanged);
    connect(insurer_, &QLineEdit::textChanged, this, &BalancePaymentPanel::payingChanged);
    connect(viewHistory_, &QPushButton::clicked, this, [this] {
        // The button toggles the grid; showBelow positions it relative to the button.
        if (history_->isVisible())
            history_->hide();
        else
            showBelow(history_, viewHistory_, 560);
    });
}

void BalancePaymentPanel::showHistory(qint64 invoice, const std::function<QueryRows()>& readRows) {
    // With no saved invoice the grid is emptied and readRows is never called; otherwise the
    // callback is passed to FillGrid rather than called here.
    if (invoice <= 0)
        FillGrid(history_, QueryRows{}, kHistoryLayout);
    else
        FillGrid(history_, readRows, kHistoryLayout);
}

void BalancePaymentPanel::hideHistory() {
    history_->hide();
}

void BalancePaymentPanel::clear() {
    {
        // Both boxes' signals are blocked while they are emptied, so clearing emits no
        // payingChanged; the blockers end at the closing brace.
        const QSignalBlocker quietPatient(patient_), quietInsurer(insurer_);
        patient_->clear();
        insurer_->clear();
    }
    insurerPays_->setChecked(false);
    // After clear the checkbox is unticked and disabled, while the amount boxes keep whatever
    // enabled state they had.
    insurerPays_->setEnabled(false);
    date_->setDate(Clock::today());
}

void BalancePaymentPanel::prepare(bool owing, bool insured) {
    // The checkbox is enabled and ticked only when money is owed and the invoice is insured. An
    // insured invoice with nothing owing leaves it off, yet insured alone still enables the
    // insurer box.
    insurerPays_->setEnabled(owing && insured);
    insurerPays_->setChecked(owing && insured);
    {
        const QSignalBlocker quietPatient(patient_), quietInsurer(insurer_);
        patient_->clear();
        insurer_->clear();
    }
    // Exactly one amount box is enabled, chosen by insured alone.
    insurer_->setEnabled(insured);
    patient_->setEnabled(!insured);
    date_->setDate(Clock::today());
}

void BalancePaymentPanel::show(const InvoiceForm::BalancePayment& figures) {
    owed_->setText(figures.owed.toString());
    // The minus label is shown only for a refund.
    minus_->setVisible(figures.refund);
    after_->setText(figures.after.toString());
    status_->setText(paymentStatusText(figures.status));
}

Money BalancePaymentPanel::patientPaying() const {
    return typedMoney(patient_->text());
}

std::optional<FormRefusal> BalancePaymentPanel::numberRefusal() const {
    // Both boxes are checked as amounts, and the insurer box is named by the checkbox text in any
    // refusal.
    return numberBoxRefusal({{patient_, NumberKind::Amount, QStringLiteral("Patient Paid")},
                             {insurer_, NumberKind::Amount, insurerPays_->text()}});
}

Money BalancePaymentPanel::insurerPaying() const {
    return typedMoney(insurer_->text());
}

bool BalancePaymentPanel::insurerPays() const {
    return insurerPays_->isChecked();
}

QDate BalancePaymentPanel::date() const {
    return date_->date();
}

void BalancePaymentPanel::insurerPaysClicked() {
    const bool insurer = insurerPays_->isChecked();
    // Ticked enables the insurer box and unticked enables the patient box; the other box is
    // disabled and emptied.
    QLineEdit* now = insurer ? insurer_ : patient_;
    QLineEdit* other = insurer ? patient_ : insurer_;
    now->setEnabled(true);
    other->setEnabled(false);
    // No signal blocker here, so emptying a box that held text fires payingChanged once through
    // textChanged before the emit below.
    other->clear();
    // Emitted every time, so the screen also recomputes when the cleared box was already empty.
    emit payingChanged();
}
