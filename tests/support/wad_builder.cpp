// Builds small synthetic and damaged WADs for the tests, in memory or in a file.
#include "support/wad_builder.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace torvek {
namespace {

// Assembles WAD files from a list of named lumps, and offers tools to damage the finished bytes.
// WadBuilder's calls append entries in file order, with the helpers above them turning number
// records into lump data; build() then lays out header, data and directory, and write() saves the
// result. The poke, peek and truncate functions work on the bytes build() returns, while changes
// through entries() or levellump() must come before it. TempFolder gives a test a directory for
// such files and removes it afterwards.
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kNameSize = 8;

void append16(std::vector<std::uint8_t>& out, std::int16_t value) {
    // Going through the unsigned type makes the shift bring in zeros: -2 becomes 0xFFFE and is
    // written FE FF.
    const auto u = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// An eight-character name field, NUL-padded.
void appendname(std::vector<std::uint8_t>& out, const std::string& name) {
    // A longer name would be cut here without notice; for lump names build() throws first.
    for (std::size_t i = 0; i < kNameSize; ++i) out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}

template <std::size_t N>
std::vector<std::uint8_t> records(const std::vector<std::array<std::int16_t, N>>& list) {
    std::vector<std::uint8_t> out;
    out.reserve(list.size() * N * 2);
    for (const auto& record : list)
        for (std::int16_t field : record) append16(out, field);
    return out;
}

// The direction from a to b as a 16-bit binary angle (0x4000 is a quarter turn), as segs hold it.
std::int16_t binaryangle(const VertexRecord& a, const VertexRecord& b) {
    const double radians = std::atan2(static_cast<double>(b[1]) - a[1], static_cast<double>(b[0]) - a[0]);
    // Half a turn is 32768 units: due north gives 16384 (0x4000), and due south gives -16384,
    // which the mask turns into 0xC000.
    const long turns = std::lround(radians * 32768.0 / std::numbers::pi);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(turns & 0xFFFF));
}

std::vector<std::uint8_t> sidedefs(const std::vector<LineRecord>& lines) {
    std::vector<std::uint8_t> out;
    for (const LineRecord& line : lines) {
        const bool twosided = line[6] != -1;
        for (int field : {5, 6}) {
            // Records come out in line order, one for each side that is not -1, whatever number
            // the line gives. The numbers must therefore count up in that same order: lines with
            // sides 0/-1 and 1/2 yield records 0, 1 and 2.
            if (line[field] == -1) continue;
            append16(out, 0);  // x offset
            append16(out, 0);  // y offset
            appendname(out, "-");
            appendname(out, "-");
            // A one-sided line shows its middle texture; on a two-sided one it would hide the far sector.
            appendname(out, twosided ? "-" : "STARTAN3");
            // Sector 0 is the one that sector() makes.
            append16(out, 0);  // sector
        }
    }
    return out;
}

std::vector<std::uint8_t> segs(const std::vector<VertexRecord>& vertices, const std::vector<LineRecord>& lines) {
    std::vector<std::uint8_t> out;
    // A line gets one seg along its whole length on the front; the back of a two-sided line gets
    // none.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineRecord& line = lines[i];
        // Tests may pass lines with vertex numbers out of range. Those numbers are still written
        // as given, but the angle becomes 0 instead of being computed from a vertex that is not
        // there.
        const auto known = [&](std::int16_t v) { return v >= 0 && static_cast<std::size_t>(v) < vertices.size(); };
        const std::int16_t angle =
            known(line[0]) && known(line[1])
                ? binaryangle(vertices[static_cast<std::size_t>(line[0])], vertices[static_cast<std::size_t>(line[1])])
                : std::int16_t{0};
        append16(out, line[0]);
        append16(out, line[1]);
        append16(out, angle);
        append16(out, static_cast<std::int16_t>(i));
        append16(out, 0);  // along the line's front side
        append16(out, 0);  // from the line's start
    }
    return out;
}

std::vector<std::uint8_t> sector() {
    std::vector<std::uint8_t> out;
    append16(out, 0);    // floor height
    append16(out, 128);  // ceiling height
    appendname(out, "FLOOR4_8");
    appendname(out, "CEIL3_5");
    append16(out, 160);  // light
    append16(out, 0);    // special
    append16(out, 0);    // tag
    return out;
}

std::vector<std::uint8_t> blockmap(const BlockmapHeader& header) {
    std::vector<std::uint8_t> out;
    for (std::int16_t field : header) append16(out, field);
    // Without at least one column and one row there are no blocks to list, so the lump is the bare
    // header, holding the odd values as given.
    if (header[2] < 1 || header[3] < 1) return out;
    const long blocks = long{header[2]} * long{header[3]};
    // Offsets count 16-bit words from the lump's start; the shared list comes after the header
    // (four words) and the offsets, and must be reachable by an unsigned 16-bit offset.
    const long list = 4 + blocks;
    // A 300 by 300 map would need offset 90004, which does not fit, and also ends as a bare
    // header.
    if (list > 0xFFFF) return out;
    // Each block shares the same empty list. For 2 by 3 blocks it lies at word 10, and the lump is
    // 24 bytes long.
    for (long i = 0; i < blocks; ++i) append16(out, static_cast<std::int16_t>(static_cast<std::uint16_t>(list)));
    append16(out, 0);   // every block list starts with a zero word
    append16(out, -1);  // and ends with 0xFFFF
    return out;
}

