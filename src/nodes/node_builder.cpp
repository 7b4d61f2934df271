// The node builder run: scratch PWAD out, child process, output read back and checked.
#include "nodes/node_builder.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "level/byte_codec.h"
#include "level/level_records.h"
#include "level/wad.h"
#include "level/wad_bounds.h"
#include "platform/system/child_process.h"
#include "platform/system/command_words.h"

namespace torvek {
namespace {

// Vanilla engines number vertices, segments, subsectors and nodes with signed 16-bit fields (a
// node's child is a subsector when its top bit is set), so a group of more cannot be played.
constexpr std::int64_t kMostVanillaRecords = 32767;

// A builder's output is never larger than this: a group at every limit is some tens of
// megabytes, with its reject of 65536 sectors at 512 MiB the one exception no real level makes.
constexpr std::int64_t kMostOutputBytes = std::int64_t{256} << 20;

// One record of the SSECTORS lump: a run of segcount consecutive segments beginning at record
// firstseg of SEGS, so segcount 3 with firstseg 10 means segments 10, 11 and 12. Only
// group_problem decodes it, to check the run; the level read back keeps no list of subsectors.
struct SubsectorRecord {
    std::uint16_t segcount = 0;
    std::uint16_t firstseg = 0;
};
// The order of the calls is the order of the two numbers on disk, so swapping them would swap
// count and start in every record.
template <class V>
constexpr void fields(V& v, SubsectorRecord& r) {
    v.u16(r.segcount);
    v.u16(r.firstseg);
}

// Shortens a program path for messages: "/usr/bin/zdbsp" gives "zdbsp", and a name without a slash
// comes back whole.
std::string basename_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Grows out once and encodes each record into its own slot. The start is taken before the resize
// and the data pointer after it, since growing may move the bytes. With 12 bytes already there,
// two 14-byte line records land at 12 and 26 and leave 40 bytes.
template <class T>
void append_records(std::vector<std::uint8_t>& out, const std::vector<T>& list) {
    const std::size_t from = out.size();
    out.resize(from + list.size() * disk_size<T>());
    for (std::size_t i = 0; i < list.size(); ++i) encode_record(list[i], out.data() + from + i * disk_size<T>());
}

// The count rounds down, so the bytes of a partial last record would be dropped silently: 30 bytes
// of 14-byte lines give two records. That is why group_problem refuses odd sizes before anything
// is decoded.
template <class T>
std::vector<T> decode_records(const std::vector<std::uint8_t>& bytes) {
    std::vector<T> list(bytes.size() / disk_size<T>());
    for (std::size_t i = 0; i < list.size(); ++i)
        decode_record(bytes.data() + i * disk_size<T>(), disk_size<T>(), list[i]);
    return list;
}

// Serves both to make lumps and, in kept_records_problem, to compare records by the bytes they
// have on disk.
template <class T>
std::vector<std::uint8_t> encode_records(const std::vector<T>& list) {
    std::vector<std::uint8_t> out;
    append_records(out, list);
    return out;
}

// Handed to read_entries as its way to turn a directory entry into a name.
std::string directory_name(const object& entry) {
    return entry_name(entry.nameobject);
}

// Why the group's lumps cannot be a vanilla level; empty when they can be.
std::string group_problem(const std::array<std::vector<std::uint8_t>, 10>& lumps) {
    const auto& names = level_lump_names();
    // Indexed like level_lump_names. REJECT and BLOCKMAP are not plain lists of records, so their
    // size of 1 lets them pass the remainder test; their lengths are checked at the end.
    const std::size_t sizes[10] = {disk_size<things>(),
                                   disk_size<linedefs>(),
                                   disk_size<sidedefs>(),
                                   disk_size<vertexs>(),
                                   disk_size<ssegs>(),
                                   disk_size<SubsectorRecord>(),
                                   disk_size<nodes>(),
                                   disk_size<sectors>(),
                                   1,
                                   1};
    // Extended nodes first: their lumps are not made of records, and that is not what is wrong.
    const auto& nodebytes = lumps[kLumpNodes];
    // The length is tested first so that the comparison never reads past a lump of fewer than four
    // bytes.
    if (nodebytes.size() >= 4 &&
        (std::memcmp(nodebytes.data(), "XNOD", 4) == 0 || std::memcmp(nodebytes.data(), "ZNOD", 4) == 0))
        return "its nodes are extended nodes, which vanilla engines cannot read";
    // Has to come before the counts and decodes below, which divide by the record size and would
    // otherwise hide a torn record.
    for (int k = 0; k < 10; ++k) {
        if (lumps[k].size() % sizes[k] != 0)
            return std::string(names[k]) + " holds " + std::to_string(lumps[k].size()) +
                   " bytes, not a whole number of records";
    }
    const std::int64_t counts[4] = {static_cast<std::int64_t>(lumps[kLumpVertexes].size() / sizes[kLumpVertexes]),
                                    static_cast<std::int64_t>(lumps[kLumpSegs].size() / sizes[kLumpSegs]),
                                    static_cast<std::int64_t>(lumps[kLumpSsectors].size() / sizes[kLumpSsectors]),
                                    static_cast<std::int64_t>(lumps[kLumpNodes].size() / sizes[kLumpNodes])};
    // Names the lump behind each entry of counts, so the two arrays must keep the same order.
    const int countlumps[4] = {kLumpVertexes, kLumpSegs, kLumpSsectors, kLumpNodes};
    for (int i = 0; i < 4; ++i) {
        if (counts[i] > kMostVanillaRecords)
            return std::string(names[countlumps[i]]) + " holds " + std::to_string(counts[i]) +
                   " records, more than the 32767 vanilla engines can number";
    }
    const std::int64_t numlines = static_cast<std::int64_t>(lumps[kLumpLinedefs].size() / sizes[kLumpLinedefs]);
    const std::int64_t numsides = static_cast<std::int64_t>(lumps[kLumpSidedefs].size() / sizes[kLumpSidedefs]);
    const std::int64_t numsectors = static_cast<std::int64_t>(lumps[kLumpSectors].size() / sizes[kLumpSectors]);
    // These three are held to the wider limit of 16-bit numbering, not to the 32767 of the lumps
    // above, because their numbers are read as unsigned below.
    for (int k : {kLumpLinedefs, kLumpSidedefs, kLumpSectors}) {
        const std::int64_t n = static_cast<std::int64_t>(lumps[k].size() / sizes[k]);
        if (n > kMostNumberedRecords)
            return std::string(names[k]) + " holds " + std::to_string(n) + " records, more than 16-bit numbers hold";
    }
    const std::int64_t numvertices = counts[0], numsegs = counts[1], numsubsectors = counts[2], numnodes = counts[3];
    // Works in 64 bits, so 16-bit numbers and counts compare without a sign surprise; a count of 0
    // refuses every number.
    const auto in_range = [](std::int64_t v, std::int64_t n) { return v >= 0 && v < n; };

    const auto lines = decode_records<linedefs>(lumps[kLumpLinedefs]);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const linedefs& l = lines[i];
        // The casts read the stored 16 bits as unsigned: a field that would be -25536 as a signed
        // number is vertex or side 40000.
        const std::uint16_t a = static_cast<std::uint16_t>(l.vertexa), b = static_cast<std::uint16_t>(l.vertexb);
        const std::uint16_t s1 = static_cast<std::uint16_t>(l.sidedef1), s2 = static_cast<std::uint16_t>(l.sidedef2);
        if (!in_range(a, numvertices) || !in_range(b, numvertices))
            return "line " + std::to_string(i) + " has a vertex past the " + std::to_string(numvertices) + " vertices";
        // 0xFFFF stands for "no second side" and is accepted only there; the first side must
        // exist.
        if (!in_range(s1, numsides) || (s2 != 0xFFFF && !in_range(s2, numsides)))
            return "line " + std::to_string(i) + " has a side past the " + std::to_string(numsides) + " sides";
    }
    const auto sides = decode_records<sidedefs>(lumps[kLumpSidedefs]);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        if (!in_range(static_cast<std::uint16_t>(sides[i].sector), numsectors))
            return "side " + std::to_string(i) + " faces a sector past the " + std::to_string(numsectors) + " sectors";
    }
    const auto segs = decode_records<ssegs>(lumps[kLumpSegs]);
    // A level without lines may go without segments, so only lines with no segments are refused.
    if (numlines > 0 && numsegs == 0) return "it has lines but no segments";
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const ssegs& s = segs[i];
        // A segment's line number is checked against numlines, so in a group without lines no
        // segment at all can pass. Of the direction field only 0 and 1 are accepted.
        if (!in_range(static_cast<std::uint16_t>(s.vertexa), numvertices) ||
            !in_range(static_cast<std::uint16_t>(s.vertexb), numvertices) ||
            !in_range(static_cast<std::uint16_t>(s.linedef), numlines) || (s.unknowna != 0 && s.unknowna != 1))
            return "segment " + std::to_string(i) + " has a vertex, line or direction out of range";
    }
    const auto subsectors = decode_records<SubsectorRecord>(lumps[kLumpSsectors]);
    if (numsegs > 0 && numsubsectors == 0) return "it has segments but no subsectors";
    for (std::size_t i = 0; i < subsectors.size(); ++i) {
        const SubsectorRecord& s = subsectors[i];
        // The end of the run may equal numsegs but not exceed it: firstseg 10 with segcount 3
        // needs at least 13 segments. A subsector with no segments is refused as well.
        if (s.segcount == 0 || std::int64_t{s.firstseg} + s.segcount > numsegs)
            return "subsector " + std::to_string(i) + " holds segments past the " + std::to_string(numsegs) +
                   " segments";
    }
    // One subsector needs no node; more need nodes that reach them.
    if (numsubsectors > 1 && numnodes == 0) return "it has subsectors but no nodes";
    const auto nodelist = decode_records<nodes>(lumps[kLumpNodes]);
    for (std::size_t i = 0; i < nodelist.size(); ++i) {
        for (const std::uint16_t child : {nodelist[i].index1, nodelist[i].index2}) {
            // The top bit chooses which list the other 15 bits index: 0x8003 is subsector 3, while
            // 0x0003 is node 3.
            const bool sound =
                (child & 0x8000) != 0 ? in_range(child & 0x7FFF, numsubsectors) : in_range(child, numnodes);
            if (!sound) return "node " + std::to_string(i) + " has a child out of range";
        }
    }
    // REJECT has one bit for each ordered pair of sectors, rounded up to whole bytes: 3 sectors
    // make 9 bits and so 2 bytes. The size must match exactly; a longer lump is refused like a
    // shorter one.
    const std::int64_t rejectbytes = (numsectors * numsectors + 7) / 8;
    if (static_cast<std::int64_t>(lumps[kLumpReject].size()) != rejectbytes)
        return "its REJECT holds " + std::to_string(lumps[kLumpReject].size()) + " bytes, not the " +
               std::to_string(rejectbytes) + " of " + std::to_string(numsectors) + " sectors";
    blockmaps head{};
    if (!decode_record(lumps[kLumpBlockmap].data(), lumps[kLumpBlockmap].size(), head))
        return "its BLOCKMAP is shorter than its header";
    // The least size is the 8-byte header plus one 16-bit offset per block, so 4 columns by 3 rows
    // need 32 bytes. The product is taken in 64 bits.
    const std::int64_t blocks = std::int64_t{head.columns} * head.rows;
    if (head.columns <= 0 || head.rows <= 0 || static_cast<std::int64_t>(lumps[kLumpBlockmap].size()) < 8 + 2 * blocks)
        return "its BLOCKMAP is smaller than its " + std::to_string(head.columns) + " by " + std::to_string(head.rows) +
               " blocks";
    return {};
}

