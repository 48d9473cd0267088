// Expenses: total and balance in exact cents, the Account Of split (typed amounts,
// double-click), Save/Edit/Delete with their split rows, the search over a
// category's subtree, the date range, and print.
#include "app/AllModules.h"
#include "backoffice/CategoryTree.h"
#include "core/Format.h"
#include "core/ScreenKeys.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Taken once at start-up; every date in these tests is relative to it.
const QDate kToday = QDate::currentDate();

// Categories Rent (1) > Office rent (5) > Storage (3), Supplies (2); staff Ann Lee
// (11), Bo Berg (12) and the administrator (1).
void seed(TestClinic& clinic) {
    // Office rent (5) under Rent (1), and Storage (3) under Office rent, give Rent a subtree three
    // levels deep for the search and print tests.
    clinic.db().execute(
        "insert into expense_category(exp_catid,exp_name,exp_parentid,exp_status) values"
        "(1,'Rent',0,1),(2,'Supplies',0,1),(3,'Storage',5,1),(5,'Office rent',1,1)");
    clinic.db().execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status) values"
        "(11,'Ann','Lee',1,2,1),(12,'Bo','Berg',2,0,1)");
}

QWidget* openScreen(TestClinic& clinic) {
    QWidget* s = clinic.open(ScreenKey::Expenses);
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
// down names the entry form's button (cmd_down) or the search panel's (s_cmd_down); both open the
// same "trv_DropDown" tree.
void pickCategory(QWidget* s, const char* down, qint64 id) {
    TestClinic::click(button(s, down));
    auto* tree = control<QTreeWidget>(s, "trv_DropDown");
    QTreeWidgetItem* item = categoryItem(tree, id);
    QVERIFY(item);
    emit tree->itemClicked(item, 0);
}
// Matches the first column's text exactly. On a miss it records a test failure and returns
// nullptr.
QTreeWidgetItem* person(QWidget* s, const QString& name) {
    auto* list = control<QTreeWidget>(s, "lsv_AccountOf");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name) return list->topLevelItem(i);
    QTest::qFail(qPrintable("nobody named " + name), __FILE__, __LINE__);
    return nullptr;
}
// The in-place editor over the person's Amount: click, type, Enter.
void share(QWidget* s, const QString& name, const QString& amount) {
    auto* list = control<QTreeWidget>(s, "lsv_AccountOf");
    QTreeWidgetItem* item = person(s, name);
    const QRect r = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QLineEdit* editor = box(s, "txt_Navigate");
    QVERIFY(!editor->isHidden());
    TestClinic::type(editor, amount);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(editor->isHidden());
}
void openSplit(QWidget* s) {
    // Clicks only while the frame is hidden, so calling this twice leaves it open instead of
    // toggling it closed.
    if (control<QGroupBox>(s, "fra_AccountOf")->isHidden()) TestClinic::click(button(s, "cmd_AccountOf"));
}

// An expense of Supplies: units x price, cash, unpaid.
void typeExpense(QWidget* s, const QString& units, const QString& price, qint64 category = 2) {
    pickCategory(s, "cmd_down", category);
    TestClinic::type(box(s, "txt_Description"), "Gloves, Zoë's box");
    TestClinic::type(box(s, "txt_Unit"), units);
    TestClinic::type(box(s, "txt_UnitPrice"), price);
    choose(s, "cmb_Mode", "Cash");
    choose(s, "cmb_Status", "Unpaid");
}

void storeExpense(TestClinic& clinic, qint64 id, qint64 category, double units, double price, int status,
                  const QDate& date = kToday, const QString& details = "Stored") {
    // Written straight to the table with mode 1, madeby 0 and supplier 'Acme', so search and edit
    // tests need no screen work to create rows.
    clinic.db().execute(
        "insert into expenses(expid,exp_category,exp_details,exp_quantity,exp_price,exp_mode,exp_date,exp_madeby,"
        "exp_status,exp_supplier) values(?,?,?,?,?,1,?,0,?,'Acme')",
        {id, category, details, units, price, date.toString(Qt::ISODate), status});
}

