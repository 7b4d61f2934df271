// Builds small synthetic and damaged WADs for the tests, in memory or in a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace torvek {

// One directory entry and its lump bytes.
struct WadEntry {
    std::string name;
    std::vector<std::uint8_t> data;
};

// Level records as their lumps hold them, field by field in file order.
using ThingRecord = std::array<std::int16_t, 5>;     // x, y, angle, type, flags
using VertexRecord = std::array<std::int16_t, 2>;    // x, y
using LineRecord = std::array<std::int16_t, 7>;      // vertex a, vertex b, flags, type, tag, side 1, side 2 (-1: none)
using BlockmapHeader = std::array<std::int16_t, 4>;  // origin x, origin y, columns, rows

// The entries of a WAD, added in directory order and built into its bytes. Every adder returns the
// builder, so a test reads as the layout it makes:
//   const auto wad = WadBuilder().opening().level("E1M1", {{0, 0, 90, 1, 7}}).lump("TEXTURE1").build();
// The bytes are written here field by field, apart from the editor's own codecs, so a fault there
// cannot hide itself in the tests.
class WadBuilder {
  public:
    // iden is the header's first four bytes; a shorter one is padded with NULs and a longer one cut,
    // so tests can make headers that are not IWAD or PWAD.
    explicit WadBuilder(const std::string& iden = "IWAD");

    // Adds one entry. The name may have up to eight characters; build() refuses longer ones.
    WadBuilder& lump(const std::string& name, std::vector<std::uint8_t> data = {});

    // Adds a level group: the empty marker entry and its ten lumps in order. THINGS, VERTEXES and
    // LINEDEFS hold the records given. The others get small contents a reader accepts:
    //   SIDEDEFS  one side per line side that is not -1, in line order, all facing sector 0;
    //   SEGS      one seg per line, along it; SSECTORS one subsector of all segs (none without lines);
    //   NODES     empty, as for a level that is a single subsector;
    //   SECTORS   one sector, floor 0, ceiling 128; REJECT the one byte one sector needs;
    //   BLOCKMAP  the header given, then an offset per block, all to one shared empty block list.
    //             A grid that no blockmap can hold (columns or rows below 1, or more blocks than
    //             16-bit offsets reach) gets the header alone.
    // Records are written as given, so lines may name vertices or sides that are not there.
    WadBuilder& level(const std::string& name, const std::vector<ThingRecord>& things = {},
                      const std::vector<VertexRecord>& vertices = {}, const std::vector<LineRecord>& lines = {},
                      BlockmapHeader blockmap = {0, 0, 1, 1});

    // Adds the registered IWAD's opening: PLAYPAL (fourteen palettes of 768 bytes, as the game has;
    // colour i of palette p is i, 255 - i, (i + 17 p) mod 256), COLORMAP (34 identity maps),
    // ENDOOM (80 x 25 blank cells, grey on black), and DEMO1-3 (a demo header starting on
    // E1M1, E1M2, E1M3 with no tics).
    WadBuilder& opening();

    // Adds level(name) for each of E1M1 .. E3M9, the levels of the registered IWAD, in order.
    WadBuilder& classiclevels();

    // The entries so far, to rename, change, drop or reorder before building.
    std::vector<WadEntry>& entries();
    const std::vector<WadEntry>& entries() const;

    // The lump named lump in the level group whose marker is named level (the first such marker).
    // Throws std::out_of_range when there is no such group or lump.
    WadEntry& levellump(const std::string& level, const std::string& lump);

    // The WAD's bytes: the 12-byte header, the lump data in entry order, the directory at the end.
    // An empty lump's offset is where its data would have started. Throws std::invalid_argument
    // for a name over eight characters.
    std::vector<std::uint8_t> build() const;

    // Writes build() to path. Throws std::runtime_error when the file can't be written.
    void write(const std::string& path) const;

  private:
    std::string iden_;
    std::vector<WadEntry> entries_;
};

// Little-endian bytes of 16-bit fields, for writing records by hand: lump("THINGS", shorts({0, 0, 90, 1, 7})).
std::vector<std::uint8_t> shorts(std::initializer_list<std::int16_t> values);

// The byte offset in wad of directory entry index, read from the header; its fields are the lump
// offset at +0, the length at +4 and the name at +8. Throws std::out_of_range when the header is
// cut short. The entry itself may lie past the end: that is for the caller to check.
std::size_t direntry(const std::vector<std::uint8_t>& wad, std::size_t index);

// Writes or reads the little-endian 32-bit field at offset, e.g. to damage a header or directory
// field of a built WAD. Throws std::out_of_range when the field is not wholly inside wad.
void poke32(std::vector<std::uint8_t>& wad, std::size_t offset, std::int32_t value);
std::int32_t peek32(const std::vector<std::uint8_t>& wad, std::size_t offset);

// Cuts wad to its first size bytes. Throws std::out_of_range when wad is not that long, since
// growing it would not be a cut.
void truncate(std::vector<std::uint8_t>& wad, std::size_t size);

// A fresh empty folder under the system temp folder, removed with all it holds by the destructor.
class TempFolder {
  public:
    TempFolder();  // throws std::runtime_error when no folder can be made
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const;
    // The path of a file named name in the folder; nothing is created.
    std::string file(const std::string& name) const;

  private:
    std::string path_;
    int owner_ = 0;  // the process that made the folder
};

}  // namespace torvek
