// Change files (.tvk): writing a level's snapshot, and reading one back whole and checked.
#include "changefile/change_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "changefile/compressed_stream.h"
#include "changefile/regular_file.h"
#include "level/byte_codec.h"
#include "platform/system/fault_points.h"

namespace torvek {
namespace {

constexpr char magic[] = "TORVEK 2.00";
// The layout that holds the vertices too, after the sides: a level whose vertices are not the
// WAD's would otherwise come back with its lines on the WAD's vertices.
constexpr char vertexmagic[] = "TORVEK 2.01";
constexpr std::size_t magicsize = sizeof magic;  // with its zero byte
static_assert(sizeof vertexmagic == magicsize, "both layouts have the same header");
constexpr std::size_t headeroffset = 16;
static_assert(magicsize + 4 == headeroffset, "the header follows the magic and 4 filler bytes");
constexpr std::size_t headersize = disk_size<saveinformation>();
constexpr std::size_t countsoffset = headeroffset + headersize;
constexpr std::size_t countssize = disk_size<numbers>();
constexpr std::size_t recordsoffset = countsoffset + countssize;
// Records are numbered with 16-bit signed numbers in the game's lumps.
constexpr std::int32_t maxrecords = 32767;
constexpr std::size_t largestfile =
    recordsoffset +
    static_cast<std::size_t>(maxrecords) * (disk_size<things>() + disk_size<linedefs>() + disk_size<sectors>() +
                                            disk_size<sidedefs>() + disk_size<vertexs>());

std::string uppercase(const std::string& text) {
    std::string result = text;
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Writes the records of a sequence; false once the stream has failed.
template <class T>
bool write_records(cpofstream& out, const std::vector<T>& list) {
    std::uint8_t bytes[disk_size<T>()];
    for (const T& record : list) {
        encode_record(record, bytes);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(sizeof bytes));
        if (!out) return false;
    }
    return true;
}

// Decodes count records starting at offset into records, first record first.
template <class T>
void decode_records(const std::vector<std::uint8_t>& data, std::size_t& offset, std::int32_t count,
                    std::vector<T>& records) {
    records.resize(static_cast<std::size_t>(count));
    for (T& r : records) {
        decode_record(data.data() + offset, disk_size<T>(), r);
        offset += disk_size<T>();
    }
}

bool counts_fit(const numbers& n) {
    const std::int32_t all[] = {n.numthings,  n.numlines, n.numsidedefs, n.numvertexs,
                                n.numsectors, n.numssegs, n.numnodes};
    for (std::int32_t c : all) {
        if (c < 0 || c > maxrecords) return false;
    }
    return true;
}

// The refusal of a level the reader would refuse by its counts, naming the first kind that has
// too many records; empty when every count fits. The sizes are taken before they are narrowed
// to the file's 32-bit counts.
std::string oversized_kind(const Level& lv) {
    const std::pair<const char*, std::size_t> kinds[] = {
        {"things", lv.thinglist.size()}, {"lines", lv.linelist.size()},      {"sectors", lv.sectorlist.size()},
        {"sides", lv.sidelist.size()},   {"vertices", lv.vertexlist.size()}, {"segments", lv.seglist.size()},
        {"nodes", lv.nodelist.size()},
    };
    for (const auto& [kind, count] : kinds) {
        if (count > static_cast<std::size_t>(maxrecords)) {
            return "Not written: the level has " + std::to_string(count) + " " + kind +
                   ", more than a change file can hold (" + std::to_string(maxrecords) + ")";
        }
    }
    return {};
}

std::size_t expected_size(const numbers& n, bool withvertices) {
    return recordsoffset + static_cast<std::size_t>(n.numthings) * disk_size<things>() +
           static_cast<std::size_t>(n.numlines) * disk_size<linedefs>() +
           static_cast<std::size_t>(n.numsectors) * disk_size<sectors>() +
           static_cast<std::size_t>(n.numsidedefs) * disk_size<sidedefs>() +
           (withvertices ? static_cast<std::size_t>(n.numvertexs) * disk_size<vertexs>() : 0);
}

// The version a magic text names, as major and hundredths ("TORVEK 3.10" is 3 and 10); false
// when the text is no "TORVEK " with a version of digits, a point and two digits.
bool magic_version(const std::string& text, int& major, int& minor) {
    const std::string prefix = "TORVEK ";
    if (text.size() != prefix.size() + 4 || text.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string v = text.substr(prefix.size());
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(v[0]) || v[1] != '.' || !digit(v[2]) || !digit(v[3])) return false;
    major = v[0] - '0';
    minor = (v[2] - '0') * 10 + (v[3] - '0');
    return true;
}

// The first reference of the file's geometry that its own lists do not hold; empty when none.
std::string geometry_problem(const ChangeFile& file) {
    const auto within = [](std::int16_t n, std::size_t count) { return n >= 0 && static_cast<std::size_t>(n) < count; };
    const auto past = [](std::int16_t n, std::size_t count, const char* kind) {
        return std::to_string(n) + ", past its " + std::to_string(count) + " " + kind;
    };
    const std::size_t nv = file.vertexlist.size(), ns = file.sidelist.size(), nsec = file.sectorlist.size();
    for (std::size_t i = 0; i < file.linelist.size(); ++i) {
        const linedefs& l = file.linelist[i];
        const std::string line = "line " + std::to_string(i);
        if (!within(l.vertexa, nv)) return line + " joins vertex " + past(l.vertexa, nv, "vertices");
        if (!within(l.vertexb, nv)) return line + " joins vertex " + past(l.vertexb, nv, "vertices");
        if (!within(l.sidedef1, ns)) return line + " has side " + past(l.sidedef1, ns, "sides");
        if (l.sidedef2 != -1 && !within(l.sidedef2, ns)) return line + " has side " + past(l.sidedef2, ns, "sides");
    }
    for (std::size_t i = 0; i < ns; ++i) {
        const std::int16_t sector = file.sidelist[i].sector;
        if (!within(sector, nsec))
            return "side " + std::to_string(i) + " faces sector " + past(sector, nsec, "sectors");
    }
    return {};
}

}  // namespace

std::string change_file_base(const std::string& fname) {
    return uppercase(fname);
}

namespace {

// The fault seam's answer for an operation, as errno; 0 lets it go on.
bool faulted(const char* operation) {
    if (const int err = fault_at(operation); err != 0) {
        errno = err;
        return true;
    }
    return false;
}

std::string not_written(const std::string& name, int err) {
    return "Not written: " + name + ": " + std::strerror(err);
}

// A name no file can be made under at all (a folder that is not there, a name too long) is the
// bad file name it always was; every other failure names the file and the system's reason.
std::string cannot_create(const std::string& name, int err) {
    if (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG || err == EISDIR || err == EINVAL) {
        return "Bad File Name..";
    }
    return not_written(name, err);
}

// The folder's entry of a renamed file is only lasting once the folder is on the disk too; a
// system that cannot sync a folder still has the file, so this is done as well as it can be.
void sync_folder(const std::string& name) {
    const std::string::size_type slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the whole change file into temp; empty when it is there and on the disk.
std::string write_whole(const Level& lv, bool withvertices, const saveinformation& header, const std::string& temp,
                        const std::string& name) {
    cpofstream out(temp.c_str());
    if (!out.is_open()) return not_written(name, errno != 0 ? errno : EIO);
    out << (withvertices ? vertexmagic : magic);
    // Zeros, so the same level always gives the same file.
    const char filler[4] = {0, 0, 0, 0};
    out.write(filler, sizeof filler);
    std::uint8_t bytes[headersize + countssize];
    ByteWriter writer(bytes);
    saveinformation h = header;
    numbers counts = lv.counts();
    fields(writer, h);
    fields(writer, counts);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(sizeof bytes));
    const bool written = write_records(out, lv.thinglist) && write_records(out, lv.linelist) &&
                         write_records(out, lv.sectorlist) && write_records(out, lv.sidelist) &&
                         (!withvertices || write_records(out, lv.vertexlist));
    // The last block and the end marker go out here.
    out.close();
    if (!written || out.fail() || out.error() != 0) return not_written(name, out.error() != 0 ? out.error() : EIO);
    // Only what is on the disk may replace the old file: a power cut after the rename must not
    // leave a name whose blocks were never written.
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return not_written(name, errno);
    const bool synced = !faulted("flush") && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    return synced ? std::string() : not_written(name, err);
}

}  // namespace

ChangeFileSave savelevelthingst(const Level& lv, const std::vector<vertexs>* wadvertices, const saveinformation& info,
                                const std::string& fname, const std::string& descrip,
                                const BeforeReplace& beforereplace) {
    if (std::string problem = oversized_kind(lv); !problem.empty()) return {std::move(problem)};
    saveinformation header = info;
    if (!descrip.empty()) {
        std::memset(header.description, 0, sizeof header.description);
        std::memcpy(header.description, descrip.data(), std::min(descrip.size(), sizeof header.description - 1));
    }
    const std::string name = change_file_base(fname) + ".tvk";

    // The file is written whole beside its name and only then renamed over it: whatever stops
    // the save (a kill, a full disk, a failed write), the old file of that name stays as it was.
    const std::string temp = name + ".new";
    const int fd = faulted("create") ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return {cannot_create(name, errno)};
    // The new file keeps the old one's permissions.
    if (struct stat old{}; ::stat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    ::close(fd);
    // Vertices equal to the WAD's are left out, so such a file is the 2.00 file it always was.
    const auto same = [](const vertexs& a, const vertexs& b) { return a.x == b.x && a.y == b.y; };
    const bool withvertices = wadvertices == nullptr || !std::equal(lv.vertexlist.begin(), lv.vertexlist.end(),
                                                                    wadvertices->begin(), wadvertices->end(), same);
    std::string problem = write_whole(lv, withvertices, header, temp, name);
    if (problem.empty() && beforereplace) problem = beforereplace();
    if (problem.empty() && (faulted("rename") || std::rename(temp.c_str(), name.c_str()) != 0)) {
        problem = not_written(name, errno);
    }
    if (!problem.empty()) {
        ::unlink(temp.c_str());
        return {std::move(problem)};
    }
    sync_folder(name);
    return {};
}

ChangeFile readlevelthingst(const std::string& fname) {
    ChangeFile result;
    result.name = fname + ".tvk";
    // The save upper-cases the base name; on a file system that minds case, look for that too.
    if (const std::string saved = uppercase(fname) + ".tvk"; !file_exists(result.name) && file_exists(saved)) {
        result.name = saved;
    }
    // Judged before it is opened: opening a FIFO would wait for a writer that never comes.
    if (std::string problem = not_regular_file(result.name); !problem.empty()) {
        result.kind = ChangeFile::Kind::kNotAFile;
        result.problem = problem + "..";
        return result;
    }
    cpifstream in(result.name.c_str());
    const bool opened = in.is_open();

    // Everything is decoded before anything is judged.
    std::vector<std::uint8_t> data;
    if (opened) {
        for (int c = in.get(); c != -1 && data.size() <= largestfile; c = in.get()) {
            data.push_back(static_cast<std::uint8_t>(c));
        }
    }
    const bool complete = opened && in.finished() && !in.fail();
    in.close();

    // The header text as the first 16 bytes give it: up to a line feed, ended by the magic's zero.
    std::string text;
    for (std::size_t i = 0; i < data.size() && i < 16 && data[i] != 10 && data[i] != 0; ++i) {
        text.push_back(static_cast<char>(data[i]));
    }
    result.version = text.size() > 7 ? text.substr(7) : std::string();
    result.hasvertices = text == vertexmagic;
    if (text != magic && !result.hasvertices) {
        // A change file of a later layout is not an older file of plain things: its version
        // is named, and nothing of it is taken.
        int major = 0, minor = 0;
        if (opened && magic_version(text, major, minor) && (major > 2 || (major == 2 && minor > 1))) {
            result.kind = ChangeFile::Kind::kChangeFile;
            result.problem = "Not a change file this TORVEK reads: " + result.name + " is of version " +
                             result.version + ", this TORVEK reads 2.00 and 2.01..";
            return result;
        }
        result.kind = opened ? ChangeFile::Kind::kOther : ChangeFile::Kind::kMissing;
        return result;
    }
    result.kind = ChangeFile::Kind::kChangeFile;
    const std::string& name = result.name;

    if (!complete || data.size() < recordsoffset) {
        result.problem = "Damaged change file: " + name + " ends before its end marker..";
        return result;
    }
    ByteReader reader(data.data() + headeroffset, headersize + countssize);
    fields(reader, result.header);
    fields(reader, result.counts);
    const numbers& counts = result.counts;
    if (!counts_fit(counts)) {
        result.problem = "Damaged change file: " + name + " counts more records than a level can number..";
        return result;
    }
    if (const std::size_t need = expected_size(counts, result.hasvertices); need != data.size()) {
        result.problem = "Damaged change file: " + name + " holds " + std::to_string(data.size()) +
                         " bytes, its counts need " + std::to_string(need) + "..";
        return result;
    }
    std::size_t offset = recordsoffset;
    decode_records(data, offset, counts.numthings, result.thinglist);
    decode_records(data, offset, counts.numlines, result.linelist);
    decode_records(data, offset, counts.numsectors, result.sectorlist);
    decode_records(data, offset, counts.numsidedefs, result.sidelist);
    if (result.hasvertices) {
        decode_records(data, offset, counts.numvertexs, result.vertexlist);
        if (std::string problem = geometry_problem(result); !problem.empty()) {
            result.problem = "Damaged change file: " + name + ": " + problem + "..";
            result.thinglist.clear();
            result.linelist.clear();
            result.sectorlist.clear();
            result.sidelist.clear();
            result.vertexlist.clear();
        }
    }
    return result;
}

std::string change_file_fit(const ChangeFile& file, const Level& lv) {
    // The level's segments, nodes, blockmap and reject are not in the file and stay: they name
    // the level's lines by number, each with its two vertices and the side of either face, and
    // the reject is as large as the sectors are many. Only a file whose lines, sides and sectors
    // are numbered and joined exactly as the level's can replace them and leave those valid; what
    // it may change is what the editor edits, the records' attributes.
    // A file with vertices replaces the whole geometry, so only its own references count.
    if (file.hasvertices) return geometry_problem(file);
    const auto count = [](std::size_t n, const char* kind) { return std::to_string(n) + " " + kind; };
    const auto counts = [&](std::size_t infile, std::size_t inlevel, const char* kind) {
        return "the file has " + count(infile, kind) + ", this level " + std::to_string(inlevel);
    };
    if (file.linelist.size() != lv.linelist.size()) return counts(file.linelist.size(), lv.linelist.size(), "lines");
    if (file.sidelist.size() != lv.sidelist.size()) return counts(file.sidelist.size(), lv.sidelist.size(), "sides");
    if (file.sectorlist.size() != lv.sectorlist.size()) {
        return counts(file.sectorlist.size(), lv.sectorlist.size(), "sectors");
    }
    const auto pair = [](std::int16_t a, std::int16_t b) { return std::to_string(a) + " and " + std::to_string(b); };
    for (std::size_t i = 0; i < file.linelist.size(); ++i) {
        const linedefs& f = file.linelist[i];
        const linedefs& l = lv.linelist[i];
        const std::string line = "line " + std::to_string(i);
        if (f.vertexa != l.vertexa || f.vertexb != l.vertexb) {
            return line + " joins vertices " + pair(f.vertexa, f.vertexb) + ", this level's " +
                   pair(l.vertexa, l.vertexb);
        }
        if (f.sidedef1 != l.sidedef1 || f.sidedef2 != l.sidedef2) {
            return line + " has sides " + pair(f.sidedef1, f.sidedef2) + ", this level's " +
                   pair(l.sidedef1, l.sidedef2);
        }
    }
    for (std::size_t i = 0; i < file.sidelist.size(); ++i) {
        if (file.sidelist[i].sector != lv.sidelist[i].sector) {
            return "side " + std::to_string(i) + " faces sector " + std::to_string(file.sidelist[i].sector) +
                   ", this level's " + std::to_string(lv.sidelist[i].sector);
        }
    }
    return {};
}

bool load100tvk(const std::string& fname, std::vector<things>& out, std::string& problem) {
    if (std::string notfile = not_regular_file(fname); !notfile.empty()) {
        problem = notfile + "..";
        return false;
    }
    std::ifstream file(fname, std::ios::binary);
    if (!file.is_open()) {
        problem = "Bad File Name..";
        return false;
    }
    // The layout is nothing but whole 10-byte records, so the file's length must be a multiple
    // of 10; a file of more records than a level can number is not read to its end.
    constexpr std::size_t recordsize = disk_size<things>();
    std::vector<char> bytes(static_cast<std::size_t>(maxrecords) * recordsize + 1);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto size = static_cast<std::size_t>(file.gcount());
    if (size > static_cast<std::size_t>(maxrecords) * recordsize) {
        problem = "Damaged file: " + fname + " holds more things than a level can number..";
        return false;
    }
    if (size == 0) {
        problem = "Damaged file: " + fname + " is empty, it holds no things..";
        return false;
    }
    if (size % recordsize != 0) {
        problem = "Damaged file: " + fname + " holds " + std::to_string(size) + " bytes, not whole things of " +
                  std::to_string(recordsize) + " bytes..";
        return false;
    }
    std::vector<things> records(size / recordsize);
    for (std::size_t i = 0; i < records.size(); ++i) {
        decode_record(reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * recordsize, recordsize, records[i]);
    }
    out = std::move(records);
    return true;
}

}  // namespace torvek
