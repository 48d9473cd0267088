// The invoice's rules without its widgets: its figures from the ticked lines, the
// figures of a balance payment or refund, which buttons and parts are usable, and
// the check before a write.
#include "frontdesk/InvoiceForm.h"

#include <QtTest>

namespace {

// Parses an amount from Latin-1 text, so rows and helpers can write figures as plain strings and
// compare them as Money on both sides.
Money m(const char* text) {
    return Money::fromText(QString::fromLatin1(text));
}

// Zoë's check-up (2 x 35.00) and an X-ray (49.99), by Dr. Ito, paid by card.
InvoiceForm invoice(double discount = 0, const char* paid = "0") {
    // Every required id is nonzero and the number is not blank, so the untouched form passes every
    // check, and a state() row can zero one field to see it refused.
    InvoiceForm f;
    f.typed.number = QStringLiteral("00042");
    f.typed.patient = 1;
    f.typed.doctor = 11;
    f.typed.insurer = 1;
    f.typed.mode = 2;
    f.typed.madeBy = 21;
    f.typed.discount = discount;
    f.typed.paid = m(paid);
    // Both lines end in true, and fees count both of them: 2 × 35.00 + 49.99 = 119.99, the fee
    // total that every figures row expects.
    f.typed.lines = {{5, QStringLiteral("Check-up"), 2, m("35.00"), true},
                     {6, QStringLiteral("X-ray"), 1, m("49.99"), true}};
    return f;
}

}  // namespace

class TestInvoiceForm : public QObject {
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
    void balancePayment_data();
    void balancePayment();
    void state_data();
    void state();
    void numberIsRequired();
    void paymentChecks_data();
    void paymentChecks();
    void discountLimit_data();
    void discountLimit();
};

// Net and balance are written as text and parsed with Money::fromText, so "-0.01" and "0.00" are
// compared as amounts, not as strings.
void TestInvoiceForm::figures_data() {
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<int>("status");
    // With no discount and nothing paid, net and balance both equal the fees.
    QTest::newRow("unpaid") << 0.0 << "0"
                            << "119.99"
                            << "119.99" << int(PaymentStatus::Unpaid);
    // 119.99 less 12.5% is 119.99 × 0.875 = 104.99125, which rounds to 104.99. Nothing is paid, so
    // the balance equals the net.
    QTest::newRow("12.5% off, half away from zero") << 12.5 << "0"
                                                    << "104.99"
                                                    << "104.99" << int(PaymentStatus::Unpaid);
    // The balance is net minus paid: 119.99 − 100.00 = 19.99. That is above zero but below the
    // net, so the invoice is partly paid.
    QTest::newRow("part paid") << 0.0 << "100.00"
                               << "119.99"
                               << "19.99" << int(PaymentStatus::PartiallyPaid);
    // Only a balance of exactly zero is Paid; one cent either way changes the status.
    QTest::newRow("paid to the cent") << 0.0 << "119.99"
                                      << "119.99"
                                      << "0.00" << int(PaymentStatus::Paid);
    // Paying 120.00 against 119.99 leaves a negative balance of −0.01, which is the advance-paid
    // case and not Paid.
    QTest::newRow("paid in advance") << 0.0 << "120.00"
                                     << "119.99"
                                     << "-0.01" << int(PaymentStatus::AdvancePaid);
}

void TestInvoiceForm::figures() {
    QFETCH(double, discount);
    QFETCH(QString, paid);
    QFETCH(QString, net);
    QFETCH(QString, balance);
    QFETCH(int, status);
    // paid comes from the table as a QString and is turned back into Latin-1 bytes, because
    // invoice() takes a C string.
    const InvoiceFigures f = invoice(discount, paid.toLatin1().constData()).figures();
    // Fees ignore both the discount and the payment, so one literal holds for every row.
    QCOMPARE(f.fees, m("119.99"));
    QCOMPARE(f.net, Money::fromText(net));
    QCOMPARE(f.balance, Money::fromText(balance));
    QCOMPARE(int(f.status), status);
}