// A scratch folder of its own, removed with everything in it when it goes.
class ScratchFolder {
  public:
    // mkdtemp creates the folder and writes its final name over the X's in pattern. On failure
    // path_ stays empty, which is how build_nodes notices. An empty TMPDIR counts as unset.
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/torvek-nodes-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    // The overload with an error code reports failure without throwing, as a destructor needs; a
    // folder that cannot be removed is simply left behind.
    ~ScratchFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    // A copy would remove the same folder when it went, perhaps while the other object still used
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The stream is closed before its state is read, because buffered bytes may fail to reach the disk
// only at that point. A file that could not be opened also ends as false.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// The file's bytes, or false when it is missing, unreadable or larger than any output can be.
bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Checked before the buffer is sized, so a runaway output costs no memory; 256 MiB exactly is
    // still read.
    if (error || size > static_cast<std::uintmax_t>(kMostOutputBytes)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A file that shrank since its size was taken counts as unreadable. An empty file succeeds
    // with no bytes and is refused later by read_built_group as not being a WAD.
    return in.gcount() == static_cast<std::streamsize>(size);
}

}  // namespace

// The order is a contract: the kLump constants, the sizes in group_problem, the lumps written by
// level_pwad and the places read_built_group expects all index by it.
const std::array<const char*, 10>& level_lump_names() {
    static const std::array<const char*, 10> names = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                                      "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};
    return names;
}

