// Access Rights: logins with hashed passwords that are never shown, the nine rights
// and the discount limit, the checks in order, and the refusals that keep a clinic
// from locking itself out.
#include "app/AllModules.h"
#include "core/Credentials.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "settings/AccessRightsScreen.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Employee 2, Anna Lee, a receptionist without a login (employee 1 is the administrator).
void seed(TestClinic& clinic) {
    // The receptionist has a designation of 3, which the Access Rights screen shows as
    // "Receptionist". She has no row in rights, so each test starts with only the administrator's
    // login.
    clinic.db().execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,"
        "emp_status) values(2,2,'Anna','Lee',3,0,1)");
}

// Index 0 of cmbname is never accepted, so no test can pick the entry at the top of the list.
// QVERIFY2 inside this void helper records the failure and returns from the helper only; the
// calling test goes on with whatever was selected before.
void choose(QWidget* s, const QString& name) {
    auto* combo = control<QComboBox>(s, "cmbname");
    const int index = combo->findText(name);
    QVERIFY2(index > 0, qPrintable(name));
    combo->setCurrentIndex(index);
}

// The login goes through TestClinic::type, while both password boxes are filled with setText. The
// password boxes are therefore checked only at save, not as they are typed.
void typeLogin(QWidget* s, const QString& login, const QString& password, const QString& confirm) {
    TestClinic::type(control<QLineEdit>(s, "txtlogin"), login);
    control<QLineEdit>(s, "txtpassword")->setText(password);
    control<QLineEdit>(s, "txtconf")->setText(confirm);
}

// Reads the stored rights string of the employee's row. Each character is one tick box, in a fixed
// order: for example, ticking Patients, Appointments and Invoices gives "011100000".
QString rightsOf(TestClinic& clinic, qint64 employee) {
    return clinic.db().scalar("select emp_rights from rights where empid=?", {employee}).toString();
}

// Compares through Credentials::verifyPassword against the stored hash, because the column never
// holds the plain text.
bool passwordIs(TestClinic& clinic, qint64 employee, const QString& password) {
    return Credentials::verifyPassword(
        clinic.db().scalar("select emp_password from rights where empid=?", {employee}).toString(), password);
}

}  // namespace

// Each test builds its own TestClinic, so rows saved in one test never reach another. cleanup
// closes every window, so no screen stays open between tests.
class TestRights : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void newLoginIsHashed();
    void firstUserOnAnEmptyTable_data();
    void firstUserOnAnEmptyTable();
    void checksInOrder_data();
    void checksInOrder();
    void loginNamesAreOwnedOnce();
    void editKeepsOrReplacesThePassword();
    void editingAdminRecordsTheChangedDefault();
    void discountLimit();
    void lockOutRefusals();
    void deleteAsksFirst();
};