QStringList splits(TestClinic& clinic, qint64 expense) {
    QStringList out;
    // Employee 11 with amount 1000 reads as "11=1,000.00"; rows come ordered by employee id.
    QSqlQuery q = clinic.db().exec(
        "select employee_id,expenses_amount from expenses_details where expenses_id=? order by employee_id", {expense});
    while (q.next()) out << q.value(0).toString() + "=" + Money::fromVariant(q.value(1)).toString();
    return out;
}

}  // namespace

class TestExpenses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void splitCases_data();
    void splitCases();
    void doubleClickOnlyWhenNothingAllocated();
    void centsBalanceExactly();
    void numbersBeyondTheRuleAreRefused_data();
    void numbersBeyondTheRuleAreRefused();
    void editReplacesSplitsAndKeepsTheUnitPrice();
    void deleteRemovesSplits();
    void searchBySubtree_data();
    void searchBySubtree();
    void searchMessagesAndDates();
    void print();
};

void TestExpenses::splitCases_data() {
    QTest::addColumn<QStringList>("amounts");  // "name=amount" typed in order
    // "Splitted" when more than one person shares the amount, otherwise the one person's name.
    QTest::addColumn<QString>("accountOf");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("split") << QStringList{"Ann Lee=1000", "Bo Berg=1501"} << "Splitted"
                           << QStringList{"11=1,000.00", "12=1,501.00"};
    QTest::newRow("one person") << QStringList{"Bo Berg=2,501"} << "Bo Berg" << QStringList{"12=2,501.00"};
}

void TestExpenses::splitCases() {
    QFETCH(QStringList, amounts);
    QFETCH(QString, accountOf);
    QFETCH(QStringList, stored);
    TestClinic clinic;
    seed(clinic);
    clinic.checkNoLockWhileAsking();
    QWidget* s = openScreen(clinic);
    typeExpense(s, "2", "1,250.50");
    // 2 x 1,250.50 = 2,501.00. The balance box shows the unallocated amount unformatted, "2501",
    // and Save stays off while it is not 0.
    QCOMPARE(box(s, "txt_Total")->text(), QStringLiteral("2,501.00"));
    QCOMPARE(box(s, "txt_Balance")->text(), QStringLiteral("2501"));
    QVERIFY(!button(s, "cmd_save")->isEnabled());
    openSplit(s);
    for (const QString& a : amounts) {
        share(s, a.section('=', 0, 0), a.section('=', 1));
    }
    // 1,000 + 1,501 = 2,501, so nothing is left unallocated.
    QCOMPARE(box(s, "txt_Balance")->text(), QStringLiteral("0"));
    QCOMPARE(box(s, "txt_AccountOf")->text(), accountOf);
    // The split frame closes itself once the balance reaches 0.
    QVERIFY(control<QGroupBox>(s, "fra_AccountOf")->isHidden());
    QVERIFY(button(s, "cmd_save")->isEnabled());
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored Successfully!!!"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QCOMPARE(splits(clinic, 1), stored);
    QSqlQuery q = clinic.db().exec(
        "select exp_category,exp_details,exp_quantity,exp_price,exp_madeby,exp_status "
        "from expenses");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Gloves, Zoë's box"));
    QCOMPARE(q.value(2).toDouble(), 2.0);
    QCOMPARE(q.value(3).toDouble(), 1250.5);
    QCOMPARE(q.value(4).toInt(), 0);
    // The test expects the chosen Unpaid status to be stored as 3; madeby is 0.
    QCOMPARE(q.value(5).toInt(), 3);
    // The new expense is in today's list.
    QCOMPARE(control<Grid>(s, "grd_Expenses")->textMatrix(1, 10), QStringLiteral("2,501.00"));
    QCOMPARE(box(s, "txt_TotalAmount")->text(), QStringLiteral("2,501.00"));
}

