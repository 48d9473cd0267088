#pragma once
// The invoice's rules without its widgets: the invoice as typed with its ticked
// lines, its figures (fees, discount, net fee, balance, status) by the one rule of
// core/InvoiceFigures.h, the figures of a balance payment, which buttons and parts
// are usable, and the check before a write. InvoiceScreen binds its controls to it
// and applies state() after every change.

#include "core/InvoiceFigures.h"
#include "frontdesk/InvoiceStore.h"
#include "ui/EditMode.h"

#include <optional>

class InvoiceForm {
public:
    EditMode mode = EditMode::Add;
    // typed.lines: the ticked lines only.
    Invoice typed;
    // The user may delete invoices (the Delete Invoice right).
    bool mayDelete = false;
    // Payments stored for the loaded invoice: with two or more its invoice part
    // is no longer changed (only balance payments are taken).
    int storedPayments = 0;
    // The balance payment panel was opened on the loaded invoice: its invoice
    // part stays locked until the next invoice is loaded or started.
    bool lockedForBalance = false;
    // The discount the loaded invoice was stored with, and this cashier's limit:
    // the limit applies only to raising a discount above the stored one.
    double storedDiscount = 0;
    double discountLimit = 100;

    // Invoice numbers are proposed (numbering mode 1 or 2), not typed.
    bool automaticNumber = false;
    // An insurer other than "None" is chosen.
    bool insured = false;

    // What a balance payment takes now, from the patient and from the insurer,
    // and whether the insurer's box is the one in use.
    Money patientPaying, insurerPaying;
    bool insurerPays = false;

    InvoiceFigures figures() const;

    // An owing invoice: what is owed, what stays owed after this payment, and its
    // status then. An overpaid one (nothing owed): the payment is a refund of the
    // overpaid amount.
    struct BalancePayment {
        Money owed, after;
        PaymentStatus status = PaymentStatus::Unpaid;
        bool refund = false;
    };
    BalancePayment balancePayment() const;

    struct State {
        bool save = false, modify = false, view = false, remove = false;
        // The invoice part (patient, doctor, insurer, date, lines, paid).
        bool invoiceEditable = true;
        bool numberTyped = true;
        // The insurance number's star.
        bool insuranceRequired = false;
    };
    State state() const;

    // A typed value the invoice refuses: the message, and what the box goes back to.
    struct Correction {
        QString message, value;
    };
    std::optional<Correction> discountCorrection(double typed) const;
    static std::optional<Correction> paidCorrection(Money typed);

    // Before Save or Edit of the invoice itself.
    std::optional<FormRefusal> refusal() const;
    // Before a balance payment is stored.
    std::optional<FormRefusal> paymentRefusal() const;
};