void TestRights::newLoginIsHashed() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::AccessRights);
    QCOMPARE(s->objectName(), QStringLiteral("frmrights"));
    auto* grid = control<Grid>(s, "grd_Rights");
    QCOMPARE(grid->rows(), 1);
    // The grid's row 0 is the header, so row 1 is the first login. The login is stored encoded, so
    // column 4 must show it decoded.
    QCOMPARE(grid->textMatrix(1, 4), QStringLiteral("admin"));  // decoded
    QCOMPARE(grid->textMatrix(0, 0), QStringLiteral("Sl"));
    choose(s, "Anna Lee");
    QCOMPARE(control<QLineEdit>(s, "txtdesig")->text(), QStringLiteral("Receptionist"));
    typeLogin(s, "anna", "  s3cret ", "s3cret");
    for (const char* box : {"chkPatients", "chkAppointments", "chkInvoices"})
        control<QCheckBox>(s, box)->setChecked(true);
    QVERIFY(control<QPushButton>(s, "cmdsave")->isEnabled());
    TestClinic::click(control<QPushButton>(s, "cmdsave"));
    // The success message carries a Warning icon, and the test pins that icon as well as the text.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Employee Rights Saved"));
    QCOMPARE(clinic.messages().last().icon, MessageIcon::Warning);
    // Masters is the first box and is left unticked, so the three ticked boxes appear as the 1s in
    // positions two to four.
    QCOMPARE(rightsOf(clinic, 2), QStringLiteral("011100000"));
    // Stored as a hash of the trimmed password, never as typed.
    const QString stored = clinic.db().scalar("select emp_password from rights where empid=2").toString();
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(passwordIs(clinic, 2, "s3cret"));
    // The login column holds the encoded form of "anna", not the name as typed.
    QCOMPARE(clinic.db().scalar("select emp_login from rights where empid=2").toString(), Credentials::Encode("anna"));
    // Saving refreshes the grid, so the header row plus two logins give 2.
    QCOMPARE(grid->rows(), 2);
    // Picked again: the login shows, the password never does.
    choose(s, "Anna Lee");
    QCOMPARE(control<QLineEdit>(s, "txtlogin")->text(), QStringLiteral("anna"));
    // Picking the row again reloads its login and ticks but leaves the password boxes empty. That
    // way a later Edit with empty boxes keeps the stored hash.
    QCOMPARE(control<QLineEdit>(s, "txtpassword")->text(), QString());
    QVERIFY(control<QCheckBox>(s, "chkInvoices")->isChecked());
    QVERIFY(!control<QCheckBox>(s, "chkMasters")->isChecked());
    QVERIFY(control<QPushButton>(s, "cmdedit")->isEnabled());
}

// The table has no rights rows, yet the first login is still held to the Masters rule. Only the
// row that ticks Masters is saved.
void TestRights::firstUserOnAnEmptyTable_data() {
    QTest::addColumn<bool>("masters");
    QTest::addColumn<QString>("message");
    QTest::newRow("with Masters") << true << "Employee Rights Saved";
    QTest::newRow("without Masters") << false
                                     << "At least one login must keep the Masters right, or nobody could open "
                                        "Access Rights again.";
}

void TestRights::firstUserOnAnEmptyTable() {
    QFETCH(bool, masters);
    QFETCH(QString, message);
    TestClinic clinic;
    seed(clinic);
    // Deleting every rights row leaves no administrator login, so Anna would become the only login
    // there is.
    clinic.db().execute("delete from rights");
    QWidget* s = clinic.open(ScreenKey::AccessRights);
    choose(s, "Anna Lee");
    typeLogin(s, "anna", "pw", "pw");
    control<QCheckBox>(s, "chkMasters")->setChecked(masters);
    TestClinic::click(control<QPushButton>(s, "cmdsave"));
    QCOMPARE(clinic.messages().lastText(), message);
    // The refused row leaves the table empty, and the accepted one leaves exactly one row.
    QCOMPARE(clinic.db().scalar("select count(*) from rights").toInt(), masters ? 1 : 0);
}

// Each row is valid up to one field and fails on that field. Which message appears shows the order
// of the checks: name, login, confirmation, new password, then one login per employee.
void TestRights::checksInOrder_data() {
    QTest::addColumn<QString>("employee");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::newRow("name") << ""
                          << "anna"
                          << "a"
                          << "b"
                          << "Select Name";
    QTest::newRow("login") << "Anna Lee"
                           << "  "
                           << "a"
                           << "b"
                           << "Type a valid login name!!!";
    QTest::newRow("confirmation") << "Anna Lee"
                                  << "anna"
                                  << "a"
                                  << "b"
                                  << "Confirm password; Both must be same";
    // The password is " " and the confirmation is empty, yet no confirmation message appears. The
    // two are compared after trimming, where both are empty, so the empty new password is what
    // gets refused.
    QTest::newRow("password of a new login") << "Anna Lee"
                                             << "anna"
                                             << " "
                                             << ""
                                             << "Type a password for the new login, twice.";
    // The administrator and the new password both pass every earlier check. The refusal comes only
    // because employee 1 already has a row.
    QTest::newRow("second login of an employee") << "System Administrator"
                                                 << "boss"
                                                 << "x"
                                                 << "x"
                                                 << "This employee already has a login. Pick it in the list to "
                                                    "change it.";
}

