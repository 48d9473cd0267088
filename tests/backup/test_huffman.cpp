// The .bk stream: the worked examples byte for byte, the format's edge cases,
// round trips, damaged streams, progress, and the file operations.
#include "backup/Huffman.h"
#include "backup/HuffmanCodec.h"
#include "support/TestClinic.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes of a C string, without its terminating NUL.
Bytes bytes(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

// QByteArray::fromHex skips characters that are not hex digits, so a stray space in the text is
// ignored.
Bytes hex(const QString& text) {
    const QByteArray raw = QByteArray::fromHex(text.toLatin1());
    return Bytes(raw.begin(), raw.end());
}

// Lowercase hex pairs separated by spaces, e.g. {0x48, 0x0D} gives "48 0d". Comparing these
// strings makes a failing test print readable streams.
QString hexOf(const Bytes& b) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())).toHex(' '));
}

// Deterministic test data: the same kind, size and seed always give the same bytes. An unknown
// kind gives `size` zero bytes.
Bytes generated(const QString& kind, int size, quint32 seed) {
    QRandomGenerator random(seed);
    Bytes out(size);
    if (kind == "uniform") {
        for (auto& b : out) b = std::uint8_t(random.bounded(256));
    } else if (kind == "skewed") {
        // Mostly zeros, like database pages, with a long tail of other values.
        for (auto& b : out) {
            // Roughly 70% zeros, 15% values 0–7 and 15% arbitrary bytes.
            const quint32 r = random.bounded(1000);
            b = r < 700 ? 0 : r < 850 ? std::uint8_t(random.bounded(8)) : std::uint8_t(random.bounded(256));
        }
    } else if (kind == "text") {
        static const char* words[] = {"the ", "patient ", "clinic ", "invoice ", "paid ",
                                      "of ",  "and ",     "Zoë's ",  "doctor ",  "appointment\n"};
        // Copies randomly chosen words byte by byte and cuts the last one off at `size`.
        std::size_t i = 0;
        while (i < out.size()) {
            const char* w = words[random.bounded(10)];
            for (const char* p = w; *p && i < out.size(); ++p) out[i++] = std::uint8_t(*p);
        }
    } else if (kind == "two values") {
        for (auto& b : out) b = random.bounded(2) ? 'x' : 'y';
    } else if (kind == "fibonacci") {
        // Weights 1,1,2,3,5,8,... make the deepest codes this input size allows.
        std::size_t i = 0;
        quint64 a = 1, b = 1;
        for (int v = 0; v < 256 && i < out.size(); ++v) {
            // Value v is repeated `a` times, with `a` following 1, 1, 2, 3, 5, …. For size 10 this
            // gives 0, 1, 2, 2, 3, 3, 3, 4, 4, 4, with the last run of five cut to three.
            for (quint64 k = 0; k < a && i < out.size(); ++k) out[i++] = std::uint8_t(v);
            const quint64 next = a + b;
            a = b;
            b = next;
        }
        // Fills any remainder with zeros; it stays empty once the runs have reached `size`.
        std::fill(out.begin() + i, out.end(), 0);
    } else if (kind.startsWith("depth ")) {
        // 31 values of 5-bit codes, then one each of 6 to N-1 bits and two of N:
        // weights 2^(N-length), in random order. Three 5-bit codes fill 15 bits, so
        // a lookup uses about as many bits as the table has.
        const int depth = kind.mid(6).toInt();
        std::vector<std::pair<std::uint8_t, std::size_t>> weights;
        // The weights of the lengths add up to exactly 2^N: 31·2^(N−5) + 2^(N−6) + … + 2 + 1 + 1.
        // That is a complete prefix code whose longest code is N bits. For depth 13 the weights
        // are 256 for each of the 31 values, then 128 down to 2, then 1 and 1.
        for (int v = 0; v < 31; ++v) weights.push_back({std::uint8_t(v), std::size_t(1) << (depth - 5)});
        for (int length = 6; length < depth; ++length)
            weights.push_back({std::uint8_t(25 + length), std::size_t(1) << (depth - length)});
        weights.push_back({std::uint8_t(25 + depth), 1});
        weights.push_back({std::uint8_t(26 + depth), 1});
        // Because the weights total 2^N, `times` copies of them fill the buffer exactly when its
        // size is a multiple of 2^N. For depth 13 and 65536 bytes, times is 8, and 8 × 8192 =
        // 65536.
        const std::size_t times = std::max<std::size_t>(1, out.size() >> depth);
        std::size_t i = 0;
        for (const auto& [value, weight] : weights)
            for (std::size_t c = 0; c < weight * times && i < out.size(); ++c) out[i++] = value;
        // Any shortfall becomes zeros, which adds weight to value 0, one of the 5-bit values.
        std::fill(out.begin() + i, out.end(), 0);
        // Fisher–Yates shuffle: each position swaps with a random earlier or equal one, so equal
        // values are not left in runs.
        for (std::size_t j = out.size(); j > 1; --j) std::swap(out[j - 1], out[random.bounded(quint32(j))]);
    }
    return out;
}

