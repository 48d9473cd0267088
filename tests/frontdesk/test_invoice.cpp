// The invoice screen: figures and status, the treatment list and its editor,
// prices by insurer, numbering, appointments, Save/Edit/Delete, balance payments
// and refunds, the lock of invoices with several payments, the search and its
// prints, and two desks numbering at once.
#include "app/AllModules.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "frontdesk/InvoiceScreen.h"
#include "frontdesk/InvoiceStore.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QDate kToday = QDate::currentDate();

// Doctors Hana Ito (11, Dentistry) and Omar Said (12, Physiotherapy), cashier Cara
// Desk (13). Dentistry: Check-up 30, Filling 120, Scaling 80; Physiotherapy:
// Massage 50. Insurer Aetna (5) prices Check-up 25 and Filling 100 only.
// Patients: Zoë Berg (1, Aetna, AE-77), Sean O'Brien (2, no insurer), Kai Walk
// (3, a booking without a file number).
void seed(TestClinic& clinic) {
    DbConnection& db = clinic.db();
    // Doctors 11 and 12 sit in departments 2 and 10, which match the treat_parentid of the
    // treatments below; switching the doctor from 11 to 12 on the screen narrows the offer to
    // Massage alone (pricesFollowTheInsurer).
    db.execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status,"
        "emp_rights) values(11,7,'Hana','Ito',1,2,1,1),(12,7,'Omar','Said',1,10,1,2),(13,0,'Cara','Desk',2,0,1,0)");
    // Every treatment is active and carries a list price; the parent id groups it under a
    // department, so department 2 offers three treatments and department 10 offers one.
    db.execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid,treat_status) values"
        "(21,'Check-up',30,2,1),(22,'Filling',120,2,1),(23,'Scaling',80,2,1),(24,'Massage',50,10,1)");
    db.execute("insert into patient_insurances(insid,ins_name,ins_country,ins_status) values(5,'Aetna',0,1)");
    // Only treatments 21 and 22 get an insurer price, so an invoice under insurer 5 offers those
    // two alone, at 25.00 and 100.00, and leaves Scaling out.
    db.execute("insert into ins_price(treat_code,ins_compid,price) values(21,5,25),(22,5,100)");
    // Patient 3 has a null patient_regno, which keeps them out of the patient search popup.
    // Insurer id 1 marks an uninsured patient, and the invoices below use the same id for "None".
    db.execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_doctor,"
        "patient_insurance,patient_insurance_no,patient_mobileno,patient_status) values"
        "(1,'Zoë','Berg','00001',11,5,'AE-77','0555111',1),(2,'Sean','O''Brien','00002',11,1,'','0555222',1),"
        "(3,'Kai','Walk',null,11,1,'','0555333',1)");
    // Mode 1 is automatic numbering, so on an empty table the first invoice gets 00001. Both
    // session fields are set again on every seed, so a test that changes them does not carry its
    // values into the next test.
    session().InvoiceNumbering = {1, QString()};
    // A limit of 20 makes the screen cap any larger discount at 20% with a message
    // (discountRules).
    session().CurrentDiscountLimit = 20;
}

// From the menu, or handed an appointment as the booking dialog does.
InvoiceScreen* openInvoices(TestClinic& clinic, qint64 appointment = 0) {
    // With an appointment id the host is handed an InvoiceForAppointment, the way the booking
    // dialog calls it. qobject_cast yields null if the host returns a widget of another type.
    auto* s = qobject_cast<InvoiceScreen*>(
        appointment > 0 ? clinic.host().openWith(ScreenKey::Invoices, InvoiceForAppointment{appointment})
                        : clinic.open(ScreenKey::Invoices));
    // The screen is shown and made active, so checks that need a visible widget, such as the
    // in-place editor's isVisible, give real answers.
    TestClinic::showActive(s);
    return s;
}

QLineEdit* box(QWidget* s, const char* name) {
    return control<QLineEdit>(s, name);
}
QPushButton* button(QWidget* s, const char* name) {
    return control<QPushButton>(s, name);
}
void choose(QWidget* s, const char* name, const QString& text) {
    TestClinic::choose(s, name, text);
}

// Types the search text into the patient box, then clicks the popup row whose column 2 reads the
// given name.
void pickPatient(QWidget* s, const QString& typed, const QString& name) {
    TestClinic::type(box(s, "txt_Patient"), typed);
    TestClinic::clickGridRow(control<Grid>(s, "grd_Patients"), {{2, name}});
}

QTreeWidget* list(QWidget* s) {
    return control<QTreeWidget>(s, "lsv_Treatments");
}
QTreeWidgetItem* item(QWidget* s, const QString& name) {
    // A linear scan of the top-level items by the text in column 0; the first match wins. An
    // absent name marks the test as failed and returns null.
    for (int i = 0; i < list(s)->topLevelItemCount(); ++i)
        if (list(s)->topLevelItem(i)->text(0) == name) return list(s)->topLevelItem(i);
    QTest::qFail(qPrintable("no treatment " + name), __FILE__, __LINE__);
    return nullptr;
}
// What the list offers: "name qty amount [x]" per item.
QStringList offered(QWidget* s) {
    QStringList out;
    // For example, an unticked insurer-priced line reads "Check-up 0 25.00", and a ticked stored
    // line reads "Scaling 1 80.00 [x]". With an empty %4 there is no trailing blank.
    for (int i = 0; i < list(s)->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = list(s)->topLevelItem(i);
        out << QStringLiteral("%1 %2 %3%4")
                   .arg(it->text(0), it->text(1), it->text(2), it->checkState(0) == Qt::Checked ? " [x]" : "");
    }
    return out;
}
void tick(QWidget* s, const QString& name, bool on = true) {
    item(s, name)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}
// The in-place editor: a click on the ticked line, quantity, Enter, amount, Enter.
void typeLine(QWidget* s, const QString& name, const QString& qty, const QString& amount) {
    QTreeWidgetItem* it = item(s, name);
    // The editor opens only on a ticked line, so the line is ticked first if it is not already.
    if (it->checkState(0) != Qt::Checked) tick(s, name);
    const QRect r = list(s)->visualItemRect(it);
    // The click lands 60 pixels into the row at its vertical middle.
    QTest::mouseClick(list(s)->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    QLineEdit* editor = box(s, "txt_Navigate");
    QVERIFY(editor->isVisible());
    TestClinic::type(editor, qty);
    QTest::keyClick(editor, Qt::Key_Return);
    // After the first Enter the editor stays open and moves from quantity to amount. Only the
    // second Enter closes it, as the next check shows.
    QVERIFY(editor->isVisible());
    TestClinic::type(editor, amount);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
}

// Sean at list prices with Dr. Ito, cash, made by Cara: the invoice of most cases.
void startSean(QWidget* s) {
    pickPatient(s, "sean", "Sean O'Brien");
    choose(s, "cmb_PaymentMode", "Cash");
    choose(s, "cmb_MadeBy", "Cara Desk");
}

// An invoice stored by SQL: one line of the treatment, then the payments given.
void storeInvoice(TestClinic& clinic, qint64 id, const QString& number, qint64 patient, qint64 insurer,
                  qint64 treatment, double amount, double discount, QList<std::pair<double, double>> payments,
                  const QDate& date = kToday) {
    // Every stored invoice uses doctor 11, mode 1 and maker 13, with inv_paid 0 and inv_status 3
    // (the Unpaid code) whatever the payments are. Tests that need another status update it
    // afterwards (refunds), and the Unpaid search finds all of them (searchAndTotals).
    DbConnection& db = clinic.db();
    db.execute(
        "insert into invoices(inv_id,inv_number,inv_patientid,inv_doctorid,inv_insid,inv_date,inv_modeid,inv_madeby,"
        "inv_discount,inv_paid,inv_notes,inv_status) values(?,?,?,11,?,?,1,13,?,0,'',3)",
        {id, number, patient, insurer, date.toString(Qt::ISODate), discount});
    // The line takes id*10 as its id, with quantity 1 at the given price. inv_amounts receives the
    // same amount as the invoice's gross fee.
    db.execute("insert into inv_treatments(inv_transid,inv_id,inv_treatid,inv_qty,inv_price) values(?,?,?,1,?)",
               {id * 10, id, treatment, amount});
    db.execute("insert into inv_amounts(inv_id,inv_amount) values(?,?)", {id, amount});
    // Payment ids are id*10+n in the given order, so id 1 with two payments yields 10 and 11. Rows
    // inserted later with id 99 therefore sort last in payments().
    int n = 0;
    for (const auto& [pat, ins] : payments)
        db.execute(
            "insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_notes,inv_pay_pat,inv_pay_ins,"
            "inv_pay_modeid,inv_pay_madebyid) values(?,?,?,'',?,?,1,13)",
            {id * 10 + n++, id, date.toString(Qt::ISODate), pat, ins});
}

void loadRow(QWidget* s, const QString& number) {
    // Finds the invoice grid row by its number in column 8 and clicks it to load that invoice.
    TestClinic::clickGridRow(control<Grid>(s, "grd_Invoice"), {{8, number}});
}

int count(TestClinic& clinic, const QString& sql, const QVariantList& values = {}) {
    // The helper also reads single integer columns such as inv_status and app_status, not only
    // counts.
    return clinic.db().scalar(sql, values).toInt();
}

// Payments of an invoice as "pat/ins/mode", in order.
QStringList payments(TestClinic& clinic, qint64 invoice) {
    QStringList out;
    // The order by inv_pay_id returns payments as they were inserted. A refund appears as a
    // negative figure, for example "-100.00/0.00/7".
    QSqlQuery q = clinic.db().exec(
        "select inv_pay_pat,inv_pay_ins,inv_pay_modeid from inv_payments where inv_id=? order by inv_pay_id",
        {invoice});
    while (q.next())
        out << QStringLiteral("%1/%2/%3")
                   .arg(Money::fromVariant(q.value(0)).toString(), Money::fromVariant(q.value(1)).toString())
                   .arg(q.value(2).toInt());
    return out;
}

}  // namespace

