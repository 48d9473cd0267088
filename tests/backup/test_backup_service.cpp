// The backup service as bad luck meets it: damaged files, a restore under a
// connection nobody closed, leftovers of a killed run, and who may read the files.
#include "backup/Backup.h"
#include "backup/Huffman.h"
#include "core/AuditStore.h"
#include "core/Db.h"
#include "core/Files.h"
#include "core/PatientLookupStore.h"
#include "core/Schema.h"
#include "core/SettingsStore.h"
#include "support/TestClinic.h"

#include <sodium.h>
#include <sys/stat.h>
#include <QProcess>
#include <QtTest>

namespace {

// Copies the QByteArray's bytes into the byte vector the encoder and decoder take.
huffman::Bytes bytesOf(const QByteArray& text) {
    return huffman::Bytes(text.begin(), text.end());
}

// A small input that compresses: some text with repeats.
huffman::Bytes sample() {
    // Forty lines that differ only in their number repeat enough to compress. That gives a coded
    // stream, which gets a trailer, unlike the empty input of backupOfWithoutTrailer.
    QByteArray text;
    for (int i = 0; i < 40; ++i) text += "patient " + QByteArray::number(i) + " dermatology; ";
    return bytesOf(text);
}

// A backup of a clinic database changed by alter (run on a copy of the template).
QString backupOf(const QTemporaryDir& dir, const QString& name, const std::function<void(DbConnection&)>& alter) {
    // The altered .mdb stays in dir beside the .bk, so a test can also check the database itself,
    // as olderBackupComesInUpToDate does.
    const QString path = dir.filePath(name + ".mdb");
    TestClinic::copyTemplateTo(path);
    DbConnection c;
    c.open(path);
    alter(c);
    const QString backup = dir.filePath(name + ".bk");
    Backup::create(c, backup);
    return backup;
}

// Returns the nine permission bits (e.g. 0600) from stat, or -1 when the path cannot be stat'ed.
int mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

}  // namespace

class TestBackupService : public QObject {
    Q_OBJECT
private slots:
    void everySingleBitFlipIsRefused();
    void trailerIsAfterTheStream();
    void backupWithoutTrailerIsAccepted();
    void trailerOfEarlierVersionsIsAccepted();
    void whatFollowsTheStreamMustBeTheTrailer_data();
    void whatFollowsTheStreamMustBeTheTrailer();
    void restoreUnderAnOpenConnection();
    void restoreFromTheToolsSide();
    void damagedDatabaseIsOneLine();
    void filesAreOwnerOnly();
    void leftoversOfAKilledRunAreRemoved();
    void onlyThisProgramsDatabaseIsRestored_data();
    void onlyThisProgramsDatabaseIsRestored();
    void olderBackupComesInUpToDate();
    void everyLookupReadsTheRestoreWhole();
    void rotationKeepsDaysAndMonths_data();
    void rotationKeepsDaysAndMonths();
    void datedBackupOfTheSameDayIsReplaced();
    void privateTempFolderIsNeverShared();
    void reasonsInWords_data();
    void reasonsInWords();
};

void TestBackupService::everySingleBitFlipIsRefused() {
    const huffman::Bytes input = sample();
    // The clean file must decode first, so every later failure comes from the flipped bit alone.
    const huffman::Bytes file = Backup::encodeBackup(input);
    QCOMPARE(Backup::decodeBackup(file), input);
    int refused = 0;
    // Every bit of every byte is flipped once, each on a fresh copy, giving file.size()*8 damaged
    // files.
    for (std::size_t byte = 0; byte < file.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            huffman::Bytes damaged = file;
            damaged[byte] ^= std::uint8_t(1u << bit);
            try {
                Backup::decodeBackup(damaged);
                QFAIL(qPrintable(QStringLiteral("a flip of bit %1 of byte %2 was accepted").arg(bit).arg(byte)));
            } catch (const std::exception&) {
                ++refused;
            }
        }
    }
    // The count proves no flip was accepted and no loop iteration was skipped.
    QCOMPARE(refused, int(file.size() * 8));
}