// Returns either a command in argv or a reason in problem; build_nodes takes an empty argv as the
// sign that no builder was found. The setting goes first, and zdbsp is looked for only when there
// is no setting or it splits into no words.
NodeBuilderChoice choose_node_builder(const char* setting, const std::vector<std::string>& folders) {
    NodeBuilderChoice choice;
    std::vector<std::string> words;
    if (setting != nullptr && !split_command(setting, words, choice.problem)) {
        choice.problem = "TORVEK_NODEBUILDER cannot be read: " + choice.problem;
        return choice;
    }
    if (words.empty()) {
        const std::string zdbsp = find_program("zdbsp", folders);
        if (zdbsp.empty()) {
            choice.problem =
                "No node builder: zdbsp is not installed (apt-get install zdbsp), or set TORVEK_NODEBUILDER";
            return choice;
        }
        // Changes to these options must still yield output that passes the checks afterwards:
        // kept_records_problem refuses altered sides or sectors, and group_problem a REJECT of any
        // but the full size.
        choice.argv = {zdbsp, "-q", "-R"};
        return choice;
    }
    const std::string program = find_program(words.front(), folders);
    if (program.empty()) {
        // A name containing a slash is a path in itself, so PATH is mentioned only for a bare
        // name.
        choice.problem = "TORVEK_NODEBUILDER names " + words.front() + ": no such program" +
                         (words.front().find('/') == std::string::npos ? " on PATH" : "") +
                         " (for zdbsp: apt-get install zdbsp)";
        return choice;
    }
    // The user's own options are kept as they stand and none of the zdbsp defaults are added; only
    // the first word is replaced, by the path that was found.
    choice.argv = words;
    choice.argv.front() = program;
    return choice;
}