// Each test builds and seeds its own TestClinic, so database rows never carry from one test to the
// next. Only session() is shared, and seed sets the fields the tests depend on.
class TestInvoice : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test opens a screen through the host.
    void initTestCase() { registerAllModules(); }
    void figuresAndStatus_data();
    void figuresAndStatus();
    void fullDiscountKeepsSaveDisabled();
    void numbersBeyondTheRuleAreRefused_data();
    void numbersBeyondTheRuleAreRefused();
    void treatmentListRules();
    void pricesFollowTheInsurer();
    void numbering_data();
    void numbering();
    void fromAppointment();
    void anotherPatientLeavesTheAppointment();
    void deleteRemovesEverything();
    void discountRules();
    void storedDiscountKeptForLowerLimit();
    void balancePayments_data();
    void balancePayments();
    void insurerPartOfAPayment();
    void refunds_data();
    void refunds();
    void statusComesFromTheDatabase();
    void severalPaymentsLockTheInvoice();
    void paymentsAddedElsewhereKeepTheirHistory();
    void storedLineNoLongerOfferedSurvivesEdit();
    void editRefusesATakenNumber();
    void searchAndTotals();
    void largeTotalsShowWhole();
    void treatmentFilterSumsThatTreatment();
    void dateRangeMessage();
    void printsAndTheirAvailability_data();
    void printsAndTheirAvailability();
    void twoDesksNeverShareANumber();
};

void TestInvoice::figuresAndStatus_data() {
    // The net fee is 900 in every row (1,000 less 10%), so the balance is 900 minus paid. For
    // example, 1000 paid gives -100.00 and Advance Paid. The status codes stored are 1 Paid, 2
    // Partially Paid, 3 Unpaid and 4 Advance Paid.
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::newRow("paid") << "900"
                          << "0.00"
                          << "Paid" << 1;
    QTest::newRow("advance") << "1000"
                             << "-100.00"
                             << "Advance Paid" << 4;
    QTest::newRow("unpaid") << "0"
                            << "900.00"
                            << "Unpaid" << 3;
    QTest::newRow("partly") << "300"
                            << "600.00"
                            << "Partially Paid" << 2;
}

void TestInvoice::figuresAndStatus() {
    QFETCH(QString, paid);
    QFETCH(QString, balance);
    QFETCH(QString, status);
    QFETCH(int, code);
    TestClinic clinic;
    seed(clinic);
    // Armed before the screen opens; the count is read back after Save and must be 0.
    clinic.checkNoLockWhileAsking();
    InvoiceScreen* s = openInvoices(clinic);
    // Automatic numbering on an empty table proposes 00001 and keeps the box disabled.
    QCOMPARE(box(s, "txt_InvNo")->text(), QStringLiteral("00001"));
    QVERIFY(!box(s, "txt_InvNo")->isEnabled());
    startSean(s);
    QCOMPARE(control<QComboBox>(s, "cmb_Doctor")->currentText(), QStringLiteral("Hana Ito"));
    QCOMPARE(box(s, "txt_Speciality")->text(), QStringLiteral("Dentistry"));
    QCOMPARE(control<QComboBox>(s, "cmb_Insurance")->currentText(), QStringLiteral("None"));
    QVERIFY(control<QLabel>(s, "lbl_InsMand")->isHidden());
    // Quantity 2 at a typed amount of 500 overrides the 30.00 list price: 2 × 500 = 1,000.00.
    typeLine(s, "Check-up", "2", "500");
    QCOMPARE(box(s, "txt_Fees")->text(), QStringLiteral("1,000.00"));
    TestClinic::type(box(s, "txt_Discount"), "10");
    QCOMPARE(box(s, "txt_NetFee")->text(), QStringLiteral("900.00"));
    TestClinic::type(box(s, "txt_Paid"), paid);
    QCOMPARE(box(s, "txt_Balance")->text(), balance);
    QCOMPARE(box(s, "txt_PaymentStatus")->text(), status);
    // A new invoice can be saved but not edited; cmd_modify becomes enabled only for a loaded
    // invoice.
    QVERIFY(button(s, "cmd_save")->isEnabled());
    QVERIFY(!button(s, "cmd_modify")->isEnabled());
    // An apostrophe and a non-ASCII letter must reach inv_notes unchanged.
    TestClinic::type(box(s, "txt_Notes"), "Danke, Zoë's");
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);

    // The expected columns are patient 2, doctor 11, insurer 1 (None), mode 1 (Cash), maker 13 and
    // discount 10, with inv_status equal to the row's code and today's date.
    QSqlQuery q = clinic.db().exec(
        "select inv_number,inv_patientid,inv_doctorid,inv_insid,inv_modeid,inv_madeby,inv_discount,inv_paid,inv_notes,"
        "inv_status,inv_date from invoices");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("00001"));
    QCOMPARE(q.value(1).toInt(), 2);
    QCOMPARE(q.value(2).toInt(), 11);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toInt(), 1);
    QCOMPARE(q.value(5).toInt(), 13);
    QCOMPARE(q.value(6).toDouble(), 10.0);
    QCOMPARE(Money::fromVariant(q.value(7)), Money::fromText(paid));
    QCOMPARE(q.value(8).toString(), QStringLiteral("Danke, Zoë's"));
    QCOMPARE(q.value(9).toInt(), code);
    QCOMPARE(dateFromDb(q.value(10)), kToday);
    // Ends the open query before the helpers run further statements on the same connection.
    q.finish();
    // Issue writes a single payment row: the paid figure as the patient's part, 0 from the
    // insurer, mode 1.
    QCOMPARE(payments(clinic, 1), QStringList{Money::fromText(paid).toString() + "/0.00/1"});
    // inv_amounts holds the gross fee of 1,000, not the 900 net.
    QCOMPARE(Money::fromVariant(clinic.db().scalar("select inv_amount from inv_amounts where inv_id=1")),
             Money::fromText("1000"));
    QCOMPARE(count(clinic, "select count(*) from inv_treatments where inv_id=1 and inv_treatid=21 and inv_qty=2"), 1);
    // A fresh invoice follows, and the list shows the stored one with its figures.
    QCOMPARE(box(s, "txt_InvNo")->text(), QStringLiteral("00002"));
    QCOMPARE(box(s, "txt_Patient")->text(), QString());
    QCOMPARE(list(s)->topLevelItemCount(), 0);
    // In the invoice grid, column 8 holds the number, 13 the net fee, 16 the balance and 19 the
    // status text.
    auto* grid = control<Grid>(s, "grd_Invoice");
    QCOMPARE(grid->textMatrix(1, 8), QStringLiteral("00001"));
    QCOMPARE(grid->textMatrix(1, 13), QStringLiteral("900.00"));
    QCOMPARE(grid->textMatrix(1, 16), balance);
    QCOMPARE(grid->textMatrix(1, 19), status);
}

