// Logging in: the rights string, the credential check and the session it loads.
#include "core/Credentials.h"
#include "core/Session.h"
#include "core/SettingsStore.h"
#include "shell/Login.h"
#include "support/TestClinic.h"

#include <QtTest>

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void rightsPositions_data();
    void rightsPositions();
    void authenticate_data();
    void authenticate();
    void sessionFromUser_data();
    void sessionFromUser();
    void defaultLoginUnchanged_data();
    void defaultLoginUnchanged();
};

// Positions count from 1 into the rights string, and a position is granted only when that
// character is '1'. For example, with "1111", position 4 is granted and position 5, past the end,
// is refused. An empty string, position 0 and any character other than '1' are also refused.
void TestSession::rightsPositions_data() {
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("granted");
    QTest::newRow("first granted") << "100000000" << 1 << true;
    QTest::newRow("ninth granted") << "000000001" << 9 << true;
    QTest::newRow("refused") << "101111111" << 2 << false;
    QTest::newRow("short string, missing position") << "1111" << 5 << false;
    QTest::newRow("short string, present position") << "1111" << 4 << true;
    QTest::newRow("empty session") << "" << 1 << false;
    QTest::newRow("other character") << "x11111111" << 1 << false;
    QTest::newRow("position 0") << "111111111" << 0 << false;
}

void TestSession::rightsPositions() {
    QFETCH(QString, rights);
    QFETCH(int, position);
    QFETCH(bool, granted);
    QCOMPARE(hasRight(rights, position), granted);
}

// Trailing blanks are removed from both login and password, but a leading blank is kept and makes
// the password wrong. The login is case-sensitive. Quotes in either field must simply fail to
// match.
void TestSession::authenticate_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    const QString pw = Credentials::defaultAdminPassword();
    QTest::newRow("default login") << "admin" << pw << true;
    QTest::newRow("trailing blanks removed") << "admin  " << pw + "   " << true;
    QTest::newRow("leading blank kept") << "admin"
                                        << " " + pw << false;
    QTest::newRow("login case differs") << "Admin" << pw << false;
    QTest::newRow("wrong password") << "admin"
                                    << "0000" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("character outside the encoding") << "admin!" << pw << false;
    QTest::newRow("apostrophe") << "o'hara"
                                << "x' or '1'='1" << false;
}

// The TestClinic is built before Login::authenticate, which takes no database argument. Any
// accepted login here is the administrator row, with nine granted positions and rightsId 1, as
// administratorRow in the schema tests expects.
void TestSession::authenticate() {
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    TestClinic clinic;
    const auto user = Login::authenticate(login, password);
    QCOMPARE(user.has_value(), accepted);
    if (user) {
        QCOMPARE(user->rights, QStringLiteral("111111111"));
        QCOMPARE(user->rightsId, 1);
    }
}

void TestSession::sessionFromUser_data() {
    QTest::addColumn<double>("discount");
    QTest::addColumn<int>("limit");
    QTest::newRow("whole") << 15.0 << 15;
    QTest::newRow("rounded up") << 12.6 << 13;
    QTest::newRow("half to even") << 12.5 << 12;
}

void TestSession::sessionFromUser() {
    QFETCH(double, discount);
    QFETCH(int, limit);
    TestClinic clinic;
    // Employee 2 has non-ASCII names. Rights row 7 holds the encoded login, a hashed password, the
    // row's discount and the four-character string "0101", in which only positions 2 and 4 are
    // granted.
    clinic.db().execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation) "
        "values(2,'Zoë','Ağaoğlu',4)");
    clinic.db().execute("insert into rights values(7,2,?,?,?,?)",
                        {Credentials::Encode("zoe.a"), Credentials::hashPassword("Zoë's pass"), discount, "0101"});
    const auto user = Login::authenticate("zoe.a", "Zoë's pass");
    QVERIFY(user);
    Login::applyToSession(*user);
    QCOMPARE(session().CurrentRights, QStringLiteral("0101"));
    QCOMPARE(session().CurrentRightsId, 7);
    QCOMPARE(session().CurrentDiscountLimit, limit);
    QVERIFY(session().hasRight(Right::Patients));
    // With "0101", Patients must read as granted and Discount as refused. The rights are therefore
    // checked through session().hasRight from the session's stored string, not from a
    // nine-character default.
    QVERIFY(!session().hasRight(Right::Discount));  // beyond the short string
}

// An invalid QVariant means "insert no row at all". A QVariant built from a QString metatype is
// null and is bound as SQL NULL. A missing row, "0" and NULL all count as unchanged, while the
// text "1" and the integer 1 both count as changed.
void TestSession::defaultLoginUnchanged_data() {
    QTest::addColumn<QVariant>("value");  // invalid: row missing
    QTest::addColumn<bool>("unchanged");
    QTest::newRow("row missing") << QVariant() << true;
    QTest::newRow("0") << QVariant("0") << true;
    QTest::newRow("Null") << QVariant(QMetaType(QMetaType::QString)) << true;
    QTest::newRow("1") << QVariant("1") << false;
    QTest::newRow("1 as number") << QVariant(1) << false;
}

void TestSession::defaultLoginUnchanged() {
    QFETCH(QVariant, value);
    QFETCH(bool, unchanged);
    TestClinic clinic;
    // Row 1 is deleted first because a new database already holds "0" there. Without the delete,
    // the insert would collide with it, and the "row missing" case would not be missing.
    clinic.db().execute("delete from settings where settingid=1");
    if (value.isValid()) clinic.db().execute("insert into settings values(1,?)", {value});
    QCOMPARE(SettingsStore().defaultLoginUnchanged(), unchanged);
}

QTEST_MAIN(TestSession)
#include "test_session.moc"