// Reads the environment anew on each call; an unset PATH is treated as an empty one.
NodeBuilderChoice choose_node_builder() {
    const char* path = std::getenv("PATH");
    return choose_node_builder(std::getenv("TORVEK_NODEBUILDER"), program_folders(path != nullptr ? path : ""));
}

// Builds a one-level PWAD in memory: header, lumps, then the directory. Only the five lumps that
// describe the level are filled. Segments, subsectors, nodes, reject and blockmap go out empty, so
// nothing stale in the level reaches the builder.
std::vector<std::uint8_t> level_pwad(const Level& level, const std::string& marker) {
    std::array<std::vector<std::uint8_t>, 10> lumps;
    lumps[kLumpThings] = encode_records(level.thinglist);
    lumps[kLumpLinedefs] = encode_records(level.linelist);
    lumps[kLumpSidedefs] = encode_records(level.sidelist);
    lumps[kLumpVertexes] = encode_records(level.vertexlist);
    lumps[kLumpSectors] = encode_records(level.sectorlist);

    // Room for the header comes first so that wad.size() is already the file offset of each lump
    // added; its contents are encoded once the directory's place is known.
    std::vector<std::uint8_t> wad(disk_size<header>());
    std::vector<object> directory;
    const auto add_entry = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        object entry{};
        // The offset is taken before the bytes are added. An empty entry therefore shares its
        // offset with the next one: the marker and THINGS both start right behind the header.
        entry.pointstart = static_cast<std::int32_t>(wad.size());
        entry.objectlength = static_cast<std::int32_t>(bytes.size());
        // The entry was zeroed, so a short name is padded with zeros, while "SSECTORS" fills all
        // eight characters and has no terminator. Longer names are cut.
        std::memcpy(entry.nameobject, name.data(), std::min(name.size(), sizeof entry.nameobject));
        wad.insert(wad.end(), bytes.begin(), bytes.end());
        directory.push_back(entry);
    };
    add_entry(marker, {});
    for (int k = 0; k < 10; ++k) add_entry(level_lump_names()[k], lumps[k]);

    header head{};
    std::memcpy(head.iden, "PWAD", 4);
    head.entries = static_cast<std::int32_t>(directory.size());
    // Must be read before the directory is appended, as the directory starts where the last lump
    // ends.
    head.pointstart = static_cast<std::int32_t>(wad.size());
    encode_record(head, wad.data());
    append_records(wad, directory);
    return wad;
}

