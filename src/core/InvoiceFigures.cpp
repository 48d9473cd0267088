/*
 * Builds an invoice's figures from its fees, discount percentage and amount paid, then classifies
 * the balance into a payment status with a matching display text.
 */
#include "core/InvoiceFigures.h"

InvoiceFigures invoiceFigures(Money fees, double discountPercent, Money paid) {
    InvoiceFigures f;
    f.fees = fees;
    f.discount = fees.percent(discountPercent);
    f.net = fees - f.discount;
    f.paid = paid;
    f.balance = f.net - paid;
    f.status = paymentStatus(f.net, f.balance);
    return f;
}

PaymentStatus paymentStatus(Money net, Money balance) {
    // Exact cent comparisons. A zero-net invoice is Paid even with nothing paid. Net 100.00 with
    // 40.00 paid leaves 60.00, which is PartiallyPaid.
    if (balance == Money()) return PaymentStatus::Paid;
    if (balance < Money()) return PaymentStatus::AdvancePaid;
    return balance == net ? PaymentStatus::Unpaid : PaymentStatus::PartiallyPaid;
}

QString paymentStatusText(PaymentStatus status) {
    switch (status) {
        case PaymentStatus::Paid: return QStringLiteral("Paid");
        case PaymentStatus::PartiallyPaid: return QStringLiteral("Partially Paid");
        case PaymentStatus::Unpaid: return QStringLiteral("Unpaid");
        case PaymentStatus::AdvancePaid: return QStringLiteral("Advance Paid");
    }
    return {};
}
