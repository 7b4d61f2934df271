// The change files' block coder and compressed streams: exact bytes, round trips, damaged files.
#include "changefile/compressed_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "changefile/block_coder.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes repeated(const std::string& piece, int times) {
    // Joins the given piece to itself that many times; a count of zero gives an empty vector.
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

Bytes randombytes(std::size_t n, unsigned seed) {
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on
    // each run and a failure can be repeated.
    std::mt19937 generator(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(generator() & 0xFF);
    return out;
}

// Level-like records: small coordinates and types, mostly repeating fields, some noise.
Bytes levellike(std::size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes out;
    while (out.size() < n) {
        // x and y are multiples of 32 from -1024 to 992, so the low byte takes only 8 different
        // values and the coder finds repeats.
        const int x = static_cast<int>(generator() % 64) * 32 - 1024;
        const int y = static_cast<int>(generator() % 64) * 32 - 1024;
        const int fields[5] = {x, y, static_cast<int>(generator() % 4) * 90, 3001 + static_cast<int>(generator() % 4),
                               7};
        for (int f : fields) {
            // Each field goes out as two bytes, low byte first, which makes a record 10 bytes:
            // -1024 is 0xFC00 and becomes 00 FC.
            out.push_back(static_cast<std::uint8_t>(f & 0xFF));
            out.push_back(static_cast<std::uint8_t>((f >> 8) & 0xFF));
        }
    }
    // Whole records overshoot most sizes. For 16384 the loop stops at 1639 records, 16390 bytes,
    // and the last record is cut after its fourth byte.
    out.resize(n);
    return out;
}

// Gives each test a folder of its own and one file path in it. Tests write through the compressed
// stream and look at the raw bytes, or put raw bytes there and read them through the stream.
class CompressedStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time in several
        // processes out of each other's files.
        folder = fs::temp_directory_path() / ("torvek_cstream_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        path = (folder / "TEST.tvk").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Returns the file as it stands on disk after the stream is gone. The inner braces matter: the
    // stream learns that the data is complete only when it is destroyed, so reading the file
    // earlier could miss the last block and the end marker.
    Bytes writestream(const Bytes& data) {
        {
            cpofstream out(path.c_str());
            EXPECT_TRUE(out.good());
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        }
        return filebytes();
    }
    Bytes filebytes() const {
        std::ifstream in(path, std::ios::binary);
        // Stream buffer iterators take the bytes unformatted; ordinary stream iterators would skip
        // blanks and line ends.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Goes round the coder, so a test can put down files that the output stream would not write.
    void writefile(const Bytes& bytes) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path folder;
    std::string path;
};

// ---- the coder's exact bytes ----

struct Vector {
    const char* name;
    Bytes input;
    Bytes file;
};

// Each block starts with a signed 16-bit length, low byte first: positive for a coded payload,
// negative for bytes stored as they are, zero for the end marker.
TEST_F(CompressedStreamTest, WritesTheFormatsExactBytes) {
    // The payload is 19 bytes (0x13): a control word, three literals and seven copies of two
    // bytes. The control word is 0x1FC0, read from its top bit: three zeros for the literals a, b,
    // c, then seven ones for the copies.
    Bytes abc8 = {0x13, 0x00, 0xC0, 0x1F, 0x61, 0x62, 0x63};
    // Each copy brings 3 bytes from 3 bytes back, so 3 literals and 7 copies give the 24 bytes of
    // the input.
    for (int i = 0; i < 7; ++i) abc8.insert(abc8.end(), {0x30, 0x00});
    abc8.insert(abc8.end(), {0x00, 0x00});
    // The three bytes of "abc" are stored, with length 0xFFFD, which is -3. The 100 equal bytes
    // are coded: control word 0x8000 marks one item, and 11 05 41 is a long run of 0x41 whose
    // length is 0x05 * 16 + 1 + 19 = 100.
    const Vector vectors[] = {
        {"empty", {}, {0x00, 0x00}},
        {"abc", {0x61, 0x62, 0x63}, {0xFD, 0xFF, 0x61, 0x62, 0x63, 0x00, 0x00}},
        {"100 x 0x41", Bytes(100, 0x41), {0x05, 0x00, 0x00, 0x80, 0x11, 0x05, 0x41, 0x00, 0x00}},
        {"abc x 8", repeated("abc", 8), abc8},
    };
    for (const auto& v : vectors) EXPECT_EQ(writestream(v.input), v.file) << v.name;
}

TEST_F(CompressedStreamTest, AFullBlockIsFollowedByTheEndMarkerAndOneMoreByteIsStored) {
    // Level-like data is used because it compresses; the checks below need a coded first block
    // with a positive length.
    Bytes data = levellike(CBUF_SIZE, 1);
    Bytes file = writestream(data);
    ASSERT_GE(file.size(), 4u);
    // The cast to a signed 16-bit value is what makes a stored block show up as a negative length;
    // without it 0xC000 would read as 49152.
    int length = static_cast<std::int16_t>(file[0] | (file[1] << 8));
    ASSERT_GT(length, 0);
    // Length word, payload, end marker and nothing else: data that ends exactly on a block
    // boundary must not leave an additional block behind.
    EXPECT_EQ(file.size(), 2u + static_cast<std::size_t>(length) + 2u);
    EXPECT_EQ(file[file.size() - 2], 0);
    EXPECT_EQ(file[file.size() - 1], 0);

    data.push_back(0x5A);
    file = writestream(data);
    // The first block is coded from the same 16384 bytes as before, so its length still holds and
    // the second block starts right after it. That block is FF FF, which is -1, then the byte
    // itself and the end marker.
    const std::size_t second = 2u + static_cast<std::size_t>(length);
    ASSERT_EQ(file.size(), second + 5u);
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(second), file.end()), (Bytes{0xFF, 0xFF, 0x5A, 0x00, 0x00}));
}

