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
