// The same statements on both engines: every store against a SQLite file and
// against a throwaway PostgreSQL server, with the answers compared; keys from two
// writers at once; the one schema definition on the server.
#include "backoffice/DepartmentStore.h"
#include "backoffice/StaffStore.h"
#include "backoffice/TreatmentStore.h"
#include "backup/Backup.h"
#include "backup/Huffman.h"
#include "core/RightsStore.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/Session.h"
#include "core/SettingsStore.h"
#include "patients/DiseaseStore.h"
#include "reports/ReportBuilder.h"
#include "settings/ClinicSetupStore.h"
#include "shell/AppFlow.h"
#include "shell/LoginWindow.h"
#include "support/PgCluster.h"
#include "support/TestClinic.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QtTest>
#include <thread>

namespace {

PgCluster& cluster() {
    static PgCluster pg;
    return pg;
}

// A clinic whose working database (db()) is on the engine the row names.
struct EngineClinic {
    explicit EngineClinic(const QString& engine) {
        if (engine == QLatin1String("PostgreSQL")) ::db().openServer(cluster().freshClinic());
    }
    TestClinic clinic;
};

QStringList column(const QueryRows& rows, int index) {
    QStringList texts;
    for (const QVariantList& row : rows.rows) texts << row.value(index).toString();
    return texts;
}

// The audit trail's seals in chain order.
QStringList trail(DbConnection& c) {
    QStringList seals;
    for (const QVariantList& row : c.rows("select audit_hash from audit_trail order by audit_seq").rows)
        seals << row.value(0).toString();
    return seals;
}

// Every row of every clinic table, as comparable text (numbers by value: a server
// keeps 12.50 where a file keeps 12.5). The audit trail is compared by trail():
// writes made on the way add to it.
QStringList everything(DbConnection& c) {
    QStringList out;
    for (const QString& table : Schema::tableNames()) {
        if (table.startsWith(QLatin1String("audit_"))) continue;
        QStringList cols;
        for (const QString& name : c.columns(table)) cols << name.toLower();
        cols.sort();
        const QueryRows rows = c.rows(QStringLiteral("select %1 from %2").arg(cols.join(','), table));
        QStringList lines;
        for (const QVariantList& row : rows.rows) {
            QStringList cells;
            for (const QVariant& v : row) {
                bool number = false;
                const double d = v.toString().toDouble(&number);
                cells << (v.isNull() ? QStringLiteral("<null>") : number ? QString::number(d) : v.toString());
            }
            lines << cells.join('|');
        }
        lines.sort();
        out << table + QStringLiteral(": ") + lines.join(QStringLiteral(" / "));
    }
    return out;
}

void seedSomeRows(DbConnection& c) {
    c.execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid) values(1,'Zoë''s crown',1234.5,2)");
    c.execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_comments) "
        "values(7,'Ağaoğlu','O''Brien','dermatology\nfollow-up')");
    c.execute(
        "insert into setup(setup_clinic,setup_clinic_start,setup_clinic_end,setup_consultation) "
        "values('Harborlind Clinic',9,17,15)");
}

}  // namespace

class TestEngines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void schemaOnTheServer();
    void newerSchemaIsRefused();
    void storesAgree_data();
    void storesAgree();
    void searchesIgnoreCaseBeyondAscii_data();
    void searchesIgnoreCaseBeyondAscii();
    void lostServerConnectionIsMadeAgain();
    void lockWaitIsSaidInWords_data();
    void lockWaitIsSaidInWords();
    void writersAtOnceGetDistinctKeys_data();
    void writersAtOnceGetDistinctKeys();
    void clinicMovesToTheServerAndBack();
    void restoreOntoAnEmptyServerDatabase();
    void damagedBackupLeavesTheServerAsItWas();
    void everyReportBuildsOnBothEngines();
    void loginChoosesAServer();
    void unreachableServerKeepsTheFrameOpen();
    void emptyServerDatabaseIsMadeAClinicOnlyWhenAsked_data();
    void emptyServerDatabaseIsMadeAClinicOnlyWhenAsked();
    void serverAddressText_data();
    void serverAddressText();

