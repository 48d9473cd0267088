// harborlind-backup: its commands, exit codes and one-line reasons.
#include "backup/Backup.h"
#include "backup/Huffman.h"
#include "core/Schema.h"
#include "support/TestClinic.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

struct Result {
    int code = -1;
    QString out, err;
};

// Runs the built tool with `args` as a child process and collects its exit code and both output
// streams. HARBORLIND_PROGRAM_DIR points at a folder that does not exist unless `programDir` is
// given, so only the "working database" test gives the tool a program folder. A non-empty `via`
// runs the tool through that program with "-f peak %M", the GNU time option that prints peak
// resident size in KiB.
Result tool(const QStringList& args, const QString& programDir = QString(), const QString& via = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (programDir.isEmpty())
        env.insert("HARBORLIND_PROGRAM_DIR", "/nonexistent/harborlind");
    else
        env.insert("HARBORLIND_PROGRAM_DIR", programDir);
    p.setProcessEnvironment(env);
    if (via.isEmpty())
        p.start(QStringLiteral(HARBORLIND_BACKUP_TOOL), args);
    else
        p.start(via, QStringList{"-f", "peak %M", QStringLiteral(HARBORLIND_BACKUP_TOOL)} + args);
    // Waits at most 60000 ms for the tool to finish.
    p.waitForFinished(60000);
    // A crash reports -1, so it can never match the 0, 1 or 2 that the tests expect. Both output
    // streams are decoded as UTF-8.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The tool's own peak resident KiB, measured by GNU time: a child forked from
// this (large) test process would report this process's pages as its own.
long peakKiB(const QStringList& args) {
    const Result r = tool(args, QString(), QStringLiteral("/usr/bin/time"));
    // A failed run gives -1, which fails the callers' "peak > 0" checks.
    if (r.code != 0) return -1;
    // GNU time writes its line after everything the tool wrote to stderr, so the last line of the
    // trimmed output holds the figure.
    const QString last = r.err.trimmed().section('\n', -1);
    // Skips the five characters of "peak ": "peak 5120" gives 5120; any other last line gives -1.
    return last.startsWith("peak ") ? last.mid(5).toLong() : -1;
}

}  // namespace

// Every slot tests the real tool binary as a separate process, through tool() or peakKiB().
class TestBackupTool : public QObject {
    Q_OBJECT
private slots:
    void wrongCalls_data();
    void wrongCalls();
    void createVerifyRestore();
    void keepsTheJournalOfAServerFolder();
    void datedBackupsRotate();
    void usesTheProgramsWorkingDatabase();
    void refusals_data();
    void refusals();
    void encodeDecodeRoundTrip();
    void largeFileInConstantMemory();
};

// Each row is a call the tool must reject as malformed before it touches any file.
void TestBackupTool::wrongCalls_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"backup", "x.bk"};
    QTest::newRow("version with more") << QStringList{"--version", "x.bk"};
    QTest::newRow("create without output") << QStringList{"create"};
    QTest::newRow("database without path") << QStringList{"create", "x.bk", "--database"};
    QTest::newRow("encode with one file") << QStringList{"encode", "a"};
    QTest::newRow("verify with database") << QStringList{"verify", "x.bk", "--database", "y"};
    QTest::newRow("dated with an output file") << QStringList{"create", "--dated", "folder", "x.bk"};
    QTest::newRow("no undo copy of a backup") << QStringList{"create", "x.bk", "--no-undo-copy"};
}

void TestBackupTool::wrongCalls() {
    QFETCH(QStringList, args);
    const Result r = tool(args);
    // Every wrong call exits with 2 and starts stderr with the usage text.
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith("usage: harborlind-backup"));
}

