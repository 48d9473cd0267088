// Speed of the backup stream codec against zstd -1 and gzip -1 on the same
// inputs in the same run, one core each:
//   (a) a clinic database filled with generated records,
//   (b) English-like text,
//   (c) skewed bytes (mostly zeros, a long tail),
//   (d) random bytes,
// each at least 64 MiB: in memory (MB/s, single-threaded), and file to file
// through harborlind-backup with that process's peak resident memory. Inputs are
// cached in the folder given as the first argument (default: ./bench-data).
// Goal: decoding in memory at least 0.8x zstd -b1 -T1 decompression on the clinic
// database; file to file in under 64 MiB.

#include "ClinicDataGenerator.h"
#include "backup/Huffman.h"
#include "backup/HuffmanCodec.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>

namespace {

constexpr qint64 kMinimum = 64ll << 20;
using Bytes = std::vector<std::uint8_t>;

void englishText(const QString& path) {
    static const char* words[] = {
        "the",     "of",        "and",         "to",      "a",         "in",           "is",        "that",
        "for",     "it",        "as",          "was",     "with",      "be",           "by",        "on",
        "not",     "he",        "this",        "are",     "or",        "his",          "from",      "at",
        "which",   "but",       "have",        "an",      "had",       "they",         "you",       "were",
        "their",   "one",       "all",         "we",      "can",       "her",          "has",       "there",
        "been",    "if",        "more",        "when",    "will",      "would",        "who",       "so",
        "no",      "patient",   "doctor",      "clinic",  "treatment", "invoice",      "payment",   "appointment",
        "visit",   "morning",   "afternoon",   "pain",    "fever",     "prescription", "insurance", "balance",
        "receipt", "follow-up", "examination", "results", "blood",     "pressure",     "tablets",   "daily",
        "weeks",   "after",     "before",      "meals"};
    const int count = int(sizeof(words) / sizeof(words[0]));
    QRandomGenerator random(42);
    QByteArray text;
    text.reserve(kMinimum + 1024);
    bool capital = true;
    while (text.size() < kMinimum) {
        // Zipf-like: low indices far more often.
        const double u = random.generateDouble();
        const int index = std::min(count - 1, int(count * u * u * u));
        QByteArray word(words[index]);
        if (capital) word[0] = char(toupper(word[0]));
        text += word;
        capital = false;
        const quint32 r = random.bounded(100);
        if (r < 6) {
            text += ". ";
            capital = true;
        } else if (r < 9) {
            text += ", ";
        } else if (r == 9) {
            text += ".\n\n";
            capital = true;
        } else {
            text += ' ';
        }
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

void skewedBytes(const QString& path) {
    QByteArray bytes(kMinimum, Qt::Uninitialized);
    QRandomGenerator random(11);
    for (char& b : bytes) {
        const quint32 r = random.bounded(1000);
        b = r < 700 ? 0 : r < 850 ? char(random.bounded(8)) : char(random.bounded(256));
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

void randomBytes(const QString& path) {
    QByteArray bytes(kMinimum, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

template <class F>
double bestSeconds(F&& f, int rounds = 3) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

double mbps(qint64 bytes, double seconds) {
    return bytes / 1e6 / seconds;
}

// zstd's own in-memory benchmark (one thread): compression and decompression MB/s.
std::pair<double, double> zstdSpeeds(const QString& file) {
    QProcess p;
    p.start("zstd", {"-b1", "-i1", "-T1", file});
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    static const QRegularExpression speeds(QStringLiteral("([0-9.]+) MB/s,\\s*([0-9.]+) MB/s"));
    QRegularExpressionMatchIterator it = speeds.globalMatch(out);
    std::pair<double, double> last{0, 0};
    while (it.hasNext()) {
        const auto m = it.next();
        last = {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    return last;
}

double timeCommand(const QString& program, const QStringList& args) {
    return bestSeconds([&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, args);
        p.waitForFinished(-1);
    });
}

// Runs the tool as a child of its own: seconds and that child's peak resident MiB.
std::pair<double, long> toolRun(const QStringList& args) {
    QElapsedTimer t;
    t.start();
    std::vector<QByteArray> owned{QByteArray(HARBORLIND_BACKUP_TOOL)};
    for (const QString& a : args) owned.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {0, -1};
    return {t.nsecsElapsed() / 1e9, usage.ru_maxrss / 1024};
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench-data");
    QDir().mkpath(folder);
    struct Input {
        const char* name;
        QString path;
    };
    const Input inputs[] = {{"clinic.mdb", QDir(folder).filePath("clinic.mdb")},
                            {"english text", QDir(folder).filePath("english.txt")},
                            {"skewed bytes", QDir(folder).filePath("skewed.bin")},
                            {"random bytes", QDir(folder).filePath("random.bin")}};
    if (QFileInfo(inputs[0].path).size() < kMinimum) {
        QFile::remove(inputs[0].path);
        std::fprintf(stderr, "generating %s ...\n", qPrintable(inputs[0].path));
        bench::generateClinicDatabase(inputs[0].path, kMinimum);
    }
    if (QFileInfo(inputs[1].path).size() < kMinimum) englishText(inputs[1].path);
    if (QFileInfo(inputs[2].path).size() < kMinimum) skewedBytes(inputs[2].path);
    if (QFileInfo(inputs[3].path).size() < kMinimum) randomBytes(inputs[3].path);

    // File to file first, before any other child has run (their memory does not count).
    std::printf("%-14s | %9s %9s | %9s %9s (harborlind-backup, file to file)\n", "input", "enc MB/s", "enc MiB",
                "dec MB/s", "dec MiB");
    bool memoryMet = true;
    // A second argument measures only the inputs whose name starts with it.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Input& input : inputs) {
        if (!QString::fromLatin1(input.name).startsWith(only)) continue;
        const qint64 size = QFileInfo(input.path).size();
        const QString packed = input.path + ".bk", unpacked = input.path + ".out";
        const auto [ec, em] = toolRun({"encode", input.path, packed});
        const auto [dc, dm] = toolRun({"decode", packed, unpacked});
        QFile::remove(packed);
        QFile::remove(unpacked);
        memoryMet = memoryMet && em >= 0 && dm >= 0 && em < 64 && dm < 64;
        std::printf("%-14s | %9.0f %9ld | %9.0f %9ld\n", input.name, mbps(size, ec), em, mbps(size, dc), dm);
    }

    // A clinic's backup decoded by the whole tool, its trailer checked, against
    // zstd -d of the same database compressed with zstd -1 (which checks its own
    // checksum), in alternating rounds: the speed a restore starts with.
    if (QStringLiteral("clinic.mdb").startsWith(only)) {
        const QString database = inputs[0].path;
        const QString backup = database + ".backup.bk", zst = database + ".zst";
        const QString ours = database + ".ours", theirs = database + ".theirs";
        toolRun({"create", "--database", database, backup});
        QProcess::execute("zstd", {"-1", "-q", "-f", database, "-o", zst});
        double best = 1e9, bestZstd = 1e9;
        for (int round = 0; round < 5; ++round) {
            best = std::min(best, toolRun({"decode", backup, ours}).first);
            QElapsedTimer t;
            t.start();
            QProcess::execute("zstd", {"-d", "-q", "-f", zst, "-o", theirs});
            bestZstd = std::min(bestZstd, t.nsecsElapsed() / 1e9);
        }
        const qint64 size = QFileInfo(database).size();
        const bool same = clsHuffman::readWholeFile(ours, "bench") == clsHuffman::readWholeFile(database, "bench");
        std::printf("\nclinic backup, whole process: harborlind-backup decode %.0f MB/s, zstd -d %.0f MB/s: %.2fx%s\n",
                    mbps(size, best), mbps(size, bestZstd), bestZstd / best, same ? "" : " (OUTPUT DIFFERS)");
        for (const QString& f : {backup, zst, ours, theirs}) QFile::remove(f);
    }

    std::printf("\n%-14s %9s %7s | %9s %9s | %9s %9s | %9s %9s | %s\n", "input", "MiB", "ratio", "enc MB/s", "dec MB/s",
                "zstd-1 c", "zstd-1 d", "gzip-1 c", "gzip-1 d", "dec / zstd-1 d (in memory, one thread)");
    bool decodeMet = true;
    for (const Input& input : inputs) {
        if (!QString::fromLatin1(input.name).startsWith(only)) continue;
        const Bytes data = clsHuffman::readWholeFile(input.path, "bench");
        const qint64 size = qint64(data.size());
        // Output buffers are reused between rounds, as zstd's own benchmark does. This
        // machine's speed drifts from second to second, so ours and zstd's figures are
        // taken in alternating rounds and the best of each kept.
        Bytes encoded, decoded;
        double enc = 1e9, dec = 1e9, zc = 0, zd = 0;
        for (int round = 0; round < 3; ++round) {
            enc = std::min(enc, bestSeconds([&] { huffman::encode(data, encoded); }, 2));
            dec = std::min(dec, bestSeconds([&] { huffman::decode(encoded, decoded); }, 3));
            const auto [c, d] = zstdSpeeds(input.path);
            zc = std::max(zc, c);
            zd = std::max(zd, d);
        }
        if (decoded != data) {
            std::fprintf(stderr, "round trip failed for %s\n", input.name);
            return 1;
        }
        const QString gz = input.path + ".gz";
        const double gc = timeCommand("sh", {"-c", QString("gzip -1 -c '%1' > '%2'").arg(input.path, gz)});
        const double gd = timeCommand("gzip", {"-dc", gz});
        QFile::remove(gz);
        const double encMBs = mbps(size, enc), decMBs = mbps(size, dec);
        if (&input == &inputs[0]) decodeMet = decMBs >= 0.8 * zd;
        std::printf("%-14s %9.1f %7.3f | %9.0f %9.0f | %9.0f %9.0f | %9.0f %9.0f | %.2f\n", input.name,
                    size / 1048576.0, double(encoded.size()) / double(size), encMBs, decMBs, zc, zd, mbps(size, gc),
                    mbps(size, gd), zd > 0 ? decMBs / zd : 0.0);
    }
    std::printf("clinic decode >= 0.8x zstd -1: %s; file to file under 64 MiB: %s\n", decodeMet ? "met" : "NOT met",
                memoryMet ? "met" : "NOT met");
    return 0;
}