void TestExpenses::doubleClickOnlyWhenNothingAllocated() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openScreen(clinic);
    typeExpense(s, "2", "1250.50");
    openSplit(s);
    share(s, "Ann Lee", "1000");
    auto* list = control<QTreeWidget>(s, "lsv_AccountOf");
    // Ann already holds 1,000, so a double-click on Bo gives him nothing and the balance stays
    // 1,501.
    emit list->itemDoubleClicked(person(s, "Bo Berg"), 0);
    QCOMPARE(person(s, "Bo Berg")->text(1), QString());
    QCOMPARE(box(s, "txt_Balance")->text(), QStringLiteral("1501"));
    share(s, "Ann Lee", "");
    // With every share cleared, a double-click gives Bo the whole 2,501.00, and the box names him
    // alone.
    emit list->itemDoubleClicked(person(s, "Bo Berg"), 0);
    QCOMPARE(person(s, "Bo Berg")->text(1), QStringLiteral("2,501.00"));
    QCOMPARE(box(s, "txt_AccountOf")->text(), QStringLiteral("Bo Berg"));
    QCOMPARE(box(s, "txt_Balance")->text(), QStringLiteral("0"));
    QVERIFY(button(s, "cmd_save")->isEnabled());
}

void TestExpenses::centsBalanceExactly() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openScreen(clinic);
    typeExpense(s, "1", "0.30");
    openSplit(s);
    share(s, "Ann Lee", "0.10");
    share(s, "Bo Berg", "0.20");
    // In binary doubles 0.1 + 0.2 is not exactly 0.3, so a balance of exactly 0 shows the screen
    // balances in whole cents.
    QCOMPARE(box(s, "txt_Balance")->text(), QStringLiteral("0"));
    QVERIFY(button(s, "cmd_save")->isEnabled());
}

void TestExpenses::numbersBeyondTheRuleAreRefused_data() {
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");  // on leaving the box, or on Save
    // Exponent notation is refused as not being a plain number.
    QTest::newRow("units with an exponent") << "1e309"
                                            << "10"
                                            << "Units takes a number such as 2 or 1.5; \"1e309\" is not one.";
    // Full-width digits are refused too, and the message quotes them as typed.
    QTest::newRow("full-width units") << QStringLiteral("\uFF11\uFF12") << "10"
                                      << QStringLiteral(
                                             "Units takes a number such as 2 or 1.5; \"\uFF11\uFF12\" is not one.");
    QTest::newRow("price past the largest") << "1"
                                            << "99999999999"
                                            << "Unit Price can be at most 9,999,999,999.99; \"99999999999\" is larger.";
    // 10 x 9,999,999,999 = 99,999,999,990. Each value is within its own limit, so only the check
    // on the product, made at Save, refuses it.
    QTest::newRow("units times price past the largest")
        << "10"
        << "9999999999"
        << "Units times Unit Price comes to more than 9,999,999,999.99.";
}

void TestExpenses::numbersBeyondTheRuleAreRefused() {
    QFETCH(QString, units);
    QFETCH(QString, price);
    QFETCH(QString, message);
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openScreen(clinic);
    TestClinic::showActive(s);
    typeExpense(s, "1", "1");
    // Put in the boxes whole, as a paste the keys let through would be.
    for (auto [name, text] : {std::pair{"txt_Unit", units}, std::pair{"txt_UnitPrice", price}}) {
        box(s, name)->setFocus();
        box(s, name)->setText(text);
        QTest::keyClick(box(s, name), Qt::Key_Tab);
    }
    // When no box refused on leaving, the expense is completed (Bo takes the whole balance) and
    // saved, so the Save-time check is the one that speaks.
    if (clinic.messages().texts().isEmpty()) {
        openSplit(s);
        emit control<QTreeWidget>(s, "lsv_AccountOf")->itemDoubleClicked(person(s, "Bo Berg"), 0);
        TestClinic::click(button(s, "cmd_save"));
    }
    QCOMPARE(clinic.messages().texts().value(0), message);
    // Whichever check refused, nothing was stored.
    QCOMPARE(clinic.db().scalar("select count(*) from expenses").toInt(), 0);
}

