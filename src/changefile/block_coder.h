// The block coder and decoder of change files: run-length items and copies under control words.
#pragma once

#include <cstdint>

namespace torvek {

// Dictionary entries of the coder; the hash of three bytes picks one of them.
constexpr int HASH_LEN = 4096;
// Bytes per block, and the size of every buffer a stream holds.
constexpr int CBUF_SIZE = 16384;

// A dictionary entry that points nowhere; every real position in a block is below CBUF_SIZE.
constexpr std::uint16_t kEmptyEntry = 0xFFFF;

// Makes every dictionary entry empty.
void clear_dictionary(std::uint16_t* dictionary);

// Codes the n bytes (0 to CBUF_SIZE) of input into out, which holds CBUF_SIZE bytes. Returns the
// block's length word: the payload length when the items pay off, or -n when the input was
// stored as it is. The dictionary carries over from block to block; its entries are only hints.
// The input, out and the dictionary are three separate areas.
int compress(const std::uint8_t* input, int n, std::uint8_t* out, std::uint16_t* dictionary);

// Decodes a payload of length bytes into out, which holds CBUF_SIZE bytes. Returns the number of
// bytes produced, or -1 when the payload is damaged: an item cut short, a copy reaching before
// the start of the block, or output beyond CBUF_SIZE bytes. It never reads or writes outside.
int decompress(const std::uint8_t* payload, int length, std::uint8_t* out);

}  // namespace torvek
