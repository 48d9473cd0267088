#include "backup/HuffmanCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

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

// Packs codes K per 8-byte store (7 + K * longest code must fit 64 bits); the
// bits of a partly filled byte wait in acc for the next call.
struct Packer {
    std::uint64_t acc = 0;
    unsigned used = 0;

    template <int K>
    std::uint8_t* pack(const std::uint8_t* in, std::size_t n, const std::array<std::uint64_t, 256>& codes,
                       std::uint8_t* out) {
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
        std::size_t i = 0;
        for (; i + K <= n; i += K) {
            for (int k = 0; k < K; ++k) put(in[i + k]);
            flush();
        }
        for (; i < n; ++i) {
            put(in[i]);
            flush();
        }
        return out;
    }
};

// Runs work over every window of the input from its first byte, in pieces that
// end on the multiples of `every` (counted over the whole input), and reports at
// each such multiple. Returns the bytes seen.
template <class Work>
std::uint64_t eachPiece(Input& input, std::uint64_t every, const std::function<void(std::uint64_t)>& report,
                        Work&& work) {
    input.rewind();
    std::uint64_t seen = 0;
    do {
        const std::uint8_t* p = input.data();
        const std::size_t size = input.size();
        std::size_t off = 0;
        while (off < size) {
            const std::uint64_t at = seen + off;
            if (at % every == 0) report(at);
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(size - off, every - at % every));
            work(p + off, step);
            off += step;
        }
        seen += size;
    } while (input.more(input.size()));
    return seen;
}

void write(Output& out, const std::uint8_t* bytes, std::size_t n) {
    if (n == 0) return;
    std::memcpy(out.room(n), bytes, n);
    out.commit(n);
}

}  // namespace