// Takes the group from the builder's bytes in stages, each relying on the one before: header,
// directory bounds, entries, marker, ten lumps, contents. The first failure returns with problem
// set and the level still empty.
BuiltGroup read_built_group(const std::vector<std::uint8_t>& wad, const std::string& marker) {
    BuiltGroup built;
    header head{};
    if (!decode_record(wad.data(), wad.size(), head) ||
        (std::memcmp(head.iden, "PWAD", 4) != 0 && std::memcmp(head.iden, "IWAD", 4) != 0)) {
        built.problem = "it is not a WAD";
        return built;
    }
    const auto file_size = static_cast<std::int64_t>(wad.size());
    if (std::string problem = directory_problem(head, file_size); !problem.empty()) {
        built.problem = problem;
        return built;
    }
    // read_entries works on a stream, so the bytes are wrapped in one; it puts its own reason into
    // built.problem.
    std::istringstream in(std::string(wad.begin(), wad.end()), std::ios::binary);
    std::vector<object> directory;
    if (!read_entries(in, head, file_size, directory, built.problem, directory_name)) return built;

    // Takes the first entry with the marker's name.
    std::size_t at = 0;
    while (at < directory.size() && entry_name(directory[at].nameobject) != marker) ++at;
    if (at == directory.size()) {
        built.problem = "it holds no level " + marker;
        return built;
    }
    for (int k = 0; k < 10; ++k) {
        // The lumps are expected at fixed distances from the marker, not searched for: with the
        // marker at entry 0, THINGS must be entry 1 and BLOCKMAP entry 10. A missing or extra lump
        // in between is refused.
        const std::size_t entry = at + 1 + static_cast<std::size_t>(k);
        if (entry >= directory.size() || entry_name(directory[entry].nameobject) != level_lump_names()[k]) {
            built.problem = "its level " + marker + " has no " + level_lump_names()[k] + " in its place";
            return built;
        }
        // read_entries has checked that the lump lies inside the bytes.
        const object& lump = directory[entry];
        const auto from = wad.begin() + lump.pointstart;
        built.lumps[k].assign(from, from + lump.objectlength);
    }
    // Has to pass before the lumps are decoded into the level, since decode_records would quietly
    // drop a partial record.
    built.problem = group_problem(built.lumps);
    if (!built.problem.empty()) return built;

    // SSECTORS and REJECT are not decoded here; they live on only as bytes in built.lumps, which
    // is what a group save takes.
    Level& lv = built.level;
    lv.thinglist = decode_records<things>(built.lumps[kLumpThings]);
    lv.linelist = decode_records<linedefs>(built.lumps[kLumpLinedefs]);
    lv.sidelist = decode_records<sidedefs>(built.lumps[kLumpSidedefs]);
    lv.vertexlist = decode_records<vertexs>(built.lumps[kLumpVertexes]);
    lv.seglist = decode_records<ssegs>(built.lumps[kLumpSegs]);
    lv.nodelist = decode_records<nodes>(built.lumps[kLumpNodes]);
    lv.sectorlist = decode_records<sectors>(built.lumps[kLumpSectors]);
    decode_record(built.lumps[kLumpBlockmap].data(), built.lumps[kLumpBlockmap].size(), lv.blockmap);
    return built;
}

