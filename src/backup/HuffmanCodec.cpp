#include "backup/HuffmanCodec.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace huffman {

namespace {

constexpr std::uint8_t kStored[4] = {72, 69, 48, 13};
constexpr std::uint8_t kCompressed[4] = {72, 69, 51, 13};
constexpr std::size_t kHeaderSize = 11;

// Raises a rounded percentage only when it differs from the last one raised.
class Reporter {
public:
    explicit Reporter(const ProgressFn& fn) : fn_(fn) {}
    void report(double value) {
        // nearbyint rounds halves to the even neighbour in the default mode.
        const int percent = static_cast<int>(std::nearbyint(value));
        if (percent == last_) return;
        last_ = percent;
        if (fn_) fn_(percent);
    }
    void finish() { report(100); }

private:
    const ProgressFn& fn_;
    int last_ = 0;
};

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;  // little-endian machines only (x86-64, arm64)
}

void store64(std::uint8_t* p, std::uint64_t v) {
    std::memcpy(p, &v, 8);
}

std::uint8_t xorBytes(const std::uint8_t* p, std::size_t n) {
    std::uint64_t a = 0, b = 0;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        a ^= load64(p + i);
        b ^= load64(p + i + 8);
    }
    a ^= b;
    a ^= a >> 32;
    a ^= a >> 16;
    a ^= a >> 8;
    std::uint8_t x = static_cast<std::uint8_t>(a);
    for (; i < n; ++i) x ^= p[i];
    return x;
}

struct Code {
    std::uint64_t bits = 0;  // first bit of the code in bit 0
    int length = 0;
};

// Appends bits least significant first.
class BitWriter {
public:
    explicit BitWriter(std::uint8_t* out) : out_(out) {}
    void put(std::uint64_t bits, int count) {
        for (int i = 0; i < count; ++i) {
            if (bits >> i & 1) *out_ |= static_cast<std::uint8_t>(1u << used_);
            if (++used_ == 8) {
                used_ = 0;
                *++out_ = 0;
            }
        }
    }
    // Position after the last partly or fully written byte.
    std::uint8_t* end() const { return out_ + (used_ ? 1 : 0); }

private:
    std::uint8_t* out_;
    int used_ = 0;
};

// A code and its length in one word: the bits from bit 0, the length on top.
constexpr int kLengthShift = 58;
constexpr std::uint64_t kBitsMask = (std::uint64_t(1) << kLengthShift) - 1;

// Packs the data K codes per 8-byte store; 7 + K * longest code must fit 64 bits.
template <int K>
std::uint8_t* packData(const std::uint8_t* in, std::size_t n, const std::array<std::uint64_t, 256>& codes,
                       std::uint8_t* out, Reporter& reporter) {
    std::uint64_t acc = 0;
    unsigned used = 0;
    std::size_t i = 0;
    auto put = [&](std::uint8_t value) {
        const std::uint64_t c = codes[value];
        acc |= (c & kBitsMask) << used;
        used += static_cast<unsigned>(c >> kLengthShift);
    };
    auto flush = [&] {
        store64(out, acc);
        const unsigned bytes = used >> 3;
        out += bytes;
        acc = bytes == 8 ? 0 : acc >> (bytes * 8);
        used &= 7;
    };
    while (i < n) {
        reporter.report(static_cast<double>(i) / static_cast<double>(n) * 88.0 + 12.0);
        const std::size_t end = std::min<std::size_t>(i + 10000, n);
        for (; i + K <= end; i += K) {
            for (int k = 0; k < K; ++k) put(in[i + k]);
            flush();
        }
        for (; i < end; ++i) {
            put(in[i]);
            flush();
        }
    }
    if (used) *out++ = static_cast<std::uint8_t>(acc);
    return out;
}

}  // namespace