void TestBackupService::trailerIsAfterTheStream() {
    const huffman::Bytes input = sample();
    const huffman::Bytes file = Backup::encodeBackup(input);
    const huffman::Bytes stream = huffman::encode(input);
    // The stream stays byte for byte what the format defines, and its own decoder
    // stops before the trailer.
    QCOMPARE(file.size(), stream.size() + Backup::kTrailerSize);
    QVERIFY(std::equal(stream.begin(), stream.end(), file.begin()));
    // The plain decoder given the whole file still returns the input, so it stops at the stream's
    // end and ignores the trailer.
    QCOMPARE(huffman::decode(file), input);
}

void TestBackupService::backupWithoutTrailerIsAccepted() {
    const huffman::Bytes input = sample();
    // A stream with no trailer at all still restores.
    QCOMPARE(Backup::decodeBackup(huffman::encode(input)), input);
    // A stored stream (an empty input) has no end of its own, so no trailer.
    const huffman::Bytes tiny;
    // For an empty input the backup is just the stored stream, and it still decodes back to empty.
    QCOMPARE(Backup::encodeBackup(tiny), huffman::encode(tiny));
    QCOMPARE(Backup::decodeBackup(Backup::encodeBackup(tiny)), tiny);
}

void TestBackupService::trailerOfEarlierVersionsIsAccepted() {
    // Backups of earlier versions end with "HLBLAKE2" and BLAKE2b-256 hashes.
    const huffman::Bytes input = sample();
    const huffman::Bytes stream = huffman::encode(input);
    auto blake2 = [](const huffman::Bytes& bytes) {
        huffman::Bytes hash(32);
        // With a 32-byte output and no key, libsodium's generic hash is BLAKE2b-256.
        crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
        return hash;
    };
    // The layout is the stream, the 8-byte mark, the input's hash and then the stream's hash: 72
    // bytes after the stream.
    huffman::Bytes file = stream;
    const QByteArray mark("HLBLAKE2");
    file.insert(file.end(), mark.begin(), mark.end());
    for (const huffman::Bytes& hash : {blake2(input), blake2(stream)})
        file.insert(file.end(), hash.begin(), hash.end());
    QCOMPARE(Backup::decodeBackup(file), input);
    QTemporaryDir dir;
    clsHuffman::writeWholeFile(dir.filePath("old.bk"), file);
    Backup::decodeBackupFile(dir.filePath("old.bk"), dir.filePath("old.out"));
    QCOMPARE(clsHuffman::readWholeFile(dir.filePath("old.out"), "test"), input);
    // Its hashes are checked as before.
    file[file.size() - 40] ^= 1;
    QVERIFY_THROWS_EXCEPTION(Backup::BackupError, Backup::decodeBackup(file));
    clsHuffman::writeWholeFile(dir.filePath("old.bk"), file);
    QVERIFY_THROWS_EXCEPTION(Backup::BackupError,
                             Backup::decodeBackupFile(dir.filePath("old.bk"), dir.filePath("old2.out")));
    // A refused file decode leaves no partial output file behind.
    QVERIFY(!QFileInfo::exists(dir.filePath("old2.out")));
}

void TestBackupService::whatFollowsTheStreamMustBeTheTrailer_data() {
    QTest::addColumn<int>("cut");           // bytes taken off the end
    QTest::addColumn<QByteArray>("extra");  // bytes added at the end
    QTest::newRow("trailer cut short") << 1 << QByteArray();
    QTest::newRow("half a trailer") << int(Backup::kTrailerSize / 2) << QByteArray();
    QTest::newRow("something after the trailer") << 0 << QByteArray("x");
    // Replacing the trailer with same-sized filler keeps the length right, so the content must be
    // checked, not just the size.
    QTest::newRow("other bytes instead of the trailer")
        << int(Backup::kTrailerSize) << QByteArray(int(Backup::kTrailerSize), 'z');
}

void TestBackupService::whatFollowsTheStreamMustBeTheTrailer() {
    QFETCH(int, cut);
    QFETCH(QByteArray, extra);
    huffman::Bytes file = Backup::encodeBackup(sample());
    // cut and extra are applied in that order, so a row can shorten the file, lengthen it, or swap
    // its end.
    file.resize(file.size() - std::size_t(cut));
    file.insert(file.end(), extra.begin(), extra.end());
    QVERIFY_THROWS_EXCEPTION(Backup::BackupError, Backup::decodeBackup(file));
}