void TestInvoice::fullDiscountKeepsSaveDisabled() {
    TestClinic clinic;
    seed(clinic);
    // Raised to 100 so that a full discount is taken rather than capped at 20.
    session().CurrentDiscountLimit = 100;
    InvoiceScreen* s = openInvoices(clinic);
    startSean(s);
    // Ticking Filling bills one at 120.00, which is enough to enable Save.
    tick(s, "Filling");
    QVERIFY(button(s, "cmd_save")->isEnabled());
    TestClinic::type(box(s, "txt_Discount"), "100");
    QCOMPARE(box(s, "txt_NetFee")->text(), QStringLiteral("0.00"));
    // A net fee of 0.00 disables Save even though a line is ticked.
    QVERIFY(!button(s, "cmd_save")->isEnabled());
}

void TestInvoice::numbersBeyondTheRuleAreRefused_data() {
    // A line's quantity and amount through the grid's editor, then a box's text.
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("message");
    // Each row types a line through the editor, then puts text straight into one box. An empty
    // message means Save must succeed.
    QTest::newRow("paid with an exponent") << "1"
                                           << "100"
                                           << "txt_Paid"
                                           << "1e309"
                                           << "Paid takes a number such as 1,250.50; \"1e309\" is not one.";
    QTest::newRow("paid in hex") << "1"
                                 << "100"
                                 << "txt_Paid"
                                 << "0x10"
                                 << "Paid takes a number such as 1,250.50; \"0x10\" is not one.";
    QTest::newRow("discount with three decimals") << "1"
                                                  << "100"
                                                  << "txt_Discount"
                                                  << "1.125"
                                                  << "Discount % takes at most 2 decimals; \"1.125\" has more.";
    // 10 × 9,999,999,999.99 overflows the largest figure allowed, so the line is refused by name.
    QTest::newRow("quantity times amount past the largest")
        << "10"
        << "9,999,999,999.99"
        << ""
        << ""
        << "Filling: quantity times amount comes to more than 9,999,999,999.99.";
    // The ceiling itself, typed without separators, is accepted and stored as the line amount.
    QTest::newRow("largest amount taken") << "1"
                                          << "9999999999.99"
                                          << ""
                                          << ""
                                          << "";
}

void TestInvoice::numbersBeyondTheRuleAreRefused() {
    QFETCH(QString, qty);
    QFETCH(QString, amount);
    QFETCH(QString, boxName);
    QFETCH(QString, boxText);
    QFETCH(QString, message);
    TestClinic clinic;
    seed(clinic);
    InvoiceScreen* s = openInvoices(clinic);
    TestClinic::showActive(s);
    startSean(s);
    typeLine(s, "Filling", qty, amount);
    // setText writes even into a disabled box.
    box(s, "txt_InvNo")->setText(QStringLiteral("A-1"));
    // setText gets past the key filtering, so text the keys would refuse, such as "0x10", still
    // reaches the box.
    if (!boxName.isEmpty()) box(s, qPrintable(boxName))->setText(boxText);
    // Cleared so that value(0) is the first message this Save raises.
    clinic.messages().clear();
    TestClinic::click(button(s, "cmd_save"));
    const int stored = count(clinic, "select count(*) from invoices");
    if (message.isEmpty()) {
        QCOMPARE(stored, 1);
        QCOMPARE(count(clinic, "select count(*) from inv_amounts where inv_amount=9999999999.99"), 1);
        return;
    }
    QCOMPARE(clinic.messages().texts().value(0), message);
    QCOMPARE(stored, 0);
}

void TestInvoice::treatmentListRules() {
    TestClinic clinic;
    seed(clinic);
    InvoiceScreen* s = openInvoices(clinic);
    QCOMPARE(list(s)->topLevelItemCount(), 0);  // nobody chosen yet
    startSean(s);
    // Ticking a line of quantity 0 bills one; unticking takes it off again.
    tick(s, "Check-up");
    // Ticking a line sets its quantity to 1, billing 1 × 30.00 = 30.00.
    QCOMPARE(item(s, "Check-up")->text(1), QStringLiteral("1"));
    QCOMPARE(box(s, "txt_Fees")->text(), QStringLiteral("30.00"));
    tick(s, "Check-up", false);
    QCOMPARE(box(s, "txt_Fees")->text(), QStringLiteral("0.00"));
    QVERIFY(!button(s, "cmd_save")->isEnabled());
    // The editor takes digits and "." only; 1.5 x 33.33 rounds to the cent.
    typeLine(s, "Scaling", "1.5x", "33.33");
    QCOMPARE(item(s, "Scaling")->text(1), QStringLiteral("1.5"));
    QCOMPARE(box(s, "txt_Fees")->text(), QStringLiteral("50.00"));
    // A ticked line of amount 0 counts nothing and is not stored.
    typeLine(s, "Filling", "1", "0");
    // The line stays ticked but adds 0 to the fees.
    QCOMPARE(item(s, "Filling")->checkState(0), Qt::Checked);
    QCOMPARE(box(s, "txt_Fees")->text(), QStringLiteral("50.00"));
    TestClinic::click(button(s, "cmd_save"));
    // Only Scaling is written; the ticked Filling line at 0 is left out, and the stored total is
    // 50.
    QCOMPARE(count(clinic, "select count(*) from inv_treatments"), 1);
    QCOMPARE(count(clinic, "select count(*) from inv_treatments where inv_treatid=23 and inv_qty=1.5"), 1);
    QCOMPARE(Money::fromVariant(clinic.db().scalar("select inv_amount from inv_amounts")), Money::fromText("50"));
}

void TestInvoice::pricesFollowTheInsurer() {
    TestClinic clinic;
    seed(clinic);
    InvoiceScreen* s = openInvoices(clinic);
    pickPatient(s, "berg", "Zoë Berg");
    // An insured patient brings their insurer and policy number, and the mandatory label is shown.
    QCOMPARE(control<QComboBox>(s, "cmb_Insurance")->currentText(), QStringLiteral("Aetna"));
    QCOMPARE(box(s, "txt_InsuranceNo")->text(), QStringLiteral("AE-77"));
    QVERIFY(!control<QLabel>(s, "lbl_InsMand")->isHidden());
    // Only what Aetna prices, at its prices; the insurer list holds None and Aetna.
    QCOMPARE(offered(s), (QStringList{"Check-up 0 25.00", "Filling 0 100.00"}));
    // The list holds three entries: "Select" (chosen below), None and the insurer.
    QCOMPARE(control<QComboBox>(s, "cmb_Insurance")->count(), 3);
    // Choosing None clears the policy number and hides the label, and the offer returns to the
    // doctor's full list at list prices.
    choose(s, "cmb_Insurance", "None");
    QCOMPARE(box(s, "txt_InsuranceNo")->text(), QString());
    QVERIFY(control<QLabel>(s, "lbl_InsMand")->isHidden());
    QCOMPARE(offered(s), (QStringList{"Check-up 0 30.00", "Filling 0 120.00", "Scaling 0 80.00"}));
    // Doctor 12's department offers only Massage, and the speciality box follows the doctor.
    choose(s, "cmb_Doctor", "Omar Said");
    QCOMPARE(offered(s), QStringList{"Massage 0 50.00"});
    QCOMPARE(box(s, "txt_Speciality")->text(), QStringLiteral("Physiotherapy"));
    // With "Select" chosen, no treatments are offered at all.
    choose(s, "cmb_Insurance", "Select");
    QCOMPARE(list(s)->topLevelItemCount(), 0);
    // Patients without a file number are never offered.
    TestClinic::type(box(s, "txt_Patient"), "Walk");
    // Typing the name of patient 3, who has no file number, leaves the first popup row without an
    // id.
    QCOMPARE(control<Grid>(s, "grd_Patients")->idAt(1, 1), 0);
}

