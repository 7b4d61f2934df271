// The block coder and decoder of change files: run-length items and copies under control words.
#include "changefile/block_coder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace torvek {

namespace {

// Longest run one item holds (long run: 15 + 16 * 255 + 19).
constexpr int kMaxRun = 4114;
// Longest copy one item holds (long copy: 255 + 16).
constexpr int kMaxCopy = 271;
// Farthest a copy reaches back (15 + 16 * 255 + 3).
constexpr int kMaxDistance = 4098;
// Blocks this short are never worth coding.
constexpr int kStoreAtMost = 18;

int store(const std::uint8_t* input, int n, std::uint8_t* out) {
    std::memcpy(out, input, static_cast<std::size_t>(n));
    return -n;
}

void put_word(std::uint8_t* at, unsigned word) {
    at[0] = static_cast<std::uint8_t>(word & 0xFF);
    at[1] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
}

std::uint64_t load64(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// How many bytes lead the first difference in two 8-byte words loaded from memory (nonzero xor).
int same_bytes(std::uint64_t difference) {
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(difference) / 8;
    } else {
        return std::countl_zero(difference) / 8;
    }
}

// Length of the stretch from a that equals the one from b, at most most bytes; 8 bytes a step.
int match_length(const std::uint8_t* a, const std::uint8_t* b, int most) {
    int len = 0;
    while (len + 8 <= most) {
        const std::uint64_t difference = load64(a + len) ^ load64(b + len);
        if (difference != 0) return len + same_bytes(difference);
        len += 8;
    }
    while (len < most && a[len] == b[len]) ++len;
    return len;
}

// Length of the run of c from at, at most most bytes.
int run_length(const std::uint8_t* at, std::uint8_t c, int most) {
    const std::uint64_t pattern = 0x0101010101010101ull * c;
    int len = 0;
    while (len + 8 <= most) {
        const std::uint64_t difference = load64(at + len) ^ pattern;
        if (difference != 0) return len + same_bytes(difference);
        len += 8;
    }
    while (len < most && at[len] == c) ++len;
    return len;
}

}  // namespace

void clear_dictionary(std::uint16_t* dictionary) {
    std::fill(dictionary, dictionary + HASH_LEN, kEmptyEntry);
}

int compress(const std::uint8_t* __restrict input, int n, std::uint8_t* __restrict out,
             std::uint16_t* __restrict dictionary) {
    if (n <= kStoreAtMost) return store(input, n, out);

    // Compared as a signed number: for blocks under 48 bytes the coder gives up at the first
    // group boundary, which keeps the output within the block however the items fall.
    const int limit = n - 48;
    int control = 0;  // where the current group's control word goes
    int o = 2;
    unsigned bits = 0;
    int items = 0;
    int p = 0;
    while (p < n) {
        if (items == 16) {
            put_word(out + control, bits);
            control = o;
            o += 2;
            items = 0;
            bits = 0;
            if (o > limit) return store(input, n, out);
        }
        ++items;

        const std::uint8_t c = input[p];
        // Both tests need three bytes: a run of fewer does not count, nor does a shorter copy.
        if (n - p <= 2) {
            out[o++] = c;
            ++p;
            bits <<= 1;
            continue;
        }
        if (input[p + 1] == c && input[p + 2] == c) {
            const int r = 3 + run_length(input + p + 3, c, std::min(n - p, kMaxRun) - 3);
            if (r <= 18) {
                out[o++] = static_cast<std::uint8_t>(r - 3);
            } else {
                const int m = r - 19;
                out[o++] = static_cast<std::uint8_t>(0x10 + (m & 15));
                out[o++] = static_cast<std::uint8_t>(m >> 4);
            }
            out[o++] = c;
            p += r;
            bits = (bits << 1) | 1;
            continue;
        }

        const unsigned hash =
            ((((c & 15u) << 8) | input[p + 1]) ^ ((c >> 4) | (unsigned{input[p + 2]} << 4))) & (HASH_LEN - 1);
        const int cand = dictionary[hash];
        dictionary[hash] = static_cast<std::uint16_t>(p);
        // One unsigned test covers an empty entry, a candidate ahead of p (both wrap to large
        // distances) and one too far back; closer than 3 can never give 3 bytes.
        const unsigned distance = static_cast<unsigned>(p - cand);
        if (distance - 3u <= unsigned{kMaxDistance - 3} && input[cand] == c && input[cand + 1] == input[p + 1] &&
            input[cand + 2] == input[p + 2]) {
            const int d = static_cast<int>(distance);
            // The source ends before the destination begins, so a copy never overlaps itself.
            const int len = 3 + match_length(input + cand + 3, input + p + 3, std::min({kMaxCopy, n - p, d}) - 3);
            const int g = d - 3;
            if (len <= 15) {
                out[o++] = static_cast<std::uint8_t>(len * 16 + (g & 15));
                out[o++] = static_cast<std::uint8_t>(g >> 4);
            } else {
                out[o++] = static_cast<std::uint8_t>(0x20 + (g & 15));
                out[o++] = static_cast<std::uint8_t>(g >> 4);
                out[o++] = static_cast<std::uint8_t>(len - 16);
            }
            p += len;
            bits = (bits << 1) | 1;
            continue;
        }

        out[o++] = c;
        ++p;
        bits <<= 1;
    }
    put_word(out + control, bits << (16 - items));
    return o;
}