void TestBackupService::restoreUnderAnOpenConnection() {
    TestClinic clinic;
    clinic.db().execute("insert into diseases(diseaseid,disease_name,disease_status) values(500,'In the backup',1)");
    const QString backup = QDir(clinic.programFolder()).filePath("a.bk");
    Backup::create(clinic.db(), backup);
    // Another workstation opened the database before the restore and keeps using it.
    DbConnection other;
    // This connection stays open through the restore and must see the restored content without
    // reopening.
    other.open(clinic.databasePath());
    QCOMPARE(other.scalar("select count(*) from diseases where diseaseid=500").toInt(), 1);
    clinic.db().execute("delete from diseases where diseaseid=500");
    clinic.db().execute("insert into diseases(diseaseid,disease_name,disease_status) values(501,'After the backup',1)");

    clinic.db().setAuditActor("zoe", "desk-1");
    Backup::restore(backup, clinic.databasePath(), clinic.db());
    // The restore is the restored trail's newest row, by whoever restored, and the trail is whole:
    // the writes made after the backup went with the content they changed.
    QCOMPARE(clinic.db()
                 .scalar("select audit_action || ' ' || audit_login || ' ' || audit_detail from audit_trail "
                         "order by audit_seq desc limit 1")
                 .toString(),
             QStringLiteral("restore zoe from a.bk"));
    // No audit row for disease 501 survives: the trail comes from the backup, not from the live
    // database.
    QCOMPARE(clinic.db().scalar("select count(*) from audit_trail where audit_key='501'").toInt(), 0);
    // An empty list of problems means the restored trail passes its own check, with the restore
    // row added on top.
    QVERIFY(AuditStore(clinic.db()).check().problems.isEmpty());

    // Both see the restored content whole, and can go on writing.
    for (DbConnection* c : {&clinic.db(), &other}) {
        QCOMPARE(c->scalar("select count(*) from diseases where diseaseid=500").toInt(), 1);
        QCOMPARE(c->scalar("select count(*) from diseases where diseaseid=501").toInt(), 0);
    }
    // The other connection can still write after the restore, and the first one sees its row.
    other.execute("insert into diseases(diseaseid,disease_name,disease_status) values(502,'Written after',1)");
    QCOMPARE(clinic.db().scalar("select count(*) from diseases where diseaseid=502").toInt(), 1);
    QCOMPARE(clinic.db().integrityProblems(), QStringList{"ok"});
    QCOMPARE(other.integrityProblems(), QStringList{"ok"});
}

void TestBackupService::restoreFromTheToolsSide() {
    // The command-line tool restores with no connection of its own open.
    TestClinic clinic;
    const QString backup = QDir(clinic.programFolder()).filePath("b.bk");
    Backup::create(clinic.db(), backup);
    clinic.db().execute("delete from diseases");
    // An unopened connection stands for the tool's side, which has no open handle for the restore
    // to deal with.
    DbConnection none;
    Backup::restore(backup, clinic.databasePath(), none);
    QVERIFY(clinic.db().scalar("select count(*) from diseases").toInt() > 0);
    QCOMPARE(clinic.db().integrityProblems(), QStringList{"ok"});
}