// The longest code in a compressed stream's table (0 for a stored one).
int longestCode(const Bytes& stream) {
    // The layout used here: bytes 0–3 are the identification, byte 4 the checksum, bytes 5–8 the
    // length, bytes 9–10 the number of values, then value/length pairs from byte 11. A stream
    // shorter than 11 bytes, or one whose byte 2 marks it stored, gives 0.
    if (stream.size() < 11 || stream[2] != '3') return 0;
    // A little-endian 16-bit count, so all 256 values are written as 00 01.
    const int distinct = stream[9] | stream[10] << 8;
    int longest = 0;
    // The code length of pair i sits at byte 12 + 2i, right after its value.
    for (int i = 0; i < distinct; ++i) longest = std::max<int>(longest, stream[12 + 2 * i]);
    return longest;
}

// A stream read a few bytes at a time, as a file is: each more() appends at most
// `piece` bytes, so that every window edge falls somewhere new.
class PieceInput final : public huffman::Input {
public:
    PieceInput(const Bytes& all, std::size_t piece) : all_(all), piece_(piece) { rewind(); }
    // Drops `drop` bytes from the front of the window, then extends its end by at most `piece_`
    // bytes. It returns false only when no new byte could be added. With 10 bytes and piece 4:
    // more(0) gives bytes 0–3, and more(2) then gives bytes 2–7.
    bool more(std::size_t drop) override {
        start_ += drop;
        const std::size_t end = std::min(all_.size(), start_ + size_ - drop + piece_);
        const bool grew = end > start_ + size_ - drop;
        data_ = all_.data() + start_;
        size_ = end - start_;
        return grew;
    }
    // Goes back to an empty window at the first byte.
    void rewind() override {
        start_ = 0;
        size_ = 0;
        data_ = all_.data();
    }
    std::uint64_t length() const override { return all_.size(); }

private:
    // A reference only: the bytes passed in must outlive this input.
    const Bytes& all_;
    std::size_t piece_;
    std::size_t start_ = 0;
};

}  // namespace

class TestHuffman : public QObject {
    Q_OBJECT
private slots:
    void workedExamples_data();
    void workedExamples();
    void printedAbracadabraStreamDecodes();
    void emptyInput();
    void oneRepeatedValueIsStored();
    void allByteValues();
    void codeBitsEndingOnByteBoundary();
    void damagedHeaders_data();
    void damagedHeaders();
    void roundTrips_data();
    void roundTrips();
    void byteLongCodes();
    void readInPieces_data();
    void readInPieces();
    void truncatedStreamsRefused();
    void randomStreamsNeverCrash();
    void malformedTables_data();
    void malformedTables();
    void progressRisesToHundred_data();
    void progressRisesToHundred();
    void stringsAndFiles();
};

void TestHuffman::workedExamples_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("stream");
    // Each row pairs an input with the exact stream the encoder must produce. After the four
    // identification bytes come the checksum, the 4-byte length 3, the count of three values, and
    // the value/length pairs before the data.
    QTest::newRow("a b c") << QByteArray("abc") << "48 45 33 0D 60 03 00 00 00 03 00 61 02 62 02 63 01 0D 0D";
    // The table and the packing rule give 26 bytes: three data bytes 1A 73 0D.
    QTest::newRow("abracadabra") << QByteArray("abracadabra")
                                 << "48 45 33 0D 66 0B 00 00 00 05 00 61 01 62 03 63 03 64 03 72 03 BA 07 1A 73 0D";
}