void TestRights::checksInOrder() {
    QFETCH(QString, employee);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    TestClinic clinic;
    seed(clinic);
    auto* s = qobject_cast<AccessRightsScreen*>(clinic.open(ScreenKey::AccessRights));
    QVERIFY(s);
    if (!employee.isEmpty()) choose(s, employee);
    typeLogin(s, login, password, confirm);
    // save() is called directly on the screen, which does not depend on cmdsave being enabled.
    s->save();
    // The comparison is against the whole list, so the first failed check must show one message
    // and stop.
    QCOMPARE(clinic.messages().texts(), QStringList{message});
    // The administrator's row is still the only one, so no failing row was written.
    QCOMPARE(clinic.db().scalar("select count(*) from rights").toInt(), 1);
}

void TestRights::loginNamesAreOwnedOnce() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::AccessRights);
    choose(s, "Anna Lee");
    // The name "admin" already belongs to employee 1, so Anna may not take it.
    typeLogin(s, "admin", "pw", "pw");
    TestClinic::click(control<QPushButton>(s, "cmdsave"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The login name already exists!!!"));
    QCOMPARE(clinic.db().scalar("select count(*) from rights").toInt(), 1);
    // The administrator keeps his own name on Edit (Anna's refused login is thrown away).
    clinic.messages().queueAnswer(Answer::Yes);
    choose(s, "System Administrator");
    TestClinic::click(control<QPushButton>(s, "cmdedit"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Employee Rights updated"));
}

void TestRights::editKeepsOrReplacesThePassword() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::AccessRights);
    choose(s, "System Administrator");
    // Both boxes empty: the stored password stays.
    TestClinic::click(control<QPushButton>(s, "cmdedit"));
    // Edit with both password boxes empty leaves the delivered administrator password as the
    // stored one.
    QVERIFY(passwordIs(clinic, 1, Credentials::defaultAdminPassword()));
    // The row is picked again so that the boxes are reloaded before the new password is typed.
    choose(s, "System Administrator");
    typeLogin(s, "admin", "new one", "new one");
    TestClinic::click(control<QPushButton>(s, "cmdedit"));
    QVERIFY(passwordIs(clinic, 1, "new one"));
    QVERIFY(!passwordIs(clinic, 1, Credentials::defaultAdminPassword()));
}

// The template starts setting 1 at "0". Any Edit of the administrator's row, even one that changes
// nothing, sets it to "1".
void TestRights::editingAdminRecordsTheChangedDefault() {
    TestClinic clinic;
    QCOMPARE(clinic.db().scalar("select setting_value from settings where settingid=1").toString(),
             QStringLiteral("0"));
    QWidget* s = clinic.open(ScreenKey::AccessRights);
    choose(s, "System Administrator");
    TestClinic::click(control<QPushButton>(s, "cmdedit"));
    QCOMPARE(clinic.db().scalar("select setting_value from settings where settingid=1").toString(),
             QStringLiteral("1"));
}

void TestRights::discountLimit() {
    TestClinic clinic;
    // The session is marked as logged in under rights id 1, the administrator's row. Edits to that
    // row therefore also update the session.
    session().CurrentRightsId = 1;
    QWidget* s = clinic.open(ScreenKey::AccessRights);
    choose(s, "System Administrator");
    auto* discount = control<QLineEdit>(s, "txtDiscount");
    QVERIFY(control<QCheckBox>(s, "chkDiscount")->isChecked());
    QVERIFY(!discount->isReadOnly());
    // Typing a value over 100 shows the message and sets the box back to 100 straight away, before
    // any save.
    TestClinic::type(discount, "150");
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The percentage value should not exceed to 100"));
    QCOMPARE(discount->text(), QStringLiteral("100"));
    TestClinic::type(discount, "12.6");
    TestClinic::click(control<QPushButton>(s, "cmdedit"));
    // The stored limit keeps its decimals, 12.6, while the session limit is rounded to a whole 13.
    QCOMPARE(clinic.db().scalar("select emp_discount from rights where empid=1").toDouble(), 12.6);
    // The logged-in user's own row: his limit changes now.
    QCOMPARE(session().CurrentDiscountLimit, 13);
    choose(s, "System Administrator");
    // Unticking the discount box clears the limit and makes the box read-only. Saving then stores
    // 0.
    control<QCheckBox>(s, "chkDiscount")->setChecked(false);
    QCOMPARE(discount->text(), QString());
    QVERIFY(discount->isReadOnly());
    TestClinic::click(control<QPushButton>(s, "cmdedit"));
    QCOMPARE(clinic.db().scalar("select emp_discount from rights where empid=1").toDouble(), 0.0);
    // Only the fifth character drops to 0 compared with "111111111", so that position is the
    // discount right.
    QCOMPARE(rightsOf(clinic, 1), QStringLiteral("111101111"));
}

void TestRights::lockOutRefusals() {
    TestClinic clinic;
    seed(clinic);
    // Anna is given a login with the same three rights as in newLoginIsHashed but without Masters.
    // The administrator therefore stays the only holder of Masters.
    clinic.db().execute(
        "insert into rights(rightsId,empid,emp_login,emp_password,emp_discount,emp_rights) "
        "values(2,2,?,?,0,'011100000')",
        {Credentials::Encode("anna"), Credentials::hashPassword("pw")});
    QWidget* s = clinic.open(ScreenKey::AccessRights);
    const QString refusal = "At least one login must keep the Masters right, or nobody could open Access Rights again.";
    // Untick Masters on the last login holding it.
    choose(s, "System Administrator");
    control<QCheckBox>(s, "chkMasters")->setChecked(false);
    // Edit is refused, and rightsOf shows that the stored row kept every right.
    TestClinic::click(control<QPushButton>(s, "cmdedit"));
    QCOMPARE(clinic.messages().lastText(), refusal);
    QCOMPARE(rightsOf(clinic, 1), QStringLiteral("111111111"));
    // Delete it while another login remains (the refused change is thrown away first).
    clinic.messages().queueAnswer(Answer::Yes);
    choose(s, "System Administrator");
    // The Yes queued before choose answers the question about throwing away the refused change.
    // This second Yes answers the delete confirmation.
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(s, "cmddelete"));
    QCOMPARE(clinic.messages().lastText(), refusal);
    // The delete is refused even though Anna's login remains, because her login lacks Masters.
    QCOMPARE(clinic.db().scalar("select count(*) from rights").toInt(), 2);
    // Once Anna holds Masters too, the administrator's row may go.
    choose(s, "Anna Lee");
    // After this Edit, two rows hold Masters, so removing either one still leaves a holder.
    control<QCheckBox>(s, "chkMasters")->setChecked(true);
    TestClinic::click(control<QPushButton>(s, "cmdedit"));
    choose(s, "System Administrator");
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(s, "cmddelete"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Employee Rights Deleted"));
    QCOMPARE(clinic.db().scalar("select count(*) from rights").toInt(), 1);
}

void TestRights::deleteAsksFirst() {
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::AccessRights);
    // This check is set before any question is asked. lockedWhileOpen at the end is expected to
    // count 0.
    clinic.checkNoLockWhileAsking();
    choose(s, "System Administrator");
    // No answer is queued, so the confirmation is not answered Yes and the row stays.
    TestClinic::click(control<QPushButton>(s, "cmddelete"));
    QCOMPARE(clinic.messages().last().text, QStringLiteral("Are you Sure you want to delete rights...?"));
    QCOMPARE(clinic.messages().last().title, QStringLiteral("Confirmation"));
    QCOMPARE(clinic.db().scalar("select count(*) from rights").toInt(), 1);
    // The last login of all may go: the next start opens without a login.
    choose(s, "System Administrator");
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(s, "cmddelete"));
    QCOMPARE(clinic.db().scalar("select count(*) from rights").toInt(), 0);
    // Deleting the very last row is allowed, because no login is then left for anyone to be locked
    // out of.
    QCOMPARE(clinic.lockedWhileOpen(), 0);
}

QTEST_MAIN(TestRights)
#include "test_rights.moc"