private:
    void addEngines();
};

void TestEngines::initTestCase() {
    QVERIFY2(cluster().problem().isEmpty(), qPrintable(cluster().problem()));
}

void TestEngines::addEngines() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("SQLite") << "SQLite";
    QTest::newRow("PostgreSQL") << "PostgreSQL";
}

void TestEngines::schemaOnTheServer() {
    EngineClinic c("PostgreSQL");
    QCOMPARE(db().engine(), Engine::PostgreSQL);
    for (const QString& table : Schema::tableNames()) QVERIFY2(db().hasTable(table), qPrintable(table));
    QCOMPARE(db().schemaVersion(), Schema::kVersion);
    // The same columns as the file.
    DbConnection file;
    file.open(c.clinic.databasePath());
    for (const QString& table : Schema::tableNames()) {
        QStringList server, local;
        for (const QString& name : db().columns(table)) server << name.toLower();
        for (const QString& name : file.columns(table)) local << name.toLower();
        QCOMPARE(server, local);
    }
    // Exact amounts: a price of 0.10 + 0.20 adds up to 0.30 on the server.
    db().execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid) values(1,'a',0.10,1),(2,'b',0.20,1)");
    QCOMPARE(db().scalar("select case when sum(treat_price)=0.30 then 1 else 0 end from treatments").toInt(), 1);
}

void TestEngines::newerSchemaIsRefused() {
    EngineClinic c("PostgreSQL");
    Schema::checkVersion(db());
    db().setSchemaVersion(Schema::kVersion + 1);
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::checkVersion(db()));
}

void TestEngines::storesAgree_data() {
    addEngines();
}

void TestEngines::storesAgree() {
    QFETCH(QString, engine);
    EngineClinic c(engine);
    // Name lists: add, rename, refuse a linked entry, delete.
    DiseaseStore diseases;
    diseases.insert("Zoë's rash");
    const qint64 rash = db().scalar("select diseaseid from diseases where disease_name=?", {"Zoë's rash"}).toLongLong();
    QVERIFY(rash > 0);
    diseases.rename(rash, "O'Brien syndrome");
    QCOMPARE(diseases.name(rash), QStringLiteral("O'Brien syndrome"));
    const QueryRows list = diseases.list();
    QCOMPARE(list.columns.value(1), QStringLiteral("Disease Name"));
    QVERIFY(column(list, 1).contains("O'Brien syndrome"));
    diseases.remove(rash);
    QCOMPARE(diseases.name(rash), QString());

    // Treatments: several specialities at once, a duplicate in another case refused whole.
    TreatmentStore treatments;
    QVERIFY(treatments.insert("Crown", Money::fromCents(12345), {1, 2}));
    QVERIFY(!treatments.insert("CROWN", Money::fromCents(1), {3, 2}));
    QCOMPARE(db().scalar("select count(*) from treatments").toInt(), 2);
    // A speciality with treatments cannot go; one without can.
    QVERIFY(!DepartmentStore().deleteRefusal(2).isEmpty());
    QVERIFY(DepartmentStore().deleteRefusal(9).isEmpty());
    const QueryRows priced = treatments.list({QString(), 2});
    QCOMPARE(priced.columns.mid(2), (QStringList{"Speciality", "Treatment", "Price"}));
    QCOMPARE(Money::fromVariant(priced.rows.value(0).value(4)).cents(), 12345);
    const auto crown = treatments.get(priced.rows.value(0).value(0).toLongLong());
    QVERIFY(crown);
    QCOMPARE(crown->price.cents(), 12345);

    // Staff: planner places moved and swapped in one write each.
    StaffStore staff;
    StaffMember anna;
    anna.title = 7;
    anna.designation = 1;
    anna.speciality = 2;
    anna.firstName = "Anna";
    anna.lastName = "Lee";
    anna.place = 2;
    staff.insert(anna, false);
    StaffMember bo = anna;
    bo.firstName = "Bo";
    staff.insert(bo, true);
    QCOMPARE(staff.holderOf(2), QStringLiteral("Bo Lee"));
    const QueryRows people = staff.list({"a l"});
    QCOMPARE(column(people, 6), QStringList{"Anna"});
    // Bo took her place: she moved out of the planner.
    QCOMPARE(column(people, 5), QStringList{"Hide"});
    QCOMPARE(people.columns.mid(4),
             (QStringList{"Title", "App Order", "First Name", "Last Name", "Designation", "Speciality", "Degree"}));

    // Settings, setup and logins.
    SettingsStore settings;
    settings.setServerLocation("/srv/clinic");
    QCOMPARE(settings.databaseFolder(), QStringLiteral("/srv/clinic"));
    QVERIFY(!settings.clinicSetup());
    ClinicSetupRow row;
    row.clinic = "Zoë's Clinic";
    row.start = 9;
    row.end = 17;
    row.consultation = 15;
    ClinicSetupStore setup;
    setup.save(row, *buildSlots(9, 17, 15));
    setup.save(row, *buildSlots(9, 17, 30));
    QCOMPARE(db().scalar("select count(*) from setup").toInt(), 1);
    QCOMPARE(db().scalar("select count(*) from timings").toInt(), 17);
    QCOMPARE(settings.clinicSetup()->clinic, QStringLiteral("Zoë's Clinic"));
    QVERIFY(RightsStore().anyLogin());
    QCOMPARE(NextFileNumber("invoices", "inv_number", 2, "P"), QStringLiteral("P00001"));
}

