/*
 * Holds the invoice's rules as plain values. figures() sums the ticked lines and passes the sum,
 * the typed discount and the typed paid amount to invoiceFigures. balancePayment() and state()
 * both call figures(), so they always see what is typed now. refusal() and paymentRefusal() check
 * an invoice or a payment before it is written. discountCorrection() and paidCorrection() give the
 * message and the value a box goes back to.
 */
#include "frontdesk/InvoiceForm.h"

#include <algorithm>

InvoiceFigures InvoiceForm::figures() const {
    Money fees;
    // No bound is checked here; refusal() catches an overflowing line or sum before a write.
    for (const InvoiceLine& line : typed.lines) fees += lineAmount(line.quantity, line.price);
    return invoiceFigures(fees, typed.discount, typed.paid);
}

InvoiceForm::BalancePayment InvoiceForm::balancePayment() const {
    BalancePayment b;
    b.owed = figures().balance;
    // Both boxes are added whichever one insurerPays marks as in use.
    const Money paying = patientPaying + insurerPaying;
    // An overpaid invoice: the boxes hold the refund, the balance what is still
    // owed to the patient.
    b.refund = b.owed <= Money();
    // Owing 100 and paying 30 leaves 70 (PartiallyPaid), and paying 0 leaves 100, equal to owed
    // (Unpaid). Overpaid by 20 (owed -20), paying 20 leaves 0 (Paid), and paying 25 leaves -5
    // (AdvancePaid). With owed exactly 0, refund is true and after is minus the amount paying.
    b.after = b.owed > Money() ? b.owed - paying : -b.owed - paying;
    if (b.after == Money())
        b.status = PaymentStatus::Paid;
    else if (b.after < Money())
        b.status = PaymentStatus::AdvancePaid;
    else
        b.status = b.owed != b.after ? PaymentStatus::PartiallyPaid : PaymentStatus::Unpaid;
    return b;
}

InvoiceForm::State InvoiceForm::state() const {
    const InvoiceFigures f = figures();
    // Every code must be a real choice (above 0) and both fees and net must be positive; otherwise
    // every button stays off.
    const bool ready = typed.patient > 0 && typed.doctor > 0 && typed.insurer > 0 && typed.mode > 0 &&
                       typed.madeBy > 0 && f.fees > Money() && f.net > Money();
    const bool editing = mode == EditMode::Edit;
    State s;
    // Save applies while not in Edit mode; Modify and View apply only in Edit mode; Remove also
    // needs the delete right.
    s.save = ready && !editing;
    s.modify = ready && editing;
    s.view = ready && editing;
    s.remove = ready && editing && mayDelete;
    // The invoice part locks once the balance panel was opened or two payments are stored.
    s.invoiceEditable = !lockedForBalance && storedPayments < 2;
    s.numberTyped = !automaticNumber;
    s.insuranceRequired = insured;
    return s;
}

std::optional<FormRefusal> InvoiceForm::refusal() const {
    if (typed.number.trimmed().isEmpty())
        return FormRefusal{QStringLiteral("Type the Invoice Number"), QStringLiteral("txt_InvNo")};
    // Every line and their sum stay within the largest amount, so no figure wraps.
    std::optional<Money> fees = Money();
    for (const InvoiceLine& line : typed.lines) {
        // An empty result is refused as a line whose product passes kLargestAmount.
        const std::optional<Money> amount = boundedProduct(line.quantity, line.price);
        if (!amount)
            return FormRefusal{QStringLiteral("%1: quantity times amount comes to more than %2.")
                                   .arg(line.name, kLargestAmount.toString()),
                               QStringLiteral("lsv_Treatments")};
        fees = *fees + *amount;
        // The running sum is checked after each line, so it is reported before it can go past the
        // largest amount.
        if (*fees > kLargestAmount)
            return FormRefusal{
                QStringLiteral("The invoice's fees come to more than %1.").arg(kLargestAmount.toString()),
                QStringLiteral("lsv_Treatments")};
    }
    return std::nullopt;
}

std::optional<FormRefusal> InvoiceForm::paymentRefusal() const {
    const QString box = insurerPays ? QStringLiteral("txt_Ins_Paid") : QStringLiteral("txt_Pat_Paid");
    if (patientPaying < Money() || insurerPaying < Money())
        return FormRefusal{QStringLiteral("Type the amount paid without a sign."), box};
    // Two zero amounts are refused as no payment.
    if (patientPaying + insurerPaying == Money()) return FormRefusal{QStringLiteral("Type the amount paid."), box};
    return std::nullopt;
}

std::optional<InvoiceForm::Correction> InvoiceForm::discountCorrection(double typed) const {
    // The limit never exceeds 100. Example: limit 10 and stored 25: a typed 20 passes (not above
    // stored); a typed 30 goes back to max(10, min(25, 100)) = 25. With stored 0, a typed 15 goes
    // back to 10.
    const double limit = std::min(100.0, discountLimit);
    if (typed < 0) return Correction{QStringLiteral("The discount cannot be below 0%."), QStringLiteral("0")};
    // The limit bounds what this cashier gives; a discount stored by someone with
    // a higher limit stays as it is unless it is raised.
    if (typed > limit && typed > storedDiscount)
        return Correction{QStringLiteral("Your not authorised to give the Discount more than %1%").arg(limit),
                          QString::number(std::max(limit, std::min(storedDiscount, 100.0)))};
    return std::nullopt;
}

std::optional<InvoiceForm::Correction> InvoiceForm::paidCorrection(Money typed) {
    // A negative paid amount goes back to 0.
    if (typed < Money())
        return Correction{QStringLiteral("The paid amount cannot be below 0; a refund is taken as a balance payment."),
                          QStringLiteral("0")};
    return std::nullopt;
}
