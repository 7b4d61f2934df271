// Fuzz target: any bytes as a block payload to decode, and as a block to code and decode again.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "changefile/block_coder.h"

using namespace torvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Buffers of exactly the block's size on the heap, so the sanitizer sees any byte past them.
    const auto out = std::make_unique<std::uint8_t[]>(CBUF_SIZE);
    const int length = static_cast<int>(std::min<std::size_t>(size, CBUF_SIZE));
    const auto payload = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length));
    std::memcpy(payload.get(), data, static_cast<std::size_t>(length));
    const int produced = decompress(payload.get(), length, out.get());
    if (produced < -1 || produced > CBUF_SIZE) __builtin_trap();

    const auto input = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length));
    std::memcpy(input.get(), data, static_cast<std::size_t>(length));
    const auto coded = std::make_unique<std::uint8_t[]>(CBUF_SIZE);
    std::uint16_t dictionary[HASH_LEN];
    clear_dictionary(dictionary);
    const int word = compress(input.get(), length, coded.get(), dictionary);
    if (word > length || word < -length) __builtin_trap();
    if (word < 0) {
        if (word != -length || std::memcmp(coded.get(), input.get(), static_cast<std::size_t>(length)) != 0)
            __builtin_trap();
    } else if (decompress(coded.get(), word, out.get()) != length ||
               std::memcmp(out.get(), input.get(), static_cast<std::size_t>(length)) != 0) {
        __builtin_trap();
    }
    return 0;
}
