// Writes seeds for fuzz_decode that are long enough for the decoder's side-by-side
// walks (a block is several times 4 KiB of stream): skewed bytes whose codes all fit
// the lookup table, and text whose longest codes do not.
#include "backup/HuffmanCodec.h"

#include <cstdio>
#include <random>
#include <string>

namespace {

void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::perror(path.c_str());
    if (f) std::fclose(f);
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    std::mt19937 random(3);
    std::vector<std::uint8_t> skewed(60000), text(60000);
    for (auto& b : skewed) {
        const unsigned r = random() % 100;
        b = static_cast<std::uint8_t>(r < 50 ? 0 : r < 80 ? random() % 8 : random() % 64);
    }
    const std::string words = "the clinic patient invoice paid balance doctor visit Zqx ";
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<std::uint8_t>(i % 997 == 0 ? 'A' + random() % 26 : words[random() % words.size()]);
    write(folder + "/walks", huffman::encode(skewed));
    write(folder + "/text", huffman::encode(text));
    return 0;
}