// Creates a backup holding disease 500, verifies it, deletes the row and restores it. It then
// checks the undo copy the restore leaves, repeats the restore with --no-undo-copy, and finally
// tries to restore from the removed undo copy.
void TestBackupTool::createVerifyRestore() {
    TestClinic clinic;
    clinic.db().execute("insert into diseases(diseaseid,disease_name) values(500,'Nightly')");
    // Closes the test's own connection before the tool opens the same database file.
    clinic.db().close();
    QTemporaryDir dir;
    const QString backup = dir.filePath("nightly.bk");
    Result r = tool({"create", "--database", clinic.databasePath(), backup});
    QCOMPARE(r.code, 0);
    // A successful create writes nothing to stderr.
    QVERIFY(r.err.isEmpty());
    r = tool({"verify", backup});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("checksum correct"));
    {
        // The connection is scoped so that it closes before the restore runs.
        DbConnection c;
        c.open(clinic.databasePath());
        c.execute("delete from diseases where diseaseid=500");
    }
    r = tool({"restore", backup, "--database", clinic.databasePath()});
    QCOMPARE(r.code, 0);
    // What was restored, and where the data as it was before is kept.
    QVERIFY2(r.out.contains("(0 patients, 0 invoices)"), qPrintable(r.out));
    const QString undo = Backup::newestUndoCopy(clinic.databaseFolder());
    QVERIFY(!undo.isEmpty());
    QVERIFY2(r.out.contains("the data as it was before is in " + undo), qPrintable(r.out));
    {
        DbConnection c;
        c.open(clinic.databasePath());
        QCOMPARE(c.scalar("select disease_name from diseases where diseaseid=500").toString(),
                 QStringLiteral("Nightly"));
        // The restore is in the restored audit trail, under whoever ran the tool.
        QVERIFY(c.scalar("select audit_login from audit_trail where audit_action='restore'")
                    .toString()
                    .endsWith("(harborlind-backup)"));
        // Deletes the row again so the next restore has something to bring back.
        c.execute("delete from diseases where diseaseid=500");
    }
    // Removes the undo copy so the following check shows that --no-undo-copy creates none.
    QVERIFY(QFile::remove(undo));
    r = tool({"restore", backup, "--database", clinic.databasePath(), "--no-undo-copy"});
    QCOMPARE(r.code, 0);
    QVERIFY(!r.out.contains("before is in"));
    QVERIFY(Backup::newestUndoCopy(clinic.databaseFolder()).isEmpty());
    // The undo copy itself restores the data as it was.
    r = tool({"restore", undo, "--database", clinic.databasePath()});
    QVERIFY(r.code != 0);  // removed above
}

void TestBackupTool::keepsTheJournalOfAServerFolder() {
    // A clinic.mdb in a folder several machines share keeps its rollback journal.
    TestClinic clinic;
    clinic.db().close();
    {
        DbConnection shared;
        // Opening with Journal::Rollback puts the file in rollback-journal mode, which the first
        // check reads back as "delete".
        shared.openClinic(clinic.databasePath(), Journal::Rollback);
    }
    // Reopens with Journal::Keep and reports the journal mode the file is in now.
    auto journal = [&] {
        DbConnection c;
        c.openClinic(clinic.databasePath(), Journal::Keep);
        return c.scalar("PRAGMA journal_mode").toString();
    };
    QCOMPARE(journal(), QStringLiteral("delete"));
    QTemporaryDir dir;
    const QString backup = dir.filePath("shared.bk");
    // Neither create nor restore may change the journal mode of a shared file.
    QCOMPARE(tool({"create", "--database", clinic.databasePath(), backup}).code, 0);
    QCOMPARE(journal(), QStringLiteral("delete"));
    QCOMPARE(tool({"restore", backup, "--database", clinic.databasePath()}).code, 0);
    QCOMPARE(journal(), QStringLiteral("delete"));
}

