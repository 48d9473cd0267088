// libFuzzer target for the backup stream decoder: any input must either decode
// or be refused with huffman::Error, never read outside the stream or the tree.
// A decoded result must survive encode + decode unchanged.
#include "backup/HuffmanCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> decoded;
    try {
        decoded = huffman::decode({data, size});
    } catch (const huffman::Error&) {
        return 0;
    }
    if (huffman::decode(huffman::encode(decoded)) != decoded) std::abort();
    return 0;
}