void TestInvoice::numbering_data() {
    // Mode 1 gives five zero-padded digits, mode 2 puts the prefix before them, and mode 3 takes
    // what is typed. Past 99999 the number grows to six digits, so 99999 is followed by 100000.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("stored");  // already in the table
    QTest::addColumn<QString>("first");   // what the next two saves store
    QTest::addColumn<QString>("second");
    QTest::newRow("automatic") << 1 << ""
                               << "00010"
                               << "00011"
                               << "00012";
    QTest::newRow("prefix") << 2 << "A"
                            << "A00010"
                            << "A00011"
                            << "A00012";
    QTest::newRow("past 99999") << 1 << ""
                                << "99999"
                                << "100000"
                                << "100001";
    QTest::newRow("manual") << 3 << ""
                            << "00010"
                            << "M-1"
                            << "M-2";
}

void TestInvoice::numbering() {
    QFETCH(int, mode);
    QFETCH(QString, prefix);
    QFETCH(QString, stored);
    QFETCH(QString, first);
    QFETCH(QString, second);
    TestClinic clinic;
    seed(clinic);
    session().InvoiceNumbering = {mode, prefix};
    // The stored invoice is dated 400 days back, and numbering still continues from its number.
    storeInvoice(clinic, 1, stored, 2, 1, 21, 30, 0, {{30, 0}}, kToday.addDays(-400));
    InvoiceScreen* s = openInvoices(clinic);
    // Only manual numbering lets the number box be typed into.
    QCOMPARE(box(s, "txt_InvNo")->isEnabled(), mode == 3);
    for (const QString& expected : {first, second}) {
        // After each successful save the screen resets to a blank invoice (see figuresAndStatus),
        // so the patient and a line are set again.
        startSean(s);
        tick(s, "Check-up");
        if (mode == 3) {
            // An empty number stops Save before anything is written.
            box(s, "txt_InvNo")->clear();
            TestClinic::click(button(s, "cmd_save"));
            QCOMPARE(clinic.messages().lastText(), QStringLiteral("Type the Invoice Number"));
            QCOMPARE(QApplication::focusWidget(), box(s, "txt_InvNo"));
            // The two trailing blanks are trimmed, and the query below matches the bare number.
            TestClinic::type(box(s, "txt_InvNo"), expected + "  ");
        } else {
            QCOMPARE(box(s, "txt_InvNo")->text(), expected);
        }
        TestClinic::click(button(s, "cmd_save"));
        QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
        QCOMPARE(count(clinic, "select count(*) from invoices where inv_number=?", {expected}), 1);
    }
    // A number already taken is refused, in manual numbering too.
    if (mode == 3) {
        startSean(s);
        tick(s, "Check-up");
        TestClinic::type(box(s, "txt_InvNo"), second);
        TestClinic::click(button(s, "cmd_save"));
        QCOMPARE(clinic.messages().lastText(), QStringLiteral("The Invoice Number already exists"));
        // The count stays at 3, so the duplicate wrote nothing.
        QCOMPARE(count(clinic, "select count(*) from invoices"), 3);
    }
}

void TestInvoice::fromAppointment() {
    TestClinic clinic;
    seed(clinic);
    // Appointment 7 is for patient 1 with doctor 12, at status 1.
    clinic.db().execute(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(7,1,12,1,3,?,1)",
        {kToday.toString(Qt::ISODate)});
    InvoiceScreen* s = openInvoices(clinic, 7);
    // The appointment's patient with its doctor (not the patient's own) and insurer.
    QCOMPARE(box(s, "txt_Patient")->text(), QStringLiteral("Zoë Berg"));
    // The appointment's doctor, 12, wins over the patient's own doctor, 11.
    QCOMPARE(control<QComboBox>(s, "cmb_Doctor")->currentText(), QStringLiteral("Omar Said"));
    QCOMPARE(control<QComboBox>(s, "cmb_Insurance")->currentText(), QStringLiteral("Aetna"));
    // Under insurer 5 doctor 12's department offers nothing, since Massage has no insurer price,
    // so None is chosen to reach Massage.
    choose(s, "cmb_Insurance", "None");
    tick(s, "Massage");
    choose(s, "cmb_PaymentMode", "Card");
    choose(s, "cmb_MadeBy", "Cara Desk");
    TestClinic::click(button(s, "cmd_save"));
    // Saving an invoice from the appointment's window moves the appointment to status 4.
    QCOMPARE(count(clinic, "select app_status from appointments where appid=7"), 4);
    QCOMPARE(count(clinic, "select count(*) from invoices where inv_patientid=1 and inv_doctorid=12"), 1);
    // The appointment belongs to that window: one opened from the menu leaves it.
    clinic.db().execute("update appointments set app_status=1 where appid=7");
    clinic.host().close(ScreenKey::Invoices);
    // Runs any pending deferred deletes, so the next open builds a fresh screen with no
    // appointment attached.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s = openInvoices(clinic);
    startSean(s);
    tick(s, "Check-up");
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    QCOMPARE(count(clinic, "select app_status from appointments where appid=7"), 1);
}

void TestInvoice::anotherPatientLeavesTheAppointment() {
    TestClinic clinic;
    seed(clinic);
    // This appointment starts at status 2, and the invoice is saved for patient 2 rather than the
    // appointment's patient 1.
    clinic.db().execute(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(7,1,11,1,3,?,2)",
        {kToday.toString(Qt::ISODate)});
    InvoiceScreen* s = openInvoices(clinic, 7);
    startSean(s);  // another patient in the same window
    tick(s, "Check-up");
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    // The status is still 2, so the appointment was left alone.
    QCOMPARE(count(clinic, "select app_status from appointments where appid=7"), 2);
}

void TestInvoice::deleteRemovesEverything() {
    TestClinic clinic;
    seed(clinic);
    // Invoice 1 has two payments and invoice 2 has one, so the delete must clear every payment of
    // invoice 1 and only those.
    storeInvoice(clinic, 1, "00001", 2, 1, 21, 30, 0, {{10, 0}, {5, 0}});
    storeInvoice(clinic, 2, "00002", 2, 1, 22, 120, 0, {{120, 0}});
    clinic.checkNoLockWhileAsking();
    InvoiceScreen* s = openInvoices(clinic);
    loadRow(s, "00001");
    QVERIFY(button(s, "cmd_Delete")->isEnabled());
    TestClinic::click(button(s, "cmd_Delete"));  // answered No
    QCOMPARE(count(clinic, "select count(*) from invoices"), 2);
    loadRow(s, "00001");
    // Queued before the click, so the confirmation gets Yes.
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(button(s, "cmd_Delete"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Deleted successfully"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    // The invoice, its lines, its amount row and its payments are all gone for id 1.
    for (const char* table : {"invoices", "inv_treatments", "inv_amounts", "inv_payments"})
        QCOMPARE(count(clinic, QStringLiteral("select count(*) from %1 where inv_id=1").arg(table)), 0);
    // Invoice 2's single payment survives.
    QCOMPARE(count(clinic, "select count(*) from inv_payments where inv_id=2"), 1);
    // Without the delete right the button stays off.
    clinic.setRights("111111110");
    loadRow(s, "00002");
    QVERIFY(button(s, "cmd_modify")->isEnabled());
    QVERIFY(!button(s, "cmd_Delete")->isEnabled());
}

void TestInvoice::discountRules() {
    TestClinic clinic;
    seed(clinic);
    InvoiceScreen* s = openInvoices(clinic);
    startSean(s);
    tick(s, "Filling");
    TestClinic::type(box(s, "txt_Discount"), "30");
    // 30 exceeds the limit of 20, so the box is put back to 20 and the net becomes 120 × 0.8 =
    // 96.00.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Your not authorised to give the Discount more than 20%"));
    QCOMPARE(box(s, "txt_Discount")->text(), QStringLiteral("20"));
    QCOMPARE(box(s, "txt_NetFee")->text(), QStringLiteral("96.00"));
    // A signed discount or paid amount (the keys refuse "-"; a text put in the box)
    // counts as nothing and is refused before anything is stored: a negative
    // discount would bill more than the fees, a negative payment hide a refund.
    box(s, "txt_Discount")->setText("-20");
    // Read as no discount, so the net stays at the full 120.00.
    QCOMPARE(box(s, "txt_NetFee")->text(), QStringLiteral("120.00"));
    box(s, "txt_InvNo")->setText(QStringLiteral("A-1"));
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(),
             QStringLiteral("Discount % takes a number such as 12.5; \"-20\" is not one."));
    // Resetting the discount to 0 lets the next Save reach the paid check.
    box(s, "txt_Discount")->setText("0");
    box(s, "txt_Paid")->setText("-50");
    // A paid figure of -50 counts as 0, so the balance stays 120.00.
    QCOMPARE(box(s, "txt_Balance")->text(), QStringLiteral("120.00"));
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Paid takes a number such as 1,250.50; \"-50\" is not one."));
    QCOMPARE(count(clinic, "select count(*) from invoices"), 0);
}