TEST_F(CompressedStreamTest, RandomBlocksAreStoredAsTheyAre) {
    // Random bytes offer the coder nothing to shorten, so both the full block and the 1000-byte
    // rest have to come out stored.
    const Bytes data = randombytes(CBUF_SIZE + 1000, 7);
    const Bytes file = writestream(data);
    // 2 + 16384 + 2 + 1000 + 2 = 17390 bytes: storing costs only the length word of each block.
    ASSERT_EQ(file.size(), 2u + CBUF_SIZE + 2u + 1000u + 2u);
    EXPECT_EQ(file[0], 0x00);  // -16384
    EXPECT_EQ(file[1], 0xC0);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + CBUF_SIZE, file.begin() + 2));
    const std::size_t second = 2u + CBUF_SIZE;
    EXPECT_EQ(file[second], 0x18);  // -1000
    EXPECT_EQ(file[second + 1], 0xFC);
    EXPECT_TRUE(std::equal(data.begin() + CBUF_SIZE, data.end(), file.begin() + static_cast<long>(second) + 2));
    EXPECT_EQ(file[file.size() - 2], 0);
    EXPECT_EQ(file[file.size() - 1], 0);
}

// ---- round trips ----

struct Content {
    const char* name;
    Bytes (*make)(std::size_t, unsigned);
};

// The seed is left unnamed because it has no effect here; it is there to fit the signature that
// Content::make needs.
Bytes zeros(std::size_t n, unsigned) {
    return Bytes(n, 0);
}
// Text from a few repeated words, which gives copies of different lengths at irregular distances.
// The last word is cut where n ends.
Bytes text(std::size_t n, unsigned seed) {
    static const char* words[] = {"SECTOR ", "LINEDEF ", "THING ", "E1M1 ", "STARTAN3 ", "-", "\n"};
    std::mt19937 generator(seed);
    Bytes out;
    while (out.size() < n) {
        // The divisor must stay equal to the number of entries in words; a larger one would index
        // past the array.
        const std::string w = words[generator() % 7];
        out.insert(out.end(), w.begin(), w.end());
    }
    out.resize(n);
    return out;
}
Bytes runsandnoise(std::size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes out;
    while (out.size() < n) {
        const auto b = static_cast<std::uint8_t>(generator());
        // About one piece in three is a run of 0 to 4999 bytes, the others are 1 to 4 bytes long.
        // The longest exceed 4114 bytes, the most one long run item can hold, so the coder has to
        // split them.
        const std::size_t r = generator() % 3 == 0 ? generator() % 5000 : 1 + generator() % 4;
        out.insert(out.end(), r, b);
    }
    out.resize(n);
    return out;
}