void TestExpenses::editReplacesSplitsAndKeepsTheUnitPrice() {
    TestClinic clinic;
    seed(clinic);
    // 8 x 0.125 = 1.00, split 0.50 / 0.50.
    storeExpense(clinic, 1, 2, 8, 0.125, 3);
    clinic.db().execute(
        "insert into expenses_details(expenses_detailid,expenses_id,employee_id,expenses_amount) "
        "values(1,1,11,0.5),(2,1,12,0.5)");
    QWidget* s = openScreen(clinic);
    // Picks the stored row by the details text in column 7.
    TestClinic::clickGridRow(control<Grid>(s, "grd_Expenses"), {{7, "Stored"}});
    QCOMPARE(box(s, "txt_UnitPrice")->text(), QStringLiteral("0.125"));
    QCOMPARE(box(s, "txt_Total")->text(), QStringLiteral("1.00"));
    QCOMPARE(box(s, "txt_AccountOf")->text(), QStringLiteral("Splitted"));
    QCOMPARE(box(s, "txt_Balance")->text(), QStringLiteral("0"));
    QVERIFY(button(s, "cmd_modify")->isEnabled());
    // Bo's share goes to Ann: his row is gone after Edit.
    openSplit(s);
    // Bo's share is cleared and Ann takes all 1.00; after Edit, Bo's row is gone rather than kept
    // at zero.
    share(s, "Bo Berg", "");
    share(s, "Ann Lee", "1");
    TestClinic::click(button(s, "cmd_modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited Successfully!!!"));
    QCOMPARE(splits(clinic, 1), QStringList{"11=1.00"});
    // The edit keeps the three-decimal unit price.
    QCOMPARE(clinic.db().scalar("select exp_price from expenses").toDouble(), 0.125);
}

