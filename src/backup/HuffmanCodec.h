#pragma once
// The .bk stream: a static Huffman code, least significant bit first.
//
// Compressed ("HE3"): 'H' 'E' '3' 13, xor checksum of the input (1 byte),
// input length (int32 LE), N distinct values (uint16 LE), N x (value, code
// length), the N codes' bits, then the data bits; bit streams fill each byte
// from bit 0 up, and the data start on a fresh byte. Stored ("HE0"): 'H' 'E' '0'
// 13 and the input as it is (empty input, or when the code would not shrink it).
//
// Plain C++ without Qt, so that the fuzzer can build it alone.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace huffman {

// Base number of the component's errors.
inline constexpr std::uint32_t kErrorNumber = 0x80040000u;

class Error : public std::runtime_error {
public:
    Error(std::string source, std::string description)
        : std::runtime_error(description), source_(std::move(source)), description_(std::move(description)) {}
    std::uint32_t number() const { return kErrorNumber; }
    const std::string& source() const { return source_; }
    const std::string& description() const { return description_; }

private:
    std::string source_;
    std::string description_;
};

inline constexpr const char* kIdentificationError =
    "The data either was not compressed with HE3 or is corrupt (identification string not found)";
inline constexpr const char* kChecksumError = "The data might be corrupted (checksum did not match expected value)";

// Called with a percentage 0..100, only when it changes.
using ProgressFn = std::function<void(int)>;

using Bytes = std::vector<std::uint8_t>;

// A window sliding over a stream read in pieces: what has been read and not yet
// dropped. A buffer in memory is one window over all of it.
class Input {
public:
    virtual ~Input() = default;
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Drops the first `drop` bytes of the window and reads what follows into it;
    // false when nothing more could be read (the end of the stream).
    virtual bool more(std::size_t drop) = 0;
    // Back to the first byte (the encoder reads its input twice).
    virtual void rewind() = 0;
    // Bytes of the whole stream.
    virtual std::uint64_t length() const = 0;

protected:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Where the codec writes: room for a number of bytes, then how many were written.
class Output {
public:
    virtual ~Output() = default;
    // At least `bytes` writable bytes after what was committed.
    virtual std::uint8_t* room(std::size_t bytes) = 0;
    virtual void commit(std::size_t bytes) = 0;
    // How many bytes will be written in all, when the writer knows it up front.
    virtual void expect(std::uint64_t) {}
};

class SpanInput final : public Input {
public:
    explicit SpanInput(std::span<const std::uint8_t> bytes) : all_(bytes) { rewind(); }
    bool more(std::size_t drop) override {
        data_ += drop;
        size_ -= drop;
        return false;
    }
    void rewind() override {
        data_ = all_.data();
        size_ = all_.size();
    }
    std::uint64_t length() const override { return all_.size(); }

private:
    std::span<const std::uint8_t> all_;
};

// Appends to a vector (cleared first); finish() trims it to what was written.
class BytesOutput final : public Output {
public:
    explicit BytesOutput(Bytes& bytes) : bytes_(bytes) { bytes_.clear(); }
    std::uint8_t* room(std::size_t bytes) override {
        if (bytes_.size() < used_ + bytes) bytes_.resize(std::max(used_ + bytes, bytes_.size() + bytes_.size() / 2));
        return bytes_.data() + used_;
    }
    void commit(std::size_t bytes) override { used_ += bytes; }
    void expect(std::uint64_t total) override {
        if (bytes_.size() < used_ + total + 16) bytes_.resize(used_ + total + 16);
    }
    void finish() { bytes_.resize(used_); }

private:
    Bytes& bytes_;
    std::size_t used_ = 0;
};

// The stream codec over windows: the same bytes as the buffer functions below, in
// memory that does not grow with the input. encode reads its input twice (counts,
// then codes); decode returns how many bytes of the input the stream took (a
// compressed stream ends where its data end). Both throw Error as below, after
// which what was written to the output is not a result.
void encode(Input& input, Output& out, const ProgressFn& progress = {});
std::uint64_t decode(Input& input, Output& out, const ProgressFn& progress = {});

// Encodes a buffer (shorter than 2 GiB) into out, whose memory is reused.
void encode(std::span<const std::uint8_t> input, Bytes& out, const ProgressFn& progress = {});
// Decodes a stream into out; throws Error for a foreign, damaged or truncated
// stream and never reads outside the stream or the code tree. out is left as it
// was on error. A compressed stream ends where its data end: bytes after it are
// not read, and consumed (when given) tells where that is; a stored stream runs
// to the end of the buffer.
void decode(std::span<const std::uint8_t> stream, Bytes& out, const ProgressFn& progress = {},
            std::size_t* consumed = nullptr);

inline Bytes encode(std::span<const std::uint8_t> input, const ProgressFn& progress = {}) {
    Bytes out;
    encode(input, out, progress);
    return out;
}
inline Bytes decode(std::span<const std::uint8_t> stream, const ProgressFn& progress = {}) {
    Bytes out;
    decode(stream, out, progress);
    return out;
}

}  // namespace huffman
