// Speed of the backup stream codec against zstd -1 and gzip -1 on the same
// inputs in the same run, one core each:
//   (a) a clinic database filled with generated records,
//   (b) English-like text,
//   (c) random bytes,
// each at least 64 MiB. Inputs are cached in the folder given as the first
// argument (default: ./bench-data).

#include "ClinicDataGenerator.h"
#include "backup/Huffman.h"
#include "backup/HuffmanCodec.h"

#include <sys/resource.h>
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
    p.start("zstd", {"-b1", "-i3", "-T1", file});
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

long peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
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
                            {"random bytes", QDir(folder).filePath("random.bin")}};
    if (QFileInfo(inputs[0].path).size() < kMinimum) {
        QFile::remove(inputs[0].path);
        std::fprintf(stderr, "generating %s ...\n", qPrintable(inputs[0].path));
        bench::generateClinicDatabase(inputs[0].path, kMinimum);
    }
    if (QFileInfo(inputs[1].path).size() < kMinimum) englishText(inputs[1].path);
    if (QFileInfo(inputs[2].path).size() < kMinimum) randomBytes(inputs[2].path);

    std::printf("%-14s %9s %7s | %9s %9s | %9s %9s | %9s %9s | %s\n", "input", "MiB", "ratio", "enc MB/s", "dec MB/s",
                "zstd-1 c", "zstd-1 d", "gzip-1 c", "gzip-1 d", "goals (enc>=2x zstd c, dec>=0.5x zstd d)");
    for (const Input& input : inputs) {
        const Bytes data = clsHuffman::readWholeFile(input.path, "bench");
        const qint64 size = qint64(data.size());
        // Output buffers are reused between rounds, as zstd's own benchmark does.
        Bytes encoded;
        const double enc = bestSeconds([&] { huffman::encode(data, encoded); });
        Bytes decoded;
        const double dec = bestSeconds([&] { huffman::decode(encoded, decoded); });
        if (decoded != data) {
            std::fprintf(stderr, "round trip failed for %s\n", input.name);
            return 1;
        }
        const auto [zc, zd] = zstdSpeeds(input.path);
        const QString gz = input.path + ".gz";
        const double gc = timeCommand("sh", {"-c", QString("gzip -1 -c '%1' > '%2'").arg(input.path, gz)});
        const double gd = timeCommand("gzip", {"-dc", gz});
        QFile::remove(gz);
        const double encMBs = mbps(size, enc), decMBs = mbps(size, dec);
        std::printf("%-14s %9.1f %7.3f | %9.0f %9.0f | %9.0f %9.0f | %9.0f %9.0f | enc %s, dec %s\n", input.name,
                    size / 1048576.0, double(encoded.size()) / double(size), encMBs, decMBs, zc, zd, mbps(size, gc),
                    mbps(size, gd), encMBs >= 2 * zc ? "met" : "NOT met", decMBs >= 0.5 * zd ? "met" : "NOT met");
    }
    std::printf("peak resident memory: %ld MiB (all three inputs with their encoded and decoded copies)\n",
                peakRssMiB());
    return 0;
}
