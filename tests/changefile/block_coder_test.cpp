// The block coder against a plain, step-by-step model of its rules: same bytes, same dictionary.
#include "changefile/block_coder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace torvek {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Dictionary = std::vector<std::uint16_t>;

// The coder's rules followed one at a time, with no shortcut; slow, but easy to check by eye.
// Returns the length word and fills out with the payload.
int modelcompress(const Bytes& input, Bytes& out, Dictionary& dictionary) {
    const int n = static_cast<int>(input.size());
    auto stored = [&] {
        out = input;
        return -n;
    };
    if (n <= 18) return stored();
    out.assign(2, 0);
    std::size_t control = 0;
    unsigned bits = 0;
    int items = 0;
    int p = 0;
    const int limit = n - 48;
    auto putcontrol = [&](unsigned word) {
        out[control] = static_cast<std::uint8_t>(word & 0xFF);
        out[control + 1] = static_cast<std::uint8_t>(word >> 8);
    };
    while (p < n) {
        if (items == 16) {
            putcontrol(bits);
            control = out.size();
            out.push_back(0);
            out.push_back(0);
            items = 0;
            bits = 0;
            if (static_cast<int>(out.size()) > limit) return stored();
        }
        ++items;
        const std::uint8_t c = input[p];
        int r = 0;
        while (r < 4114 && p + r < n && input[p + r] == c) ++r;
        if (r >= 3) {
            if (r <= 18) {
                out.push_back(static_cast<std::uint8_t>(r - 3));
            } else {
                const int m = r - 19;
                out.push_back(static_cast<std::uint8_t>(0x10 + (m & 15)));
                out.push_back(static_cast<std::uint8_t>(m >> 4));
            }
            out.push_back(c);
            p += r;
            bits = bits * 2 + 1;
            continue;
        }
        if (n - p > 2) {
            const int hash = ((((input[p] & 15) << 8) | input[p + 1]) ^ ((input[p] >> 4) | (input[p + 2] << 4))) & 4095;
            const int cand = dictionary[hash];
            dictionary[hash] = static_cast<std::uint16_t>(p);
            if (cand != kEmptyEntry && cand <= p && p - cand <= 4098) {
                const int d = p - cand;
                int len = 0;
                while (len < 271 && p + len < n && cand + len < p && input[cand + len] == input[p + len]) ++len;
                if (len >= 3) {
                    const int g = d - 3;
                    if (len <= 15) {
                        out.push_back(static_cast<std::uint8_t>(len * 16 + (g & 15)));
                        out.push_back(static_cast<std::uint8_t>(g >> 4));
                    } else {
                        out.push_back(static_cast<std::uint8_t>(0x20 + (g & 15)));
                        out.push_back(static_cast<std::uint8_t>(g >> 4));
                        out.push_back(static_cast<std::uint8_t>(len - 16));
                    }
                    p += len;
                    bits = bits * 2 + 1;
                    continue;
                }
            }
        }
        out.push_back(c);
        ++p;
        bits = bits * 2;
    }
    putcontrol(bits << (16 - items));
    return static_cast<int>(out.size());
}