void encode(Input& input, Output& out, const ProgressFn& progress) {
    const std::uint64_t total = input.length();
    if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw Error("clsHuffman.Encode()", "The data is too large to compress (2 GiB or more)");
    const std::size_t n = static_cast<std::size_t>(total);
    Reporter reporter(progress);
    if (n == 0) {
        write(out, kStored, 4);
        return;
    }
    const double dn = static_cast<double>(n);
    const auto changed = [] { throw Error("clsHuffman.Encode()", "The data changed while it was read"); };

    // 2. Counts, in four tables so that runs of one value do not stall the pass.
    std::array<std::array<std::uint32_t, 256>, 4> partial{};
    const std::uint64_t counted = eachPiece(
        input, 1000, [&](std::uint64_t at) { reporter.report(static_cast<double>(at) / dn * 7.0); },
        [&](const std::uint8_t* in, std::size_t len) {
            std::size_t j = 0;
            for (; j + 8 <= len; j += 8) {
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
            for (; j < len; ++j) ++partial[0][in[j]];
        });
    if (counted != n) changed();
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
        write(out, kStored, 4);
        const std::uint64_t copied = eachPiece(
            input, std::uint64_t(1) << 62, [](std::uint64_t) {},
            [&](const std::uint8_t* in, std::size_t len) { write(out, in, len); });
        if (copied != n) changed();
        reporter.finish();
        return;
    }

    // 7. Checksum: a value present an odd number of times stays in the xor of all bytes.
    std::uint8_t sum = 0;
    for (int v = 0; v < 256; ++v)
        if (count[v] & 1) sum ^= static_cast<std::uint8_t>(v);
    for (std::size_t i = 0; i < n; i += 10000) reporter.report(static_cast<double>(i) / dn * 5.0 + 7.0);

    // 8. Header, entries, code bits, then the data bits.
    const std::size_t tableSize = kHeaderSize + 2 * std::size_t(distinct) + (codeBits + 7) / 8;
    out.expect(tableSize + dataSize);
    std::uint8_t* head = out.room(tableSize + 8);
    std::memset(head, 0, tableSize + 8);
    std::memcpy(head, kCompressed, 4);
    head[4] = sum;
    const auto length = static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i) head[5 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    head[9] = static_cast<std::uint8_t>(distinct & 0xff);
    head[10] = static_cast<std::uint8_t>(distinct >> 8);
    std::size_t at = kHeaderSize;
    for (int v = 0; v < 256; ++v) {
        if (!count[v]) continue;
        head[at++] = static_cast<std::uint8_t>(v);
        head[at++] = static_cast<std::uint8_t>(codes[v].length);
    }
    BitWriter table(head + at);
    for (int v = 0; v < 256; ++v)
        if (count[v]) table.put(codes[v].bits, codes[v].length);
    out.commit(tableSize);

    const auto report = [&](std::uint64_t at) { reporter.report(static_cast<double>(at) / dn * 88.0 + 12.0); };
    std::uint64_t packed = 0;
    if (allBytes) {
        // Every code is one byte long: the data are the input with each byte replaced.
        std::array<std::uint8_t, 256> map{};
        for (int v = 0; v < 256; ++v) map[v] = static_cast<std::uint8_t>(codes[v].bits);
        packed = eachPiece(input, 10000, report, [&](const std::uint8_t* in, std::size_t len) {
            std::uint8_t* o = out.room(len);
            for (std::size_t j = 0; j < len; ++j) o[j] = map[in[j]];
            out.commit(len);
        });
    } else {
        std::array<std::uint64_t, 256> packedCodes{};
        for (int v = 0; v < 256; ++v) packedCodes[v] = codes[v].bits | std::uint64_t(codes[v].length) << kLengthShift;
        // As many codes per store as the longest code allows.
        const int perStore = (64 - 7) / longest;
        Packer packer;
        packed = eachPiece(input, 10000, report, [&](const std::uint8_t* in, std::size_t len) {
            std::uint8_t* o = out.room(len * std::size_t(longest) / 8 + 16);
            std::uint8_t* end = perStore >= 4   ? packer.pack<4>(in, len, packedCodes, o)
                                : perStore == 3 ? packer.pack<3>(in, len, packedCodes, o)
                                : perStore == 2 ? packer.pack<2>(in, len, packedCodes, o)
                                                : packer.pack<1>(in, len, packedCodes, o);
            out.commit(static_cast<std::size_t>(end - o));
        });
        if (packer.used) {
            const auto last = static_cast<std::uint8_t>(packer.acc);
            write(out, &last, 1);
        }
    }
    if (packed != n) changed();
    reporter.finish();
}