void TestInvoice::storedDiscountKeptForLowerLimit() {
    TestClinic clinic;
    seed(clinic);
    session().CurrentDiscountLimit = 10;
    // The stored discount of 50% is above this session's limit of 10; 50% of 120 leaves 60 net,
    // and 60 is paid.
    storeInvoice(clinic, 1, "00001", 2, 1, 22, 120, 50, {{60, 0}});
    InvoiceScreen* s = openInvoices(clinic);
    clinic.messages().clear();
    loadRow(s, "00001");
    QCOMPARE(box(s, "txt_Discount")->text(), QStringLiteral("50"));
    QCOMPARE(box(s, "txt_NetFee")->text(), QStringLiteral("60.00"));
    // The status is worked out from the figures (60 paid of 60 net), not from the 3 stored by
    // storeInvoice.
    QCOMPARE(box(s, "txt_PaymentStatus")->text(), QStringLiteral("Paid"));
    // Loading a discount above the limit raises no warning.
    QVERIFY(clinic.messages().texts().isEmpty());
    TestClinic::type(box(s, "txt_Notes"), "new notes");
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
    QCOMPARE(clinic.db().scalar("select inv_discount from invoices").toDouble(), 50.0);
    // After the edit the stored status becomes 1 (Paid), and the discount stays 50.
    QCOMPARE(count(clinic, "select inv_status from invoices"), 1);
    // Raising it is what the limit forbids.
    loadRow(s, "00001");
    TestClinic::type(box(s, "txt_Discount"), "60");
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Your not authorised to give the Discount more than 10%"));
    // The box returns to the stored 50, not to the limit of 10.
    QCOMPARE(box(s, "txt_Discount")->text(), QStringLiteral("50"));
}

void TestInvoice::balancePayments_data() {
    // Each row starts from a 500 invoice with 200 paid, so 300 is owed. Paying 0.10 leaves 300 −
    // 0.10 = 299.90.
    QTest::addColumn<QString>("pay");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::newRow("part") << "100"
                          << "200.00"
                          << "Partially Paid" << 2;
    QTest::newRow("rest") << "300"
                          << "0.00"
                          << "Paid" << 1;
    QTest::newRow("more") << "350"
                          << "-50.00"
                          << "Advance Paid" << 4;
    QTest::newRow("cents") << "0.10"
                           << "299.90"
                           << "Partially Paid" << 2;
}

void TestInvoice::balancePayments() {
    QFETCH(QString, pay);
    QFETCH(QString, after);
    QFETCH(QString, status);
    QFETCH(int, code);
    TestClinic clinic;
    seed(clinic);
    storeInvoice(clinic, 1, "00001", 2, 1, 22, 500, 0, {{200, 0}});
    clinic.checkNoLockWhileAsking();
    InvoiceScreen* s = openInvoices(clinic);
    loadRow(s, "00001");
    auto* type = control<QComboBox>(s, "cmb_Scr_Type");
    // With a balance owed the type list offers Invoice and Balance Payment; insurerPartOfAPayment
    // shows a single entry once nothing is owed.
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->currentText(), QStringLiteral("Invoice"));
    // The insurer-paid box stays disabled on an invoice whose insurer is 1 (None).
    QVERIFY(!control<QCheckBox>(s, "chk_Ins_Paid")->isEnabled());
    choose(s, "cmb_Scr_Type", "Balance Payment");
    QVERIFY(!control<QWidget>(s, "fra_Pay_Balance")->isHidden());
    // In balance mode the treatment list cannot be changed.
    QVERIFY(!list(s)->isEnabled());
    QCOMPARE(box(s, "txt_Inv_Balance")->text(), QStringLiteral("300.00"));
    // The minus label is hidden while the balance is owed rather than overpaid.
    QVERIFY(control<QLabel>(s, "lbl_Minus")->isHidden());
    TestClinic::type(box(s, "txt_Pat_Paid"), pay);
    QCOMPARE(box(s, "txt_Paid_Balance")->text(), after);
    QCOMPARE(box(s, "txt_Paid_Status")->text(), status);
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    // The balance payment is appended as a second row; the first payment is not changed.
    QCOMPARE(payments(clinic, 1), (QStringList{"200.00/0.00/1", Money::fromText(pay).toString() + "/0.00/1"}));
    QCOMPARE(count(clinic, "select inv_status from invoices"), code);
    // inv_paid keeps what was paid at issue.
    QCOMPARE(Money::fromVariant(clinic.db().scalar("select inv_paid from invoices")), Money());
}

void TestInvoice::insurerPartOfAPayment() {
    TestClinic clinic;
    seed(clinic);
    // Patient 1 under insurer 5, billed 100, with a first payment of 0 from both sides.
    storeInvoice(clinic, 1, "00001", 1, 5, 22, 100, 0, {{0, 0}});
    InvoiceScreen* s = openInvoices(clinic);
    loadRow(s, "00001");
    auto* insured = control<QCheckBox>(s, "chk_Ins_Paid");
    QVERIFY(insured->isEnabled());
    // On an insured invoice the box starts ticked, which disables the patient's paid box and
    // routes the payment to the insurer's part.
    QVERIFY(insured->isChecked());
    choose(s, "cmb_Scr_Type", "Balance Payment");
    QVERIFY(!box(s, "txt_Pat_Paid")->isEnabled());
    TestClinic::type(box(s, "txt_Ins_Paid"), "0.10");
    TestClinic::click(button(s, "cmd_modify"));
    loadRow(s, "00001");
    choose(s, "cmb_Scr_Type", "Balance Payment");
    TestClinic::type(box(s, "txt_Ins_Paid"), "0.20");
    TestClinic::click(button(s, "cmd_modify"));
    // A payment of 0 is refused.
    loadRow(s, "00001");
    choose(s, "cmb_Scr_Type", "Balance Payment");
    // Nothing has been typed, so the refusal below comes from this click.
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Type the amount paid."));
    QCOMPARE(payments(clinic, 1), (QStringList{"0.00/0.00/1", "0.00/0.10/1", "0.00/0.20/1"}));
    // 0.30 of 100 has been paid, so the status is 2 (Partially Paid).
    QCOMPARE(count(clinic, "select inv_status from invoices"), 2);
    // The patient pays the rest: 0.10 + 0.20 + 99.70 settles 100.00 exactly.
    choose(s, "cmb_Scr_Type", "Balance Payment");
    // Unticking the box enables the patient's paid box.
    TestClinic::click(insured);
    TestClinic::type(box(s, "txt_Pat_Paid"), "99.70");
    QCOMPARE(box(s, "txt_Paid_Status")->text(), QStringLiteral("Paid"));
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(count(clinic, "select inv_status from invoices"), 1);
    loadRow(s, "00001");
    // Only Invoice remains in the type list.
    QCOMPARE(control<QComboBox>(s, "cmb_Scr_Type")->count(), 1);  // nothing owed: no balance payment
}