void TestHuffman::workedExamples() {
    QFETCH(QByteArray, input);
    QFETCH(QString, stream);
    const Bytes in(input.begin(), input.end());
    // The expected stream goes through hex() and hexOf(), so uppercase and lowercase hex compare
    // equal.
    const Bytes expected = hex(QString(stream).remove(' '));
    QCOMPARE(hexOf(huffman::encode(in)), hexOf(expected));
    // Each expected stream must also decode back to its input.
    QCOMPARE(huffman::decode(expected), in);
}

void TestHuffman::printedAbracadabraStreamDecodes() {
    // With a trailing byte after the data: decoding stops after the 11 values.
    const Bytes printed = hex("4845330D660B0000000500610162036303640372 03BA071A730D26");
    QCOMPARE(huffman::decode(printed), bytes("abracadabra"));
}

void TestHuffman::emptyInput() {
    // Empty input is stored: just the four identification bytes with '0' at byte 2, with no
    // checksum and no length.
    QCOMPARE(hexOf(huffman::encode({})), QStringLiteral("48 45 30 0d"));
    QVERIFY(huffman::decode(hex("4845300D")).empty());
}

void TestHuffman::oneRepeatedValueIsStored() {
    // A single repeated value is also stored: the identification bytes, then the raw input.
    QCOMPARE(hexOf(huffman::encode(bytes("aaaa"))), QStringLiteral("48 45 30 0d 61 61 61 61"));
    QCOMPARE(huffman::decode(hex("4845300D61616161")), bytes("aaaa"));
}

void TestHuffman::allByteValues() {
    Bytes in;
    for (int round = 0; round < 20; ++round)
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k <= (v % 7) * round; ++k) in.push_back(std::uint8_t(v));
    const Bytes out = huffman::encode(in);
    QCOMPARE(out[2], std::uint8_t('3'));
    // The count 256 is written as 00 01, and the table lists the values in ascending order.
    QCOMPARE(out[9], std::uint8_t(0x00));
    QCOMPARE(out[10], std::uint8_t(0x01));
    for (int v = 0; v < 256; ++v) QCOMPARE(out[11 + 2 * v], std::uint8_t(v));
    QCOMPARE(huffman::decode(out), in);
}

void TestHuffman::codeBitsEndingOnByteBoundary() {
    // Four equally frequent values get 2-bit codes: 8 code bits, one whole byte.
    const Bytes out = huffman::encode(bytes("abcd"));
    QCOMPARE(hexOf(out), QStringLiteral("48 45 33 0d 04 04 00 00 00 04 00 61 02 62 02 63 02 64 02 d8 d8"));
    QCOMPARE(huffman::decode(out), bytes("abcd"));
}

// Each row overwrites one byte of a valid abracadabra stream and names the error description
// expected for it.
void TestHuffman::damagedHeaders_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("description");
    QTest::newRow("checksum byte") << 4 << 0x61 << huffman::kChecksumError;
    QTest::newRow("first byte") << 0 << 0x49 << huffman::kIdentificationError;
    QTest::newRow("byte 2 neither 0 nor 3") << 2 << int('1') << huffman::kIdentificationError;
    QTest::newRow("byte 3 not 13") << 3 << 10 << huffman::kIdentificationError;
}

void TestHuffman::damagedHeaders() {
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(QString, description);
    Bytes stream = huffman::encode(bytes("abracadabra"));
    stream[offset] = std::uint8_t(value);
    try {
        huffman::decode(stream);
        QFAIL("decoded");
    } catch (const huffman::Error& e) {
        QCOMPARE(QString::fromStdString(e.description()), description);
        // Every header error carries number 0x80040000, which is −2147221504 as a signed 32-bit
        // value. The source tells a checksum failure from a failure to identify the stream.
        QCOMPARE(e.number(), 0x80040000u);
        QCOMPARE(QString::fromStdString(e.source()),
                 QString(description == huffman::kChecksumError ? "clsHuffman.Decode()" : "HuffmanDecode()"));
    }
}

void TestHuffman::roundTrips_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("size");
    // Sizes 1, 2 and 3 hit the smallest inputs; the larger ones cross 64 KiB and MiB boundaries.
    for (const char* kind : {"uniform", "skewed", "text", "two values", "fibonacci"})
        for (int size : {1, 2, 3, 17, 1000, 10007, 65536, 1 << 20, 3 << 20})
            QTest::addRow("%s %d", kind, size) << kind << size;
    // Codes as long as the decoder's table, one bit longer (a wider table), and
    // longer still (the walks give way to the careful path).
    for (const char* kind : {"depth 13", "depth 14", "depth 15"})
        for (int size : {65536, 1 << 20}) QTest::addRow("%s %d", kind, size) << kind << size;
    // Long enough for stretches decoded on two cores, joined in memory.
    for (const char* kind : {"depth 13", "depth 14"}) QTest::addRow("%s %d", kind, 6 << 20) << kind << (6 << 20);
}