void put16(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Inputs that reach every item kind and every limit of the coder: runs and copies at and past
// their longest, distances at and past the farthest, matches cut by the block's end, short
// blocks below the give-up limit, and stretches that do not compress.
Bytes mixed(std::mt19937& generator, int n) {
    Bytes out;
    while (static_cast<int>(out.size()) < n) {
        switch (generator() % 8) {
            case 0: {  // a run, often near one of the run lengths' edges
                static const int edges[] = {2, 3, 18, 19, 4114, 4115, 4200};
                const int r = generator() % 2 ? edges[generator() % 7] : 1 + static_cast<int>(generator() % 40);
                out.insert(out.end(), static_cast<std::size_t>(r), static_cast<std::uint8_t>(generator()));
                break;
            }
            case 1:
            case 2: {  // a repeat of earlier bytes, at distances around the farthest a copy reaches
                if (out.size() < 3) break;
                static const int distances[] = {3, 4, 8, 14, 15, 16, 17, 4097, 4098, 4099, 5000};
                const int d = std::min<int>(
                    static_cast<int>(out.size()),
                    generator() % 2 ? distances[generator() % 11] : 3 + static_cast<int>(generator() % 300));
                static const int lengths[] = {3, 15, 16, 270, 271, 272, 600};
                const int len = generator() % 2 ? lengths[generator() % 7] : 3 + static_cast<int>(generator() % 30);
                for (int i = 0; i < len; ++i) out.push_back(out[out.size() - static_cast<std::size_t>(d)]);
                break;
            }
            case 3: {  // records of small 16-bit fields, as a level has
                for (int i = 0; i < 10; ++i) put16(out, static_cast<int>(generator() % 8) * 64 - 256);
                break;
            }
            default: {  // noise
                const int k = 1 + static_cast<int>(generator() % 24);
                for (int i = 0; i < k; ++i) out.push_back(static_cast<std::uint8_t>(generator()));
                break;
            }
        }
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
}

TEST(BlockCoderModelTest, TheCoderWritesTheModelsBytesAndLeavesTheModelsDictionary) {
    std::mt19937 generator(1994);
    int codedblocks = 0, storedblocks = 0;
    for (int stream = 0; stream < 60; ++stream) {
        // Blocks of one stream share the dictionary, as a writer's blocks do.
        Dictionary ours(HASH_LEN), model(HASH_LEN);
        clear_dictionary(ours.data());
        std::fill(model.begin(), model.end(), kEmptyEntry);
        for (int block = 0; block < 4; ++block) {
            static const int sizes[] = {19, 30, 47, 48, 49, 64, 200, 4099, CBUF_SIZE - 1, CBUF_SIZE};
            const int n = stream % 3 == 0 ? sizes[generator() % 10] : CBUF_SIZE;
            const Bytes input = mixed(generator, n);
            Bytes expected;
            const int expectedlength = modelcompress(input, expected, model);
            Bytes coded(CBUF_SIZE);
            const int length = compress(input.data(), n, coded.data(), ours.data());
            SCOPED_TRACE("stream " + std::to_string(stream) + " block " + std::to_string(block) + " of " +
                         std::to_string(n) + " bytes");
            ASSERT_EQ(length, expectedlength);
            coded.resize(static_cast<std::size_t>(length < 0 ? -length : length));
            ASSERT_EQ(coded, expected);
            ASSERT_EQ(ours, model);

            ++(length > 0 ? codedblocks : storedblocks);
            if (length > 0) {
                Bytes decoded(CBUF_SIZE);
                ASSERT_EQ(decompress(coded.data(), length, decoded.data()), n);
                decoded.resize(static_cast<std::size_t>(n));
                ASSERT_EQ(decoded, input);
            }
        }
    }
    // The mixture must exercise both outcomes, or the comparison proves little.
    EXPECT_GT(codedblocks, 100);
    EXPECT_GT(storedblocks, 10);
}

// Foreign coders may write copies that overlap their own output (a distance shorter than the
// length) and items whose edges fall anywhere; the decoder must follow the items literally.
TEST(BlockCoderModelTest, OverlappingCopiesRepeatTheirPatternAsByteByByteDecodingWould) {
    struct Case {
        int distance, length;
    };
    const Case cases[] = {{3, 15}, {3, 271}, {4, 100}, {7, 9}, {8, 40}, {9, 200}, {15, 16}, {16, 271}, {17, 100}};
    for (const Case& c : cases) {
        Bytes payload;
        Bytes expected;
        // Twenty literals, then the copy, then one literal after it.
        // Group 1: sixteen literals. Group 2: four literals, the copy, one literal.
        put16(payload, 0x0000);
        for (int i = 0; i < 16; ++i) payload.push_back(static_cast<std::uint8_t>('a' + i));
        put16(payload, 0x0800);  // bit 11: the fifth item is a code
        for (int i = 16; i < 20; ++i) payload.push_back(static_cast<std::uint8_t>('a' + i));
        const int g = c.distance - 3;
        if (c.length <= 15) {
            payload.push_back(static_cast<std::uint8_t>(c.length * 16 + (g & 15)));
            payload.push_back(static_cast<std::uint8_t>(g >> 4));
        } else {
            payload.push_back(static_cast<std::uint8_t>(0x20 + (g & 15)));
            payload.push_back(static_cast<std::uint8_t>(g >> 4));
            payload.push_back(static_cast<std::uint8_t>(c.length - 16));
        }
        payload.push_back('!');
        for (int i = 0; i < 20; ++i) expected.push_back(static_cast<std::uint8_t>('a' + i));
        for (int i = 0; i < c.length; ++i)
            expected.push_back(expected[expected.size() - static_cast<std::size_t>(c.distance)]);
        expected.push_back('!');

        Bytes decoded(CBUF_SIZE);
        SCOPED_TRACE("distance " + std::to_string(c.distance) + " length " + std::to_string(c.length));
        ASSERT_EQ(decompress(payload.data(), static_cast<int>(payload.size()), decoded.data()),
                  static_cast<int>(expected.size()));
        decoded.resize(expected.size());
        EXPECT_EQ(decoded, expected);
    }
}

}  // namespace
}  // namespace torvek