void TestEngines::searchesIgnoreCaseBeyondAscii_data() {
    addEngines();
}

void TestEngines::searchesIgnoreCaseBeyondAscii() {
    QFETCH(QString, engine);
    EngineClinic c(engine);
    db().execute("delete from diseases");
    int id = 100;
    for (const char* name : {"zebra", "Zoë", "Ağaoğlu", "apple", "Ärger", "Öl", "Bob"})
        db().execute("insert into diseases(diseaseid,disease_name) values(?,?)", {id++, QString::fromUtf8(name)});
    // One order on both engines: by the lower-case letters' code points.
    QCOMPARE(column(DiseaseStore().list(), 1), (QStringList{"apple", "Ağaoğlu", "Bob", "zebra", "Zoë", "Ärger", "Öl"}));
    db().execute(
        "insert into treatments(treatid,treat_name,treat_price,treat_parentid) values"
        "(1,'Zoë''s peel',10,1),(2,'Ağaoğlu method',20,1),(3,'100% clean',5,1)");
    TreatmentStore treatments;
    QCOMPARE(column(treatments.list({"ZOË"}), 3), QStringList{"Zoë's peel"});
    QCOMPARE(column(treatments.list({"ağa"}), 3), QStringList{"Ağaoğlu method"});
    // % and _ are taken as typed.
    QCOMPARE(column(treatments.list({"0%"}), 3), QStringList{"100% clean"});
    QCOMPARE(column(treatments.list({"_"}), 3), QStringList{});
}

void TestEngines::lockWaitIsSaidInWords_data() {
    addEngines();
}