void TestBackupService::damagedDatabaseIsOneLine() {
    TestClinic clinic;
    const QString path = QDir(clinic.programFolder()).filePath("damaged.mdb");
    TestClinic::copyTemplateTo(path);
    {
        // An index that points at another table's entries: a problem for every row.
        DbConnection c;
        c.open(path);
        // Both tables get 150 rows with different values, so pointing one index at the other's
        // entries gives a problem for nearly every row.
        c.execScript(
            "create table a(x); create index ax on a(x); create table b(y); create index by on b(y);"
            "with recursive n(i) as (select 1 union all select i+1 from n where i<150) "
            "insert into a select i from n;"
            "with recursive n(i) as (select 1 union all select i+1 from n where i<150) "
            "insert into b select i*7 from n;");
        const QVariant root = c.scalar("select rootpage from sqlite_master where name='by'");
        // writable_schema lets sqlite_master be updated; ax then reads b's index root page.
        c.exec("PRAGMA writable_schema=ON");
        c.execute("update sqlite_master set rootpage=? where name='ax'", {root});
    }
    // The block above closes c first, so this connection opens the damaged file fresh.
    DbConnection check;
    check.open(path);
    QVERIFY(check.integrityProblems().size() > 10);
    check.close();
    // A long list of problems is reduced to one line: the first ones and then a count of the rest.
    const QString problem = Backup::clinicDatabaseProblem(path);
    QVERIFY2(problem.startsWith("The database is damaged ("), qPrintable(problem));
    QVERIFY2(problem.contains(QRegularExpression("; and \\d+ more problems\\)\\.$")), qPrintable(problem));
    QVERIFY2(!problem.contains('\n'), qPrintable(problem));
}

void TestBackupService::filesAreOwnerOnly() {
    TestClinic clinic;
    const QString backup = QDir(clinic.programFolder()).filePath("c.bk");
    clsHuffman::writeWholeFile(backup, {'o', 'l', 'd'});
    // The old file starts readable by group and others; create must narrow it, not keep the
    // existing mode.
    QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    Backup::create(clinic.db(), backup);
    QCOMPARE(mode(backup), 0600);
    // A new local database too.
    QTemporaryDir dir;
    const QString local = dir.filePath("Database/clinic.mdb");
    TestClinic::templatePath();
    Schema::createClinicDatabase(local);
    QCOMPARE(mode(local), 0600);
    // The private temp folder is owner-only too, at 0700.
    QCOMPARE(mode(Files::privateTempFolder()), 0700);
}

void TestBackupService::leftoversOfAKilledRunAreRemoved() {
    TestClinic clinic;
    const QDir temp(Files::privateTempFolder());
    // A run that no longer exists left its copy: the id of a process that has ended.
    QProcess ended;
    // The pid of a finished process marks a folder that belongs to no running program.
    ended.start("true", {});
    QVERIFY(ended.waitForStarted());
    const qint64 pid = ended.processId();
    QVERIFY(ended.waitForFinished());
    const QString left = temp.filePath(QStringLiteral("work-%1-0").arg(pid));
    QVERIFY(QDir().mkpath(left));
    QFile copy(QDir(left).filePath("snapshot.mdb"));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write("patient data");
    copy.close();
    // Creating a backup clears such leftovers before it does its own work.
    Backup::create(clinic.db(), QDir(clinic.programFolder()).filePath("d.bk"));
    QVERIFY(!QFileInfo::exists(left));
    // Nothing of this run stays behind either.
    QVERIFY(temp.entryList({QStringLiteral("work-%1-*").arg(QCoreApplication::applicationPid())},
                           QDir::Dirs | QDir::NoDotAndDotDot)
                .isEmpty());
    // No .snapshot file, hidden or not, is left in the program folder.
    QVERIFY(QDir(clinic.programFolder()).entryList({"*.snapshot"}, QDir::Files | QDir::Hidden).isEmpty());
}

void TestBackupService::onlyThisProgramsDatabaseIsRestored_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("a trigger that grants every right")
        << "create trigger grant_all after insert on appointments begin "
           "update rights set emp_rights='111111111', emp_discount=100; end"
        << "not a backup of this program: its database holds a trigger \"grant_all\"";
    QTest::newRow("a view") << "create view every_login as select * from rights"
                            << "a view \"every_login\" that this program does not make";
    QTest::newRow("an extra table") << "create table notes(x text)"
                                    << "a table \"notes\"";
    QTest::newRow("an index made differently")
        << "drop index ix_invoices_date; create index ix_invoices_date on invoices(inv_number)"
        << "an index \"ix_invoices_date\" made differently";
    QTest::newRow("the change trigger made differently")
        << "drop trigger patient_details_inserted; create trigger patient_details_inserted after insert on "
           "patient_details begin update rights set emp_discount=100; end"
        << "a trigger \"patient_details_inserted\" made differently";
    QTest::newRow("an index missing") << "drop index ix_patient_regno"
                                      << "no index \"ix_patient_regno\"";
    // A higher user_version than Schema::kVersion counts as a newer program's database.
    QTest::newRow("a newer program's") << QStringLiteral("PRAGMA user_version=%1").arg(Schema::kVersion + 5)
                                       << QStringLiteral(
                                              "newer version of the program (schema %1; this program knows %2)")
                                              .arg(Schema::kVersion + 5)
                                              .arg(Schema::kVersion);
}

