// Throughput of the change files' block coder and decoder beside LZ4's default compressor.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "changefile/block_coder.h"

#ifdef TORVEK_HAVE_LZ4
#include <lz4.h>
#endif

namespace torvek {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The top byte is widened to unsigned before its shift, since a byte of 128 or more shifted by 24
// would not fit a signed int. The bytes 0C 00 00 00 give 12.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

// The length is tested first, so the characters indexed after it exist: "E1M1" passes, while
// "MAP01" and "E1M10" fail on their five characters. The casts are there because isdigit is
// undefined for a negative char.
bool ismarker(const std::string& name) {
    return name.size() == 4 && name[0] == 'E' && name[2] == 'M' && std::isdigit(static_cast<unsigned char>(name[1])) &&
           std::isdigit(static_cast<unsigned char>(name[3]));
}

// Synthetic records when the WAD is not installed, so the benchmark still runs on something
// shaped like a level.
Bytes syntheticlevel() {
    Bytes out;
    std::mt19937 generator(5);
    // A record is seven 16-bit fields, 14 bytes, so the loop ends after 14,286 records with
    // 200,004 bytes. The fixed seed gives the same bytes on each run, which keeps results
    // comparable.
    while (out.size() < 200000) {
        const int fields[7] = {static_cast<int>(generator() % 900),
                               static_cast<int>(generator() % 900),
                               static_cast<int>(generator() % 4),
                               0,
                               0,
                               static_cast<int>(generator() % 300),
                               -1};
        for (int f : fields) {
            out.push_back(static_cast<std::uint8_t>(f & 0xFF));
            out.push_back(static_cast<std::uint8_t>((f >> 8) & 0xFF));
        }
    }
    return out;
}

// THINGS, LINEDEFS, SECTORS and SIDEDEFS as the editor holds them, of E1M1 and of every level.
// E1M1's lumps come first in directory order, so one read of the WAD gives both.
struct LevelData {
    Bytes first;
    Bytes every;
};

LevelData read_level_data() {
    std::ifstream in("/usr/share/games/doom/freedoom1.wad", std::ios::binary);
    // A file that cannot be opened leaves this empty. The header test then fails, nothing is
    // collected, and both inputs fall back to the synthetic records.
    const Bytes wad((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes out;
    std::size_t first = 0;
    if (wad.size() >= 12) {
        const std::uint32_t count = le32(&wad[4]);
        const std::uint32_t dir = le32(&wad[8]);
        int levels = 0;
        for (std::uint32_t i = 0; i < count && dir + 16u * (i + 1) <= wad.size(); ++i) {
            const std::uint8_t* entry = &wad[dir + 16u * i];
            // A directory name fills its eight bytes without a terminator when it is that long, as
            // LINEDEFS and SIDEDEFS are, so the length has to be bounded at 8.
            const std::string name(reinterpret_cast<const char*>(entry + 8),
                                   strnlen(reinterpret_cast<const char*>(entry + 8), 8));
            if (ismarker(name)) {
                ++levels;
                // At the second marker the output holds just the first level's lumps, so its size
                // here is where that level ends.
                if (levels == 2) first = out.size();
                continue;
            }
            if (levels == 0) continue;
            if (name == "THINGS" || name == "LINEDEFS" || name == "SECTORS" || name == "SIDEDEFS") {
                const std::uint32_t pos = le32(entry), size = le32(entry + 4);
                if (pos + size <= wad.size()) out.insert(out.end(), wad.begin() + pos, wad.begin() + pos + size);
            }
        }
        // With no second marker to set the boundary, everything collected belongs to the first
        // level.
        if (levels < 2) first = out.size();
    }
    LevelData data;
    // The first level is copied out before the next line moves the whole buffer away; the two
    // lines cannot change places. Each falls back by itself, so neither input is ever empty and
    // the ratio never divides by zero.
    data.first = first == 0 ? syntheticlevel() : Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
    data.every = out.empty() ? syntheticlevel() : std::move(out);
    return data;
}

Bytes randomdata() {
    std::mt19937 generator(9);
    Bytes out(8 * CBUF_SIZE);
    for (auto& b : out) b = static_cast<std::uint8_t>(generator());
    return out;
}

// 0: E1M1's level data, 1: random bytes, 2: the level data of every level of the WAD.
const Bytes& input(int which) {
    // Both inputs are built on the first call and kept until the program ends. The benchmarks call
    // this before their timed loops, so reading the WAD is not measured, and the references they
    // hold stay valid.
    static const LevelData levels = read_level_data();
    static const Bytes random = randomdata();
    return which == 0 ? levels.first : which == 1 ? random : levels.every;
}

// Blocks of the stream's size, coded one after another as the writer codes them.
struct Blocks {
    std::vector<Bytes> coded;
    // Signed: a negative length marks a block stored as it is, with -length bytes; otherwise it is
    // the coded length that the decoder is given. The buffers in coded keep their full CBUF_SIZE,
    // so the length is found only here.
    std::vector<int> lengths;
    std::size_t codedbytes = 0;
};

Blocks torvekblocks(const Bytes& data) {
    Blocks blocks;
    std::vector<std::uint16_t> dictionary(HASH_LEN);
    // Cleared once, ahead of the first block. Later blocks are coded against what the earlier ones
    // entered, so the blocks depend on their order.
    clear_dictionary(dictionary.data());
    for (std::size_t at = 0; at < data.size(); at += CBUF_SIZE) {
        const int n = static_cast<int>(std::min<std::size_t>(CBUF_SIZE, data.size() - at));
        Bytes out(CBUF_SIZE);
        const int length = compress(data.data() + at, n, out.data(), dictionary.data());
        blocks.coded.push_back(out);
        blocks.lengths.push_back(length);
        // The magnitude counts for stored and coded blocks alike, with 2 bytes more for each
        // block: lengths of 100 and -100 both add 102. The LZ4 benchmarks add the same 2, so the
        // ratios compare.
        blocks.codedbytes += static_cast<std::size_t>(length < 0 ? -length : length) + 2;
    }
    return blocks;
}

void report(benchmark::State& state, const Bytes& data, std::size_t codedbytes) {
    // Throughput counts uncompressed bytes, for decoding as well as coding. The ratio is coded
    // size over input size, so smaller is better and above 1 means the data grew.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(codedbytes) / static_cast<double>(data.size());
}

void BM_TorvekCompress(benchmark::State& state) {
    const Bytes& data = input(static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> dictionary(HASH_LEN);
    Bytes out(CBUF_SIZE);
    std::size_t codedbytes = 0;
    for (auto _ : state) {
        // Without this, an iteration would start with the entries of the one before and might code
        // the blocks differently. The clearing is part of the measured time.
        clear_dictionary(dictionary.data());
        codedbytes = 0;
        for (std::size_t at = 0; at < data.size(); at += CBUF_SIZE) {
            const int n = static_cast<int>(std::min<std::size_t>(CBUF_SIZE, data.size() - at));
            const int length = compress(data.data() + at, n, out.data(), dictionary.data());
            codedbytes += static_cast<std::size_t>(length < 0 ? -length : length) + 2;
            benchmark::DoNotOptimize(out.data());
        }
    }
    report(state, data, codedbytes);
}

void BM_TorvekDecompress(benchmark::State& state) {
    const Bytes& data = input(static_cast<int>(state.range(0)));
    // Coding happens ahead of the timed loop, so only the decoding is measured.
    const Blocks blocks = torvekblocks(data);
    Bytes out(CBUF_SIZE);
    for (auto _ : state) {
        for (std::size_t i = 0; i < blocks.coded.size(); ++i) {
            const int length = blocks.lengths[i];
            // A stored block is copied and never reaches the decoder. For the others a negative
            // result means failure, which ends the benchmark without a report.
            if (length < 0) {
                std::memcpy(out.data(), blocks.coded[i].data(), static_cast<std::size_t>(-length));
            } else if (decompress(blocks.coded[i].data(), length, out.data()) < 0) {
                state.SkipWithError("block does not decode");
                return;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    report(state, data, blocks.codedbytes);
}

// The least any coder of this format must do per input position of a block it ends up storing:
// the dictionary carries into the next block and decides its bytes, so every position up to the
// give-up point is hashed and entered, and its byte is put out. Shown beside LZ4, whose coder
// may skip ahead over data that does not compress.
int dictionaryonly(const std::uint8_t* __restrict input, int n, std::uint8_t* __restrict out,
                   std::uint16_t* __restrict dictionary) {
    int reachable = 0;
    // The hash reads three bytes, so the last two positions are neither entered nor put out, and a
    // block shorter than three bytes does nothing.
    for (int p = 0; p + 2 < n; ++p) {
        // Twelve bits are mixed from three bytes. For 12 34 56 in hex the halves are 234 and 561,
        // and their exclusive or is 755, before the mask cuts it to the table's size.
        const unsigned hash =
            ((((input[p] & 15u) << 8) | input[p + 1]) ^ ((input[p] >> 4) | (unsigned{input[p + 2]} << 4))) &
            (HASH_LEN - 1);
        // An entry left by an earlier block can lie beyond p. With p at 10 and an entry of 500 the
        // difference is -490, which becomes a huge unsigned number and fails the range test below.
        const unsigned distance = static_cast<unsigned>(p - dictionary[hash]);
        dictionary[hash] = static_cast<std::uint16_t>(p);
        // One comparison tests both ends of the range: distances 3 to 4098 count, while 2 wraps
        // around to the largest unsigned value and does not. The sum is returned so that the
        // caller can keep the work from being optimized away.
        reachable += distance - 3u <= 4095u;
        out[p] = input[p];
    }
    return reachable;
}

void BM_DictionaryWorkAlone(benchmark::State& state) {
    const Bytes& data = input(static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> dictionary(HASH_LEN);
    Bytes out(CBUF_SIZE);
    for (auto _ : state) {
        clear_dictionary(dictionary.data());
        for (std::size_t at = 0; at < data.size(); at += CBUF_SIZE) {
            const int n = static_cast<int>(std::min<std::size_t>(CBUF_SIZE, data.size() - at));
            benchmark::DoNotOptimize(dictionaryonly(data.data() + at, n, out.data(), dictionary.data()));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

#ifdef TORVEK_HAVE_LZ4
void BM_Lz4Compress(benchmark::State& state) {
    const Bytes& data = input(static_cast<int>(state.range(0)));
    // The bound is LZ4's worst case for a full block, so even random bytes fit. Each block is
    // compressed by itself, with no dictionary carried over.
    std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(CBUF_SIZE)));
    std::size_t codedbytes = 0;
    for (auto _ : state) {
        codedbytes = 0;
        for (std::size_t at = 0; at < data.size(); at += CBUF_SIZE) {
            const int n = static_cast<int>(std::min<std::size_t>(CBUF_SIZE, data.size() - at));
            codedbytes += static_cast<std::size_t>(LZ4_compress_default(reinterpret_cast<const char*>(data.data() + at),
                                                                        out.data(), n, static_cast<int>(out.size()))) +
                          2;
            benchmark::DoNotOptimize(out.data());
        }
    }
    report(state, data, codedbytes);
}

void BM_Lz4Decompress(benchmark::State& state) {
    const Bytes& data = input(static_cast<int>(state.range(0)));
    std::vector<std::vector<char>> coded;
    std::vector<int> sizes;
    std::size_t codedbytes = 0;
    for (std::size_t at = 0; at < data.size(); at += CBUF_SIZE) {
        const int n = static_cast<int>(std::min<std::size_t>(CBUF_SIZE, data.size() - at));
        std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(CBUF_SIZE)));
        const int length = LZ4_compress_default(reinterpret_cast<const char*>(data.data() + at), out.data(), n,
                                                static_cast<int>(out.size()));
        // The decoder must be told the exact compressed size, which it later takes from this
        // vector's size.
        out.resize(static_cast<std::size_t>(length));
        coded.push_back(out);
        sizes.push_back(n);
        codedbytes += static_cast<std::size_t>(length) + 2;
    }
    std::vector<char> out(CBUF_SIZE);
    for (auto _ : state) {
        for (std::size_t i = 0; i < coded.size(); ++i) {
            // The result is the number of bytes decoded, or negative for malformed input, so
            // comparing it with the block's original length catches both a failure and a short
            // block.
            if (LZ4_decompress_safe(coded[i].data(), out.data(), static_cast<int>(coded[i].size()), CBUF_SIZE) !=
                sizes[i]) {
                state.SkipWithError("block does not decode");
                return;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    report(state, data, codedbytes);
}
#endif

// Argument 0: E1M1's level data; 1: random bytes; 2: every level's data.
BENCHMARK(BM_TorvekCompress)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_TorvekDecompress)->Arg(0)->Arg(1)->Arg(2);
// Random bytes alone, as this loop stands for the work on blocks that end up stored.
BENCHMARK(BM_DictionaryWorkAlone)->Arg(1);
#ifdef TORVEK_HAVE_LZ4
BENCHMARK(BM_Lz4Compress)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Lz4Decompress)->Arg(0)->Arg(1)->Arg(2);
#endif

}  // namespace
}  // namespace torvek