void TestInvoice::refunds_data() {
    // Each row starts from a 500 net invoice with 600 paid, 100 over. A part refund of 40 shows
    // 60.00 and Partially Paid on the screen, yet the invoice stays at code 4, because 60 is still
    // overpaid.
    QTest::addColumn<qint64>("insurer");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<QString>("shown");  // balance and status as typed
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("code");
    QTest::newRow("whole") << qint64(1) << "100"
                           << "0.00 Paid" << QStringList{"-100.00/0.00/7"} << 1;
    QTest::newRow("part stays advance") << qint64(1) << "40"
                                        << "60.00 Partially Paid" << QStringList{"-40.00/0.00/7"} << 4;
    // For the insured patient the refund goes in the insurer box and is stored as the insurer's
    // part.
    QTest::newRow("insurer box") << qint64(5) << "100"
                                 << "0.00 Paid" << QStringList{"0.00/-100.00/7"} << 1;
    // 150 is more than the 100 overpaid, so no row is written and the status stays 4.
    QTest::newRow("too much") << qint64(1) << "150"
                              << "-50.00 Advance Paid" << QStringList{} << 4;
}

void TestInvoice::refunds() {
    QFETCH(qint64, insurer);
    QFETCH(QString, refund);
    QFETCH(QString, shown);
    QFETCH(QStringList, rows);
    QFETCH(int, code);
    TestClinic clinic;
    seed(clinic);
    // Net 500, paid 600: overpaid by 100.
    storeInvoice(clinic, 1, "00001", insurer == 1 ? 2 : 1, insurer, 22, 500, 0, {{600, 0}});
    // Set to Advance Paid because storeInvoice always writes 3.
    clinic.db().execute("update invoices set inv_status=4");
    InvoiceScreen* s = openInvoices(clinic);
    loadRow(s, "00001");
    QCOMPARE(box(s, "txt_Balance")->text(), QStringLiteral("-100.00"));
    choose(s, "cmb_Scr_Type", "Balance Payment");
    // When overpaid, the minus label shows, and the balance appears as a positive 100.00 to be
    // refunded, with Partially Paid.
    QVERIFY(!control<QLabel>(s, "lbl_Minus")->isHidden());
    QCOMPARE(box(s, "txt_Paid_Balance")->text(), QStringLiteral("100.00"));
    QCOMPARE(box(s, "txt_Paid_Status")->text(), QStringLiteral("Partially Paid"));
    TestClinic::type(box(s, insurer == 1 ? "txt_Pat_Paid" : "txt_Ins_Paid"), refund);
    QCOMPARE(box(s, "txt_Paid_Balance")->text() + " " + box(s, "txt_Paid_Status")->text(), shown);
    TestClinic::click(button(s, "cmd_modify"));
    if (rows.isEmpty())
        QCOMPARE(clinic.messages().lastText(), QStringLiteral("A refund cannot be more than the 100.00 overpaid."));
    // The original 600 payment comes first, then any refund row: negative, in mode 7.
    QCOMPARE(payments(clinic, 1), QStringList{"600.00/0.00/1"} + rows);
    QCOMPARE(count(clinic, "select inv_status from invoices"), code);
}

void TestInvoice::statusComesFromTheDatabase() {
    TestClinic clinic;
    seed(clinic);
    // A 500 invoice with 200 paid.
    storeInvoice(clinic, 1, "00001", 2, 1, 22, 500, 0, {{200, 0}});
    InvoiceScreen* s = openInvoices(clinic);
    loadRow(s, "00001");
    choose(s, "cmb_Scr_Type", "Balance Payment");
    TestClinic::type(box(s, "txt_Pat_Paid"), "100");
    // The screen still sees 300 owed, and 100 of it leaves a partial payment.
    QCOMPARE(box(s, "txt_Paid_Status")->text(), QStringLiteral("Partially Paid"));
    // Meanwhile another desk takes 250.
    clinic.db().execute(
        "insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_pat,inv_pay_ins,inv_pay_modeid,"
        "inv_pay_madebyid) values(99,1,?,250,0,1,13)",
        {kToday.toString(Qt::ISODate)});
    TestClinic::click(button(s, "cmd_modify"));
    // 500 - 200 - 250 - 100 = -50: overpaid, whatever this desk saw.
    QCOMPARE(count(clinic, "select inv_status from invoices"), 4);
}

// Invoice 1 has two listed payments. Invoice 2 has one listed payment and a second in mode 77,
// which has no payment mode.
void TestInvoice::severalPaymentsLockTheInvoice() {
    TestClinic clinic;
    seed(clinic);
    storeInvoice(clinic, 1, "00001", 2, 1, 22, 500, 0, {{100, 0}, {50, 0}});
    // A payment whose mode is gone is not listed, yet it counts for the lock.
    storeInvoice(clinic, 2, "00002", 2, 1, 22, 500, 0, {{100, 0}});
    clinic.db().execute(
        "insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_pat,inv_pay_ins,inv_pay_modeid,"
        "inv_pay_madebyid) values(99,2,?,50,0,77,13)",
        {kToday.toString(Qt::ISODate)});
    InvoiceScreen* s = openInvoices(clinic);
    for (const QString& number : {QStringLiteral("00001"), QStringLiteral("00002")}) {
        loadRow(s, number);
        QVERIFY(!list(s)->isEnabled());
        // In both invoices two payments lock the figures and identity fields, and the paid box
        // shows the sum of all payments, 100 + 50 = 150.00, including the unlisted one.
        QVERIFY(box(s, "txt_Paid")->isReadOnly());
        QVERIFY(!box(s, "txt_Patient")->isEnabled());
        QVERIFY(!control<QComboBox>(s, "cmb_Doctor")->isEnabled());
        QVERIFY(!control<QComboBox>(s, "cmb_Insurance")->isEnabled());
        QVERIFY(!control<QDateEdit>(s, "dtp_Date")->isEnabled());
        QCOMPARE(box(s, "txt_Paid")->text(), QStringLiteral("150.00"));
    }
    // Invoice 2, loaded last, lists only its mode-1 payment in the history.
    QCOMPARE(control<Grid>(s, "grd_PaymentHistory")->rows(), 1);
    TestClinic::click(button(s, "cmd_ViewPayment"));
    // Edit of the notes keeps every payment.
    loadRow(s, "00001");
    QCOMPARE(control<Grid>(s, "grd_PaymentHistory")->rows(), 2);
    // Row 1, column 2 shows the first payment's amount.
    QCOMPARE(control<Grid>(s, "grd_PaymentHistory")->textMatrix(1, 2), QStringLiteral("100.00"));
    TestClinic::type(box(s, "txt_Notes"), "checked");
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
    QCOMPARE(payments(clinic, 1), (QStringList{"100.00/0.00/1", "50.00/0.00/1"}));
    // The notes-only edit leaves the status at 2: 150 paid of 500.
    QCOMPARE(count(clinic, "select inv_status from invoices where inv_id=1"), 2);
    // A new invoice unlocks the fields again.
    TestClinic::click(button(s, "cmd_Add"));
    // Add clears the lock on the list and the paid box.
    QVERIFY(list(s)->isEnabled());
    QVERIFY(!box(s, "txt_Paid")->isReadOnly());
}

void TestInvoice::paymentsAddedElsewhereKeepTheirHistory() {
    TestClinic clinic;
    seed(clinic);
    storeInvoice(clinic, 1, "00001", 2, 1, 22, 500, 0, {{100, 0}});
    InvoiceScreen* s = openInvoices(clinic);
    loadRow(s, "00001");
    // With a single payment the paid box is editable.
    QVERIFY(!box(s, "txt_Paid")->isReadOnly());
    // Another desk takes a balance payment while this one changes the paid amount.
    clinic.db().execute(
        "insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_pat,inv_pay_ins,inv_pay_modeid,"
        "inv_pay_madebyid) values(99,1,?,50,0,1,13)",
        {kToday.toString(Qt::ISODate)});
    TestClinic::type(box(s, "txt_Paid"), "500");
    TestClinic::click(button(s, "cmd_modify"));
    // Save checks the payment count again from the database, finds two, and refuses to replace
    // them.
    QVERIFY(clinic.messages().lastText().startsWith("This invoice has several payments"));
    QCOMPARE(payments(clinic, 1), (QStringList{"100.00/0.00/1", "50.00/0.00/1"}));
    // With one payment the paid box replaces it, as the patient's, at the invoice date.
    storeInvoice(clinic, 2, "00002", 2, 1, 22, 500, 0, {{100, 30}});
    // The search refreshes the grid so that invoice 2 appears.
    TestClinic::click(button(s, "cmd_Search"));
    clinic.messages().queueAnswer(Answer::Yes);  // the refused 500 is thrown away
    loadRow(s, "00002");
    QCOMPARE(box(s, "txt_Paid")->text(), QStringLiteral("130.00"));
    TestClinic::type(box(s, "txt_Paid"), "200");
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
    // The one row is replaced by 200 as the patient's part, and the insurer's 30 is gone.
    QCOMPARE(payments(clinic, 2), QStringList{"200.00/0.00/1"});
    // 200 of 500 makes the status 2.
    QCOMPARE(count(clinic, "select inv_status from invoices where inv_id=2"), 2);
}

