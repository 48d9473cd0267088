// The in-memory patient look-up: what it finds and in which order, and that it
// follows every change of patient_details made by any connection, whether it
// reads the changed patients alone or everything again.
#include "core/Db.h"
#include "core/Format.h"
#include "core/PatientLookupStore.h"
#include "support/TestClinic.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>

namespace {

// Number is a QVariant so a patient can be stored with a null file number. Status 1 is active and
// status 0 inactive, as the scopes below rely on.
void addPatient(DbConnection& c, qint64 id, const QString& first, const QString& last, const QVariant& number,
                int status = 1, const QString& mobile = QStringLiteral("0555")) {
    c.execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,"
        "patient_mobileno,patient_status) values(?,?,?,?,?,?)",
        {id, first, last, number, mobile, status});
}

// Keeps the look-up's order, so tests can check sorting.
QStringList names(const QList<PatientMatch>& matches) {
    QStringList out;
    for (const PatientMatch& m : matches) out << m.name;
    return out;
}

// Sorted ids ignore the look-up's order, so the result compares against truth as a set.
QList<qint64> sortedIds(const QList<PatientMatch>& matches) {
    QList<qint64> ids;
    for (const PatientMatch& m : matches) ids << m.id;
    std::sort(ids.begin(), ids.end());
    return ids;
}

