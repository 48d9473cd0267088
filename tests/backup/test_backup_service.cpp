// The backup service as bad luck meets it: damaged files, a restore under a
// connection nobody closed, leftovers of a killed run, and who may read the files.
#include "backup/Backup.h"
#include "backup/Huffman.h"
#include "core/Db.h"
#include "core/Files.h"
#include "core/Schema.h"
#include "support/TestClinic.h"

#include <sys/stat.h>
#include <QProcess>
#include <QtTest>

namespace {

huffman::Bytes bytesOf(const QByteArray& text) {
    return huffman::Bytes(text.begin(), text.end());
}

// A small input that compresses: some text with repeats.
huffman::Bytes sample() {
    QByteArray text;
    for (int i = 0; i < 40; ++i) text += "patient " + QByteArray::number(i) + " dermatology; ";
    return bytesOf(text);
}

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
    void whatFollowsTheStreamMustBeTheTrailer_data();
    void whatFollowsTheStreamMustBeTheTrailer();
    void restoreUnderAnOpenConnection();
    void restoreFromTheToolsSide();
    void damagedDatabaseIsOneLine();
    void filesAreOwnerOnly();
    void leftoversOfAKilledRunAreRemoved();
};

void TestBackupService::everySingleBitFlipIsRefused() {
    const huffman::Bytes input = sample();
    const huffman::Bytes file = Backup::encodeBackup(input);
    QCOMPARE(Backup::decodeBackup(file), input);
    int refused = 0;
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
    QCOMPARE(huffman::decode(file), input);
}

void TestBackupService::backupWithoutTrailerIsAccepted() {
    const huffman::Bytes input = sample();
    QCOMPARE(Backup::decodeBackup(huffman::encode(input)), input);
    // A stored stream (an empty input) has no end of its own, so no trailer.
    const huffman::Bytes tiny;
    QCOMPARE(Backup::encodeBackup(tiny), huffman::encode(tiny));
    QCOMPARE(Backup::decodeBackup(Backup::encodeBackup(tiny)), tiny);
}

void TestBackupService::whatFollowsTheStreamMustBeTheTrailer_data() {
    QTest::addColumn<int>("cut");           // bytes taken off the end
    QTest::addColumn<QByteArray>("extra");  // bytes added at the end
    QTest::newRow("trailer cut short") << 1 << QByteArray();
    QTest::newRow("half a trailer") << int(Backup::kTrailerSize / 2) << QByteArray();
    QTest::newRow("something after the trailer") << 0 << QByteArray("x");
    QTest::newRow("other bytes instead of the trailer")
        << int(Backup::kTrailerSize) << QByteArray(int(Backup::kTrailerSize), 'z');
}

void TestBackupService::whatFollowsTheStreamMustBeTheTrailer() {
    QFETCH(int, cut);
    QFETCH(QByteArray, extra);
    huffman::Bytes file = Backup::encodeBackup(sample());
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
    other.open(clinic.databasePath());
    QCOMPARE(other.scalar("select count(*) from diseases where diseaseid=500").toInt(), 1);
    clinic.db().execute("delete from diseases where diseaseid=500");
    clinic.db().execute("insert into diseases(diseaseid,disease_name,disease_status) values(501,'After the backup',1)");

    Backup::restore(backup, clinic.databasePath(), clinic.db());

    // Both see the restored content whole, and can go on writing.
    for (DbConnection* c : {&clinic.db(), &other}) {
        QCOMPARE(c->scalar("select count(*) from diseases where diseaseid=500").toInt(), 1);
        QCOMPARE(c->scalar("select count(*) from diseases where diseaseid=501").toInt(), 0);
    }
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
        c.execScript(
            "create table a(x); create index ax on a(x); create table b(y); create index by on b(y);"
            "with recursive n(i) as (select 1 union all select i+1 from n where i<150) "
            "insert into a select i from n;"
            "with recursive n(i) as (select 1 union all select i+1 from n where i<150) "
            "insert into b select i*7 from n;");
        const QVariant root = c.scalar("select rootpage from sqlite_master where name='by'");
        c.exec("PRAGMA writable_schema=ON");
        c.execute("update sqlite_master set rootpage=? where name='ax'", {root});
    }
    DbConnection check;
    check.open(path);
    QVERIFY(check.integrityProblems().size() > 10);
    check.close();
    const QString problem = Backup::clinicDatabaseProblem(path);
    QVERIFY2(problem.startsWith("The database is damaged ("), qPrintable(problem));
    QVERIFY2(problem.contains(QRegularExpression("; and \\d+ more problems\\)\\.$")), qPrintable(problem));
    QVERIFY2(!problem.contains('\n'), qPrintable(problem));
}

void TestBackupService::filesAreOwnerOnly() {
    TestClinic clinic;
    const QString backup = QDir(clinic.programFolder()).filePath("c.bk");
    clsHuffman::writeWholeFile(backup, {'o', 'l', 'd'});
    QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    Backup::create(clinic.db(), backup);
    QCOMPARE(mode(backup), 0600);
    // A new local database too.
    QTemporaryDir dir;
    const QString local = dir.filePath("Database/clinic.mdb");
    TestClinic::templatePath();
    Schema::createClinicDatabase(local);
    QCOMPARE(mode(local), 0600);
    QCOMPARE(mode(Files::privateTempFolder()), 0700);
}

void TestBackupService::leftoversOfAKilledRunAreRemoved() {
    TestClinic clinic;
    const QDir temp(Files::privateTempFolder());
    // A run that no longer exists left its copy: the id of a process that has ended.
    QProcess ended;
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
    Backup::create(clinic.db(), QDir(clinic.programFolder()).filePath("d.bk"));
    QVERIFY(!QFileInfo::exists(left));
    // Nothing of this run stays behind either.
    QVERIFY(temp.entryList({QStringLiteral("work-%1-*").arg(QCoreApplication::applicationPid())},
                           QDir::Dirs | QDir::NoDotAndDotDot)
                .isEmpty());
    QVERIFY(QDir(clinic.programFolder()).entryList({"*.snapshot"}, QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(TestBackupService)
#include "test_backup_service.moc"