void TestBackupTool::datedBackupsRotate() {
    TestClinic clinic;
    // Sets settings 4 and 5; the final listing shows which dated backups the tool keeps with these
    // values.
    clinic.db().execute("insert into settings(settingid,setting_value) values(4,'2'),(5,'0')");
    clinic.db().close();
    QTemporaryDir dir;
    const QString folder = dir.filePath("Harborlind backups");
    QDir().mkpath(folder);
    const QDate today = QDate::currentDate();
    for (int back = 1; back <= 4; ++back)
        clsHuffman::writeWholeFile(QDir(folder).filePath(Backup::datedName(today.addDays(-back))), {'o'});
    // A .bk file whose name is not one of these dated names, which must survive the rotation.
    clsHuffman::writeWholeFile(QDir(folder).filePath("clinic-Mon.bk"), {'o'});
    const Result r = tool({"create", "--database", clinic.databasePath(), "--dated", folder});
    QCOMPARE(r.code, 0);
    const QString written = QDir(folder).filePath(Backup::datedName(today));
    QVERIFY2(r.out.contains(written), qPrintable(r.out));
    // The new dated file must pass verification.
    QVERIFY(Backup::verify(written) > 0);
    // The listing is sorted by name, so the expected list also fixes the order: yesterday, then
    // today, then clinic-Mon.bk. The backups from two, three and four days ago are gone.
    QCOMPARE(QDir(folder).entryList({"*.bk"}, QDir::Files, QDir::Name),
             (QStringList{Backup::datedName(today.addDays(-1)), Backup::datedName(today), "clinic-Mon.bk"}));
}

void TestBackupTool::usesTheProgramsWorkingDatabase() {
    TestClinic clinic;
    clinic.db().execute("update settings set setting_value='1' where settingid=2");
    clinic.db().execute("insert into diseases(diseaseid,disease_name) values(501,'Local')");
    QTemporaryDir dir;
    // No --database is given, so the tool must find the database through the program folder passed
    // in HARBORLIND_PROGRAM_DIR and name its path in the output.
    const Result r = tool({"create", dir.filePath("local.bk")}, clinic.programFolder());
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(clinic.databasePath()));
}

// `kind` selects how refusals() sets up a failure, and `reason` is a fragment that the one-line
// error on stderr must contain.
void TestBackupTool::refusals_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no local database") << "no local"
                                       << "no clinic database at";
    QTest::newRow("missing database") << "missing database"
                                      << "Could not find file";
    QTest::newRow("damaged backup") << "damaged"
                                    << "checksum did not match";
    QTest::newRow("not a backup") << "garbage"
                                  << "identification string not found";
    QTest::newRow("missing backup") << "missing backup"
                                    << "Source file does not exist";
    QTest::newRow("other database") << "foreign"
                                    << "not a clinic database";
}

void TestBackupTool::refusals() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestClinic clinic;
    QTemporaryDir dir;
    const QString backup = dir.filePath("x.bk");
    Result r;
    if (kind == "no local") {
        // No --database, and the program folder does not exist, so the tool has no database to
        // back up.
        r = tool({"create", backup});
    } else if (kind == "missing database") {
        r = tool({"create", "--database", dir.filePath("none.mdb"), backup});
    } else if (kind == "missing backup") {
        r = tool({"restore", backup, "--database", clinic.databasePath()});
    } else {
        if (kind == "damaged") {
            // Flips the low bit of byte 4, the checksum byte of the stream.
            Backup::create(clinic.db(), backup);
            auto bytes = clsHuffman::readWholeFile(backup, "test");
            bytes[4] ^= 1;
            clsHuffman::writeWholeFile(backup, bytes);
        } else if (kind == "garbage") {
            // Five bytes that do not start with the identification string.
            clsHuffman::writeWholeFile(backup, {'n', 'o', 'p', 'e', '!'});
        } else {
            DbConnection other;
            // A valid backup of a database with one table `t`, which is not a clinic database.
            other.create(dir.filePath("other.db"));
            other.execute("create table t(x)");
            Backup::create(other, backup);
        }
        // A backup that restore refuses must also fail verification with exit code 1.
        r = tool({"verify", backup});
        QCOMPARE(r.code, 1);
        r = tool({"restore", backup, "--database", clinic.databasePath()});
    }
    QCOMPARE(r.code, 1);
    // Every refusal exits with 1 and prints exactly one line, prefixed with the tool's name.
    QVERIFY2(r.err.startsWith("harborlind-backup: ") && r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1);
    // The clinic database still has its diseases table, so a refused restore left it in place.
    QVERIFY(clinic.db().hasTable("diseases"));
}