namespace {

// Copies count bytes from d bytes back in the output, as a byte-by-byte copy would. room is how
// many bytes the output holds from the copy's destination on.
void copy_back(std::uint8_t* to, int d, int count, int room) {
    const std::uint8_t* from = to - d;
    if (count <= d && count + 15 <= room) {
        // The source lies wholly before the destination, as every copy this coder writes: take
        // it in 16-byte pieces, whatever the distance. A piece may also read and write bytes
        // past the copy's end; those are overwritten by the next items or lie beyond the
        // block's output, and the bytes the copy needs are never among them.
        for (int i = 0; i < count; i += 16) {
            std::uint8_t piece[16];
            std::memcpy(piece, from + i, sizeof piece);
            std::memcpy(to + i, piece, sizeof piece);
        }
    } else if (count <= d) {
        std::memcpy(to, from, static_cast<std::size_t>(count));
    } else {
        // A copy that overlaps itself (only a foreign or damaged block has one) repeats its
        // pattern.
        for (int i = 0; i < count; ++i) to[i] = from[i];
    }
}

// Fills count bytes with value; room as for copy_back.
void fill_run(std::uint8_t* to, std::uint8_t value, int count, int room) {
    if (count <= 16 && room >= 16) {
        std::memset(to, value, 16);
    } else {
        std::memset(to, value, static_cast<std::size_t>(count));
    }
}

}  // namespace

int decompress(const std::uint8_t* payload, int length, std::uint8_t* out) {
    const std::uint8_t* in = payload;
    const std::uint8_t* const end = payload + length;
    int o = 0;
    while (in < end) {
        if (end - in < 2) return -1;
        // The group's item bits from bit 31 down, and a marker bit below them: the group is
        // done when the marker alone is left at the top.
        std::uint32_t bits = (std::uint32_t{in[0]} | (std::uint32_t{in[1]} << 8)) << 16 | 0x8000u;
        in += 2;
        while (in < end) {
            // The literals before the next code item, however many (none too), in one move:
            // literals and codes follow each other with no pattern, and a branch on every
            // item's kind would be mispredicted as often as not. In the last group the zero
            // bits after its last item are not literals: the payload ends first.
            int k = std::countl_zero(bits);
            int room = CBUF_SIZE - o;
            if (end - in >= 16 && room >= 16) {
                std::memcpy(out + o, in, 16);
            } else {
                k = std::min(k, static_cast<int>(end - in));
                if (k > room) return -1;
                std::memcpy(out + o, in, static_cast<std::size_t>(k));
            }
            o += k;
            in += k;
            bits <<= k;
            if (bits == 0x80000000u || in == end) break;

            // A code item.
            bits <<= 1;
            room = CBUF_SIZE - o;
            const unsigned command = *in >> 4;
            const unsigned low = *in & 15u;
            if (end - in >= 3) {
                // Every byte an item may have is there. Short copies first: most codes are.
                const int d = static_cast<int>(low + 16u * in[1]) + 3;
                if (command >= 3) {
                    const int count = static_cast<int>(command);
                    in += 2;
                    if (d > o || count > room) return -1;
                    copy_back(out + o, d, count, room);
                    o += count;
                } else if (command == 2) {
                    const int count = in[2] + 16;
                    in += 3;
                    if (d > o || count > room) return -1;
                    copy_back(out + o, d, count, room);
                    o += count;
                } else if (command == 0) {
                    const int count = static_cast<int>(low) + 3;
                    const std::uint8_t value = in[1];
                    in += 2;
                    if (count > room) return -1;
                    fill_run(out + o, value, count, room);
                    o += count;
                } else {
                    const int count = d + 16;  // low + 16 h + 19
                    const std::uint8_t value = in[2];
                    in += 3;
                    if (count > room) return -1;
                    fill_run(out + o, value, count, room);
                    o += count;
                }
                continue;
            }
            // The payload's last item, with fewer than three bytes left: a short copy or a
            // short run, or a damaged block.
            if (end - in < 2 || command == 1 || command == 2) return -1;
            const unsigned second = in[1];
            in += 2;
            if (command == 0) {
                const int count = static_cast<int>(low) + 3;
                if (count > room) return -1;
                fill_run(out + o, static_cast<std::uint8_t>(second), count, room);
                o += count;
            } else {
                const int d = static_cast<int>(low + 16u * second) + 3;
                const int count = static_cast<int>(command);
                if (d > o || count > room) return -1;
                copy_back(out + o, d, count, room);
                o += count;
            }
        }
    }
    return o;
}

}  // namespace torvek
