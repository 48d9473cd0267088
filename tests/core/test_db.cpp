// The data layer: opening, statements, transactions, keys, and text that must
// come back exactly as it went in.
#include "core/Db.h"
#include "support/TestClinic.h"

#include <QtTest>

class TestDb : public QObject {
    Q_OBJECT
private slots:
    void openRefusesBadFiles_data();
    void openRefusesBadFiles();
    void openLockedDatabaseFails();
    void errorCarriesDriverText();
    void transactionRollsBackUnlessCommitted();
    void transactionCommits();
    void nextId();
    void nextIdRefusesNamesThatAreNotIdentifiers();
    void textRoundTrips_data();
    void textRoundTrips();
    void likeIgnoresCaseBeyondAscii_data();
    void likeIgnoresCaseBeyondAscii();
    void upperHandlesNonAscii();
};

void TestDb::openRefusesBadFiles_data() {
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "Could not find file";
    QTest::newRow("not a database") << QByteArray(4096, 'x') << "not a database";
}

void TestDb::openRefusesBadFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("clinic.mdb");
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    DbConnection connection;
    try {
        connection.open(path);
        QFAIL("open succeeded");
    } catch (const DbError& e) {
        QVERIFY2(e.description().contains(message), qPrintable(e.description()));
    }
    QVERIFY(!connection.isOpen());
    // Nothing was created or changed.
    QCOMPARE(QFileInfo::exists(path), !content.isEmpty());
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

void TestDb::openLockedDatabaseFails() {
    QTemporaryDir dir;
    const QString path = dir.filePath("clinic.mdb");
    TestClinic::copyTemplateTo(path);
    DbConnection holder;
    holder.open(path);
    holder.exec("PRAGMA locking_mode=EXCLUSIVE");
    holder.exec("BEGIN EXCLUSIVE");
    holder.exec("update settings set setting_value='1' where settingid=1");
    DbConnection other;
    try {
        other.open(path);
        QFAIL("a locked database opened");
    } catch (const DbError& e) {
        QVERIFY2(e.description().contains("locked"), qPrintable(e.description()));
    }
    holder.exec("ROLLBACK");
}

void TestDb::errorCarriesDriverText() {
    TestClinic clinic;
    try {
        clinic.db().exec("select * from no_such_table");
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.description().contains("no such table"), qPrintable(e.description()));
    }
}

void TestDb::transactionRollsBackUnlessCommitted() {
    TestClinic clinic;
    try {
        Transaction tx;
        clinic.db().execute("insert into diseases(diseaseid,disease_name,disease_status) values(?,?,1)", {100, "Gout"});
        clinic.db().execute("insert into no_such_table values(1)");
        tx.commit();
        QFAIL("no error");
    } catch (const DbError&) {
    }
    QCOMPARE(clinic.db().scalar("select count(*) from diseases where diseaseid=100").toInt(), 0);
    // The connection is usable again after the rollback.
    Transaction again;
    again.commit();
}

void TestDb::transactionCommits() {
    TestClinic clinic;
    QVERIFY(clinic.otherWorkstationCanWrite());
    {
        Transaction tx;
        // The write lock is taken at the start: another workstation waits from here on.
        QVERIFY(!clinic.otherWorkstationCanWrite());
        clinic.db().execute("insert into diseases(diseaseid,disease_name,disease_status) values(?,?,1)", {100, "Gout"});
        tx.commit();
    }
    QCOMPARE(clinic.db().scalar("select disease_name from diseases where diseaseid=100").toString(),
             QStringLiteral("Gout"));
    QVERIFY(clinic.otherWorkstationCanWrite());
}

void TestDb::nextId() {
    TestClinic clinic;
    QCOMPARE(clinic.db().nextId("treatments", "treatId"), 1);
    clinic.db().execute("insert into treatments(treatid,treat_name) values(41,'X')");
    QCOMPARE(clinic.db().nextId("treatments", "treatId"), 42);
    // Table and column names are case-insensitive.
    QCOMPARE(clinic.db().nextId("TREATMENTS", "TREATID"), 42);
}

void TestDb::nextIdRefusesNamesThatAreNotIdentifiers() {
    TestClinic clinic;
    QVERIFY_THROWS_EXCEPTION(DbError, clinic.db().nextId("treatments; drop table rights", "treatid"));
    QVERIFY(clinic.db().hasTable("rights"));
}

void TestDb::textRoundTrips_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << "O'Brien";
    QTest::newRow("diaeresis") << "Zoë";
    QTest::newRow("turkish") << "Ağaoğlu";
    QTest::newRow("umlaut") << "Müller";
    QTest::newRow("quotes and semicolon") << "a\"b'; drop table rights; --";
    QTest::newRow("50 characters") << QString(49, QLatin1Char('x')) + QChar(0x00e9);
    QTest::newRow("percent and underscore") << "100%_done";
}

void TestDb::textRoundTrips() {
    QFETCH(QString, text);
    TestClinic clinic;
    clinic.db().execute("insert into diseases(diseaseid,disease_name,disease_status) values(?,?,1)", {200, text});
    QCOMPARE(clinic.db().scalar("select disease_name from diseases where disease_name=?", {text}).toString(), text);
    QVERIFY(clinic.db().hasTable("rights"));
}

void TestDb::likeIgnoresCaseBeyondAscii_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("ascii") << "Smith"
                           << "%mit%" << true;
    QTest::newRow("upper diaeresis") << "Zoë"
                                     << "%ZOË%" << true;
    QTest::newRow("turkish g") << "Ağaoğlu"
                               << "ağa%" << true;
    QTest::newRow("umlaut upper") << "Müller"
                                  << "MÜLL%" << true;
    QTest::newRow("underscore one char") << "Zoë"
                                         << "Zo_" << true;
    QTest::newRow("no match") << "Zoë"
                              << "%x%" << false;
    QTest::newRow("literal percent escaped") << "100%"
                                             << "100!%" << true;
    QTest::newRow("escaped percent is not a wildcard") << "1000"
                                                       << "100!%" << false;
}

void TestDb::likeIgnoresCaseBeyondAscii() {
    QFETCH(QString, stored);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    TestClinic clinic;
    const QString sql = pattern.contains('!') ? "select ? like ? escape '!'" : "select ? like ?";
    QCOMPARE(clinic.db().scalar(sql, {stored, pattern}).toBool(), matches);
}

void TestDb::upperHandlesNonAscii() {
    TestClinic clinic;
    QCOMPARE(clinic.db().scalar("select upper(?)", {"zoë ağaoğlu"}).toString(), QStringLiteral("ZOË AĞAOĞLU"));
}

QTEST_MAIN(TestDb)
#include "test_db.moc"