void TestInvoice::storedLineNoLongerOfferedSurvivesEdit() {
    TestClinic clinic;
    seed(clinic);
    // Zoë's Aetna invoice bills Scaling, which Aetna does not price (any more).
    storeInvoice(clinic, 1, "00001", 1, 5, 23, 80, 0, {{80, 0}});
    InvoiceScreen* s = openInvoices(clinic);
    loadRow(s, "00001");
    // The stored Scaling line is not in the insurer's offer, so it is appended ticked at its
    // stored quantity and price.
    QCOMPARE(offered(s), (QStringList{"Check-up 0 25.00", "Filling 0 100.00", "Scaling 1 80.00 [x]"}));
    QCOMPARE(box(s, "txt_Fees")->text(), QStringLiteral("80.00"));
    TestClinic::type(box(s, "txt_Notes"), "only the notes");
    TestClinic::click(button(s, "cmd_modify"));
    // A notes-only edit keeps the line, its amount of 80 and a Paid status (80 of 80).
    QCOMPARE(count(clinic, "select count(*) from inv_treatments where inv_id=1 and inv_treatid=23"), 1);
    QCOMPARE(Money::fromVariant(clinic.db().scalar("select inv_amount from inv_amounts")), Money::fromText("80"));
    QCOMPARE(count(clinic, "select inv_status from invoices"), 1);
}

void TestInvoice::editRefusesATakenNumber() {
    TestClinic clinic;
    seed(clinic);
    storeInvoice(clinic, 1, "00001", 2, 1, 22, 100, 0, {{100, 0}});
    storeInvoice(clinic, 2, "00002", 2, 1, 22, 100, 0, {{100, 0}});
    // Manual numbering, set before the screen opens, makes the number box editable on a loaded
    // invoice.
    session().InvoiceNumbering = {3, QString()};
    InvoiceScreen* s = openInvoices(clinic);
    loadRow(s, "00002");
    // The trailing blank is trimmed, leaving "00001", which belongs to invoice 1.
    TestClinic::type(box(s, "txt_InvNo"), "00001 ");
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The Invoice Number already exists"));
    QCOMPARE(count(clinic, "select count(*) from invoices where inv_number='00002'"), 1);
    // Its own number, typed with blanks, is stored trimmed.
    TestClinic::type(box(s, "txt_InvNo"), " 00002-B ");
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(count(clinic, "select count(*) from invoices where inv_number='00002-B'"), 1);
}

void TestInvoice::largeTotalsShowWhole() {
    TestClinic clinic;
    seed(clinic);
    for (int id = 1; id <= 3; ++id)
        storeInvoice(clinic, id, QStringLiteral("0000%1").arg(id), 1, 1, 22, 999999999.99, 0, {{888888888.88, 0}});
    InvoiceScreen* s = openInvoices(clinic);
    TestClinic::showActive(s);
    auto* grid = control<Grid>(s, "grd_Invoice");
    for (const char* name : {"txt_Tot_Fee", "txt_Tot_NetFee", "txt_Tot_Paid", "txt_Tot_Balance"}) {
        QLineEdit* total = box(s, name);
        // At least 12 characters means the figure is shown whole, not cut short.
        QVERIFY2(total->text().size() >= 12, qPrintable(total->text()));
        // The whole figure fits the box, and the box is as wide as its column.
        QVERIFY2(total->fontMetrics().horizontalAdvance(total->text()) < total->width() - 4, name);
        QVERIFY(total->width() > 0);
    }
    QCOMPARE(box(s, "txt_Tot_Fee")->text(), QStringLiteral("2,999,999,999.97"));
    // Column 11 is the fee column of the invoice grid.
    QVERIFY(grid->columnWidth(11) >= box(s, "txt_Tot_Fee")->width());
}