void TestInvoiceForm::balancePayment_data() {
    QTest::addColumn<QString>("paid");  // on the invoice
    QTest::addColumn<QString>("patient");
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("refund");
    // With nothing typed, after equals owed and the status stays Unpaid.
    QTest::newRow("nothing typed yet") << "19.99"
                                       << "0"
                                       << "0"
                                       << "100.00" << int(PaymentStatus::Unpaid) << false;
    QTest::newRow("part of it") << "19.99"
                                << "40.00"
                                << "0"
                                << "60.00" << int(PaymentStatus::PartiallyPaid) << false;
    // The two payers add up: 100.00 − 40.00 − 60.00 = 0.00.
    QTest::newRow("the rest, two payers") << "19.99"
                                          << "40.00"
                                          << "60.00"
                                          << "0.00" << int(PaymentStatus::Paid) << false;
    // 100.01 paid against 100.00 owed leaves −0.01.
    QTest::newRow("more than owed") << "19.99"
                                    << "100.01"
                                    << "0"
                                    << "-0.01" << int(PaymentStatus::AdvancePaid) << false;
    // The overpaid invoice owes −10.01, so this payment is a refund; returning 10.01 brings the
    // balance to 0.00, which is Paid.
    QTest::newRow("refund of an overpaid invoice") << "130.00"
                                                   << "10.01"
                                                   << "0"
                                                   << "0.00" << int(PaymentStatus::Paid) << true;
    // A refund's remainder is counted on what is still to be returned: 10.01 − 4.00 = 6.01. That
    // is partly paid, and refund stays true.
    QTest::newRow("part of the refund") << "130.00"
                                        << "4.00"
                                        << "0"
                                        << "6.01" << int(PaymentStatus::PartiallyPaid) << true;
}

void TestInvoiceForm::balancePayment() {
    QFETCH(QString, paid);
    QFETCH(QString, patient);
    QFETCH(QString, insurer);
    QFETCH(QString, after);
    QFETCH(int, status);
    QFETCH(bool, refund);
    InvoiceForm f = invoice(0, paid.toLatin1().constData());
    f.patientPaying = Money::fromText(patient);
    f.insurerPaying = Money::fromText(insurer);
    const InvoiceForm::BalancePayment b = f.balancePayment();
    // owed is checked against figures().balance, not a literal, so balancePayment must start from
    // the same balance as the figures, sign included.
    QCOMPARE(b.owed, f.figures().balance);
    QCOMPARE(b.after, Money::fromText(after));
    QCOMPARE(int(b.status), status);
    QCOMPARE(b.refund, refund);
}

void TestInvoiceForm::state_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("mayDelete");
    // Each expected string lists its flags in the fixed order that state() below collects them, so
    // a row must keep that order.
    QTest::addColumn<QString>("enabled");  // save modify view remove, and "locked"
    // A new, complete invoice offers only save.
    QTest::newRow("new, complete") << "" << false << true << "save";
    QTest::newRow("loaded") << "" << true << true << "modify view remove";
    // Without the delete right, only remove drops out.
    QTest::newRow("loaded, no Delete right") << "" << true << false << "modify view";
    // From here on, each row clears one required field. The empty string means every button is
    // off, even in edit mode, as the doctor row shows.
    QTest::newRow("no patient") << "patient" << false << true << "";
    QTest::newRow("no doctor") << "doctor" << true << true << "";
    QTest::newRow("no insurer") << "insurer" << false << true << "";
    QTest::newRow("no payment mode") << "mode" << false << true << "";
    QTest::newRow("nobody made it") << "madeBy" << false << true << "";
    QTest::newRow("no line ticked") << "lines" << false << true << "";
    // A discount of 100 counts as incomplete, just as a missing field does.
    QTest::newRow("all of it discounted") << "free" << false << true << "";
    // Stored payments or an open balance payment lock the invoice itself, while modify, view and
    // remove stay on.
    QTest::newRow("two payments stored") << "payments" << true << true << "modify view remove locked";
    QTest::newRow("balance payment opened") << "balance" << true << true << "modify view remove locked";
    // automaticNumber makes numberTyped false, which shows as "proposed".
    QTest::newRow("numbers proposed") << "automatic" << false << true << "save proposed";
    QTest::newRow("insured patient") << "insured" << false << true << "save star";
}

void TestInvoiceForm::state() {
    QFETCH(QString, change);
    QFETCH(bool, edit);
    QFETCH(bool, mayDelete);
    QFETCH(QString, enabled);
    InvoiceForm f = invoice();
    // Edit mode stands for a loaded invoice and Add for a new one.
    f.mode = edit ? EditMode::Edit : EditMode::Add;
    f.mayDelete = mayDelete;
    // At most one change applies per row. The first three rows name none, so the complete invoice
    // is tested as it is.
    if (change == "patient") f.typed.patient = 0;
    if (change == "doctor") f.typed.doctor = 0;
    if (change == "insurer") f.typed.insurer = 0;
    if (change == "mode") f.typed.mode = 0;
    if (change == "madeBy") f.typed.madeBy = 0;
    if (change == "lines") f.typed.lines.clear();
    if (change == "free") f.typed.discount = 100;
    if (change == "payments") f.storedPayments = 2;
    if (change == "balance") f.lockedForBalance = true;
    if (change == "automatic") f.automaticNumber = true;
    if (change == "insured") f.insured = true;
    const InvoiceForm::State s = f.state();
    // Flags are gathered in one fixed order and joined with spaces. locked and proposed are added
    // when their flag is false.
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    if (s.view) on << "view";
    if (s.remove) on << "remove";
    if (!s.invoiceEditable) on << "locked";
    if (!s.numberTyped) on << "proposed";
    if (s.insuranceRequired) on << "star";
    QCOMPARE(on.join(' '), enabled);
}

