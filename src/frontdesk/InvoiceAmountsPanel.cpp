/*
 * Builds a group box of six rows: fees, net fee, balance and payment status boxes that only show()
 * writes, and discount and paid boxes the user types into, whose text changes are passed on as
 * discountTyped and paidTyped. load() and clear() fill the two typed boxes with their signals
 * blocked, so a filled value never counts as typed. setDiscountText and setPaidText do not block,
 * so a value put back there is reported as typed again. discount(), paid() and numberRefusal() all
 * read the boxes' current text.
 */
#include "frontdesk/InvoiceAmountsPanel.h"

#include "core/Format.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"

#include <QGridLayout>
#include <QSignalBlocker>

InvoiceAmountsPanel::InvoiceAmountsPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("fra_Invoice"));
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(3);
    fees_ = figureBox(this);
    discount_ = amountBox(this);
    net_ = figureBox(this);
    paid_ = amountBox(this);
    balance_ = figureBox(this);
    status_ = figureBox(this, QString());
    status_->setAlignment(Qt::AlignLeft);
    FormRows rows(grid);
    rows.add(QStringLiteral("Fees"), fees_, QStringLiteral("txt_Fees"), true);
    rows.add(QStringLiteral("Discount %"), discount_, QStringLiteral("txt_Discount"));
    rows.add(QStringLiteral("Net Fees"), net_, QStringLiteral("txt_NetFee"), true);
    rows.add(QStringLiteral("Paid"), paid_, QStringLiteral("txt_Paid"), true);
    rows.add(QStringLiteral("Balance"), balance_, QStringLiteral("txt_Balance"), true);
    rows.add(QStringLiteral("Status"), status_, QStringLiteral("txt_PaymentStatus"));
    // textChanged also fires on setText and clear, which is why load() and clear() block these two
    // boxes first.
    connect(discount_, &QLineEdit::textChanged, this, &InvoiceAmountsPanel::discountTyped);
    connect(paid_, &QLineEdit::textChanged, this, &InvoiceAmountsPanel::paidTyped);
}

void InvoiceAmountsPanel::show(const InvoiceFigures& f) {
    fees_->setText(f.fees.toString());
    net_->setText(f.net.toString());
    balance_->setText(f.balance.toString());
    // Nothing billed yet has no payment status to show.
    status_->setText(f.fees == Money() ? QString() : paymentStatusText(f.status));
}

double InvoiceAmountsPanel::discount() const {
    return typedNumber(discount_->text());
}

Money InvoiceAmountsPanel::paid() const {
    return typedMoney(paid_->text());
}

std::optional<FormRefusal> InvoiceAmountsPanel::numberRefusal() const {
    return numberBoxRefusal({{discount_, NumberKind::Percent, QStringLiteral("Discount %")},
                             {paid_, NumberKind::Amount, QStringLiteral("Paid")}});
}

void InvoiceAmountsPanel::load(double discount, Money paid) {
    // Both blockers release when the scope ends, so typing afterwards emits as usual.
    const QSignalBlocker quietDiscount(discount_), quietPaid(paid_);
    discount_->setText(QString::number(discount));
    paid_->setText(paid.toString());
}

void InvoiceAmountsPanel::clear() {
    const QSignalBlocker quietDiscount(discount_), quietPaid(paid_);
    discount_->clear();
    paid_->clear();
}

void InvoiceAmountsPanel::setDiscountText(const QString& text) {
    // Not blocked: if the text differs from what the box holds, discountTyped fires again for the
    // put-back value.
    discount_->setText(text);
}

void InvoiceAmountsPanel::setPaidText(const QString& text) {
    // Not blocked either, so paidTyped fires again when the text changes.
    paid_->setText(text);
}

void InvoiceAmountsPanel::setPaidEditable(bool editable) {
    // A read-only box still shows its amount but takes no typing, so paidTyped is not raised from
    // here.
    paid_->setReadOnly(!editable);
}