void encode(std::span<const std::uint8_t> input, Bytes& out, const ProgressFn& progress) {
    SpanInput in(input);
    BytesOutput bytes(out);
    encode(in, bytes, progress);
    bytes.finish();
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

// One lookup of `bits` stream bits (kTableBits, or one more when that makes every
// code fit): up to four whole symbols with their xor, or none when the first code
// is longer than the table or leads nowhere.
constexpr int kTableBits = 13;
constexpr int kWideTableBits = 14;
struct Entry {
    std::uint32_t symbols = 0;
    std::uint8_t count = 0;
    std::uint8_t bits = 0;
};

std::vector<Entry> buildTable(const Tree& tree, int bits) {
    std::vector<Entry> table(std::size_t(1) << bits);
    for (std::uint32_t pattern = 0; pattern < table.size(); ++pattern) {
        Entry& e = table[pattern];
        int used = 0;
        while (e.count < 4) {
            std::int32_t node = 0;
            int depth = used;
            while (depth < bits && tree.value[node] < 0) {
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

// The lookup table packed into one word per entry: the bits it uses in the low 6
// bits, up to three values above, their count in the top two bits.
std::vector<std::uint32_t> packTable(const std::vector<Entry>& table, const Tree& tree, bool& everyLookupDecodes) {
    everyLookupDecodes = true;
    std::vector<std::uint32_t> packed(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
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
    return packed;
}

// Walks decoded side by side per block, the bits of input each takes, and how far
// past its part a walk may go to meet the next before the block falls back to one walk.
constexpr int kWalks = 4;
constexpr std::uint64_t kPartBits = 1 << 15;
constexpr std::uint64_t kBlockBits = kWalks * kPartBits;
constexpr std::uint64_t kSyncBits = 1 << 12;
constexpr int kRecorded = 256;
constexpr std::size_t kSideStride = kPartBits + 128;

// One group of four lookups from pos; every lookup yields a value.
// Inlined, so that a constant mask stays a constant.
inline void fourLookups(const std::uint8_t* data, std::uint64_t& pos, std::uint8_t* out, std::size_t& used,
                        const std::uint32_t* packed, std::uint64_t mask) {
    std::uint64_t window = load64(data + (pos >> 3)) >> (pos & 7);
    std::uint32_t bits = 0;
    for (int lookup = 0; lookup < 4; ++lookup) {
        const std::uint32_t e = packed[window & mask];
        window >>= (e & 63);
        bits += e & 63;
        const std::uint32_t symbols = e >> 6;
        std::memcpy(out + used, &symbols, 4);
        used += e >> 30;
    }
    pos += bits;
}

// The first value of each table pattern: its value and, above, its length (0 when
// the code is longer than the table).
std::vector<std::uint16_t> firstValues(const Tree& tree, int bits) {
    std::vector<std::uint16_t> first(std::size_t(1) << bits);
    for (std::uint32_t pattern = 0; pattern < first.size(); ++pattern) {
        std::int32_t node = 0;
        int depth = 0;
        while (node >= 0 && tree.value[node] < 0 && depth < bits) node = tree.child[pattern >> depth++ & 1][node];
        if (node >= 0 && tree.value[node] >= 0)
            first[pattern] = static_cast<std::uint16_t>(tree.value[node] | depth << 8);
    }
    return first;
}

// Decodes a block of kWalks parts from pos (a code boundary) as interleaved walks:
// the first from pos, each other from the start of its part, a guess that Huffman
// codes correct by themselves within a few codes. Then each walk, from its end,
// goes on one value at a time until it stands where the next walk stood after one
// of its groups: from there on the next walk's values are the true ones. Appends
// the values to out and moves pos to the end of the block; false (nothing moved)
// when two walks never met, and the caller decodes the block with one walk.
// The table's width is a constant here: this loop is where decoding spends its time.
template <int tableBits>
bool manyWalks(const std::uint8_t* data, std::uint64_t& pos, std::uint8_t* out, std::size_t& used,
               const std::vector<std::uint32_t>& packed, const std::vector<std::uint16_t>& first,
               std::vector<std::uint8_t>& side) {
    constexpr std::uint64_t mask = (std::uint64_t(1) << tableBits) - 1;
    std::uint64_t at[kWalks], end[kWalks];
    std::uint8_t* dest[kWalks];
    std::size_t count[kWalks];
    for (int w = 0; w < kWalks; ++w) {
        at[w] = pos + std::uint64_t(w) * kPartBits;
        end[w] = at[w] + kPartBits;
        dest[w] = w == 0 ? out : side.data() + std::size_t(w - 1) * kSideStride;
        count[w] = w == 0 ? used : 0;
    }
    std::uint64_t seenAt[kWalks][kRecorded];
    std::size_t seenOut[kWalks][kRecorded];
    int seen = 0;
    const std::uint32_t* table = packed.data();
    for (bool going = true; going;) {
        for (int w = 0; w < kWalks; ++w) fourLookups(data, at[w], dest[w], count[w], table, mask);
        if (seen < kRecorded) {
            for (int w = 1; w < kWalks; ++w) {
                seenAt[w][seen] = at[w];
                seenOut[w][seen] = count[w];
            }
            ++seen;
        }
        // Every walk stops at its part's end: past it, its values would overrun its buffer.
        for (int w = 0; w < kWalks; ++w) going = going && at[w] < end[w];
    }
    for (int w = 0; w < kWalks; ++w)
        while (at[w] < end[w]) fourLookups(data, at[w], dest[w], count[w], table, mask);

    // Join: the true walk so far goes on to meet the next one.
    std::uint64_t a = at[0];
    std::size_t produced = count[0];
    for (int w = 1; w < kWalks; ++w) {
        const std::uint64_t limit = end[w - 1] + kSyncBits;
        int k = 0;
        for (;;) {
            while (k < seen && seenAt[w][k] < a) ++k;
            if (k == seen || a > limit) return false;
            if (seenAt[w][k] == a) break;
            // Every code fits the table here (the walks run only then).
            const std::uint16_t one = first[(load64(data + (a >> 3)) >> (a & 7)) & mask];
            out[produced++] = static_cast<std::uint8_t>(one & 0xff);
            a += one >> 8;
        }
        const std::size_t from = seenOut[w][k];
        std::memcpy(out + produced, dest[w] + from, count[w] - from);
        produced += count[w] - from;
        a = at[w];
    }
    used = produced;
    pos = a;
    return true;
}

// The second core: a thread that runs one job at a time for the decoder.
class Helper {
public:
    Helper() : thread_([this] { loop(); }) {}
    ~Helper() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    void start(std::function<void()> job) {
        {
            const std::lock_guard lock(mutex_);
            job_ = std::move(job);
        }
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !job_; });
    }

private:
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return job_ || quit_; });
            if (!job_) return;
            const std::function<void()> job = job_;
            lock.unlock();
            job();
            lock.lock();
            job_ = nullptr;
            changed_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool quit_ = false;
    std::thread thread_;
};

// Bits of the stream in each half of a stretch decoded on two cores.
constexpr std::uint64_t kHalfBits = std::uint64_t(1) << 21;
// Values a stretch may add at most: a code has at least one bit, and the join goes
// at most kSyncBits past the first half.
constexpr std::uint64_t kStretchValues = 2 * kHalfBits + kSyncBits + 256;

// The second half of a stretch, decoded on the helper from a guessed start: its
// values, and where it stood (and how many values it had) before each of its
// first groups.
struct SecondHalf {
    std::vector<std::uint8_t> values = std::vector<std::uint8_t>(kHalfBits + 4096);
    std::vector<std::uint8_t> side = std::vector<std::uint8_t>((kWalks - 1) * kSideStride);
    std::uint64_t at[kRecorded] = {};
    std::size_t count[kRecorded] = {};
    std::uint64_t end = 0;
    std::size_t total = 0;
};

// Decodes bits from..to as the decoder's own loop does (blocks of side-by-side
// walks, then single groups) into out from used; pos ends at or just past to.
template <int tableBits>
void decodeSpan(const std::uint8_t* data, std::uint64_t& pos, std::uint64_t to, std::uint8_t* out, std::size_t& used,
                const std::vector<std::uint32_t>& packed, const std::vector<std::uint16_t>& first,
                std::vector<std::uint8_t>& side) {
    constexpr std::uint64_t mask = (std::uint64_t(1) << tableBits) - 1;
    while (pos + kBlockBits + kSyncBits <= to) {
        const std::uint64_t blockEnd = pos + kBlockBits;
        if (!manyWalks<tableBits>(data, pos, out, used, packed, first, side))
            while (pos < blockEnd) fourLookups(data, pos, out, used, packed.data(), mask);
    }
    while (pos < to) fourLookups(data, pos, out, used, packed.data(), mask);
}

// A stretch of two halves from pos (a code boundary), every code fitting the
// table: the second half on the helper from a guessed start, the first here; then
// this walk goes on one value at a time until it stands where the helper stood
// before one of its first groups, and the helper's values from there are the true
// ones. Appends the values to out and moves pos; false when the walks never met
// (pos and used then count the first half only, which is true).
template <int tableBits>
bool twoHalves(const std::uint8_t* data, std::uint64_t& pos, std::uint8_t* out, std::size_t& used,
               const std::vector<std::uint32_t>& packed, const std::vector<std::uint16_t>& first,
               std::vector<std::uint8_t>& side, Helper& helper, SecondHalf& second) {
    constexpr std::uint64_t mask = (std::uint64_t(1) << tableBits) - 1;
    const std::uint64_t mid = pos + kHalfBits, end = mid + kHalfBits;
    helper.start([&, data, mid, end] {
        std::uint64_t a = mid;
        std::size_t n = 0;
        for (int k = 0; k < kRecorded; ++k) {
            second.at[k] = a;
            second.count[k] = n;
            fourLookups(data, a, second.values.data(), n, packed.data(), mask);
        }
        decodeSpan<tableBits>(data, a, end, second.values.data(), n, packed, first, second.side);
        second.end = a;
        second.total = n;
    });
    decodeSpan<tableBits>(data, pos, mid, out, used, packed, first, side);
    helper.wait();
    int k = 0;
    for (;;) {
        while (k < kRecorded && second.at[k] < pos) ++k;
        if (k == kRecorded || pos > mid + kSyncBits) return false;
        if (second.at[k] == pos) break;
        const std::uint16_t one = first[(load64(data + (pos >> 3)) >> (pos & 7)) & mask];
        out[used++] = static_cast<std::uint8_t>(one & 0xff);
        pos += one >> 8;
    }
    const std::size_t from = second.count[k];
    std::memcpy(out + used, second.values.data() + from, second.total - from);
    used += second.total - from;
    pos = second.end;
    return true;
}

// Output is written in pieces of at most this many bytes.
constexpr std::size_t kOutPiece = std::size_t(8) << 20;
// Fewer bits than this left in the window: read more first (more than any code).
constexpr std::size_t kRefillBits = 4096;

}  // namespace

std::uint64_t decode(Input& input, Output& out, const ProgressFn& progress) {
    Reporter reporter(progress);
    const std::uint64_t m = input.length();
    const double dm = static_cast<double>(m);
    // The window holds at least `bytes`, or the stream is shorter.
    const auto have = [&input](std::size_t bytes) {
        while (input.size() < bytes && input.more(0)) {
        }
        return input.size() >= bytes;
    };
    have(4);
    if (input.size() >= 4 && std::memcmp(input.data(), kStored, 4) == 0) {
        write(out, input.data() + 4, input.size() - 4);
        while (input.more(input.size())) write(out, input.data(), input.size());
        reporter.finish();
        return m;
    }
    if (input.size() < 4 || std::memcmp(input.data(), kCompressed, 4) != 0)
        throw Error("HuffmanDecode()", kIdentificationError);
    if (!have(kHeaderSize)) damaged("the header is incomplete");

    const std::uint8_t* s = input.data();
    const std::uint8_t expectedSum = s[4];
    const std::int32_t length = static_cast<std::int32_t>(std::uint32_t(s[5]) | std::uint32_t(s[6]) << 8 |
                                                          std::uint32_t(s[7]) << 16 | std::uint32_t(s[8]) << 24);
    const int distinct = s[9] | s[10] << 8;
    if (length < 0) damaged("the length is negative");
    if (length == 0) {
        // The encoder writes empty input as a stored stream; an empty compressed one holds nothing.
        reporter.finish();
        return kHeaderSize;
    }
    if (distinct < 1 || distinct > 256) damaged("the number of values is out of range");
    std::size_t at = kHeaderSize;
    if (!have(at + 2 * std::size_t(distinct))) damaged("the code table is incomplete");
    s = input.data();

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
    if (!have(at + codeBytes)) damaged("the code table is incomplete");
    s = input.data();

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

    // 7. The data: `pos` counts bits from the start of the window, which begins
    // `windowStart` bytes into the stream.
    const std::uint64_t dataStart = at;
    const std::size_t n = static_cast<std::size_t>(length);
    if (m < dataStart || n > (m - dataStart) * 8) damaged("the stream ends before all bytes were decoded");
    out.expect(n);
    std::uint64_t windowStart = 0;
    std::uint64_t pos = at * 8;
    bool ended = false;
    std::uint8_t sum = 0;
    std::uint64_t done = 0;  // values handed to the output before the current piece
    std::uint8_t* o = nullptr;
    std::size_t used = 0, capacity = 0;
    const auto nextPiece = [&] {
        if (o && used) {
            sum ^= xorBytes(o, used);
            out.commit(used);
            done += used;
        }
        capacity = static_cast<std::size_t>(std::min<std::uint64_t>(kOutPiece, n - done));
        o = out.room(capacity + 16);  // the fast paths write up to three values past the end
        used = 0;
    };
    nextPiece();
    // Progress each time a multiple of 10000 data bytes has been finished.
    std::uint64_t nextReport = 10000 * 8;  // in data bits

    std::array<std::uint8_t, 256> byteMap{};
    std::vector<Entry> table;
    std::vector<std::uint32_t> packed;
    std::vector<std::uint16_t> first;
    int tableBits = kTableBits;
    bool everyLookupDecodes = false;
    if (allBytes && distinct == 256) {
        for (int v = 0; v < 256; ++v) {
            std::int32_t node = 0;
            for (int k = 0; k < 8; ++k) node = tree.child[v >> k & 1][node];
            byteMap[v] = static_cast<std::uint8_t>(tree.value[node]);
        }
    } else {
        // Four lookups of up to 14 bits fit the 57 bits a window always holds.
        const int longest = *std::max_element(lengths.begin(), lengths.end());
        tableBits = longest == kWideTableBits ? kWideTableBits : kTableBits;
        table = buildTable(tree, tableBits);
        packed = packTable(table, tree, everyLookupDecodes);
        first = firstValues(tree, tableBits);
    }
    const bool byteCodes = allBytes && distinct == 256;
    std::vector<std::uint8_t> side(byteCodes ? 0 : (kWalks - 1) * kSideStride);
    // The helper thread and its half are made at the first stretch long enough.
    const bool twoCores = std::thread::hardware_concurrency() > 1;
    std::unique_ptr<Helper> helper;
    std::unique_ptr<SecondHalf> second;
    const std::uint64_t mask = (std::uint64_t(1) << tableBits) - 1;

    while (done + used < n) {
        // A new piece also when the current one has no room for a whole stretch.
        if (used == capacity ||
            (twoCores && everyLookupDecodes && capacity - used < kStretchValues && n - done - used > kStretchValues))
            nextPiece();
        // Enough of the stream in the window for the next values, unless it has ended.
        if (!ended && input.size() * 8 - pos <= kRefillBits) {
            const std::size_t drop = static_cast<std::size_t>(pos >> 3);
            ended = !input.more(drop);
            windowStart += drop;
            pos &= 7;
        }
        const std::uint8_t* data = input.data();
        const std::uint64_t totalBits = std::uint64_t(input.size()) * 8;
        const std::uint64_t dataBit = windowStart * 8 + pos - dataStart * 8;
        while (dataBit >= nextReport) {
            reporter.report(static_cast<double>(nextReport / 8) / dm * 89.0);
            nextReport += 10000 * 8;
        }
        const std::uint64_t reportAt = nextReport + dataStart * 8 - windowStart * 8;  // in window bits
        const std::uint64_t fastEnd = totalBits >= 64 ? totalBits - 64 : 0;
        // Where the fast paths stop: the next report, or near the end of the window.
        const std::uint64_t limit = ended ? fastEnd : (totalBits > kRefillBits ? totalBits - kRefillBits : 0);
        const std::uint64_t stop = std::min(reportAt, limit);
        const std::size_t room = capacity;
        std::uint8_t* w = o;

        if (byteCodes) {
            // Every code is one byte long: each data byte maps back to one value.
            if (pos & 7) damaged("the data are misaligned");
            const std::uint64_t bytes = std::min<std::uint64_t>(
                {(totalBits - pos) / 8, room - used, reportAt > pos ? (reportAt - pos + 7) / 8 : 1});
            const std::uint8_t* from = data + (pos >> 3);
            for (std::uint64_t k = 0; k < bytes; ++k) w[used + k] = byteMap[from[k]];
            used += static_cast<std::size_t>(bytes);
            pos += bytes * 8;
            if (used < room && pos + 8 > totalBits && ended) damaged("the stream ends before all bytes were decoded");
            continue;
        }

        bool stuck = false;
        // Two cores: stretches of the window in two halves, joined as the walks are.
        if (everyLookupDecodes && twoCores)
            while (pos < reportAt && pos + 2 * kHalfBits + kSyncBits <= limit && used + kStretchValues <= room &&
                   done + used + kStretchValues <= n) {
                if (!helper) {
                    helper = std::make_unique<Helper>();
                    second = std::make_unique<SecondHalf>();
                }
                if (!(tableBits == kWideTableBits
                          ? twoHalves<kWideTableBits>(data, pos, w, used, packed, first, side, *helper, *second)
                          : twoHalves<kTableBits>(data, pos, w, used, packed, first, side, *helper, *second)))
                    break;
            }
        // Several walks at once: the parts of a block decoded side by side, all but
        // the first from a guessed start, joined where each meets the next.
        if (everyLookupDecodes)
            while (pos < reportAt && pos + kBlockBits + kSyncBits <= limit && used + kBlockBits + 64 <= room &&
                   done + used + kBlockBits + 64 <= n) {
                if (!(tableBits == kWideTableBits ? manyWalks<kWideTableBits>(data, pos, w, used, packed, first, side)
                                                  : manyWalks<kTableBits>(data, pos, w, used, packed, first, side)))
                    break;
            }
        // Fastest path: every code fits the table, so every lookup yields a value.
        if (everyLookupDecodes)
            while (pos < stop && used + 16 <= room) fourLookups(data, pos, w, used, packed.data(), mask);
        // Fast path: four table lookups out of one 64-bit window.
        while (pos < stop && used + 16 <= room) {
            std::uint64_t window = load64(data + (pos >> 3)) >> (pos & 7);
            int bits = 0;
            for (int lookup = 0; lookup < 4; ++lookup) {
                const Entry& e = table[window & mask];
                if (e.count == 0) {
                    stuck = true;
                    break;
                }
                std::memcpy(w + used, &e.symbols, 4);
                used += e.count;
                window >>= e.bits;
                bits += e.bits;
            }
            pos += bits;
            if (stuck) break;
        }
        if (done + used >= n) break;
        // At a report or the window's refill point: round again. Else one value the slow
        // way: a code longer than the table, the last values of a piece, or the stream's end.
        if (!stuck && used + 16 <= room && (pos >= reportAt || !ended)) continue;
        if (used == room) continue;
        // Slow path: one value through the tree, with every bound checked.
        std::int32_t node = 0;
        while (tree.value[node] < 0) {
            if (pos >= totalBits) damaged("the stream ends before all bytes were decoded");
            node = tree.child[data[pos >> 3] >> (pos & 7) & 1][node];
            ++pos;
            if (node < 0) damaged("a code leads nowhere");
        }
        w[used++] = static_cast<std::uint8_t>(tree.value[node]);
    }
    // The fast paths stop 16 values short of a piece's end, so pos counts exactly the bits of n values.
    const std::uint64_t consumed = windowStart + (pos + 7) / 8;
    sum ^= xorBytes(o, used);
    out.commit(used);

    // 8. Checksum of what was decoded.
    for (std::size_t j = 0; j < n; j += 10000)
        reporter.report(static_cast<double>(j) / static_cast<double>(n) * 11.0 + 89.0);
    if (sum != expectedSum) throw Error("clsHuffman.Decode()", kChecksumError);
    reporter.finish();
    return consumed;
}

void decode(std::span<const std::uint8_t> stream, Bytes& out, const ProgressFn& progress, std::size_t* consumed) {
    try {
        SpanInput in(stream);
        BytesOutput bytes(out);
        const std::uint64_t used = decode(in, bytes, progress);
        bytes.finish();
        if (consumed) *consumed = static_cast<std::size_t>(used);
    } catch (...) {
        out.clear();
        throw;
    }
}

}  // namespace huffman