void TestEngines::lockWaitIsSaidInWords() {
    QFETCH(QString, engine);
    EngineClinic c(engine);
    DbConnection otherDesk;
    if (engine == QLatin1String("SQLite")) {
        otherDesk.open(c.clinic.databasePath());
        db().exec("PRAGMA busy_timeout=200");  // the server waits its 5 s
    } else {
        otherDesk.openServer(ServerAddress::parse(db().path()));
    }
    {
        Transaction saving(otherDesk);
        otherDesk.execute("insert into diseases(diseaseid,disease_name) values(700,'Other desk')");
        try {
            Transaction tx(db());
            QFAIL("a second writer got the lock");
        } catch (const DbError& e) {
            QCOMPARE(
                e.description(),
                QStringLiteral("Another workstation is saving at this moment; nothing was stored. Please try again."));
        }
        saving.commit();
    }
    // The connection works on: the next save goes through, reads never waited.
    Transaction tx(db());
    db().execute("insert into diseases(diseaseid,disease_name) values(701,'This desk')");
    tx.commit();
    QCOMPARE(db().scalar("select count(*) from diseases where diseaseid in (700,701)").toInt(), 2);
}

void TestEngines::lostServerConnectionIsMadeAgain() {
    EngineClinic c("PostgreSQL");
    const auto count = [](const char* name) {
        return db().scalar("select count(*) from diseases where disease_name=?", {QString::fromLatin1(name)}).toInt();
    };
    DiseaseStore diseases;
    diseases.insert("Before");
    // Between two saves the server restarts: the next save and the next read go through.
    if (!cluster().restart()) QSKIP("the test server is not this test's own");
    diseases.insert("After a restart");
    QVERIFY(cluster().restart());
    QCOMPARE(count("After a restart"), 1);
    // During a save the connection is dropped: that save is reported as not stored ...
    DbConnection admin;
    admin.openServer(ServerAddress::parse(db().path()));
    {
        Transaction tx(db());
        db().execute("insert into diseases(diseaseid,disease_name) values(800,'Cut off')");
        admin.scalar("select pg_terminate_backend(?)", {db().scalar("select pg_backend_pid()")});
        try {
            db().execute("insert into diseases(diseaseid,disease_name) values(801,'Cut off too')");
            tx.commit();
            QFAIL("a save on a dropped connection was reported as stored");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), QStringLiteral("The connection to the database server was lost; this Save "
                                                     "was not stored. Please try again."));
        }
    }
    // ... and the next one works without logging off.
    diseases.insert("Next");
    QCOMPARE(count("Next"), 1);
    // A consistent read (a backup's copy) is never continued on another moment.
    {
        const ReadSnapshot moment(db());
        admin.scalar("select pg_terminate_backend(?)", {db().scalar("select pg_backend_pid()")});
        QVERIFY_THROWS_EXCEPTION(DbError, db().scalar("select count(*) from diseases"));
    }
    QCOMPARE(count("Next"), 1);
    QCOMPARE(db().scalar("select count(*) from diseases where diseaseid in (800,801)").toInt(), 0);
}

void TestEngines::writersAtOnceGetDistinctKeys_data() {
    addEngines();
}

void TestEngines::writersAtOnceGetDistinctKeys() {
    QFETCH(QString, engine);
    EngineClinic c(engine);
    const bool server = engine == QLatin1String("PostgreSQL");
    const ServerAddress address = server ? ServerAddress::parse(db().path()) : ServerAddress();
    const QString file = c.clinic.databasePath();
    db().execute("delete from diseases");
    constexpr int kEach = 40;
    std::atomic<int> failures{0};
    auto writer = [&](int from) {
        try {
            DbConnection own;
            if (server)
                own.openServer(address);
            else
                own.open(file);
            for (int i = 0; i < kEach; ++i) {
                Transaction tx(own);
                const qint64 key = own.nextId("diseases", "diseaseId");
                own.execute("insert into diseases(diseaseid,disease_name) values(?,?)",
                            {key, QStringLiteral("w%1-%2").arg(from).arg(i)});
                tx.commit();
            }
        } catch (const std::exception& e) {
            qWarning("%s", e.what());
            ++failures;
        }
    };
    std::thread a(writer, 1), b(writer, 2);
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(db().scalar("select count(*) from diseases").toInt(), 2 * kEach);
    QCOMPARE(db().scalar("select count(distinct diseaseid) from diseases").toInt(), 2 * kEach);
}