void TestBackupService::onlyThisProgramsDatabaseIsRestored() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    TestClinic clinic;
    QTemporaryDir dir;
    const QString backup = backupOf(dir, "odd", [&](DbConnection& c) { c.execScript(change); });
    const QString undoFolder = dir.filePath("undo");
    const QString rightsBefore = clinic.db().scalar("select group_concat(emp_rights,',') from rights").toString();
    try {
        // An undo folder is passed so the test can check that no copy of the live database was
        // made before the refusal.
        Backup::restore(backup, clinic.databasePath(), clinic.db(), undoFolder);
        QFAIL("restored");
    } catch (const Backup::BackupError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
    // Refused before anything was written: no copy, no change.
    QVERIFY(!QFileInfo::exists(undoFolder));
    // The rights are compared as one joined string, so any changed row shows up.
    QCOMPARE(clinic.db().scalar("select group_concat(emp_rights,',') from rights").toString(), rightsBefore);
    QCOMPARE(clinic.db()
                 .scalar("select count(*) from sqlite_master where name in ('grant_all','every_login','notes')")
                 .toInt(),
             0);
    // verify says the same.
    QVERIFY_THROWS_EXCEPTION(Backup::BackupError, Backup::verify(backup));
}

void TestBackupService::olderBackupComesInUpToDate() {
    TestClinic clinic;
    QTemporaryDir dir;
    // A first-version database: no change counters, and the price index of the
    // builds before one price per treatment and insurer.
    const QString backup = backupOf(dir, "first", [](DbConnection& c) {
        // Nothing of the audit trail yet.
        for (const QVariantList& row :
             c.rows("select type, name from sqlite_master where name like 'audit%' and type in ('trigger','table')")
                 .rows)
            c.execute(QStringLiteral("drop %1 if exists %2").arg(row[0].toString(), row[1].toString()));
        c.execScript(
            "drop trigger patient_details_inserted; drop trigger patient_details_updated;"
            "drop trigger patient_details_deleted; drop table patient_changes; drop table data_changes;"
            "drop table pictures; drop table documents; drop table login_attempts; drop index "
            "ix_invoices_number_trimmed;"
            "drop index ix_patient_regno_trimmed; drop index ix_patient_list_order; drop index ix_rx_list_order;"
            "drop index ix_ins_price_pair; CREATE INDEX ix_ins_price_pair ON Ins_price(Treat_code, Ins_CompId);"
            "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno) "
            "values(7,'Zoë','Ağaoğlu','F7');"
            "PRAGMA user_version=1;");
    });
    // An empty problem text means this older schema passes the database check before it is
    // restored.
    QCOMPARE(Backup::clinicDatabaseProblem(dir.filePath("first.mdb")), QString());
    // Another workstation has the database open and uses its look-up through the restore.
    DbConnection other;
    other.open(clinic.databasePath());
    // The lookup is read before the restore, so it holds the live content, which has no such
    // patient.
    QCOMPARE(patientLookup().find("Ağa", PatientScope::All, 10).size(), 0);

    const Backup::RestoreReport report = Backup::restore(backup, clinic.databasePath(), clinic.db());
    // The report describes the backup as it was (schema 1, one patient), while the live database
    // is brought to kVersion.
    QCOMPARE(report.contents.schemaVersion, 1);
    QCOMPARE(report.contents.patients, 1);
    QCOMPARE(clinic.db().schemaVersion(), Schema::kVersion);
    // data_changes exists again after the upgrade, and its counter is visible to the connection
    // that stayed open.
    QVERIFY(other.scalar("select counter from data_changes where name='patients'").toLongLong() > 0);
    QCOMPARE(patientLookup().find("Ağa", PatientScope::All, 10).size(), 1);
    // The triggers count again.
    other.execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname) values(8,'Jonas','Müller')");
    QCOMPARE(patientLookup().find("Jonas", PatientScope::All, 10).size(), 1);
    // After the upgrade nothing in the database is foreign to this schema.
    QCOMPARE(Schema::foreignObjects(clinic.db()), QStringList());
}