void TestInvoice::searchAndTotals() {
    TestClinic clinic;
    seed(clinic);
    // Invoice 1 has 100 from the patient and 50 from the insurer. Invoice 3 has a 10% discount,
    // making its net 360. Invoice 4 is dated three days back.
    storeInvoice(clinic, 1, "00001", 1, 5, 22, 400, 0, {{100, 50}});
    storeInvoice(clinic, 2, "00002", 2, 1, 22, 400, 0, {{200, 0}});
    storeInvoice(clinic, 3, "00003", 2, 1, 21, 400, 10, {{300, 0}});
    storeInvoice(clinic, 4, "00004", 2, 1, 21, 400, 0, {{400, 0}}, kToday.addDays(-3));
    InvoiceScreen* s = openInvoices(clinic);
    // Today's invoices, newest first.
    auto* grid = control<Grid>(s, "grd_Invoice");
    // The default range is today only, so invoice 4 is left out.
    QCOMPARE(grid->rows(), 3);
    QCOMPARE(grid->textMatrix(1, 8), QStringLiteral("00003"));
    // Paid is 100 + 200 + 300 = 600 (the patient's part), the insurer paid 50, fees are 3 × 400 =
    // 1,200, net is 400 + 400 + 360 = 1,160, and the balance is 1,160 − 600 − 50 = 510.
    QCOMPARE(box(s, "txt_Tot_Paid")->text(), QStringLiteral("600.00"));
    QCOMPARE(box(s, "txt_Tot_Ins_Paid")->text(), QStringLiteral("50.00"));
    QCOMPARE(box(s, "txt_Tot_Fee")->text(), QStringLiteral("1,200.00"));
    QCOMPARE(box(s, "txt_Tot_NetFee")->text(), QStringLiteral("1,160.00"));
    QCOMPARE(box(s, "txt_Tot_Balance")->text(), QStringLiteral("510.00"));
    // The search box offers patients too; a pick writes the name, Esc hides the list.
    auto* popup = control<Grid>(s, "grd_Patients");
    // A lower-case search with an apostrophe still finds the patient.
    TestClinic::type(box(s, "txt_s_Patient"), "o'b");
    QVERIFY(!popup->isHidden());
    QTest::keyClick(box(s, "txt_s_Patient"), Qt::Key_Escape);
    QVERIFY(popup->isHidden());
    TestClinic::type(box(s, "txt_s_Patient"), "o'b");
    TestClinic::clickGridRow(popup, {{2, "Sean O'Brien"}});
    QCOMPARE(box(s, "txt_s_Patient")->text(), QStringLiteral("Sean O'Brien"));
    QVERIFY(popup->isHidden());
    // A pick in the search popup fills the search box only, not the invoice's patient box.
    QCOMPARE(box(s, "txt_Patient")->text(), QString());
    TestClinic::click(button(s, "cmd_Search"));
    // Of today's invoices, 00002 and 00003 belong to patient 2.
    QCOMPARE(grid->rows(), 2);
    // The patient text finds the insurance number; the status filter.
    TestClinic::type(box(s, "txt_s_Patient"), "ae-7");
    TestClinic::click(button(s, "cmd_Search"));
    QCOMPARE(grid->rows(), 1);
    QCOMPARE(grid->textMatrix(1, 10), QStringLiteral("Zoë Berg"));
    box(s, "txt_s_Patient")->clear();
    choose(s, "cmb_s_PaymentStatus", "Unpaid");
    TestClinic::click(button(s, "cmd_Search"));
    // Every invoice written by storeInvoice has status 3, so Unpaid returns all three of today's,
    // even the paid ones.
    QCOMPARE(grid->rows(), 3);  // as stored by the seed
    choose(s, "cmb_s_PaymentStatus", "Paid");
    clinic.messages().clear();
    TestClinic::click(button(s, "cmd_Search"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("No search result(s) found!"));
    // An empty result leaves the first row without an id and sets the totals to zero.
    QCOMPARE(grid->idAt(1, 1), 0);
    QCOMPARE(box(s, "txt_Tot_Paid")->text(), QStringLiteral("0.00"));
    // An older date range brings the older invoice; a pick of the empty row starts afresh.
    choose(s, "cmb_s_PaymentStatus", "All");
    control<QDateEdit>(s, "dtp_s_DateFrom")->setDate(kToday.addDays(-5));
    TestClinic::click(button(s, "cmd_Search"));
    QCOMPARE(grid->rows(), 4);
    loadRow(s, "00004");
    // Loading the older invoice brings its own date into the date box, and it can be edited.
    QCOMPARE(control<QDateEdit>(s, "dtp_Date")->date(), kToday.addDays(-3));
    QVERIFY(button(s, "cmd_modify")->isEnabled());
}

void TestInvoice::treatmentFilterSumsThatTreatment() {
    TestClinic clinic;
    seed(clinic);
    storeInvoice(clinic, 1, "00001", 2, 1, 22, 120, 0, {{100, 0}});
    // A Check-up line of 2 × 30 = 60 is added beside the Filling line of 120, while inv_amounts
    // still holds 120.
    clinic.db().execute(
        "insert into inv_treatments(inv_transid,inv_id,inv_treatid,inv_qty,inv_price) "
        "values(11,1,21,2,30)");
    InvoiceScreen* s = openInvoices(clinic);
    auto* grid = control<Grid>(s, "grd_Invoice");
    // The grid shows 180.00, the sum of the lines.
    QCOMPARE(grid->textMatrix(1, 11), QStringLiteral("180.00"));
    choose(s, "cmb_s_Doctor", "Hana Ito");
    choose(s, "cmb_s_Treatment", "Check-up");
    TestClinic::click(button(s, "cmd_Search"));
    // Filtered to Check-up, the fee is only that line's 60, and the balance is 60 − 100 paid =
    // -40.00.
    QCOMPARE(grid->textMatrix(1, 11), QStringLiteral("60.00"));
    QCOMPARE(grid->textMatrix(1, 16), QStringLiteral("-40.00"));
}

void TestInvoice::dateRangeMessage() {
    TestClinic clinic;
    seed(clinic);
    InvoiceScreen* s = openInvoices(clinic);
    auto* from = control<QDateEdit>(s, "dtp_s_DateFrom");
    auto* to = control<QDateEdit>(s, "dtp_s_DateTo");
    QCOMPARE(from->date(), kToday);
    QCOMPARE(to->date(), kToday);
    // Setting To before From raises the message and moves From back to the same date.
    to->setDate(kToday.addDays(-2));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The To Date should be greater than the From Date"));
    QCOMPARE(from->date(), kToday.addDays(-2));
}

void TestInvoice::printsAndTheirAvailability_data() {
    // The report numbers expected for the invoice list and the balance list under each grouping.
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("invoiceList");
    QTest::addColumn<int>("balanceList");
    QTest::newRow("none") << "None" << 14 << 2;
    QTest::newRow("doctor") << "Doctor" << 15 << 3;
    QTest::newRow("treatment") << "Treatment" << 17 << 5;
    QTest::newRow("insurance") << "Insurance" << 16 << 4;
}

void TestInvoice::printsAndTheirAvailability() {
    QFETCH(QString, group);
    QFETCH(int, invoiceList);
    QFETCH(int, balanceList);
    TestClinic clinic;
    seed(clinic);
    storeInvoice(clinic, 1, "00001", 2, 1, 22, 120, 0, {{100, 0}});
    InvoiceScreen* s = openInvoices(clinic);
    const QString day = formatDate(kToday);
    TestClinic::type(box(s, "txt_s_Patient"), "o'b");
    choose(s, "cmb_s_GroupBy", group);
    TestClinic::click(button(s, "cmd_print"));
    QCOMPARE(Reports::lastReportRun().Number, invoiceList);
    // Both dates go in between #…#, the apostrophe is doubled inside the literal, and the patient
    // text is matched against the full name, the mobile number and the policy number.
    QCOMPARE(Reports::lastReportRun().SelectionFormula,
             QStringLiteral("{invoices.inv_date}>=#%1# and {invoices.inv_date}<=#%1# and "
                            "({patient_details.patient_firstname}+' '+{patient_details.patient_lastname} like "
                            "'*o''b*' or {patient_details.patient_mobileno} like '*o''b*' or "
                            "{patient_details.patient_insurance_no} like '*o''b*')")
                 .arg(day));
    TestClinic::click(button(s, "cmd_balance"));
    QCOMPARE(Reports::lastReportRun().Number, balanceList);
    // One treatment's balance list is printed only grouped by treatment.
    choose(s, "cmb_s_Doctor", "Hana Ito");
    // Choosing a doctor on its own leaves the balance list available.
    QVERIFY(button(s, "cmd_balance")->isEnabled());
    choose(s, "cmb_s_Treatment", "Filling");
    // Choosing one treatment switches the grouping to Treatment.
    QCOMPARE(control<QComboBox>(s, "cmb_s_GroupBy")->currentText(), QStringLiteral("Treatment"));
    QVERIFY(button(s, "cmd_balance")->isEnabled());
    choose(s, "cmb_s_GroupBy", group);
    QCOMPARE(button(s, "cmd_balance")->isEnabled(), group == "Treatment");
    // The doctor and treatment filters are appended to the formula as ids, 11 and 22.
    TestClinic::click(button(s, "cmd_print"));
    QVERIFY(
        Reports::lastReportRun().SelectionFormula.endsWith(" and {invoices.inv_doctorid}=11 and "
                                                           "{inv_treatments.inv_treatid}=22"));
    // Print Invoice names the loaded invoice; without the Reports right nothing prints.
    loadRow(s, "00001");
    TestClinic::click(button(s, "cmd_view"));
    // Print Invoice runs report 13 restricted to the loaded invoice's id.
    QCOMPARE(Reports::lastReportRun().Number, 13);
    QCOMPARE(Reports::lastReportRun().SelectionFormula, QStringLiteral("{invoices.inv_id}=1"));
    clinic.setRights("111111011");
    TestClinic::click(button(s, "cmd_print"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to print the reports"));
    // The last report is still 13, so the refused print ran nothing.
    QCOMPARE(Reports::lastReportRun().Number, 13);
}

void TestInvoice::twoDesksNeverShareANumber() {
    TestClinic clinic;
    seed(clinic);
    // Prefix numbering with "H", shared by both desks; each desk gets its own connection through
    // atTwoDesks.
    const Numbering numbering{2, QStringLiteral("H")};
    constexpr int kRounds = 20;
    // Atomic because both desks count failures at the same time; the int returned by atTwoDesks is
    // added to it.
    std::atomic<int> failed{0};
    failed += clinic.atTwoDesks([&](DbConnection& c, int) {
        InvoiceStore store(c);
        for (int round = 0; round < kRounds; ++round) {
            Invoice inv;
            inv.patient = 2;
            inv.doctor = 11;
            inv.insurer = 1;
            inv.date = kToday;
            inv.mode = 1;
            inv.madeBy = 13;
            inv.paid = Money::fromText("30");
            inv.lines = {{21, "Check-up", 1, Money::fromText("30"), true}};
            try {
                // Anything other than Stored, or any DbError thrown, counts as one failure.
                if (store.insert(inv, numbering, 0) != InvoiceWrite::Stored) ++failed;
            } catch (const DbError& e) {
                qWarning("%s", qPrintable(e.description()));
                ++failed;
            }
        }
    });
    QCOMPARE(failed.load(), 0);
    // Starting from an empty table, 40 inserts must give 40 distinct numbers, so the highest is
    // H00040.
    QCOMPARE(count(clinic, "select count(distinct inv_number) from invoices"), 2 * kRounds);
    QCOMPARE(count(clinic, "select count(*) from invoices where inv_number=?", {QStringLiteral("H00040")}), 1);
    // Each insert with a paid figure of 30 writes exactly one payment row, 40 in all.
    QCOMPARE(count(clinic, "select count(*) from inv_payments"), 2 * kRounds);
}

// Builds the application object and runs every private slot of TestInvoice in declaration order.
QTEST_MAIN(TestInvoice)
#include "test_invoice.moc"