const Content kContents[] = {
    {"zeros", zeros}, {"random", randombytes}, {"level", levellike}, {"text", text}, {"runs", runsandnoise}};
// The sizes sit around limits of the format: 18 is the longest short run and 19 the shortest long
// one, while 16383 and 16384 are one byte short of a block and a full one.
const std::size_t kSizes[] = {1, 2, 3, 17, 18, 19, 20, 24, 47, 48, 49, 100, 4098, 4099, 16383, 16384};

// Calls the coder directly, without the streams. A positive result is the coded length; minus the
// input length means the output buffer holds the input unchanged.
TEST(BlockCoderTest, EveryBlockDecodesToItsInputWithinItsLimits) {
    std::vector<std::uint16_t> dictionary(HASH_LEN);
    // Cleared once and then passed to every compress call, so later blocks are coded with whatever
    // earlier ones left in the table. Their round trips must not depend on a fresh dictionary.
    clear_dictionary(dictionary.data());
    // One block's size is enough for the coded side too, because the result may not be longer than
    // the input.
    Bytes coded(CBUF_SIZE), decoded(CBUF_SIZE);
    for (const auto& content : kContents) {
        for (std::size_t size : kSizes) {
            const Bytes input = content.make(size, static_cast<unsigned>(size));
            const int n = static_cast<int>(size);
            const int length = compress(input.data(), n, coded.data(), dictionary.data());
            SCOPED_TRACE(std::string(content.name) + " " + std::to_string(size));
            ASSERT_LE(length, n);  // never longer than storing
            if (length < 0) {
                ASSERT_EQ(length, -n);
                EXPECT_TRUE(std::equal(input.begin(), input.end(), coded.begin()));
            } else {
                // The decoder has to return the original size by itself: the coded payload is all
                // it is given.
                ASSERT_EQ(decompress(coded.data(), length, decoded.data()), n);
                EXPECT_TRUE(std::equal(input.begin(), input.end(), decoded.begin()));
            }
        }
    }
}

// The round-trip test would also pass if the coder stored every block; this one demands real
// savings, at most 12287 bytes for a block of 16384.
TEST(BlockCoderTest, CompressibleBlocksAreCoded) {
    std::vector<std::uint16_t> dictionary(HASH_LEN);
    clear_dictionary(dictionary.data());
    Bytes coded(CBUF_SIZE);
    for (const Bytes& input : {zeros(CBUF_SIZE, 0), levellike(CBUF_SIZE, 3), text(CBUF_SIZE, 4)}) {
        const int length = compress(input.data(), CBUF_SIZE, coded.data(), dictionary.data());
        EXPECT_GT(length, 0);
        EXPECT_LT(length, CBUF_SIZE * 3 / 4);
    }
}