void TestEngines::clinicMovesToTheServerAndBack() {
    TestClinic clinic;
    seedSomeRows(db());
    const QStringList original = everything(db());
    QTemporaryDir dir;
    const QString toServer = dir.filePath("file.bk");
    Backup::create(db(), toServer);

    // Onto a server database (made by the program, with its own fixed rows first).
    DbConnection server;
    server.openServer(cluster().freshClinic());
    Backup::restore(toServer, QString(), server);
    QCOMPARE(everything(server), original);
    // The audit trail travels whole, with its seals.
    const QStringList seals = trail(db());
    QVERIFY(!seals.isEmpty());
    QCOMPARE(trail(server).mid(0, seals.size()), seals);
    // Its numbering goes on after the restored keys.
    server.execute("insert into setup(setup_clinic) values('second')");
    QCOMPARE(server.scalar("select count(distinct setupid) from setup").toInt(), 2);
    server.execute("delete from setup where setup_clinic='second'");

    // From the server into a second server and back into a file.
    const QString fromServer = dir.filePath("server.bk");
    Backup::create(server, fromServer);
    QCOMPARE(Backup::verify(fromServer) > 0, true);
    DbConnection second;
    second.openServer(cluster().freshClinic());
    Backup::restore(fromServer, QString(), second);
    QCOMPARE(everything(second), original);
    const QString path = dir.filePath("Database/clinic.mdb");
    TestClinic::copyTemplateTo(path);
    DbConnection none;
    Backup::restore(fromServer, path, none);
    DbConnection file;
    file.open(path);
    QCOMPARE(everything(file), original);
}

void TestEngines::restoreOntoAnEmptyServerDatabase() {
    // createdb, as the README has it, then a restore: the clinic's tables come first.
    TestClinic clinic;
    seedSomeRows(db());
    // A text with a NUL character, which a server's text cannot hold.
    db().execute("insert into diseases(diseaseid,disease_name,disease_status) values(990,?,1)",
                 {QStringLiteral("Flu") + QChar(0) + QStringLiteral(" B")});
    QTemporaryDir dir;
    const QString bk = dir.filePath("move.bk");
    Backup::create(db(), bk);
    DbConnection server;
    server.openServer(cluster().emptyDatabase());
    QVERIFY(!server.hasTable("settings"));
    const Backup::RestoreReport report = Backup::restore(bk, QString(), server, dir.filePath("undo"));
    QCOMPARE(report.nulsRemoved, 1);
    QVERIFY(report.undoCopy.isEmpty() == false);
    QCOMPARE(server.schemaVersion(), Schema::kVersion);
    QCOMPARE(server.scalar("select disease_name from diseases where diseaseid=990").toString(),
             QStringLiteral("Flu B"));
    // The change counting works on the server afterwards, and its look-up sees the restore.
    const qint64 counter = Schema::patientChangeCounter(server);
    QVERIFY(counter > Schema::kPatientLogSize);
    server.execute("insert into patient_details(patientid,patient_firstname) values(4242,'After')");
    QCOMPARE(Schema::patientChangeCounter(server), counter + 1);
    server.execute("delete from patient_details where patientid=4242");
    db().execute("update diseases set disease_name='Flu B' where diseaseid=990");
    QCOMPARE(everything(server), everything(db()));
}