void check(const std::vector<std::uint8_t>& wad, std::size_t offset, std::size_t width) {
    // The first test keeps the subtraction from wrapping, and subtracting instead of adding width
    // to offset keeps a huge offset from overflowing into range.
    if (offset > wad.size() || wad.size() - offset < width)
        throw std::out_of_range("field at offset " + std::to_string(offset) + " is past the end of a " +
                                std::to_string(wad.size()) + "-byte WAD");
}

}  // namespace

WadBuilder::WadBuilder(const std::string& iden) : iden_(iden) {
    // A shorter identification is padded with NULs and a longer one cut, because the header's
    // other fields must start at byte 4.
    iden_.resize(4, '\0');
}

// Nothing is checked or merged: repeated names stay as separate entries, and a name that is too
// long is refused only in build().
WadBuilder& WadBuilder::lump(const std::string& name, std::vector<std::uint8_t> data) {
    entries_.push_back({name, std::move(data)});
    return *this;
}

WadBuilder& WadBuilder::level(const std::string& name, const std::vector<ThingRecord>& things,
                              const std::vector<VertexRecord>& vertices, const std::vector<LineRecord>& lines,
                              BlockmapHeader blockmapheader) {
    std::vector<std::uint8_t> ssectors;
    // One subsector holds the segs of the whole level; without lines there is none.
    if (!lines.empty()) {
        append16(ssectors, static_cast<std::int16_t>(lines.size()));  // seg count
        append16(ssectors, 0);                                        // first seg
    }
    // The marker comes first and the ten lumps follow in the order the format expects; levellump()
    // also counts on them being within ten entries of it.
    lump(name);
    lump("THINGS", records(things));
    lump("LINEDEFS", records(lines));
    lump("SIDEDEFS", sidedefs(lines));
    lump("VERTEXES", records(vertices));
    lump("SEGS", segs(vertices, lines));
    lump("SSECTORS", std::move(ssectors));
    // A single subsector needs no partition, so this lump stays empty.
    lump("NODES");
    lump("SECTORS", sector());
    lump("REJECT", {0});  // one bit per pair of sectors, rounded up to a byte
    lump("BLOCKMAP", blockmap(blockmapheader));
    return *this;
}

WadBuilder& WadBuilder::opening() {
    std::vector<std::uint8_t> playpal;
    playpal.reserve(14 * 768);
    for (int p = 0; p < 14; ++p) {
        for (int i = 0; i < 256; ++i) {
            playpal.push_back(static_cast<std::uint8_t>(i));
            playpal.push_back(static_cast<std::uint8_t>(255 - i));
            // Only blue differs between the 14 palettes, which lets a test tell them apart: colour
            // 250 has blue 250 in palette 0 and 11 in palette 1.
            playpal.push_back(static_cast<std::uint8_t>((i + 17 * p) % 256));
        }
    }
    std::vector<std::uint8_t> colormap;
    colormap.reserve(34 * 256);
    for (int map = 0; map < 34; ++map)
        for (int i = 0; i < 256; ++i) colormap.push_back(static_cast<std::uint8_t>(i));
    std::vector<std::uint8_t> endoom;
    endoom.reserve(80 * 25 * 2);
    // A text screen of 80 by 25 cells, a character and its attribute byte in each, makes 4000
    // bytes.
    for (int cell = 0; cell < 80 * 25; ++cell) {
        endoom.push_back(' ');
        endoom.push_back(0x07);
    }
    lump("PLAYPAL", std::move(playpal));
    lump("COLORMAP", std::move(colormap));
    lump("ENDOOM", std::move(endoom));
    // The counter is a byte because the braced list below would refuse an int variable as a
    // narrowing conversion.
    for (std::uint8_t map = 1; map <= 3; ++map) {
        // version 1.9, skill 2 (hurt me plenty), episode 1, the map, four rules off, player 1 alone,
        // then the end mark with no tics before it
        lump("DEMO" + std::to_string(map), {109, 2, 1, map, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80});
    }
    return *this;
}

WadBuilder& WadBuilder::classiclevels() {
    // Gives 27 groups of eleven lumps, 297 entries in all.
    for (int episode = 1; episode <= 3; ++episode)
        for (int map = 1; map <= 9; ++map) level("E" + std::to_string(episode) + "M" + std::to_string(map));
    return *this;
}

std::vector<WadEntry>& WadBuilder::entries() {
    return entries_;
}

const std::vector<WadEntry>& WadBuilder::entries() const {
    return entries_;
}

