#pragma once
// The statements of the invoice screen: its lists, the treatments an invoice can
// bill, the invoice with its lines and payments, balance payments and refunds,
// and the invoice search.

#include "core/Db.h"
#include "core/InvoiceFigures.h"
#include "core/Session.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// A treatment the invoice offers, or one of its stored lines.
struct InvoiceLine {
    qint64 treatment = 0;
    QString name;
    double quantity = 0;
    Money price;
    bool onInvoice = false;  // a stored line of the loaded invoice
};

// The patient an invoice is for, with the doctor and insurer it starts from.
struct InvoicePatient {
    qint64 id = 0;
    QString name;
    qint64 doctor = 0;
    qint64 insurer = 0;
    QString insuranceNumber;
};

struct Invoice {
    qint64 id = 0;
    QString number;
    qint64 patient = 0, doctor = 0, insurer = 0, mode = 0, madeBy = 0;
    QDate date;
    double discount = 0;
    Money paid;  // the paid box: what the invoice's payments come to
    QString notes;
    // Lines billed: only those with a quantity and an amount above 0 are stored.
    QList<InvoiceLine> lines;
};

// An invoice as stored, with its payments summed.
struct StoredInvoice {
    Invoice invoice;
    QString patientName, insuranceNumber;
    Money patientPaid, insurerPaid;
    int payments = 0;  // rows in inv_payments
};

// A balance payment, or a refund of an overpaid invoice.
struct BalancePayment {
    qint64 invoice = 0;
    QDate date;
    Money patient, insurer;
    qint64 mode = 0, madeBy = 0;
    QString notes;
};

enum class InvoiceWrite {
    Stored,
    NumberTaken,     // another invoice holds the number
    PaymentsLocked,  // several payments: the paid amount may not change
    Gone,            // deleted at another desk
};

enum class PaymentWrite {
    Stored,
    NothingOwed,     // the balance is 0: no payment to take
    NoAmount,        // a payment of 0
    NegativeAmount,  // a part below 0
    RefundTooLarge,  // more than was overpaid
    Gone,
};

struct PaymentResult {
    PaymentWrite outcome = PaymentWrite::Stored;
    Money limit;  // RefundTooLarge: the most that may be refunded
    PaymentStatus status = PaymentStatus::Unpaid;
};

struct InvoiceFilter {
    QDate from, to;
    QString text;  // in the patient's name, mobile or insurance number
    qint64 doctor = 0, treatment = 0, insurer = 0, mode = 0;
    int status = 0;
};

// The rows of the invoice list (columns as its grid shows them) and their totals.
struct InvoiceList {
    QueryRows rows;
    Money fees, net, paid, insurerPaid, balance;
};

class InvoiceStore {
public:
    // Another workstation is another connection: the stores of both write to it.
    explicit InvoiceStore(DbConnection& connection = db()) : c_(connection) {}

    CodeNames doctors();
    CodeNames insurers();
    // "None" and the patient's own insurer, by name.
    CodeNames insurersOf(qint64 insurer);
    CodeNames paymentModes();
    CodeNames employees();
    CodeNames statuses();
    CodeNames treatmentsOf(qint64 doctor);
    std::optional<CodeName> speciality(qint64 doctor);

    // Registered patients (with a file number) matching the text, by name.
    QueryRows patients(const QString& text);
    // As PatientStore::prepareLookup.
    void prepareLookup();
    std::optional<InvoicePatient> patient(qint64 id);
    std::optional<InvoicePatient> appointmentPatient(qint64 appointment);

    // The doctor's speciality's treatments: at the insurer's prices (only those it
    // prices) when insurerPrices, else at list price. The stored lines of invoice
    // come ticked with their quantity and amount, also when their treatment is no
    // longer offered, so that editing never drops a billed line.
    QList<InvoiceLine> treatments(qint64 doctor, qint64 insurer, bool insurerPrices, qint64 invoice);

    // The number the next invoice would get (empty for manual numbering).
    QString proposeNumber(const Numbering& numbering);

    // One write transaction each. insert numbers the invoice afresh inside it (or
    // takes inv.number for manual numbering), checks the number is free, and stores
    // the invoice, its lines, its gross amount and its first payment (the patient's,
    // also when 0). When appointment is the patient's appointment and not invoiced
    // yet it is marked invoiced; marked tells whether that happened.
    InvoiceWrite insert(Invoice& inv, const Numbering& numbering, qint64 appointment, bool* marked = nullptr);
    // Rewrites the invoice and its lines. With at most one payment that payment is
    // replaced by the paid box (the patient's, at the invoice date); with several,
    // they are kept and a different paid amount is refused. The status comes from
    // what the database then holds.
    InvoiceWrite update(const Invoice& inv);
    // Adds a payment (balance above 0) or a refund (below 0: stored negative with
    // the refund mode 7), then stores the invoice's status computed from its net
    // fee and all its payments.
    PaymentResult addPayment(const BalancePayment& payment);
    // Deletes the invoice with its amount, payments and lines.
    void remove(qint64 invoice);

    std::optional<StoredInvoice> get(qint64 invoice);
    QueryRows paymentHistory(qint64 invoice);
    InvoiceList list(const InvoiceFilter& filter);

    static constexpr qint64 kRefundMode = 7;
    static constexpr qint64 kNoInsurer = 1;

private:
    bool numberTaken(const QString& number, qint64 except);
    void writeLines(qint64 invoice, const QList<InvoiceLine>& lines);
    // The invoice's figures from what the database holds now.
    InvoiceFigures storedFigures(qint64 invoice);
    DbConnection& c_;
};
