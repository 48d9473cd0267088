#pragma once
// The figures of an invoice, in exact cents, by one rule wherever they are shown
// or stored: net fee = fees less the discount rounded to the cent (half away from
// zero), balance = net fee less what was paid, and the payment status from exact
// comparisons of the two.

#include "core/Format.h"

#include <QString>

// Codes of the payment_status table.
enum class PaymentStatus { Paid = 1, PartiallyPaid = 2, Unpaid = 3, AdvancePaid = 4 };

struct InvoiceFigures {
    Money fees, discount, net, paid, balance;
    PaymentStatus status = PaymentStatus::Unpaid;
};

// One treatment line: quantity times unit amount, rounded to the cent. The fees
// of an invoice are the sum of its lines.
inline Money lineAmount(double quantity, Money price) {
    return price.times(quantity);
}

// discountPercent is the stored percentage (0..100). The database computes the
// same figures with net_fee(fees, discount) and line_amount(qty, price), which
// both engines define by this rule, so a list, a report or a reminder never
// disagrees with the screen by a fraction of a cent.
InvoiceFigures invoiceFigures(Money fees, double discountPercent, Money paid);
PaymentStatus paymentStatus(Money net, Money balance);
// "Paid", "Partially Paid", "Unpaid", "Advance Paid".
QString paymentStatusText(PaymentStatus status);