// Compares what the builder must leave alone. Things, sides and sectors must match byte for byte
// and in order. Vertices may be added or renumbered, so lines are compared by where their ends
// lie, not by vertex number.
std::string kept_records_problem(const Level& given, const Level& built) {
    if (encode_records(given.thinglist) != encode_records(built.thinglist)) return "it changed the things";
    if (encode_records(given.sidelist) != encode_records(built.sidelist)) return "it changed the sides";
    if (encode_records(given.sectorlist) != encode_records(built.sectorlist)) return "it changed the sectors";
    if (given.linelist.size() != built.linelist.size()) return "it changed the number of lines";
    // Reads the number as unsigned and answers false past the end of the list, so a bad vertex
    // number in either level becomes a refusal, not a read out of bounds.
    const auto vertex_at = [](const Level& lv, std::int16_t n, vertexs& v) {
        const auto i = static_cast<std::uint16_t>(n);
        if (i >= lv.vertexlist.size()) return false;
        v = lv.vertexlist[i];
        return true;
    };
    for (std::size_t i = 0; i < given.linelist.size(); ++i) {
        linedefs a = given.linelist[i], b = built.linelist[i];
        vertexs a1{}, a2{}, b1{}, b2{};
        const bool ends = vertex_at(given, a.vertexa, a1) && vertex_at(given, a.vertexb, a2) &&
                          vertex_at(built, b.vertexa, b1) && vertex_at(built, b.vertexb, b2);
        if (!ends || a1.x != b1.x || a1.y != b1.y || a2.x != b2.x || a2.y != b2.y)
            return "it moved the ends of line " + std::to_string(i);
        // With the ends proven equal, both copies get vertex number 0 so that the byte comparison
        // covers only the rest of the record. A line from vertex 5 that now starts at vertex 2
        // passes if both lie at the same point.
        a.vertexa = b.vertexa = 0;
        a.vertexb = b.vertexb = 0;
        if (encode_records(std::vector<linedefs>{a}) != encode_records(std::vector<linedefs>{b}))
            return "it changed line " + std::to_string(i);
    }
    return {};
}

// Writes the level to a scratch folder, runs the builder on it, then reads and checks the result.
// Callers must look at problem first: after a failed check the lumps and level may still be
// filled.
BuiltGroup build_nodes(const Level& level, const std::string& marker, const NodeBuilderChoice& builder) {
    BuiltGroup built;
    if (builder.argv.empty()) {
        built.problem = builder.problem.empty() ? "No node builder" : builder.problem;
        return built;
    }
    const std::string name = basename_of(builder.argv.front());
    // Lives until the function returns and is then removed on every path, so the output has to be
    // read into memory before that.
    ScratchFolder scratch;
    // Tested straight after construction because the message uses the errno that mkdtemp left.
    if (scratch.path().empty()) {
        built.problem = "No scratch folder for the node builder: " + std::string(std::strerror(errno));
        return built;
    }
    const std::string input = scratch.path() + "/level.wad";
    const std::string output = scratch.path() + "/built.wad";
    if (!write_file(input, level_pwad(level, marker))) {
        built.problem = "The level could not be written for " + name + " into " + scratch.path();
        return built;
    }
    std::vector<std::string> argv = builder.argv;
    // Added behind the builder's own options, so any program named in the setting must accept "-o
    // output input" at the end of its command line.
    argv.insert(argv.end(), {"-o", output, input});
    const ChildOutcome outcome = run_child(argv);
    if (!outcome.succeeded()) {
        // Three ways to fail: the program never started, it ended with a bad status, or a signal
        // killed it. The last line it printed, if any, is added as its own explanation.
        std::string how = !outcome.started ? outcome.problem
                          : outcome.exited ? "status " + std::to_string(outcome.status)
                                           : "signal " + std::to_string(outcome.signal);
        built.problem = name + " failed (" + how + ")" + (outcome.lastline.empty() ? "" : ": " + outcome.lastline);
        return built;
    }
    std::vector<std::uint8_t> bytes;
    // Success by exit status alone is not enough; a builder may end well and leave no file that
    // can be read.
    if (!read_file(output, bytes)) {
        built.problem = name + " wrote no output";
        return built;
    }
    built = read_built_group(bytes, marker);
    // The comparison needs a decoded level, so it runs only when the group itself was found sound.
    if (built.problem.empty()) built.problem = kept_records_problem(level, built.level);
    if (!built.problem.empty()) built.problem = name + "'s output is not a sound level: " + built.problem;
    return built;
}

BuiltGroup build_nodes(const Level& level, const std::string& marker) {
    return build_nodes(level, marker, choose_node_builder());
}

}  // namespace torvek