void TestHuffman::roundTrips() {
    QFETCH(QString, kind);
    QFETCH(int, size);
    // The seed comes from the size and the kind's length; "text" at size 1000 gives 31004.
    const Bytes in = generated(kind, size, quint32(size) * 31 + quint32(kind.size()));
    const Bytes out = huffman::encode(in);
    QCOMPARE(huffman::decode(out), in);
    // Uniform data need not shrink, and neither do inputs under 1000 bytes. Every other input must
    // compress.
    if (kind != "uniform" && size >= 1000) QVERIFY(out.size() < in.size());
    // The longest code must be exactly N, which shows that the generator produced the intended
    // depth.
    if (kind.startsWith("depth ")) QCOMPARE(longestCode(out), kind.mid(6).toInt());
}

void TestHuffman::readInPieces_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("piece");
    for (const char* kind : {"uniform", "skewed", "text", "two values", "fibonacci"})
        for (int piece : {1, 7, 509, 4096, 65536}) QTest::addRow("%s in %d", kind, piece) << kind << piece;
}

void TestHuffman::readInPieces() {
    QFETCH(QString, kind);
    QFETCH(int, piece);
    // Pieces of every size put the window's edge at every place in a code, a
    // table entry and the header; the bytes must be those of one whole buffer.
    const Bytes in = generated(kind, 300007, quint32(piece) + quint32(kind.size()));
    const Bytes whole = huffman::encode(in);
    PieceInput source(in, std::size_t(piece));
    Bytes encoded;
    huffman::BytesOutput encodedOut(encoded);
    huffman::encode(source, encodedOut);
    encodedOut.finish();
    // Encoding through small pieces must give the very same bytes as encoding the whole buffer at
    // once.
    QCOMPARE(encoded, whole);
    Bytes withTail = whole;
    // Three bytes after the stream show how much of the input decode() reports as used.
    withTail.insert(withTail.end(), {1, 2, 3});
    PieceInput stream(withTail, std::size_t(piece));
    Bytes decoded;
    huffman::BytesOutput decodedOut(decoded);
    const std::uint64_t used = huffman::decode(stream, decodedOut);
    decodedOut.finish();
    QCOMPARE(decoded, in);
    // A compressed stream ends where its data end; a stored one takes everything.
    QCOMPARE(used, whole[2] == '0' ? withTail.size() : whole.size());
    // Cut short, read in pieces: refused, never read past the end.
    const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3));
    // Only compressed streams are cut here: a stored stream takes whatever bytes there are.
    if (whole[2] == '3') {
        PieceInput shortStream(cut, std::size_t(piece));
        Bytes ignored;
        huffman::BytesOutput ignoredOut(ignored);
        QVERIFY_THROWS_EXCEPTION(huffman::Error, huffman::decode(shortStream, ignoredOut));
    }
}

void TestHuffman::byteLongCodes() {
    // Near-uniform bytes get 8-bit codes: the data are a byte-for-byte mapping.
    const Bytes in = generated("uniform", 1 << 20, 99);
    const Bytes out = huffman::encode(in);
    QCOMPARE(out[2], std::uint8_t('3'));
    for (int v = 0; v < 256; ++v) QCOMPARE(out[11 + 2 * v + 1], std::uint8_t(8));
    // Header, table and data add up to 11 + 512 + 256 + 1048576 = 1049355 bytes.
    QCOMPARE(out.size(), std::size_t(11 + 512 + 256 + in.size()));
    QCOMPARE(huffman::decode(out), in);
    const Bytes shorter(out.begin(), out.end() - 1);
    // Losing the last byte of the data must be refused.
    QVERIFY_THROWS_EXCEPTION(huffman::Error, huffman::decode(shorter));
    // The output buffer is reused, and emptied when a stream is refused.
    Bytes reused(10, 0xee);
    huffman::decode(out, reused);
    QCOMPARE(reused, in);
    QVERIFY_THROWS_EXCEPTION(huffman::Error, huffman::decode(shorter, reused));
    QVERIFY(reused.empty());
}