void TestEngines::damagedBackupLeavesTheServerAsItWas() {
    TestClinic clinic;
    seedSomeRows(db());
    QTemporaryDir dir;
    const QString bk = dir.filePath("d.bk");
    Backup::create(db(), bk);
    auto bytes = clsHuffman::readWholeFile(bk, "test");
    bytes[bytes.size() / 2] ^= 0x10;
    clsHuffman::writeWholeFile(bk, bytes);
    DbConnection server;
    server.openServer(cluster().freshClinic());
    const QStringList before = everything(server);
    QVERIFY_THROWS_EXCEPTION(std::exception, Backup::restore(bk, QString(), server));
    QCOMPARE(everything(server), before);
    // A backup of another database is refused before anything is written, too.
    DbConnection other;
    other.create(dir.filePath("other.db"));
    other.execute("create table notes(x text)");
    Backup::create(other, dir.filePath("other.bk"));
    QVERIFY_THROWS_EXCEPTION(Backup::BackupError, Backup::restore(dir.filePath("other.bk"), QString(), server));
    QCOMPARE(everything(server), before);
}

void TestEngines::everyReportBuildsOnBothEngines() {
    TestClinic clinic;
    seedSomeRows(db());
    db().execute(
        "insert into invoices(inv_id,inv_number,inv_patientid,inv_doctorid,inv_insid,inv_date,inv_modeid,"
        "inv_madeby,inv_discount) values(1,'00001',7,1,1,'2026-03-04',1,1,10)");
    db().execute("insert into inv_treatments(inv_transid,inv_id,inv_treatid,inv_qty,inv_price) values(1,1,1,2,1234.5)");
    db().execute(
        "insert into expenses(expid,exp_category,exp_details,exp_quantity,exp_price,exp_date) "
        "values(1,1,'Rent',1,900,'2026-03-01')");
    QTemporaryDir dir;
    const QString bk = dir.filePath("r.bk");
    Backup::create(db(), bk);
    const ServerAddress server = cluster().freshClinic();
    {
        DbConnection target;
        target.openServer(server);
        Backup::restore(bk, QString(), target);
    }
    for (int number = 1; number <= 28; ++number) {
        ReportRequest request;
        request.Number = number;
        request.Parameter1 = "'Jan 01, 2020'";
        request.Parameter2 = "'Dec 31, 2026'";
        session().ServerAddress.clear();
        const auto file = Reports::buildReport(request, clinic.databasePath(), "Harbour Clinic");
        session().ServerAddress = server.text();
        std::unique_ptr<Reports::ReportDocument> onServer;
        try {
            onServer = Reports::buildReport(request, QString(), "Harbour Clinic");
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("report %1 on the server: %2").arg(number).arg(errorDescription(e))));
        }
        QCOMPARE(onServer->pageCount(), file->pageCount());
    }
    session().ServerAddress.clear();
}

namespace {

// The login window on its location page, as on a new workstation.
LoginWindow* locationPage() {
    session().DatabaseFolder.clear();
    session().ServerAddress.clear();
    auto* login = new LoginWindow;
    AppFlow::wire(login);
    login->show();
    login->loadWorkingDatabase();
    return login;
}

void typeServer(LoginWindow* login, const ServerAddress& a) {
    TestClinic::click(control<QRadioButton>(login, "opt_DatabaseServer"));
    TestClinic::type(control<QLineEdit>(login, "txt_ServerHost"), a.host);
    TestClinic::type(control<QLineEdit>(login, "txt_ServerPort"), QString::number(a.port));
    TestClinic::type(control<QLineEdit>(login, "txt_ServerDatabase"), a.database);
    TestClinic::type(control<QLineEdit>(login, "txt_ServerUser"), a.user);
}

QString setting(const QString& localPath, int id) {
    DbConnection local;
    local.open(localPath);
    return local.scalar("select setting_value from settings where settingid=?", {id}).toString();
}

}  // namespace