void TestExpenses::deleteRemovesSplits() {
    TestClinic clinic;
    seed(clinic);
    storeExpense(clinic, 1, 2, 1, 100, 3);
    clinic.db().execute(
        "insert into expenses_details(expenses_detailid,expenses_id,employee_id,expenses_amount) "
        "values(1,1,11,100)");
    clinic.checkNoLockWhileAsking();
    QWidget* s = openScreen(clinic);
    TestClinic::clickGridRow(control<Grid>(s, "grd_Expenses"), {{7, "Stored"}});
    // Queues Yes for the delete confirmation.
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(button(s, "cmd_Delete"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Deleted Successfully!!!"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QCOMPARE(clinic.db().scalar("select count(*) from expenses").toInt(), 0);
    QCOMPARE(clinic.db().scalar("select count(*) from expenses_details").toInt(), 0);
    // The next expense gets id 1 again and only its own split.
    clinic.db().execute(
        "insert into expenses_details(expenses_detailid,expenses_id,employee_id,expenses_amount) "
        "values(9,1,12,5)");  // left behind by an older program
    typeExpense(s, "1", "40");
    openSplit(s);
    share(s, "Ann Lee", "40");
    TestClinic::click(button(s, "cmd_save"));
    QCOMPARE(splits(clinic, 1), QStringList{"11=40.00"});
}

void TestExpenses::searchBySubtree_data() {
    QTest::addColumn<qint64>("category");
    QTest::addColumn<QStringList>("found");
    // Each expense's details name its category: Gloves in 2, Rent in 1, Office in 5, Storage box
    // in 3.
    QTest::newRow("root level: all") << qint64(0) << QStringList{"Storage box", "Office", "Rent", "Gloves"};
    QTest::newRow("parent finds every depth") << qint64(1) << QStringList{"Storage box", "Office", "Rent"};
    QTest::newRow("middle") << qint64(5) << QStringList{"Storage box", "Office"};
    QTest::newRow("leaf") << qint64(3) << QStringList{"Storage box"};
}

void TestExpenses::searchBySubtree() {
    QFETCH(qint64, category);
    QFETCH(QStringList, found);
    TestClinic clinic;
    seed(clinic);
    // Each expense is 10.00 and falls on a different day from today back to three days ago.
    storeExpense(clinic, 1, 2, 1, 10, 3, kToday, "Gloves");
    storeExpense(clinic, 2, 1, 1, 10, 3, kToday.addDays(-1), "Rent");
    storeExpense(clinic, 3, 5, 1, 10, 3, kToday.addDays(-2), "Office");
    storeExpense(clinic, 4, 3, 1, 10, 3, kToday.addDays(-3), "Storage box");
    // A loop stored by an older program must not hang the search.
    clinic.db().execute("update expense_category set exp_parentid=3 where exp_catid=2");
    // After both updates Supplies is its own parent. The root-level row still expects Gloves, and
    // none of the Rent rows may include it.
    clinic.db().execute("update expense_category set exp_parentid=2 where exp_catid=2");
    QWidget* s = openScreen(clinic);
    // Moves From back five days so that all four dates fall in the range.
    control<QDateEdit>(s, "dtp_s_DateFrom")->setDate(kToday.addDays(-5));
    pickCategory(s, "s_cmd_down", category);
    TestClinic::click(button(s, "cmd_search"));
    auto* grid = control<Grid>(s, "grd_Expenses");
    QStringList shown;
    for (int row = 1; row <= grid->rows(); ++row) shown << grid->textMatrix(row, 7);
    // Both lists are sorted, so the order of rows in the grid is not checked.
    std::sort(shown.begin(), shown.end());
    std::sort(found.begin(), found.end());
    QCOMPARE(shown, found);
    // 1,000 cents per expense found: three rows give 3,000 cents, shown as 30.00.
    QCOMPARE(box(s, "txt_TotalAmount")->text(), Money::fromCents(1000 * found.size()).toString());
}

void TestExpenses::searchMessagesAndDates() {
    TestClinic clinic;
    seed(clinic);
    storeExpense(clinic, 1, 2, 1, 10, 3);
    QWidget* s = openScreen(clinic);
    // "acm" finds the row through its supplier, 'Acme'.
    TestClinic::type(box(s, "txt_s_SearchString"), "acm");  // the supplier
    TestClinic::click(button(s, "cmd_search"));
    QCOMPARE(control<Grid>(s, "grd_Expenses")->rows(), 1);
    TestClinic::type(box(s, "txt_s_SearchString"), "100%");
    TestClinic::click(button(s, "cmd_search"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("No Search Record Found!!!"));
    // With nothing found, the total box reads 0.00.
    QCOMPARE(box(s, "txt_TotalAmount")->text(), QStringLiteral("0.00"));
    control<QDateEdit>(s, "dtp_s_DateTo")->setDate(kToday.addDays(-1));
    // Setting To before From is refused at once, and From is moved back to the To date.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The To Date should be greater than the From Date"));
    QCOMPARE(control<QDateEdit>(s, "dtp_s_DateFrom")->date(), kToday.addDays(-1));
}

void TestExpenses::print() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = openScreen(clinic);
    pickCategory(s, "s_cmd_down", 1);
    choose(s, "cmb_s_Status", "Unpaid");
    TestClinic::click(button(s, "cmd_print"));
    QCOMPARE(Reports::lastReportRun().Number, 10);
    const QString day = formatDateDmy(kToday);
    // Category 1 is sent as its whole subtree [1,5,3], Unpaid as status 3, and both date bounds as
    // today in day-month-year form.
    QCOMPARE(Reports::lastReportRun().SelectionFormula,
             QStringLiteral("{expenses.exp_date}>=#%1# and {expenses.exp_date}<=#%1# and "
                            "{expenses.exp_category} in [1,5,3] and {expenses.exp_status}=3")
                 .arg(day));
    clinic.setRights("111111011");
    // With the rights string replaced, printing is refused with a message.
    TestClinic::click(button(s, "cmd_print"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to print the reports"));
}

QTEST_MAIN(TestExpenses)
#include "test_expenses.moc"