void encode(std::span<const std::uint8_t> input, Bytes& out, const ProgressFn& progress) {
    const std::size_t n = input.size();
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw Error("clsHuffman.Encode()", "The data is too large to compress (2 GiB or more)");
    Reporter reporter(progress);
    if (n == 0) {
        out.assign(kStored, kStored + 4);
        return;
    }
    const std::uint8_t* in = input.data();

    // 2. Counts, in four tables so that runs of one value do not stall the pass.
    std::array<std::array<std::uint32_t, 256>, 4> partial{};
    for (std::size_t i = 0; i < n; i += 1000) {
        reporter.report(static_cast<double>(i) / static_cast<double>(n) * 7.0);
        const std::size_t end = std::min<std::size_t>(i + 1000, n);
        std::size_t j = i;
        for (; j + 8 <= end; j += 8) {
            const std::uint64_t w = load64(in + j);
            ++partial[0][w & 0xff];
            ++partial[1][w >> 8 & 0xff];
            ++partial[2][w >> 16 & 0xff];
            ++partial[3][w >> 24 & 0xff];
            ++partial[0][w >> 32 & 0xff];
            ++partial[1][w >> 40 & 0xff];
            ++partial[2][w >> 48 & 0xff];
            ++partial[3][w >> 56];
        }
        for (; j < end; ++j) ++partial[0][in[j]];
    }
    std::array<std::int64_t, 256> count{};
    for (int v = 0; v < 256; ++v)
        count[v] = std::int64_t(partial[0][v]) + partial[1][v] + partial[2][v] + partial[3][v];

    // 3. Leaves in ascending order of value.
    struct Node {
        int parent = -1, left = -1, right = -1, value = -1;
        std::int64_t weight = 0;
    };
    std::vector<Node> nodes;
    nodes.reserve(511);
    for (int v = 0; v < 256; ++v)
        if (count[v] > 0) nodes.push_back({-1, -1, -1, v, count[v]});
    const int distinct = static_cast<int>(nodes.size());

    // 4. Join two parentless nodes at a time, chosen by the two-slot scan.
    for (int parentless = distinct; parentless > 1; --parentless) {
        int slot1 = -1, slot2 = -1;
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            if (nodes[i].parent != -1) continue;
            if (slot1 < 0) {
                slot1 = i;
            } else if (slot2 < 0) {
                slot2 = i;
            } else {
                const std::int64_t w1 = nodes[slot1].weight, w2 = nodes[slot2].weight;
                // Replaces the slot with the larger weight; slot 1 when both are equal.
                if (nodes[i].weight < std::max(w1, w2)) {
                    if (w1 >= w2)
                        slot1 = i;
                    else
                        slot2 = i;
                }
            }
        }
        const int joined = static_cast<int>(nodes.size());
        nodes.push_back({-1, slot1, slot2, -1, nodes[slot1].weight + nodes[slot2].weight});
        nodes[slot1].parent = joined;
        nodes[slot2].parent = joined;
    }

    // 5. Codes from the root: left 0, right 1; first bit in bit 0.
    std::array<Code, 256> codes{};
    int longest = 0;
    bool allBytes = true;
    for (int leaf = 0; leaf < distinct; ++leaf) {
        std::vector<int> path;
        for (int node = leaf; nodes[node].parent != -1; node = nodes[node].parent)
            path.push_back(nodes[nodes[node].parent].right == node ? 1 : 0);
        // Inputs under 2 GiB give codes of at most 45 bits; the packing needs 57 or fewer.
        if (path.size() > 57) throw Error("clsHuffman.Encode()", "A code would be longer than 57 bits");
        Code& code = codes[nodes[leaf].value];
        code.length = static_cast<int>(path.size());
        for (int i = 0; i < code.length; ++i) code.bits |= std::uint64_t(path[path.size() - 1 - i]) << i;
        longest = std::max(longest, code.length);
        allBytes = allBytes && code.length == 8;
    }

    // 6. Stored when the code does not pay.
    std::uint64_t dataBits = 0, codeBits = 0;
    for (int v = 0; v < 256; ++v) {
        dataBits += std::uint64_t(codes[v].length) * std::uint64_t(count[v]);
        codeBits += codes[v].length;
    }
    const std::uint64_t dataSize = (dataBits + 7) / 8;
    if (dataSize == 0 || dataSize > n) {
        out.resize(n + 4);
        std::memcpy(out.data(), kStored, 4);
        std::memcpy(out.data() + 4, in, n);
        reporter.finish();
        return;
    }

    // 7. Checksum: a value present an odd number of times stays in the xor of all bytes.
    std::uint8_t sum = 0;
    for (int v = 0; v < 256; ++v)
        if (count[v] & 1) sum ^= static_cast<std::uint8_t>(v);
    for (std::size_t i = 0; i < n; i += 10000)
        reporter.report(static_cast<double>(i) / static_cast<double>(n) * 5.0 + 7.0);

    // 8. Header, entries, code bits, data bits (8 spare bytes for the wide stores).
    const std::size_t tableSize = kHeaderSize + 2 * std::size_t(distinct) + (codeBits + 7) / 8;
    out.resize(tableSize + dataSize + 8);
    std::memset(out.data(), 0, tableSize + 1);
    std::memcpy(out.data(), kCompressed, 4);
    out[4] = sum;
    const auto length = static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    out[9] = static_cast<std::uint8_t>(distinct & 0xff);
    out[10] = static_cast<std::uint8_t>(distinct >> 8);
    std::size_t at = kHeaderSize;
    for (int v = 0; v < 256; ++v) {
        if (!count[v]) continue;
        out[at++] = static_cast<std::uint8_t>(v);
        out[at++] = static_cast<std::uint8_t>(codes[v].length);
    }
    BitWriter table(out.data() + at);
    for (int v = 0; v < 256; ++v)
        if (count[v]) table.put(codes[v].bits, codes[v].length);
    std::uint8_t* data = out.data() + tableSize;
    std::uint8_t* end = nullptr;
    if (allBytes) {
        // Every code is one byte long: the data are the input with each byte replaced.
        std::array<std::uint8_t, 256> map{};
        for (int v = 0; v < 256; ++v) map[v] = static_cast<std::uint8_t>(codes[v].bits);
        for (std::size_t i = 0; i < n; i += 10000) {
            reporter.report(static_cast<double>(i) / static_cast<double>(n) * 88.0 + 12.0);
            const std::size_t stop = std::min<std::size_t>(i + 10000, n);
            for (std::size_t j = i; j < stop; ++j) data[j] = map[in[j]];
        }
        end = data + n;
    } else {
        std::array<std::uint64_t, 256> packedCodes{};
        for (int v = 0; v < 256; ++v) packedCodes[v] = codes[v].bits | std::uint64_t(codes[v].length) << kLengthShift;
        // As many codes per store as the longest code allows.
        const int perStore = (64 - 7) / longest;
        if (perStore >= 4)
            end = packData<4>(in, n, packedCodes, data, reporter);
        else if (perStore == 3)
            end = packData<3>(in, n, packedCodes, data, reporter);
        else if (perStore == 2)
            end = packData<2>(in, n, packedCodes, data, reporter);
        else
            end = packData<1>(in, n, packedCodes, data, reporter);
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    reporter.finish();
}

