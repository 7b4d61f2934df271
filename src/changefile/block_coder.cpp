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

void putword(std::uint8_t* at, unsigned word) {
    at[0] = static_cast<std::uint8_t>(word & 0xFF);
    at[1] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
}

}  // namespace

void cleardictionary(std::uint16_t* dictionary) { std::fill(dictionary, dictionary + HASH_LEN, kEmptyEntry); }

int compress(const std::uint8_t* input, int n, std::uint8_t* out, std::uint16_t* dictionary) {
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
            putword(out + control, bits);
            control = o;
            o += 2;
            items = 0;
            bits = 0;
            if (o > limit) return store(input, n, out);
        }
        ++items;

        const std::uint8_t c = input[p];
        const int runend = std::min(n, p + kMaxRun);
        int q = p + 1;
        while (q < runend && input[q] == c) ++q;
        const int r = q - p;
        if (r >= 3) {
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

        if (n - p > 2) {
            const unsigned hash =
                ((((input[p] & 15u) << 8) | input[p + 1]) ^ ((input[p] >> 4) | (unsigned{input[p + 2]} << 4))) &
                (HASH_LEN - 1);
            const int cand = dictionary[hash];
            dictionary[hash] = static_cast<std::uint16_t>(p);
            // One unsigned test covers an empty entry, a candidate ahead of p (both wrap to
            // large distances) and one too far back; closer than 3 can never give 3 bytes.
            const unsigned distance = static_cast<unsigned>(p - cand);
            if (distance - 3u <= unsigned{kMaxDistance - 3} &&
                ((input[cand] == input[p]) & (input[cand + 1] == input[p + 1]) & (input[cand + 2] == input[p + 2]))) {
                const int d = static_cast<int>(distance);
                // The source ends before the destination begins, so a copy never overlaps itself.
                const int most = std::min({kMaxCopy, n - p, d});
                int len = 0;
                while (len < most && input[cand + len] == input[p + len]) ++len;
                if (len >= 3) {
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
            }
        }

        out[o++] = c;
        ++p;
        bits <<= 1;
    }
    putword(out + control, bits << (16 - items));
    return o;
}

int decompress(const std::uint8_t* payload, int length, std::uint8_t* out) {
    const std::uint8_t* in = payload;
    const std::uint8_t* const end = payload + length;
    int o = 0;
    unsigned control = 0;
    unsigned mask = 0;
    while (in < end) {
        mask >>= 1;
        if (mask == 0) {
            if (end - in < 2) return -1;
            control = in[0] | (unsigned{in[1]} << 8);
            in += 2;
            mask = 0x8000;
            // A group of literals only is common in stored-looking stretches: take it whole.
            if (control == 0 && end - in >= 16 && o + 16 <= CBUF_SIZE) {
                std::memcpy(out + o, in, 16);
                o += 16;
                in += 16;
                mask = 1;
                continue;
            }
            if (in == end) break;  // a control word with no items after it
        }
        if ((control & mask) == 0) {
            // Take this literal and the literals straight after it under the same control word
            // in one move: the bits below mask tell how many there are.
            const unsigned later = control & (mask - 1);
            const int at = std::countr_zero(mask);
            int k = later == 0 ? at + 1 : at + 1 - std::bit_width(later);
            k = std::min(k, static_cast<int>(end - in));
            if (k > CBUF_SIZE - o) return -1;
            std::memcpy(out + o, in, static_cast<std::size_t>(k));
            o += k;
            in += k;
            mask >>= (k - 1);
            continue;
        }
        const unsigned command = *in >> 4;
        const unsigned low = *in & 15u;
        ++in;
        if (command <= 1) {
            int count;
            if (command == 0) {
                count = static_cast<int>(low) + 3;
            } else {
                if (in == end) return -1;
                count = static_cast<int>(low + 16u * *in++) + 19;
            }
            if (in == end || count > CBUF_SIZE - o) return -1;
            std::memset(out + o, *in++, static_cast<std::size_t>(count));
            o += count;
            continue;
        }
        if (in == end) return -1;
        const int d = static_cast<int>(low + 16u * *in++) + 3;
        int count;
        if (command == 2) {
            if (in == end) return -1;
            count = *in++ + 16;
        } else {
            count = static_cast<int>(command);
        }
        if (d > o || count > CBUF_SIZE - o) return -1;
        std::uint8_t* to = out + o;
        const std::uint8_t* from = to - d;
        if (d >= 16 && count + 15 <= CBUF_SIZE - o) {
            // Whole 16-byte pieces: each piece's source lies before its destination, and the
            // few bytes written past the copy are overwritten next or lie beyond the output.
            for (int i = 0; i < count; i += 16) std::memcpy(to + i, from + i, 16);
        } else if (count <= d) {
            std::memcpy(to, from, static_cast<std::size_t>(count));
        } else {
            // Only a damaged or foreign block overlaps; byte by byte repeats the pattern.
            for (int i = 0; i < count; ++i) to[i] = from[i];
        }
        o += count;
    }
    return o;
}

}  // namespace torvek