void TestHuffman::truncatedStreamsRefused() {
    for (const char* kind : {"skewed", "text"}) {
        const Bytes in = generated(kind, 50000, 7);
        const Bytes out = huffman::encode(in);
        QCOMPARE(out[2], std::uint8_t('3'));
        // Cuts at every length in the first 300 bytes, which cover the header and the table, then
        // at every 997th byte through the data. Cut 0, an empty stream, is included.
        for (std::size_t cut = 0; cut < out.size(); cut += (cut < 300 ? 1 : 997)) {
            const Bytes shorter(out.begin(), out.begin() + cut);
            QVERIFY_THROWS_EXCEPTION(huffman::Error, huffman::decode(shorter));
        }
        // One byte short of the end.
        const Bytes shorter(out.begin(), out.end() - 1);
        QVERIFY_THROWS_EXCEPTION(huffman::Error, huffman::decode(shorter));
    }
}

void TestHuffman::randomStreamsNeverCrash() {
    QRandomGenerator random(2026);
    const Bytes valid = huffman::encode(generated("text", 4000, 3));
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes stream = valid;
        // Flip a few bytes anywhere after the identification string.
        const int flips = 1 + int(random.bounded(4));
        for (int f = 0; f < flips; ++f)
            stream[4 + random.bounded(quint32(stream.size() - 4))] ^= 1 + random.bounded(255);
        try {
            huffman::decode(stream);
        } catch (const huffman::Error&) {
            ++refused;
        }
    }
    // Most damaged streams must be refused. The rest may decode to anything but must not crash.
    QVERIFY(refused > 2000);
    for (int round = 0; round < 2000; ++round) {
        // Random bodies of 4–203 bytes behind a compressed identification; the only requirement is
        // that decoding returns or throws without crashing.
        Bytes stream(4 + random.bounded(200));
        for (auto& b : stream) b = std::uint8_t(random.bounded(256));
        std::memcpy(stream.data(), "HE3\r", 4);
        try {
            huffman::decode(stream);
        } catch (const huffman::Error&) {
        }
    }
}

// Each row is a hand-built compressed stream with one defect in its header or table, and a
// fragment the error description must contain.
void TestHuffman::malformedTables_data() {
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QString>("reason");
    QTest::newRow("header cut") << "4845330D6003000000"
                                << "header";
    QTest::newRow("negative length") << "4845330D60FFFFFFFF0300"
                                     << "negative";
    QTest::newRow("no values") << "4845330D6003000000000000"
                               << "number of values";
    // The count 01 01 is 257, one more than there are byte values.
    QTest::newRow("too many values") << "4845330D600300000001010000"
                                     << "number of values";
    QTest::newRow("zero-length code") << "4845330D600300000003006100620263010D0D"
                                      << "no bits";
    QTest::newRow("values out of order") << "4845330D600300000003006202610263010D0D"
                                         << "order";
    // a = 0, b = 0: the same code twice.
    QTest::newRow("overlapping codes") << "4845330D6003000000020061016201000D"
                                       << "overlap";
    // a = 0 only: a 1 bit leads nowhere.
    QTest::newRow("code leads nowhere") << "4845330D610300000001006101000F"
                                        << "leads nowhere";
    // The length field 0xFF asks for 255 values, more than the data bits can hold.
    QTest::newRow("more values than bits") << "4845330D60FF00000003006102620263010D0D"
                                           << "ends before";
}

void TestHuffman::malformedTables() {
    QFETCH(QString, stream);
    QFETCH(QString, reason);
    try {
        huffman::decode(hex(QString(stream).remove(' ')));
        QFAIL("decoded");
    } catch (const huffman::Error& e) {
        // On failure, the exception's what() text is printed.
        QVERIFY2(QString::fromStdString(e.description()).contains(reason), e.what());
    }
}

void TestHuffman::progressRisesToHundred_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("size");
    QTest::newRow("large skewed") << "skewed" << (2 << 20);
    QTest::newRow("large text") << "text" << (1 << 20);
    QTest::newRow("small") << "text" << 500;
    // 300 uniform bytes, which the row name gives as a stored stream; its progress must still end
    // at 100.
    QTest::newRow("stored") << "uniform" << 300;
}