// What the look-up must find, worked out from the table itself.
QList<qint64> truth(DbConnection& c, const QString& text) {
    QList<qint64> ids;
    // The needle is trimmed and folded with the same foldForSearch the look-up uses.
    const QString needle = foldForSearch(text.trimmed());
    QSqlQuery rows = c.exec(
        "select patientid,patient_firstname,patient_lastname,patient_mobileno,patient_regno "
        "from patient_details");
    while (rows.next()) {
        // Names are searched as "first last" with one blank, so a needle such as "ria ng" can
        // cross from the first name into the last.
        const QString name = rows.value(1).toString() + ' ' + rows.value(2).toString();
        for (const QString& field : {name, rows.value(3).toString(), rows.value(4).toString()})
            if (foldForSearch(field).contains(needle)) {
                ids << rows.value(0).toLongLong();
                // Stopping at the first matching field adds each patient at most once.
                break;
            }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

class TestLookup : public QObject {
    Q_OBJECT
private slots:
    void orderScopeAndLimit();
    void accentsAndCaseFold_data();
    void accentsAndCaseFold();
    void followsEveryChange();
    void anotherDatabaseIsReadAfresh();
    void firstReadOnItsOwnThread();
};

// Each typed text must find exactly one of the six patients. Folding must map letters such as ß to
// ss and ı to i, and ignore case.
void TestLookup::accentsAndCaseFold_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::newRow("breve") << "aga"
                           << "Zeynep Ağaoğlu";
    QTest::newRow("capital with breve") << "AĞAOĞ"
                                        << "Zeynep Ağaoğlu";
    QTest::newRow("umlaut") << "muller"
                            << "Jonas Müller";
    QTest::newRow("diaeresis") << "zoe"
                               << "Zoë Berg";
    QTest::newRow("o with stroke") << "tromso"
                                   << "Kari Tromsø";
    QTest::newRow("dotless i") << "yildiz"
                               << "Ayşe Yıldız";
    QTest::newRow("sharp s") << "strasse"
                             << "Max Straße";
    QTest::newRow("typed with the accent") << "Müll"
                                           << "Jonas Müller";
}

void TestLookup::accentsAndCaseFold() {
    QFETCH(QString, typed);
    QFETCH(QString, found);
    TestClinic clinic;
    addPatient(clinic.db(), 1, "Zeynep", "Ağaoğlu", "1");
    addPatient(clinic.db(), 2, "Jonas", "Müller", "2");
    addPatient(clinic.db(), 3, "Zoë", "Berg", "3");
    addPatient(clinic.db(), 4, "Kari", "Tromsø", "4");
    addPatient(clinic.db(), 5, "Ayşe", "Yıldız", "5");
    addPatient(clinic.db(), 6, "Max", "Straße", "6");
    PatientLookup lookup;
    QCOMPARE(names(lookup.find(typed, PatientScope::All, 10)), QStringList{found});
}

void TestLookup::orderScopeAndLimit() {
    TestClinic clinic;
    DbConnection& c = clinic.db();
    addPatient(c, 1, "zoë", "Berg", "00001");
    addPatient(c, 2, "Zoe", "Adams", "00002");
    addPatient(c, 3, "Ádám", "Kiss", QVariant());  // made by a booking
    addPatient(c, 4, "Anna", "Lind", "00004", 0);  // inactive
    addPatient(c, 5, "anna", "Berg", " ", 1, "0777");
    PatientLookup& lookup = patientLookup();
    // First name, then last name, letter case aside.
    QCOMPARE(names(lookup.find("", PatientScope::All, 100)),
             (QStringList{"anna Berg", "Anna Lind", "Zoe Adams", "zoë Berg", "Ádám Kiss"}));
    // WithFileNumber drops the null number and the number made only of a blank, but keeps the
    // inactive patient.
    QCOMPARE(names(lookup.find("", PatientScope::WithFileNumber, 100)),
             (QStringList{"Anna Lind", "Zoe Adams", "zoë Berg"}));
    // ActiveWithFileNumber also drops status 0, so "ad" finds only Zoe Adams.
    QCOMPARE(names(lookup.find("ad", PatientScope::ActiveWithFileNumber, 100)), QStringList{"Zoe Adams"});
    // Blanks around the text are trimmed and case is ignored.
    QCOMPARE(names(lookup.find("  BERG ", PatientScope::All, 100)), (QStringList{"anna Berg", "zoë Berg"}));
    // A limit of 1 keeps the first match in sort order.
    QCOMPARE(names(lookup.find("berg", PatientScope::All, 1)), QStringList{"anna Berg"});
    // Accents aside too: "ÁDÁM" is in "Adams".
    QCOMPARE(names(lookup.find("ÁDÁM", PatientScope::All, 100)), (QStringList{"Zoe Adams", "Ádám Kiss"}));
    // The mobile number and the file number are searched too, and "0004" is part of 00004.
    QCOMPARE(names(lookup.find("0777", PatientScope::All, 100)), QStringList{"anna Berg"});
    QCOMPARE(names(lookup.find("0004", PatientScope::All, 100)), QStringList{"Anna Lind"});
    // A fragment never spans two fields.
    QCOMPARE(names(lookup.find("berg 0777", PatientScope::All, 100)), QStringList());
    QCOMPARE(names(lookup.find("xyz", PatientScope::All, 100)), QStringList());
}

// Builds 300 patients, then runs 40 rounds of mixed changes, each committed in its own
// transaction. After every round, each needle must give exactly the ids that truth reads from the
// table.
void TestLookup::followsEveryChange() {
    TestClinic clinic;
    DbConnection& c = clinic.db();
    static const char* first[] = {"Anna", "Zoë", "Ömer", "John", "María", "Li"};
    static const char* last[] = {"Smith", "Çelik", "O'Brien", "Nguyen", "Berg"};
    // A fixed seed makes every run draw the same changes.
    QRandomGenerator random(11);
    {
        Transaction tx(c);
        for (int id = 1; id <= 300; ++id)
            addPatient(c, id, first[random.bounded(6)], last[random.bounded(5)],
                       QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')));
        tx.commit();
    }
    PatientLookup& lookup = patientLookup();
    const QStringList needles{"", "an", "ZOË", "çel", "o'b", "0001", "ria ng"};
    qint64 nextId = 301;
    for (int round = 0; round < 40; ++round) {
        // Some rounds change a few patients, some more than are read one by one,
        // some more than the change log keeps.
        const int kind = random.bounded(6);
        Transaction tx(c);
        if (kind == 0) {
            addPatient(c, nextId++, first[random.bounded(6)], last[random.bounded(5)], QVariant());
        } else if (kind == 1) {
            c.execute("update patient_details set patient_firstname=? where patientid=?",
                      {first[random.bounded(6)], 1 + random.bounded(int(nextId - 1))});
        } else if (kind == 2) {
            c.execute("delete from patient_details where patientid=?", {1 + random.bounded(int(nextId - 1))});
        } else if (kind == 3) {
            c.execute("update patient_details set patient_mobileno=? where patientid % 3 = ?",
                      {QStringLiteral("07%1").arg(round), random.bounded(3)});
        } else if (kind == 4 && round % 10 == 4) {
            for (int i = 0; i < 2100; ++i)
                c.execute("update patient_details set patient_lastname=? where patientid=?",
                          {last[random.bounded(5)], 1 + random.bounded(int(nextId - 1))});
        } else {
            // Moving a patient to a new id removes the old id and adds a new one. If the drawn id
            // is 0 or already gone, the update changes nothing.
            c.execute("update patient_details set patientid=? where patientid=?", {nextId++, random.bounded(300)});
        }
        tx.commit();
        for (const QString& needle : needles)
            QVERIFY2(sortedIds(lookup.find(needle, PatientScope::All, 100000)) == truth(c, needle),
                     qPrintable(QStringLiteral("round %1 kind %2 \"%3\"").arg(round).arg(kind).arg(needle)));
    }
}

// The patientLookup() store outlives each TestClinic. The second database has a patient with the
// same id and number, and its own name must show.
void TestLookup::anotherDatabaseIsReadAfresh() {
    {
        TestClinic one;
        addPatient(one.db(), 1, "Ada", "One", "00001");
        QCOMPARE(names(patientLookup().find("", PatientScope::All, 10)), QStringList{"Ada One"});
    }
    // The same counters in another database must not pass for the same patients.
    TestClinic two;
    addPatient(two.db(), 1, "Bo", "Two", "00001");
    QCOMPARE(names(patientLookup().find("", PatientScope::All, 10)), QStringList{"Bo Two"});
}

// prefetch starts the first read on another thread. A read begun for a database that has since
// closed must be dropped, while one begun for the current database must be taken over.
void TestLookup::firstReadOnItsOwnThread() {
    {
        TestClinic one;
        addPatient(one.db(), 1, "Ada", "One", "00001");
        // Started, then the desk logs on to another database before it is taken.
        patientLookup().prefetch();
    }
    TestClinic clinic;
    DbConnection& c = clinic.db();
    // 2000 patients with no file number fill the second database.
    for (int id = 1; id <= 2000; ++id) addPatient(c, id, "Anna", QStringLiteral("Berg%1").arg(id), QVariant());
    // Ada One existed only in the first database, so nothing from the dropped read may show.
    QCOMPARE(names(patientLookup().find("ada one", PatientScope::All, 10)), QStringList());
    for (int round = 0; round < 20; ++round) {
        c.open(c.target());  // as at the next login: a new generation
        patientLookup().prefetch();
        // Changes made while the thread reads are there when it is taken over.
        Transaction tx(c);
        // These changes come right after prefetch, so they may land while the thread is still
        // reading.
        addPatient(c, 3000 + round, "Zoë", QStringLiteral("Round%1").arg(round), QVariant());
        c.execute("update patient_details set patient_lastname=? where patientid=?",
                  {QStringLiteral("Moved%1").arg(round), 1 + round * 50});
        c.execute("delete from patient_details where patientid=?", {1000 + round});
        tx.commit();
        for (const QString& needle :
             {QString(), QStringLiteral("zoë"), QStringLiteral("moved"), QStringLiteral("berg10")})
            QVERIFY2(sortedIds(patientLookup().find(needle, PatientScope::All, 100000)) == truth(c, needle),
                     qPrintable(QStringLiteral("round %1 \"%2\"").arg(round).arg(needle)));
    }
}

QTEST_MAIN(TestLookup)
#include "test_lookup.moc"