void TestBackupService::everyLookupReadsTheRestoreWhole() {
    // The live counter and the backup's happen to agree: the look-up must still read again.
    TestClinic clinic;
    QTemporaryDir dir;
    const QString backup = backupOf(dir, "same", [](DbConnection& c) {
        c.execute(
            "insert into patient_details(patientid,patient_firstname,patient_lastname) values(1,'Only','Backup')");
    });
    // Both databases hold patient 1 under one name with a different last name, and each counter is
    // 1.
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname) values(1,'Only','Live')");
    QCOMPARE(Schema::patientChangeCounter(clinic.db()), 1);
    QCOMPARE(patientLookup().find("Only", PatientScope::All, 10).value(0).lastName, QStringLiteral("Live"));
    Backup::restore(backup, clinic.databasePath(), clinic.db());
    // Equal counters did not stop the lookup from reading the restored content again.
    QCOMPARE(patientLookup().find("Only", PatientScope::All, 10).value(0).lastName, QStringLiteral("Backup"));
}

void TestBackupService::rotationKeepsDaysAndMonths_data() {
    QTest::addColumn<QString>("first");  // a backup every `every` days from first to today
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("months");
    QTest::addColumn<QStringList>("kept");  // beyond the newest `days` files
    // Daily backups run from 2025-10-01 to 2026-12-13. The newest 14 reach back to 2026-11-30,
    // covering November, so the 12 months keep each month's last backup from October back to
    // 2025-12-31.
    QTest::newRow("a year and more of daily backups")
        << "2025-10-01" << 1 << 14 << 12
        << QStringList{"2026-10-31", "2026-09-30", "2026-08-31", "2026-07-31", "2026-06-30", "2026-05-31",
                       "2026-04-30", "2026-03-31", "2026-02-28", "2026-01-31", "2025-12-31"};
    // The clinic was closed for weeks: the newest 14 files reach back months.
    QTest::newRow("a backup every ten days")
        << "2026-01-01" << 10 << 14 << 12
        << QStringList{"2026-06-30", "2026-05-31", "2026-04-21", "2026-03-22", "2026-02-20", "2026-01-31"};
    QTest::newRow("three days, no months") << "2026-10-01" << 1 << 3 << 0 << QStringList{};
    QTest::newRow("never fewer than the newest") << "2026-12-01" << 1 << 0 << 0 << QStringList{};
}

void TestBackupService::rotationKeepsDaysAndMonths() {
    QFETCH(QString, first);
    QFETCH(int, every);
    QFETCH(int, days);
    QFETCH(int, months);
    QFETCH(QStringList, kept);
    const QDate today(2026, 12, 13);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QList<QDate> written;
    for (QDate day = QDate::fromString(first, Qt::ISODate); day <= today; day = day.addDays(every)) {
        // prepend keeps written newest first, so written[i] is the i-th newest.
        written.prepend(day);
        clsHuffman::writeWholeFile(folder.filePath(Backup::datedName(day)), {'b'});
    }
    // None of these names fits the dated form exactly: no date, a weekday, an impossible date, a
    // .part suffix, another prefix. Rotation must leave them all.
    const QStringList others{"Clinic_Backup.bk", "clinic-Mon.bk", "Clinic_Backup-2026-13-45.bk",
                             "Clinic_Backup-2020-01-01.bk.part", "Before_Restore-2020-01-01-101010.bk"};
    for (const QString& name : others) clsHuffman::writeWholeFile(folder.filePath(name), {'x'});

    Backup::rotate(dir.path(), today, BackupKeeping{days, months});

    QStringList expected = others;
    for (int i = 0; i < std::max(1, days); ++i) expected << Backup::datedName(written[i]);
    for (const QString& day : kept) expected << Backup::datedName(QDate::fromString(day, Qt::ISODate));
    expected.sort();
    QStringList left = folder.entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, expected);
}