TEST_F(CompressedStreamTest, StreamsOfManySizesReadBackAsWritten) {
    // Zero leaves only the end marker, 16384 fills one block exactly, 16385 spills one byte into a
    // second, and 3 * 16384 ends on a boundary after several blocks.
    const std::size_t streamsizes[] = {0, 1, 19, 5000, 16384, 16385, 40000, 3 * 16384};
    for (const auto& content : kContents) {
        for (std::size_t size : streamsizes) {
            SCOPED_TRACE(std::string(content.name) + " " + std::to_string(size));
            const Bytes data = content.make(size, static_cast<unsigned>(size) + 11);
            {
                // Written in uneven pieces so that writes straddle block boundaries.
                cpofstream out(path.c_str());
                // Pieces grow as 1, 4, 13, 40 and so on. With 40000 bytes the tenth write starts
                // at 14757 and runs to the end, crossing the boundaries at 16384 and 32768 in one
                // call.
                std::size_t at = 0, piece = 1;
                while (at < data.size()) {
                    const std::size_t take = std::min(piece, data.size() - at);
                    out.write(reinterpret_cast<const char*>(data.data() + at), static_cast<std::streamsize>(take));
                    at += take;
                    piece = piece * 3 + 1;
                }
                ASSERT_TRUE(out.good());
            }
            cpifstream in(path.c_str());
            ASSERT_TRUE(in.good());
            // The additional last byte is a guard: a read that delivers more than was asked for
            // would overwrite 0xEE.
            Bytes back(size + 1, 0xEE);
            in.read(reinterpret_cast<char*>(back.data()), static_cast<std::streamsize>(size));
            // Taking exactly the bytes that were written must not count as running out of data,
            // even when they end on a block boundary.
            EXPECT_TRUE(in.good());
            EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
            EXPECT_EQ(back[size], 0xEE);
            EXPECT_EQ(in.get(), -1);  // then the end marker
            EXPECT_TRUE(in.finished());
        }
    }
}

TEST_F(CompressedStreamTest, TextsPointersAndAnOldLongerFileRoundTrip) {
    writefile(Bytes(50000, 0x77));  // the new stream overwrites it from its first byte
    int anchor = 0;
    // The stream writes a pointer as 4 bytes, so on a 64-bit platform only the low half of the
    // address can be compared.
    const auto value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&anchor));
    {
        cpofstream out(path.c_str());
        // Each text is written with its closing zero byte, which the reads below rely on to find
        // where it ends. The pointer goes between the two texts as raw bytes.
        out << "TORVEK 2.00" << static_cast<const void*>(&anchor) << "x";
    }
    cpifstream in(path.c_str());
    char magic[20];
    in >> magic;
    // The blank inside the text comes back as well: reading a text ends at the zero byte, not at
    // white space.
    EXPECT_STREQ(magic, "TORVEK 2.00");
    std::uint8_t raw[4];
    in.read(reinterpret_cast<char*>(raw), 4);
    // The bytes are put together low byte first. The last one is made unsigned before the shift,
    // since a value from 0x80 up would reach the sign bit of an int.
    EXPECT_EQ(raw[0] | (raw[1] << 8) | (raw[2] << 16) | (std::uint32_t{raw[3]} << 24), value);
    EXPECT_EQ(in.get(), 'x');
    EXPECT_EQ(in.get(), 0);
    EXPECT_EQ(in.peek(), -1);
    EXPECT_TRUE(in.finished());
    // Meeting the end marker finishes the stream but does not fail it; the damaged files below do
    // both.
    EXPECT_TRUE(in.good());
}

TEST_F(CompressedStreamTest, GetTakesSixteenBytesAndKeepsFifteen) {
    // Seventeen bytes: eleven characters, a zero, 1 to 4, and Z. The 4 is the sixteenth, the byte
    // that get consumes without delivering it.
    writestream(Bytes{'T', 'O', 'R', 'V', 'E', 'K', ' ', '2', '.', '0', '0', 0, 1, 2, 3, 4, 'Z'});
    cpifstream in(path.c_str());
    char header[16];
    // A filler that is not in the data, so a position that get leaves alone cannot pass for a
    // delivered byte.
    std::fill(std::begin(header), std::end(header), '#');
    // The delimiter 10 does not occur in the data, so the count ends the read. The zero after the
    // text does not stop it.
    in.get(header, 16, 10);
    EXPECT_STREQ(header, "TORVEK 2.00");
    EXPECT_EQ(header[12], 1);
    EXPECT_EQ(header[14], 3);
    EXPECT_EQ(header[15], 0);  // the sixteenth byte taken and replaced
    EXPECT_EQ(in.get(), 'Z');  // exactly sixteen were taken
}

