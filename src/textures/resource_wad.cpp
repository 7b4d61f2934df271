// Reading a resource WAD's directory and lumps with every offset checked against the file.
#include "textures/resource_wad.h"

#include <algorithm>
#include <cctype>

#include "level/byte_codec.h"
#include "level/iwad_search.h"
#include "level/wad_bounds.h"

namespace torvek {
namespace {

// Opens a WAD for its textures and flats, reads lumps from it on demand, and decides which WADs
// serve a level. open checks the header, then the directory's bounds, then the entries, and keeps
// the stream so that read can seek to a lump later. resource_files tries open on each candidate
// IWAD in turn and collects the reasons for refusals into one report line.
std::string printable_name(const object& o) {
    std::string name = entry_name(o.nameobject);
    for (char& c : name) {
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    }
    return name;
}

}  // namespace

bool ResourceWad::open(const std::string& fname, std::string& problem) {
    problem.clear();
    fname_ = fname;
    entries_.clear();
    in_ = std::make_unique<std::ifstream>(fname, std::ios::binary);
    std::ifstream& in = *in_;
    if (!in) {
        problem = "it cannot be opened";
        return false;
    }
    // The size is taken from the end of the file because the directory and entry checks below need
    // it; the header is then read from the start.
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0) {
        problem = "its size cannot be found";
        return false;
    }
    const std::int64_t file_size = static_cast<std::int64_t>(end);
    std::uint8_t bytes[kWadHeaderBytes] = {};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes), kWadHeaderBytes);
    if (file_size < kWadHeaderBytes || in.gcount() != kWadHeaderBytes) {
        problem = "the file is " + std::to_string(file_size) + " bytes long, too short for the 12-byte WAD header";
        return false;
    }
    header head;
    decode_record(bytes, sizeof bytes, head);
    // The four identifying bytes have no closing zero, so the length is given explicitly.
    const std::string iden(head.iden, 4);
    if (iden != "IWAD" && iden != "PWAD") {
        problem = "it does not start with IWAD or PWAD";
        return false;
    }
    iwad_ = iden == "IWAD";
    if (std::string bounds = directory_problem(head, file_size); !bounds.empty()) {
        problem = bounds;
        return false;
    }
    return read_entries(in, head, file_size, entries_, problem, printable_name);
}

// An entry of 5000 bytes with most at 4096 gives 4096 bytes and sets cut. An index outside the
// directory throws from at(), which also happens before in_ is used if nothing was opened. On a
// short read, bytes keeps its full length with zeros after what was read.
bool ResourceWad::read(std::size_t k, std::int64_t most, std::vector<std::uint8_t>& bytes, bool& cut) {
    const object& entry = entries_.at(k);
    const std::int64_t length = std::min<std::int64_t>(entry.objectlength, most);
    cut = length < entry.objectlength;
    bytes.assign(static_cast<std::size_t>(length), 0);
    if (length == 0) return true;
    // An earlier read that hit the end of the file leaves the stream failed, and seekg would then
    // do nothing; clearing lets one bad lump leave later reads working.
    in_->clear();
    in_->seekg(static_cast<std::streamoff>(entry.pointstart));
    in_->read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    return in_->gcount() == static_cast<std::streamsize>(length);
}

std::vector<std::string> resource_files(const Wad& wad, const std::vector<std::string>& folders, std::string& report) {
    report.clear();
    if (std::string(wad.doomhead.iden, 4) == "IWAD") return {wad.fname};
    // all_of is true for an empty list, so without the first test a WAD with no levels would count
    // as DOOM II.
    const bool doom2 = !wad.levels.empty() && std::all_of(wad.levels.begin(), wad.levels.end(),
                                                          [](const LevelSlot& s) { return s.episode == 0; });
    std::string refusals;
    for (const std::string& path : iwad_candidates(folders, doom2)) {
        ResourceWad iwad;
        std::string problem;
        if (iwad.open(path, problem)) {
            // Refused candidates are reported even when a later one opens, so the user learns why
            // an earlier file was passed over.
            if (!refusals.empty()) report = "Textures: " + refusals;
            return {path, wad.fname};
        }
        refusals += (refusals.empty() ? "" : "; ") + path + " was refused (" + problem + ")";
    }
    report = "Textures: no IWAD of the game was found to read its textures and flats from" +
             (refusals.empty() ? std::string() : ": " + refusals) + "; only the WAD's own are known";
    return {wad.fname};
}

}  // namespace torvek