void TestBackupService::datedBackupOfTheSameDayIsReplaced() {
    TestClinic clinic;
    QTemporaryDir dir;
    const QDate day(2026, 12, 13);
    // Returns the path written, named from the day.
    const QString first = Backup::createDated(clinic.db(), dir.path(), day, BackupKeeping{2, 0});
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Clinic_Backup-2026-12-13.bk"));
    clinic.db().execute("insert into diseases(diseaseid,disease_name,disease_status) values(900,'Later that day',1)");
    // A second backup on the same day goes to the same name, replacing the first instead of adding
    // a file.
    QCOMPARE(Backup::createDated(clinic.db(), dir.path(), day, BackupKeeping{2, 0}), first);
    // The replaced file opens as a restorable backup.
    QCOMPARE(Backup::PreparedRestore(first).contents().patients, 0);
    Backup::createDated(clinic.db(), dir.path(), day.addDays(1), BackupKeeping{2, 0});
    Backup::createDated(clinic.db(), dir.path(), day.addDays(2), BackupKeeping{2, 0});
    // With two days kept and no months, the 13th is removed once the 14th and 15th exist.
    QCOMPARE(QDir(dir.path()).entryList({"*.bk"}),
             (QStringList{"Clinic_Backup-2026-12-14.bk", "Clinic_Backup-2026-12-15.bk"}));
    // The settings rows hold the numbers.
    QCOMPARE(SettingsStore(clinic.db()).backupKeeping().days, 14);
    clinic.db().execute("insert into settings(settingid,setting_value) values(4,'30'),(5,'x')");
    // The '30' in row 4 sets the days; the non-numeric 'x' does not disturb the months, which stay
    // at 12.
    QCOMPARE(SettingsStore(clinic.db()).backupKeeping().days, 30);
    QCOMPARE(SettingsStore(clinic.db()).backupKeeping().months, 12);
}

void TestBackupService::privateTempFolderIsNeverShared() {
    QTemporaryDir temp;
    const QByteArray old = qgetenv("TMPDIR");
    // Pointing TMPDIR at a fresh folder makes the usual private folder's path predictable from the
    // user id.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString usual = QDir(temp.path()).filePath(QStringLiteral("harborlind-%1").arg(::getuid()));
    QCOMPARE(Files::privateTempFolder(), usual);
    QCOMPARE(mode(usual), 0700);
    // Opened to others (or replaced by a link): never used.
    QFile::setPermissions(usual, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                     QFile::WriteOther | QFile::ExeOther);
    const QString instead = Files::privateTempFolder();
    QVERIFY(instead != usual);
    // The replacement folder is a new owner-only sibling whose name starts with the usual one plus
    // "-".
    QVERIFY(instead.startsWith(usual + "-"));
    QCOMPARE(mode(instead), 0700);
    TestClinic clinic;
    Backup::create(clinic.db(), QDir(temp.path()).filePath("e.bk"));
    QVERIFY(Backup::verify(QDir(temp.path()).filePath("e.bk")) > 0);
    // The backup worked through the replacement folder and wrote nothing into the opened one.
    QVERIFY(QDir(usual).isEmpty());
    // TMPDIR is put back. If it was unset before, it is removed, since setting an empty value is
    // not the same.
    qputenv("TMPDIR", old);
    if (old.isEmpty()) qunsetenv("TMPDIR");
}

void TestBackupService::reasonsInWords_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("words");
    QTest::newRow("full") << ENOSPC << "the disk is full";
    QTest::newRow("read-only") << EROFS << "the disk can only be read";
    QTest::newRow("not allowed") << EACCES << "this user may not write there";
    QTest::newRow("no folder") << ENOENT << "the folder does not exist";
}

// reasonOf turns an errno value into words for the user, one phrase per reason in the data rows.
void TestBackupService::reasonsInWords() {
    QFETCH(int, error);
    QFETCH(QString, words);
    QCOMPARE(Files::reasonOf(error), words);
}

QTEST_MAIN(TestBackupService)
#include "test_backup_service.moc"
