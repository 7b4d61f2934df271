// Level groups as bytes: read from the file, compared by geometry, put together for a save.
#include "level/level_group.h"

#include <algorithm>

#include "level/byte_codec.h"
#include "level/wad.h"
#include "level/wad_file.h"

namespace torvek {
namespace {

// The division drops an incomplete record at the end: with records of 4 bytes, a lump of 10 bytes
// gives 2 records and its last 2 bytes are ignored.
template <class T>
std::vector<T> decode_list(const std::vector<std::uint8_t>& bytes) {
    std::vector<T> list(bytes.size() / disk_size<T>());
    for (std::size_t i = 0; i < list.size(); ++i)
        decode_record(bytes.data() + i * disk_size<T>(), disk_size<T>(), list[i]);
    return list;
}

// The buffer is sized for the whole list first, so each record is written at its number times the
// record size, the layout decode_list reads back.
template <class T>
std::vector<std::uint8_t> encode_list(const std::vector<T>& list) {
    std::vector<std::uint8_t> bytes(list.size() * disk_size<T>());
    for (std::size_t i = 0; i < list.size(); ++i) encode_record(list[i], bytes.data() + i * disk_size<T>());
    return bytes;
}

}  // namespace

// The total is checked first, then each lump's range against the file's length just before it is
// read. On failure, lumps may be left partly filled, so use it only after a true result.
bool read_group_lumps(const std::string& fname, const level& group, GroupLumps& lumps, std::string& problem) {
    WadFile file;
    std::int64_t size = 0;
    if (!file.open(fname, problem) || !file.length(size, problem)) return false;
    std::int64_t total = 0;
    // A negative length counts as zero, so a damaged entry cannot lower the total and hide the
    // size of the others.
    for (const object& entry : group.levobjects) total += std::max<std::int32_t>(entry.objectlength, 0);
    if (total > kMostGroupBytes) {
        problem = "the lumps of the edited level hold " + std::to_string(total) + " bytes, more than the " +
                  std::to_string(kMostGroupBytes) + " a level group is read with";
        return false;
    }
    for (int k = 0; k < 10; ++k) {
        const object& entry = group.levobjects[k];
        // Cleared before the length is looked at, so a lump the group lacks ends up empty even
        // when the caller reuses lumps from an earlier read.
        lumps[k].clear();
        if (entry.objectlength <= 0) continue;
        // Checked before anything is allocated for the lump: the directory may be damaged.
        if (entry.pointstart < 0 || static_cast<std::int64_t>(entry.pointstart) + entry.objectlength > size) {
            problem = fname + " is " + std::to_string(size) + " bytes long, too short for the lump " +
                      entry_name(entry.nameobject) + " of the edited level";
            return false;
        }
        if (!file.read_at(entry.pointstart, static_cast<std::size_t>(entry.objectlength), lumps[k], problem))
            return false;
    }
    std::string ignored;  // only read: a failed close loses nothing
    file.close(ignored);
    return true;
}

// Unwanted entries are blanked in place rather than taken out, so the kLump indexes still fit the
// result.
level geometry_entries(const level& group) {
    level only = group;
    for (int k = 0; k < 10; ++k) {
        if (k != kLumpLinedefs && k != kLumpSidedefs && k != kLumpVertexes && k != kLumpSectors)
            only.levobjects[k] = object{};
    }
    return only;
}

Level geometry_of(const GroupLumps& lumps) {
    Level lv;
    lv.linelist = decode_list<linedefs>(lumps[kLumpLinedefs]);
    lv.sidelist = decode_list<sidedefs>(lumps[kLumpSidedefs]);
    lv.vertexlist = decode_list<vertexs>(lumps[kLumpVertexes]);
    lv.sectorlist = decode_list<sectors>(lumps[kLumpSectors]);
    return lv;
}

// Records are compared place by place, so the same vertices in another order count as a different
// geometry. The counts are compared first, which lets the loops index b with a's positions.
bool same_geometry(const Level& a, const Level& b) {
    if (a.vertexlist.size() != b.vertexlist.size() || a.linelist.size() != b.linelist.size() ||
        a.sidelist.size() != b.sidelist.size() || a.sectorlist.size() != b.sectorlist.size())
        return false;
    for (std::size_t i = 0; i < a.vertexlist.size(); ++i) {
        if (a.vertexlist[i].x != b.vertexlist[i].x || a.vertexlist[i].y != b.vertexlist[i].y) return false;
    }
    for (std::size_t i = 0; i < a.linelist.size(); ++i) {
        const linedefs &p = a.linelist[i], &q = b.linelist[i];
        if (p.vertexa != q.vertexa || p.vertexb != q.vertexb || p.sidedef1 != q.sidedef1 || p.sidedef2 != q.sidedef2)
            return false;
    }
    for (std::size_t i = 0; i < a.sidelist.size(); ++i) {
        if (a.sidelist[i].sector != b.sidelist[i].sector) return false;
    }
    return true;
}

// Starts from a copy of the whole kept group and overwrites four lumps, so the vertices, segments,
// nodes and the other lumps stay together as they were made.
GroupLumps group_with_nodes(const Level& lv, const KeptNodes& kept) {
    GroupLumps lumps = kept.lumps;
    const std::vector<linedefs> keptlines = decode_list<linedefs>(kept.lumps[kLumpLinedefs]);
    std::vector<linedefs> lines = lv.linelist;
    for (std::size_t i = 0; i < lines.size() && i < keptlines.size(); ++i) {
        lines[i].vertexa = keptlines[i].vertexa;
        lines[i].vertexb = keptlines[i].vertexb;
    }
    lumps[kLumpThings] = encode_list(lv.thinglist);
    lumps[kLumpLinedefs] = encode_list(lines);
    lumps[kLumpSidedefs] = encode_list(lv.sidelist);
    // same_geometry compares only the number of sectors, so their contents may differ from the
    // kept ones and have to come from lv.
    lumps[kLumpSectors] = encode_list(lv.sectorlist);
    return lumps;
}

}  // namespace torvek