namespace {

// The decoding tree: children per node, a value for leaves.
struct Tree {
    std::vector<std::int32_t> child[2];
    std::vector<std::int32_t> value;
    Tree() { add(); }
    std::int32_t add() {
        child[0].push_back(-1);
        child[1].push_back(-1);
        value.push_back(-1);
        return static_cast<std::int32_t>(value.size() - 1);
    }
};

[[noreturn]] void damaged(const char* what) {
    throw Error("clsHuffman.Decode()", std::string("The data might be corrupted (") + what + ")");
}

// One lookup of kTableBits stream bits: up to four whole symbols with their xor,
// or none when the first code is longer than the table or leads nowhere.
constexpr int kTableBits = 13;
struct Entry {
    std::uint32_t symbols = 0;
    std::uint8_t count = 0;
    std::uint8_t bits = 0;
};

std::vector<Entry> buildTable(const Tree& tree) {
    std::vector<Entry> table(std::size_t(1) << kTableBits);
    for (std::uint32_t pattern = 0; pattern < table.size(); ++pattern) {
        Entry& e = table[pattern];
        int used = 0;
        while (e.count < 4) {
            std::int32_t node = 0;
            int depth = used;
            while (depth < kTableBits && tree.value[node] < 0) {
                node = tree.child[pattern >> depth & 1][node];
                ++depth;
                if (node < 0) break;
            }
            if (node < 0 || tree.value[node] < 0) break;
            e.symbols |= std::uint32_t(tree.value[node]) << (8 * e.count);
            ++e.count;
            used = depth;
        }
        e.bits = static_cast<std::uint8_t>(used);
    }
    return table;
}

void decodeInto(std::span<const std::uint8_t> stream, Bytes& out, const ProgressFn& progress, std::size_t& consumed) {
    const std::size_t m = stream.size();
    const std::uint8_t* s = stream.data();
    Reporter reporter(progress);
    if (m >= 4 && std::memcmp(s, kStored, 4) == 0) {
        out.assign(s + 4, s + m);
        consumed = m;
        reporter.finish();
        return;
    }
    if (m < 4 || std::memcmp(s, kCompressed, 4) != 0) throw Error("HuffmanDecode()", kIdentificationError);
    if (m < kHeaderSize) damaged("the header is incomplete");

    const std::uint8_t expectedSum = s[4];
    const std::int32_t length = static_cast<std::int32_t>(std::uint32_t(s[5]) | std::uint32_t(s[6]) << 8 |
                                                          std::uint32_t(s[7]) << 16 | std::uint32_t(s[8]) << 24);
    const int distinct = s[9] | s[10] << 8;
    if (length < 0) damaged("the length is negative");
    if (length == 0) {
        // The encoder writes empty input as a stored stream; an empty compressed one holds nothing.
        out.clear();
        consumed = kHeaderSize;
        reporter.finish();
        return;
    }
    if (distinct < 1 || distinct > 256) damaged("the number of values is out of range");
    std::size_t at = kHeaderSize;
    if (m - at < 2 * std::size_t(distinct)) damaged("the code table is incomplete");

    // 4. Entries, values strictly ascending.
    std::vector<std::uint8_t> values(distinct), lengths(distinct);
    std::uint64_t codeBits = 0;
    bool allBytes = true;
    for (int i = 0; i < distinct; ++i) {
        values[i] = s[at++];
        lengths[i] = s[at++];
        if (lengths[i] == 0) damaged("a code has no bits");
        if (i > 0 && values[i] <= values[i - 1]) damaged("the values are out of order");
        codeBits += lengths[i];
        allBytes = allBytes && lengths[i] == 8;
    }
    const std::size_t codeBytes = (codeBits + 7) / 8;
    if (m - at < codeBytes) damaged("the code table is incomplete");

    // 5.-6. Codes into the tree; a code may not pass through or end on another.
    Tree tree;
    std::uint64_t bit = 0;
    for (int i = 0; i < distinct; ++i) {
        std::int32_t node = 0;
        for (int k = 0; k < lengths[i]; ++k, ++bit) {
            if (tree.value[node] >= 0) damaged("two codes overlap");
            const int b = s[at + bit / 8] >> (bit % 8) & 1;
            if (tree.child[b][node] < 0) {
                const std::int32_t added = tree.add();
                tree.child[b][node] = added;
            }
            node = tree.child[b][node];
        }
        if (tree.value[node] >= 0 || tree.child[0][node] >= 0 || tree.child[1][node] >= 0) damaged("two codes overlap");
        tree.value[node] = values[i];
    }
    at += codeBytes;

    // 7. The data.
    const std::uint8_t* data = s + at;
    const std::size_t dataBytes = m - at;
    const std::uint64_t totalBits = std::uint64_t(dataBytes) * 8;
    const std::size_t n = static_cast<std::size_t>(length);
    if (n > totalBits) damaged("the stream ends before all bytes were decoded");
    const double streamLength = static_cast<double>(m);
    out.resize(n + 4);
    std::uint8_t* o = out.data();
    std::uint8_t sum = 0;

    if (allBytes && distinct == 256) {
        // Every code is one byte long: each data byte maps back to one value.
        if (dataBytes < n) damaged("the stream ends before all bytes were decoded");
        std::array<std::uint8_t, 256> map{};
        for (int v = 0; v < 256; ++v) {
            std::int32_t node = 0;
            for (int k = 0; k < 8; ++k) node = tree.child[v >> k & 1][node];
            map[v] = static_cast<std::uint8_t>(tree.value[node]);
        }
        for (std::size_t i = 0; i < n; i += 10000) {
            const std::size_t stop = std::min<std::size_t>(i + 10000, n);
            for (std::size_t j = i; j < stop; ++j) o[j] = map[data[j]];
            if (stop % 10000 == 0) reporter.report(static_cast<double>(stop) / streamLength * 89.0);
        }
        consumed = at + n;
    } else {
        const std::vector<Entry> table = buildTable(tree);
        constexpr std::uint64_t kMask = (1u << kTableBits) - 1;
        bool everyLookupDecodes = true;
        std::vector<std::uint32_t> packed(table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            // At most three values, so that the count fits the top two bits.
            Entry e = table[i];
            everyLookupDecodes = everyLookupDecodes && e.count > 0;
            if (e.count == 4) {
                e.count = 3;
                std::int32_t node = 0;
                int depth = 0, seen = 0;
                for (; seen < 3; ++depth) {
                    node = tree.child[i >> depth & 1][node];
                    if (tree.value[node] >= 0) {
                        ++seen;
                        node = 0;
                    }
                }
                e.bits = static_cast<std::uint8_t>(depth);
                e.symbols &= 0xffffff;
            }
            packed[i] = std::uint32_t(e.bits) | (e.symbols & 0xffffff) << 6 | std::uint32_t(e.count) << 30;
        }
        std::size_t produced = 0;
        std::uint64_t pos = 0;
        std::uint64_t nextReport = 10000 * 8;
        const std::uint64_t fastEnd = totalBits >= 64 ? totalBits - 64 : 0;
        while (produced < n) {
            // Progress each time a multiple of 10000 data bytes has been finished.
            while (pos >= nextReport) {
                reporter.report(static_cast<double>(nextReport / 8) / streamLength * 89.0);
                nextReport += 10000 * 8;
            }
            const std::uint64_t stop = std::min(nextReport, fastEnd);
            // Fastest path: every code fits the table, so every lookup yields a value.
            // A packed entry holds the bits it uses in its low 6 bits (the shift
            // takes them as they are), up to three values above, their count on top.
            bool stuck = false;
            if (everyLookupDecodes) {
                while (pos < stop && produced + 16 <= n) {
                    std::uint64_t window = load64(data + (pos >> 3)) >> (pos & 7);
                    std::uint32_t used = 0;
                    for (int lookup = 0; lookup < 4; ++lookup) {
                        const std::uint32_t e = packed[window & kMask];
                        window >>= (e & 63);
                        used += e & 63;
                        const std::uint32_t symbols = e >> 6;
                        std::memcpy(o + produced, &symbols, 4);
                        produced += e >> 30;
                    }
                    pos += used;
                }
            }
            // Fast path: four table lookups out of one 64-bit window.
            while (pos < stop && produced + 16 <= n) {
                std::uint64_t window = load64(data + (pos >> 3)) >> (pos & 7);
                int used = 0;
                for (int lookup = 0; lookup < 4; ++lookup) {
                    const Entry& e = table[window & kMask];
                    if (e.count == 0) {
                        stuck = true;
                        break;
                    }
                    std::memcpy(o + produced, &e.symbols, 4);
                    produced += e.count;
                    window >>= e.bits;
                    used += e.bits;
                }
                pos += used;
                if (stuck) break;
            }
            if (produced >= n) break;
            if (!stuck && pos >= nextReport) continue;
            // Slow path: one value through the tree, with every bound checked.
            std::int32_t node = 0;
            while (tree.value[node] < 0) {
                if (pos >= totalBits) damaged("the stream ends before all bytes were decoded");
                node = tree.child[data[pos >> 3] >> (pos & 7) & 1][node];
                ++pos;
                if (node < 0) damaged("a code leads nowhere");
            }
            o[produced++] = static_cast<std::uint8_t>(tree.value[node]);
        }
        // The fast paths stop 16 values short of the end, so pos counts exactly the bits of n values.
        consumed = at + static_cast<std::size_t>((pos + 7) / 8);
    }
    // The fast path may write up to three values past the end; they are not data.
    out.resize(n);

    // 8. Checksum of what was decoded.
    for (std::size_t j = 0; j < n; j += 10000) {
        reporter.report(static_cast<double>(j) / static_cast<double>(n) * 11.0 + 89.0);
        sum ^= xorBytes(o + j, std::min<std::size_t>(10000, n - j));
    }
    if (sum != expectedSum) throw Error("clsHuffman.Decode()", kChecksumError);
    reporter.finish();
}

}  // namespace

void decode(std::span<const std::uint8_t> stream, Bytes& out, const ProgressFn& progress, std::size_t* consumed) {
    try {
        std::size_t used = 0;
        decodeInto(stream, out, progress, used);
        if (consumed) *consumed = used;
    } catch (...) {
        out.clear();
        throw;
    }
}

}  // namespace huffman