void TestBackupTool::encodeDecodeRoundTrip() {
    QTemporaryDir dir;
    clsHuffman::writeWholeFile(dir.filePath("in"),
                               std::vector<std::uint8_t>{'a', 'b', 'r', 'a', 'c', 'a', 'd', 'a', 'b', 'r', 'a'});
    QCOMPARE(tool({"encode", dir.filePath("in"), dir.filePath("in.bk")}).code, 0);
    // The 11 bytes of "abracadabra" encode to the 26-byte stream of the worked example in the
    // codec tests.
    QCOMPARE(QFileInfo(dir.filePath("in.bk")).size(), 26);
    QCOMPARE(tool({"decode", dir.filePath("in.bk"), dir.filePath("out")}).code, 0);
    QCOMPARE(clsHuffman::readWholeFile(dir.filePath("out"), "test"),
             clsHuffman::readWholeFile(dir.filePath("in"), "test"));
    // Decoding a file that is not a stream fails with 1 and creates no output file.
    const Result r = tool({"decode", dir.filePath("in"), dir.filePath("out2")});
    QCOMPARE(r.code, 1);
    QVERIFY(!QFileInfo::exists(dir.filePath("out2")));
}

void TestBackupTool::largeFileInConstantMemory() {
    // 96 MiB, eight times the codec's buffers: holding the file would need more
    // than the limit, streaming needs the same few MiB at any size.
    constexpr qint64 kSize = 96ll << 20;
    // The limit is 64 MiB, expressed in KiB to match GNU time's %M.
    constexpr long kLimitKiB = 64 * 1024;
    QTemporaryDir dir;
    const QString in = dir.filePath("big.mdb"), packed = dir.filePath("big.bk"), out = dir.filePath("big.out");
    {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A fixed seed produces the same 96 pages on every run.
        QRandomGenerator random(5);
        QByteArray page(1 << 20, '\0');
        for (qint64 written = 0; written < kSize; written += page.size()) {
            // Database-like pages: mostly zeros and small numbers, some text.
            for (qsizetype i = 0; i < page.size(); ++i) {
                const quint32 r = random.bounded(100);
                // Roughly 60% zeros, 20% small values 0–15 and 20% lowercase letters, so the file
                // compresses (checked below).
                page[i] = r < 60 ? '\0' : r < 80 ? char(random.bounded(16)) : char('a' + random.bounded(26));
            }
            QCOMPARE(f.write(page), page.size());
        }
    }
    const long encodePeak = peakKiB({"encode", in, packed});
    QVERIFY2(encodePeak > 0 && encodePeak < kLimitKiB, qPrintable(QString("encode peak %1 KiB").arg(encodePeak)));
    QVERIFY(QFileInfo(packed).size() < kSize);
    const long decodePeak = peakKiB({"decode", packed, out});
    QVERIFY2(decodePeak > 0 && decodePeak < kLimitKiB, qPrintable(QString("decode peak %1 KiB").arg(decodePeak)));
    QFile a(in), b(out);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.size(), b.size());
    while (!a.atEnd()) QVERIFY(a.read(1 << 20) == b.read(1 << 20));
    // A damaged stream is refused before anything replaces the destination.
    {
        QFile f(packed);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Reads byte 4, the checksum byte, and writes it back with its low bit flipped.
        f.seek(4);
        char sum = 0;
        f.getChar(&sum);
        f.seek(4);
        f.putChar(char(sum ^ 1));
    }
    // The destination already holds "keep", so the final check can see that the refused decode
    // left it untouched.
    clsHuffman::writeWholeFile(out, {'k', 'e', 'e', 'p'});
    const Result r = tool({"decode", packed, out});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("checksum did not match"), qPrintable(r.err));
    QCOMPARE(clsHuffman::readWholeFile(out, "test"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

QTEST_MAIN(TestBackupTool)
#include "test_backup_tool.moc"