void TestInvoiceForm::numberIsRequired() {
    InvoiceForm f = invoice();
    // The untouched invoice has a typed number, so no refusal comes back.
    QVERIFY(!f.refusal());
    // A number made only of spaces is refused just like an empty one.
    f.typed.number = QStringLiteral("   ");
    const std::optional<FormRefusal> refused = f.refusal();
    QVERIFY(refused);
    // The refusal carries both the message and the name of the field to focus.
    QCOMPARE(refused->message, QStringLiteral("Type the Invoice Number"));
    QCOMPARE(refused->field, QStringLiteral("txt_InvNo"));
}

void TestInvoiceForm::paymentChecks_data() {
    QTest::addColumn<QString>("patient");
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<bool>("insurerPays");
    // A refusal is written as its message and field joined by '@'; an empty string means no
    // refusal.
    QTest::addColumn<QString>("refusal");
    // One payer with a positive amount passes.
    QTest::newRow("the patient pays") << "20.00"
                                      << "0" << false << "";
    QTest::newRow("the insurer pays") << "0"
                                      << "20.00" << true << "";
    // With both amounts at zero, the refusal points at the patient's box, or at the insurer's box
    // when insurerPays is set.
    QTest::newRow("nothing typed") << "0"
                                   << "0" << false << "Type the amount paid.@txt_Pat_Paid";
    QTest::newRow("nothing typed, insurer's box") << "0"
                                                  << "0" << true << "Type the amount paid.@txt_Ins_Paid";
    // A negative amount is refused for its sign; it is not treated as nothing typed.
    QTest::newRow("a sign") << "-5.00"
                            << "0" << false << "Type the amount paid without a sign.@txt_Pat_Paid";
    // The two amounts add up to zero, yet the sign refusal comes back and not the nothing-typed
    // one. The field follows insurerPays.
    QTest::newRow("signs that cancel out") << "5.00"
                                           << "-5.00" << true << "Type the amount paid without a sign.@txt_Ins_Paid";
}

void TestInvoiceForm::paymentChecks() {
    QFETCH(QString, patient);
    QFETCH(QString, insurer);
    QFETCH(bool, insurerPays);
    QFETCH(QString, refusal);
    // 19.99 already paid leaves 100.00 owed, so these rows test only the typed amounts.
    InvoiceForm f = invoice(0, "19.99");
    f.patientPaying = Money::fromText(patient);
    f.insurerPaying = Money::fromText(insurer);
    f.insurerPays = insurerPays;
    const std::optional<FormRefusal> refused = f.paymentRefusal();
    QCOMPARE(refused ? refused->message + '@' + refused->field : QString(), refusal);
}

void TestInvoiceForm::discountLimit_data() {
    QTest::addColumn<double>("limit");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("typed");
    // putBack is the text of the value that discountCorrection proposes.
    QTest::addColumn<QString>("putBack");  // empty: the discount stands
    QTest::newRow("within the limit") << 10.0 << 0.0 << 10.0 << "";
    // 12.5 above a limit of 10 is put back to 10.
    QTest::newRow("above it") << 10.0 << 0.0 << 12.5 << "10";
    // A negative discount goes back to 0.
    QTest::newRow("below zero") << 10.0 << 0.0 << -1.0 << "0";
    // A stored 30, above the limit of 10, stands when it is retyped unchanged.
    QTest::newRow("stored by someone allowed more") << 10.0 << 30.0 << 30.0 << "";
    // Raising it to 35 is put back to the stored 30, not to the limit.
    QTest::newRow("raised above what was stored") << 10.0 << 30.0 << 35.0 << "30";
    // The limit is capped at 100, so 101 under a limit of 150 goes back to 100.
    QTest::newRow("a limit above 100 is 100") << 150.0 << 0.0 << 101.0 << "100";
}

void TestInvoiceForm::discountLimit() {
    QFETCH(double, limit);
    QFETCH(double, stored);
    QFETCH(double, typed);
    QFETCH(QString, putBack);
    InvoiceForm f = invoice();
    f.discountLimit = limit;
    f.storedDiscount = stored;
    // corrected is an optional with a value field; an empty optional is compared as an empty
    // QString.
    const auto corrected = f.discountCorrection(typed);
    QCOMPARE(corrected ? corrected->value : QString(), putBack);
    // These checks do not depend on the row and run for every one: a negative paid amount calls
    // for a correction, while zero does not.
    QVERIFY(InvoiceForm::paidCorrection(m("-0.01")));
    QVERIFY(!InvoiceForm::paidCorrection(m("0")));
}

QTEST_MAIN(TestInvoiceForm)
#include "test_invoiceform.moc"