TEST_F(CompressedStreamTest, GetStopsBeforeTheDelimiterAndIgnoreSkipsPastIt) {
    writestream(Bytes{'a', 'b', '\n', 'c', 'd', 0xFF, 'e'});
    cpifstream in(path.c_str());
    char piece[16];
    in.get(piece, 16, '\n');
    EXPECT_STREQ(piece, "ab");
    // The delimiter stays in the stream, unlike in ignore below, which also takes the byte it
    // stops at.
    EXPECT_EQ(in.peek(), '\n');
    in.ignore(10, -1);  // -1 matches the byte 0xFF
    EXPECT_EQ(in.get(), 'e');
}

TEST_F(CompressedStreamTest, AFileThatCannotBeOpenedFailsBothStreams) {
    // The folders above the file do not exist either, so the output stream cannot create it.
    const std::string missing = (folder / "no" / "such" / "FILE.tvk").string();
    {
        cpofstream out(missing.c_str());
        EXPECT_TRUE(out.fail());
        // Writing to a stream that never opened, and destroying it afterwards, must do no harm.
        out << "lost";
    }
    cpifstream in(missing.c_str());
    EXPECT_TRUE(in.fail());
    // Starts with values other than zero, so the check below shows that the failed read itself
    // cleared the first byte.
    char buffer[4] = {1, 2, 3, 4};
    in.read(buffer, 4);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(buffer[0], 0);
}

// ---- damaged files ----

struct Damage {
    const char* name;
    Bytes file;
    Bytes delivered;  // the bytes of the sound blocks before the damage
};

// Builds one block whose length word need not agree with its payload, which is how most of the
// damage is made. The word is written low byte first, so -3 gives FD FF.
Bytes withlength(int length, const Bytes& payload, bool marker = true) {
    // The conversion wraps modulo 65536: -16385 becomes 0xBFFF, a stored length one above a full
    // block.
    const auto u = static_cast<std::uint16_t>(length);
    // The vector starts out as zeros, so the end marker is already there when marker is true.
    Bytes out(2 + payload.size() + (marker ? 2 : 0), 0);
    out[0] = static_cast<std::uint8_t>(u & 0xFF);
    out[1] = static_cast<std::uint8_t>(u >> 8);
    std::copy(payload.begin(), payload.end(), out.begin() + 2);
    return out;
}

// A stored block of 1, 2, 3 with no end marker, then the block given.
Bytes afterstoredblock(const Bytes& block) {
    Bytes f = withlength(-3, {1, 2, 3}, false);
    f.insert(f.end(), block.begin(), block.end());
    return f;
}

