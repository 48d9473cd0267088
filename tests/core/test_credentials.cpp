// The login-name encoding and the password hashes.
#include "core/Credentials.h"

#include <QtTest>

class TestCredentials : public QObject {
    Q_OBJECT
private slots:
    void encodingRoundTrips_data();
    void encodingRoundTrips();
    void everyEncodableCharacterHasItsOwnPair();
    void refusedCharacters_data();
    void refusedCharacters();
    void damagedEncodingRefused_data();
    void damagedEncodingRefused();
    void passwordHash();
};

void TestCredentials::encodingRoundTrips_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("admin") << "admin" << "1013221823";
    QTest::newRow("upper case differs") << "ADMIN" << "6568777378";
    QTest::newRow("digits and punctuation") << "o'hara.2@x" << "24391710271046506433";
    QTest::newRow("empty") << "" << "";
}

void TestCredentials::encodingRoundTrips() {
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(Credentials::Encode(text), encoded);
    QCOMPARE(Credentials::Decode(encoded), text);
}

void TestCredentials::everyEncodableCharacterHasItsOwnPair() {
    QSet<QString> pairs;
    int encodable = 0;
    for (ushort code = 32; code < 127; ++code) {
        const QChar c(code);
        if (!Credentials::isEncodable(c)) continue;
        ++encodable;
        const QString pair = Credentials::Encode(QString(c));
        QCOMPARE(pair.size(), 2);
        QVERIFY2(!pairs.contains(pair), qPrintable(QString(c)));
        pairs.insert(pair);
        QCOMPARE(Credentials::Decode(pair), QString(c));
    }
    // Letters, digits and common punctuation.
    for (QChar c : QStringLiteral("azAZ09._-@'&()+,/:;<=>?[]^$%*\\`"))
        QVERIFY2(Credentials::isEncodable(c), qPrintable(QString(c)));
    QCOMPARE(encodable, 87);
}

void TestCredentials::refusedCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("blank") << "ann smith" << "a blank";
    QTest::newRow("exclamation") << "ann!" << "\"!\"";
    QTest::newRow("hash") << "#1" << "\"#\"";
    QTest::newRow("tilde") << "a~b" << "\"~\"";
    QTest::newRow("non-ascii") << "zoë" << "\"ë\"";
}

void TestCredentials::refusedCharacters() {
    QFETCH(QString, text);
    QFETCH(QString, named);
    try {
        Credentials::Encode(text);
        QFAIL("encoded");
    } catch (const CredentialError& e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
}

void TestCredentials::damagedEncodingRefused_data() {
    QTest::addColumn<QString>("encoded");
    QTest::newRow("odd length") << "101";
    QTest::newRow("not digits") << "1a";
    QTest::newRow("below range") << "0910";
    QTest::newRow("above range") << "97";
}

void TestCredentials::damagedEncodingRefused() {
    QFETCH(QString, encoded);
    QVERIFY_THROWS_EXCEPTION(CredentialError, Credentials::Decode(encoded));
}

void TestCredentials::passwordHash() {
    const QString hash = Credentials::hashPassword("Zoë's 1234 ");
    QVERIFY(hash.startsWith("$argon2id$"));
    QVERIFY(!hash.contains("1234"));
    QVERIFY(Credentials::verifyPassword(hash, "Zoë's 1234 "));
    QVERIFY(!Credentials::verifyPassword(hash, "Zoë's 1234"));
    QVERIFY(!Credentials::verifyPassword(hash, "zoë's 1234 "));
    QVERIFY(!Credentials::verifyPassword("", ""));
    QVERIFY(!Credentials::verifyPassword("1013221823", "admin"));
    // Salted: the same password hashes differently each time.
    QVERIFY(Credentials::hashPassword("x") != Credentials::hashPassword("x"));
    QCOMPARE(Credentials::defaultAdminPassword().size(), 4);
}

QTEST_MAIN(TestCredentials)
#include "test_credentials.moc"