void TestEngines::loginChoosesAServer() {
    TestClinic clinic;
    const ServerAddress server = cluster().freshClinic();
    LoginWindow* login = locationPage();
    typeServer(login, server);
    TestClinic::click(control<QPushButton>(login, "cmd_SrvPathOk"));
    QVERIFY2(clinic.messages().texts().isEmpty(), qPrintable(clinic.messages().texts().join('\n')));
    // Working on the server now, with the login boxes of its clinic.
    QCOMPARE(db().engine(), Engine::PostgreSQL);
    QVERIFY(!control<QFrame>(login, "fra_FirstTime")->isVisible());
    QCOMPARE(control<QLineEdit>(login, "txtusr")->text(), QStringLiteral("admin"));
    // The choice is recorded without any password.
    QCOMPARE(setting(clinic.databasePath(), 2), QStringLiteral("3"));
    QCOMPARE(setting(clinic.databasePath(), 3), server.text());
    QVERIFY(!setting(clinic.databasePath(), 3).contains("password"));
    QCOMPARE(session().ServerAddress, server.text());
    TestClinic::closeAllWindows();
}

void TestEngines::unreachableServerKeepsTheFrameOpen() {
    TestClinic clinic;
    ServerAddress nowhere = cluster().address("clinic");
    nowhere.host = "/nonexistent/socket";
    LoginWindow* login = locationPage();
    typeServer(login, nowhere);
    TestClinic::click(control<QPushButton>(login, "cmd_SrvPathOk"));
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY2(clinic.messages().lastText().contains("nonexistent"), qPrintable(clinic.messages().lastText()));
    QVERIFY(control<QFrame>(login, "fra_FirstTime")->isVisible());
    QCOMPARE(db().engine(), Engine::SQLite);
    QCOMPARE(setting(clinic.databasePath(), 2), QStringLiteral("0"));
    TestClinic::closeAllWindows();
}

void TestEngines::emptyServerDatabaseIsMadeAClinicOnlyWhenAsked_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestEngines::emptyServerDatabaseIsMadeAClinicOnlyWhenAsked() {
    QFETCH(bool, yes);
    TestClinic clinic;
    static int made = 0;
    const QString name = QStringLiteral("empty_%1").arg(++made);
    {
        DbConnection admin;
        admin.openServer(cluster().address("postgres"));
        admin.exec(QStringLiteral("create database %1").arg(name));
    }
    LoginWindow* login = locationPage();
    typeServer(login, cluster().address(name));
    clinic.messages().queueAnswer(yes ? Answer::Yes : Answer::No);
    TestClinic::click(control<QPushButton>(login, "cmd_SrvPathOk"));
    QVERIFY(clinic.messages().seen().first().text.contains("holds no clinic yet"));
    DbConnection check;
    check.openServer(cluster().address(name));
    QCOMPARE(check.hasTable("settings"), yes);
    QCOMPARE(control<QFrame>(login, "fra_FirstTime")->isVisible(), !yes);
    QCOMPARE(setting(clinic.databasePath(), 2), yes ? QStringLiteral("3") : QStringLiteral("0"));
    TestClinic::closeAllWindows();
}

void TestEngines::serverAddressText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("back");
    QTest::newRow("key=value") << "host=db1 port=5433 dbname=clinic user=desk"
                               << "db1" << 5433 << "clinic"
                               << "desk"
                               << "host=db1 port=5433 dbname=clinic user=desk";
    QTest::newRow("password dropped") << "host=db1 dbname=clinic user=desk password=secret sslmode=require"
                                      << "db1" << 0 << "clinic"
                                      << "desk"
                                      << "host=db1 dbname=clinic user=desk sslmode=require";
    QTest::newRow("address") << "postgresql://desk:secret@db1:5432/clinic?sslmode=require"
                             << "db1" << 5432 << "clinic"
                             << "desk"
                             << "host=db1 port=5432 dbname=clinic user=desk sslmode=require";
}

void TestEngines::serverAddressText() {
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, back);
    const ServerAddress a = ServerAddress::parse(text);
    QCOMPARE(a.host, host);
    QCOMPARE(a.port, port);
    QCOMPARE(a.database, database);
    QCOMPARE(a.user, user);
    QCOMPARE(a.text(), back);
    QVERIFY(!a.text().contains("secret"));
}

QTEST_MAIN(TestEngines)
#include "test_engines.moc"