// The reference points into entries_, so adding a lump afterwards may leave it dangling; finish
// with it first.
WadEntry& WadBuilder::levellump(const std::string& level, const std::string& lump) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name != level) continue;
        for (std::size_t k = i + 1; k < entries_.size() && k <= i + 10; ++k)
            if (entries_[k].name == lump) return entries_[k];
        // Only the first group of that name is searched, even if a later one has the lump.
        break;
    }
    throw std::out_of_range("no " + lump + " in a level group " + level);
}

std::vector<std::uint8_t> WadBuilder::build() const {
    std::size_t datasize = 0;
    for (const WadEntry& entry : entries_) {
        // Names are checked in this first pass, before any bytes are laid out.
        if (entry.name.size() > kNameSize)
            throw std::invalid_argument("lump name '" + entry.name + "' is longer than eight characters");
        datasize += entry.data.size();
    }
    std::vector<std::uint8_t> wad;
    wad.reserve(kHeaderSize + datasize + kDirectoryEntrySize * entries_.size());
    wad.insert(wad.end(), iden_.begin(), iden_.end());
    append32(wad, static_cast<std::uint32_t>(entries_.size()));
    // The directory follows the data: lumps of 5 and 3 bytes put it at 20, and the file ends at
    // 52.
    append32(wad, static_cast<std::uint32_t>(kHeaderSize + datasize));
    std::vector<std::size_t> offsets;
    offsets.reserve(entries_.size());
    for (const WadEntry& entry : entries_) {
        // An empty lump gets the position where the next one starts.
        offsets.push_back(wad.size());
        wad.insert(wad.end(), entry.data.begin(), entry.data.end());
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        append32(wad, static_cast<std::uint32_t>(offsets[i]));
        append32(wad, static_cast<std::uint32_t>(entries_[i].data.size()));
        appendname(wad, entries_[i].name);
    }
    return wad;
}

void WadBuilder::write(const std::string& path) const {
    // Built before the file is opened, so a bad name throws without emptying a file already there.
    const std::vector<std::uint8_t> wad = build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + path);
    out.write(reinterpret_cast<const char*>(wad.data()), static_cast<std::streamsize>(wad.size()));
    // Buffered bytes may reach the disk only on closing, so the stream is tested again after it.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> shorts(std::initializer_list<std::int16_t> values) {
    std::vector<std::uint8_t> out;
    out.reserve(values.size() * 2);
    for (std::int16_t value : values) append16(out, value);
    return out;
}

std::size_t direntry(const std::vector<std::uint8_t>& wad, std::size_t index) {
    const std::int32_t start = peek32(wad, 8);
    // The start is read from the header, so a changed header moves the result too. It is widened
    // as unsigned, and index is not compared with the entry count. With the directory at 20, entry
    // 1 is at 36, its size 4 bytes further and its name 8.
    return static_cast<std::size_t>(static_cast<std::uint32_t>(start)) + index * kDirectoryEntrySize;
}

void poke32(std::vector<std::uint8_t>& wad, std::size_t offset, std::int32_t value) {
    // Overwrites bytes in place and never lengthens the WAD; a field that would cross the end
    // throws before anything is changed.
    check(wad, offset, 4);
    const auto u = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) wad[offset + i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}

std::int32_t peek32(const std::vector<std::uint8_t>& wad, std::size_t offset) {
    check(wad, offset, 4);
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i) u |= std::uint32_t{wad[offset + i]} << (8 * i);
    return static_cast<std::int32_t>(u);
}

void truncate(std::vector<std::uint8_t>& wad, std::size_t size) {
    // Growing is refused, as resize would quietly add zeros. The header keeps its old numbers, so
    // it may then point past the end.
    if (size > wad.size())
        throw std::out_of_range("cannot cut a " + std::to_string(wad.size()) + "-byte WAD to " + std::to_string(size) +
                                " bytes");
    wad.resize(size);
}

TempFolder::TempFolder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) throw std::runtime_error("no temp folder: " + error.message());
    // mkdtemp writes the chosen name over the six X's, so the pattern has to be a modifiable
    // string ending in them.
    std::string pattern = (base / "torvek-test-XXXXXX").string();
    // mkdtemp picks a name no other test process has, even when tests run in parallel.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = pattern;
    owner_ = getpid();
}

TempFolder::~TempFolder() {
    // A death test's child is a copy of this process and ends through exit(): the folder is the
    // parent's, and stays.
    if (getpid() != owner_) return;
    std::error_code error;
    // The error code form does not throw for file system errors, which a destructor must not let
    // out; a failed removal is ignored.
    std::filesystem::remove_all(path_, error);
}

const std::string& TempFolder::path() const {
    return path_;
}

std::string TempFolder::file(const std::string& name) const {
    // Only joins the names and creates nothing; an absolute name would replace the folder
    // altogether.
    return (std::filesystem::path(path_) / name).string();
}

}  // namespace torvek