void TestHuffman::progressRisesToHundred() {
    QFETCH(QString, kind);
    QFETCH(int, size);
    const Bytes in = generated(kind, size, 11);
    // Pass 0 records the encoder's progress and pass 1 the decoder's, on the stream from pass 0.
    for (int pass = 0; pass < 2; ++pass) {
        QList<int> seen;
        const huffman::ProgressFn record = [&seen](int p) { seen << p; };
        // Static, so the stream encoded in pass 0 is still there in pass 1. Each row's pass 0
        // replaces it.
        static Bytes stream;
        if (pass == 0)
            stream = huffman::encode(in, record);
        else
            QCOMPARE(huffman::decode(stream, record), in);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 100);
        // Progress must rise strictly, so no value may repeat.
        for (int i = 1; i < seen.size(); ++i) QVERIFY2(seen[i] > seen[i - 1], qPrintable(QString::number(seen[i])));
        // Only inputs over 1 MiB must report more than 20 steps, so only the 2 MiB row is checked.
        if (size > (1 << 20)) QVERIFY(seen.size() > 20);
    }
}

void TestHuffman::stringsAndFiles() {
    TestClinic clinic;
    clsHuffman codec;
    QList<int> progress;
    connect(&codec, &clsHuffman::Progress, [&progress](int p) { progress << p; });
    const QString text = QStringLiteral("Ağaoğlu & Müller's clinic, abracadabra");
    // The round trip through Latin-1 turns characters that Latin-1 cannot hold, such as ğ, into
    // '?', so only Latin-1 text reaches EncodeString.
    QString latin = QString::fromLatin1(text.toLatin1());
    QCOMPARE(codec.DecodeString(codec.EncodeString(latin)), latin);
    QCOMPARE(progress.last(), 100);

    QTemporaryDir dir;
    const QString source = dir.filePath("clinic.mdb");
    const Bytes content = generated("skewed", 200000, 5);
    clsHuffman::writeWholeFile(source, content);
    const QString backup = dir.filePath("Clinic_Backup.bk");
    // An existing backup is in place, so EncodeFile has to overwrite it.
    clsHuffman::writeWholeFile(backup, bytes("old backup"));
    QVERIFY(codec.EncodeFile(source, backup));
    QCOMPARE(clinic.messages().lastText(),
             QStringLiteral("Your database is now Backed up and saved.\nRemember to Back your database everyday"));
    QVERIFY(QFileInfo(backup).size() < qint64(content.size()));
    codec.DecodeFile(backup, dir.filePath("out.mdb"));
    QCOMPARE(clsHuffman::readWholeFile(dir.filePath("out.mdb"), "test"), content);

    // A missing source: EncodeFile tells the user, DecodeFile throws.
    QVERIFY(!codec.EncodeFile(dir.filePath("missing.mdb"), dir.filePath("x.bk")));
    // The number shown is 0x80040000 read as signed, the same number the header errors carry.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("-2147221504\nSource file does not exist"));
    // A failed EncodeFile creates no output file.
    QVERIFY(!QFileInfo::exists(dir.filePath("x.bk")));
    try {
        codec.DecodeFile(dir.filePath("missing.bk"), dir.filePath("y.mdb"));
        QFAIL("decoded");
    } catch (const huffman::Error& e) {
        QCOMPARE(QString::fromStdString(e.source()), QStringLiteral("clsHuffman.DecodeFile()"));
    }
    // A damaged backup writes nothing.
    Bytes broken = clsHuffman::readWholeFile(backup, "test");
    // Inverts every bit of byte 4, the checksum byte.
    broken[4] ^= 0xff;
    clsHuffman::writeWholeFile(dir.filePath("broken.bk"), broken);
    QVERIFY_THROWS_EXCEPTION(huffman::Error, codec.DecodeFile(dir.filePath("broken.bk"), dir.filePath("z.mdb")));
    // The refused decode created no output file.
    QVERIFY(!QFileInfo::exists(dir.filePath("z.mdb")));
    // CopyFile: nothing when the source is missing, an exact copy otherwise.
    codec.CopyFile(dir.filePath("missing"), dir.filePath("copy"));
    QVERIFY(!QFileInfo::exists(dir.filePath("copy")));
    codec.CopyFile(source, dir.filePath("copy"));
    QCOMPARE(clsHuffman::readWholeFile(dir.filePath("copy"), "test"), content);
}

QTEST_MAIN(TestHuffman)
#include "test_huffman.moc"