TEST_F(CompressedStreamTest, DamagedFilesFailTheStreamCleanly) {
    // Control word 00 80 makes the first item a coded one; 00 40 puts one literal before it. In
    // the far copies, 30 00 reaches 3 bytes back from the start of its block, exactly onto the
    // stored 1, 2, 3. That must fail even though those bytes were decoded: a copy may not leave
    // its own block.
    const Damage damages[] = {
        {"no bytes at all", {}, {}},
        {"half a length word", {0x05}, {}},
        {"no end marker", withlength(-3, {1, 2, 3}, false), {1, 2, 3}},
        {"stored block cut short", withlength(-10, {1, 2, 3}, false), {}},
        {"coded block cut short", withlength(9, {0x00, 0x80, 0x11}, false), {}},
        {"stored length over a block", withlength(-16385, Bytes(16385, 1)), {}},
        {"coded length over a block", withlength(20000, Bytes(20000, 0)), {}},
        {"most negative length word", withlength(-32768, Bytes(100, 1)), {}},
        {"lone byte where a control word goes", withlength(1, {0x00}), {}},
        {"run item cut short", withlength(3, {0x00, 0x80, 0x05}), {}},
        {"long run item cut short", withlength(4, {0x00, 0x80, 0x11, 0x05}), {}},
        {"copy item cut short", withlength(3, {0x00, 0x80, 0x30}), {}},
        {"long copy item cut short", withlength(4, {0x00, 0x80, 0x20, 0x00}), {}},
        // A copy as the payload's last item, and copies with more of the payload after them:
        // the decoder takes these two ways.
        {"copy before the block start", withlength(5, {0x00, 0x40, 0x61, 0x30, 0x00}), {}},
        {"copy before the block start, a literal after it", withlength(6, {0x00, 0x40, 0x61, 0x30, 0x00, 0x62}), {}},
        {"long copy before the block start", withlength(6, {0x00, 0x40, 0x61, 0x20, 0x00, 0x00}), {}},
        {"far copy into an earlier block", afterstoredblock(withlength(4, {0x00, 0x80, 0x30, 0x00})), {1, 2, 3}},
        {"far copy into an earlier block, a literal after it",
         afterstoredblock(withlength(5, {0x00, 0x80, 0x30, 0x00, 0x61})),
         {1, 2, 3}},
        {"far long copy into an earlier block",
         afterstoredblock(withlength(5, {0x00, 0x80, 0x20, 0x00, 0x00})),
         {1, 2, 3}},
        {"runs past a block",
         [] {
             // Control word 0xF000 announces four items. Each is a long run of 0xFF * 16 + 15 + 19
             // = 4114 bytes; three make 12342 and fit, the fourth brings 16456, which is 72 too
             // many.
             Bytes payload = {0x00, 0xF0};
             for (int i = 0; i < 4; ++i) payload.insert(payload.end(), {0x1F, 0xFF, 0x41});  // 4 x 4114
             return withlength(static_cast<int>(payload.size()), payload);
         }(),
         {}},
        {"short runs past a block",
         [] {
             Bytes payload;
             for (int g = 0; g < 57; ++g) {  // 57 x 16 runs of 18 bytes = 16416
                 // All sixteen items of a group are coded ones. 0x0F is a run of 15 + 3 = 18
                 // bytes, so a group gives 288; 56 groups make 16128 and still fit, and the last
                 // one passes the block's end.
                 payload.insert(payload.end(), {0xFF, 0xFF});
                 for (int i = 0; i < 16; ++i) payload.insert(payload.end(), {0x0F, 0x42});
             }
             return withlength(static_cast<int>(payload.size()), payload);
         }(),
         {}},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        writefile(damage.file);
        {
            // Byte by byte: a sound file ends at its end marker without failing the stream, a
            // damaged one fails it, having handed out exactly the blocks before the damage.
            cpifstream in(path.c_str());
            Bytes got;
            // The size limit ends the loop if a faulty reader never returns -1. As -1 comes at a
            // normal end as well as on failure, fail() is checked separately below.
            for (int c = in.get(); c != -1 && got.size() <= 3 * CBUF_SIZE; c = in.get()) {
                got.push_back(static_cast<std::uint8_t>(c));
            }
            EXPECT_EQ(got, damage.delivered);
            EXPECT_TRUE(in.fail());
            EXPECT_TRUE(in.finished());
        }
        // A second stream starts again from the file's first byte, this time with one large read
        // that goes past the damage.
        cpifstream in(path.c_str());
        // Filled with 0x55, so zeros found afterwards were put there by the read.
        std::vector<char> out(3 * CBUF_SIZE, 0x55);
        in.read(out.data(), static_cast<std::streamsize>(out.size()));
        EXPECT_TRUE(in.fail());
        EXPECT_TRUE(in.finished());
        EXPECT_EQ(in.get(), -1);
        EXPECT_EQ(out.back(), 0);  // the bytes that were not there come out as zeros
        // char may be signed, so the comparison is made on unsigned bytes.
        EXPECT_TRUE(std::equal(damage.delivered.begin(), damage.delivered.end(), out.begin(),
                               [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(damage.delivered.size()), out.end(),
                                [](char b) { return b == 0; }));
    }
}

}  // namespace
}  // namespace torvek
