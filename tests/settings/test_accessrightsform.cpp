// The access rights entry's rules without its widgets.
#include "settings/AccessRightsForm.h"

#include <QtTest>

class TestAccessRightsForm : public QObject {
    Q_OBJECT
private slots:
    void state_data();
    void state();
    void checksInOrder_data();
    void checksInOrder();
};

// Rights are a nine-character string of 0 and 1. In these rows the discount is editable exactly
// where the fifth character is 1, while save, modify and remove follow the mode, the Add button
// and whether the login is blank.
void TestAccessRightsForm::state_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("addPressed");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("nothing chosen") << "" << false << false << "000000000"
                                    << "";
    QTest::newRow("Add pressed") << "" << false << true << "000000000"
                                 << "save";
    // A login typed for a new entry enables save alone.
    QTest::newRow("a new login typed") << "zoë.o'neil" << false << false << "010100000"
                                       << "save";
    QTest::newRow("an employee with a login") << "cara" << true << false << "111111111"
                                              << "modify remove discount";
    // A login of spaces counts as cleared, so modify and remove go off while the discount still
    // follows the rights.
    QTest::newRow("the login cleared") << "  " << true << false << "000010000"
                                       << "discount";
}

void TestAccessRightsForm::state() {
    QFETCH(QString, login);
    QFETCH(bool, existing);
    QFETCH(bool, addPressed);
    QFETCH(QString, rights);
    QFETCH(QString, enabled);
    AccessRightsForm f;
    f.mode = existing ? EditMode::Edit : EditMode::Add;
    f.login = login;
    f.addPressed = addPressed;
    f.rights = rights;
    const AccessRightsForm::State s = f.state();
    // The enabled actions are named in a fixed order (save, modify, remove, discount), so the
    // expected strings must list them in that order.
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    if (s.remove) on << "remove";
    if (s.discountEditable) on << "discount";
    QCOMPARE(on.join(' '), enabled);
}

// Each row passes every check before the one it fails, so the refusal reached first is the one
// expected. An empty refusal means the entry is accepted.
void TestAccessRightsForm::checksInOrder_data() {
    QTest::addColumn<qint64>("employee");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("nobody chosen") << qint64(0) << ""
                                   << ""
                                   << "" << false << "Select Name@cmbname";
    QTest::newRow("no login") << qint64(3) << " "
                              << "1234"
                              << "1234" << false << "Type a valid login name!!!@txtlogin";
    QTest::newRow("passwords differ") << qint64(3) << "cara"
                                      << "1234"
                                      << "1243" << true << "Confirm password; Both must be same@txtconf";
    // When adding, empty passwords are refused. The next row shows an edit accepts them.
    QTest::newRow("a new login needs a password")
        << qint64(3) << "cara"
        << ""
        << "" << false << "Type a password for the new login, twice.@txtpassword";
    QTest::newRow("an edit keeps the stored one") << qint64(3) << "cara"
                                                  << ""
                                                  << "" << true << "";
    // Blanks around each password are ignored, so " 1234" and "1234 " match.
    QTest::newRow("blanks around match") << qint64(3) << "cara"
                                         << " 1234"
                                         << "1234 " << false << "";
}

void TestAccessRightsForm::checksInOrder() {
    QFETCH(qint64, employee);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(bool, edit);
    QFETCH(QString, refusal);
    AccessRightsForm f;
    f.employee = employee;
    f.login = login;
    f.password = password;
    f.confirm = confirm;
    const std::optional<FormRefusal> refused = f.refusal(edit ? EditMode::Edit : EditMode::Add);
    // A refusal is compared as message@field, and no refusal compares as an empty string.
    QCOMPARE(refused ? refused->message + '@' + refused->field : QString(), refusal);
    // The warning flag is set for the refusal on the login field and for no other.
    if (refused) QCOMPARE(refused->warning, refused->field == QStringLiteral("txtlogin"));
}

QTEST_MAIN(TestAccessRightsForm)
#include "test_accessrightsform.moc"
