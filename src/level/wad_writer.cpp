// The WAD writer: THINGS of all levels, the edited level's SECTORS, LINEDEFS and SIDEDEFS, the level-group entries.
#include "level/wad_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "level/save_journal.h"
#include "level/wad_file.h"
#include "level/wad_identity.h"

namespace torvek {
namespace {

constexpr std::size_t kEntryBytes = disk_size<object>();
constexpr std::int64_t kLargestOffset = std::numeric_limits<std::int32_t>::max();

std::string number(std::int64_t v) {
    return std::to_string(v);
}

// Directory offset of entry index.
std::int64_t entry_offset(const Wad& wad, int index) {
    return static_cast<std::int64_t>(wad.doomhead.pointstart) + 16 * static_cast<std::int64_t>(index);
}

std::vector<std::uint8_t> entry_bytes(const object& entry) {
    std::vector<std::uint8_t> bytes(kEntryBytes);
    encode_record(entry, bytes.data());
    return bytes;
}

// The entries a save rewrites must lie inside the directory the file was read with.
bool groups_usable(const Wad& wad, std::string& problem) {
    for (const LevelSlot& slot : wad.levels) {
        const int things = slot.lumpentry[kLumpThings];
        if (slot.entry < 0 || things < 0 || things >= wad.doomhead.entries) {
            problem = "the level group " + slot.name + " runs past the end of the WAD's directory";
            return false;
        }
    }
    if (wad.levels.empty()) problem = "the WAD holds no level group to write into";
    return !wad.levels.empty();
}

// The edited level among the groups, by its marker's name (names are unique among the groups
// found); its directory index then tells it apart, whatever offsets markers share.
bool find_edited(const Wad& wad, const level& levelinfo, int& edited, std::string& problem) {
    const std::string name = entry_name(levelinfo.objectname);
    if (const LevelSlot* slot = wad.find_level(name); slot != nullptr) {
        edited = slot->entry;
        return true;
    }
    problem = "the WAD has no level group " + (name.empty() ? std::string("for the edited level") : name) +
              " to save the level into";
    return false;
}

// A file cut short or replaced since it was loaded would be written on the strength of a
// directory that no longer describes it: refuse it before writing anything. The directory is
// read once, and every entry of every level group is compared with the one loaded.
bool file_as_loaded(const Wad& wad, WadFile& file, std::int64_t size, std::string& problem) {
    // The header first: a program that rewrote the WAD may have left the old directory's bytes
    // in place and written a new directory elsewhere.
    std::vector<std::uint8_t> head;
    header now{};
    if (!file.read_at(0, disk_size<header>(), head, problem)) return false;
    decode_record(head.data(), head.size(), now);
    if (now.entries != wad.doomhead.entries || now.pointstart != wad.doomhead.pointstart) {
        problem = wad.fname +
                  " changed on disk since it was loaded (its header names another directory): not saved; "
                  "'W' keeps your edits";
        return false;
    }
    const std::int64_t dirend = entry_offset(wad, wad.doomhead.entries);
    std::int64_t needed = dirend;
    for (const LevelSlot& slot : wad.levels) {
        const object& t = slot.group.levobjects[kLumpThings];
        needed = std::max<std::int64_t>(needed, static_cast<std::int64_t>(t.pointstart) + t.objectlength);
    }
    if (size < needed) {
        problem = wad.fname + " is " + number(size) + " bytes long but its directory needs " + number(needed) +
                  ": it was cut short since it was loaded";
        return false;
    }
    std::vector<std::uint8_t> directory;
    if (!file.read_at(wad.doomhead.pointstart, static_cast<std::size_t>(dirend - wad.doomhead.pointstart), directory,
                      problem)) {
        return false;
    }
    // With the directory before the lumps, a cut loses lumps only: any entry the file no longer
    // holds whole says so, whichever lump it is.
    for (int i = 0; i < wad.doomhead.entries; ++i) {
        object entry;
        decode_record(directory.data() + 16 * static_cast<std::size_t>(i), 16, entry);
        if (entry.objectlength > 0)
            needed = std::max<std::int64_t>(needed, static_cast<std::int64_t>(entry.pointstart) + entry.objectlength);
    }
    if (size < needed) {
        problem = wad.fname + " is " + number(size) + " bytes long but its directory needs " + number(needed) +
                  ": it was cut short since it was loaded";
        return false;
    }
    const auto same = [&](int index, const object& entry) {
        if (index < 0 || index >= wad.doomhead.entries) return index < 0;
        const std::vector<std::uint8_t> loaded = entry_bytes(entry);
        return std::equal(loaded.begin(), loaded.end(), directory.begin() + 16 * static_cast<std::ptrdiff_t>(index));
    };
    for (const LevelSlot& slot : wad.levels) {
        object marker{slot.group.pointstart, slot.group.objectlength, {}};
        std::memcpy(marker.nameobject, slot.group.objectname, 8);
        bool intact = same(slot.entry, marker);
        for (int k = 0; k < 10 && intact; ++k) intact = same(slot.lumpentry[k], slot.group.levobjects[k]);
        if (!intact) {
            problem = wad.fname + " changed on disk since it was loaded (the directory entries of " + slot.name +
                      " are not the ones loaded): not saved; 'W' keeps your edits";
            return false;
        }
    }
    return true;
}

// The records of a sequence, in record-number order.
template <class T>
std::vector<std::uint8_t> encode_list(const std::vector<T>& list) {
    std::vector<std::uint8_t> bytes(list.size() * disk_size<T>());
    for (std::size_t i = 0; i < list.size(); ++i) encode_record(list[i], bytes.data() + i * disk_size<T>());
    return bytes;
}

// Bytes of the file as the writes planned so far would leave them: what the file holds, with
// every planned write laid over it in order. False when the range reaches past both.
bool read_planned(WadFile& file, std::int64_t file_size, const SavePlan& plan, std::int64_t at, std::size_t size,
                  std::vector<std::uint8_t>& bytes) {
    const std::int64_t end = at + static_cast<std::int64_t>(size);
    std::int64_t reach = file_size;
    for (const PlannedWrite& w : plan.writes) reach = std::max(reach, w.at + static_cast<std::int64_t>(w.bytes.size()));
    if (at < 0 || end > reach) return false;
    bytes.assign(size, 0);
    std::string ignored;  // the caller names the level in its own message
    const std::int64_t fromfile = std::min(end, file_size) - at;
    if (fromfile > 0) {
        std::vector<std::uint8_t> held;
        if (!file.read_at(at, static_cast<std::size_t>(fromfile), held, ignored)) return false;
        std::copy(held.begin(), held.end(), bytes.begin());
    }
    for (const PlannedWrite& w : plan.writes) {
        const std::int64_t from = std::max(at, w.at);
        const std::int64_t to = std::min(end, w.at + static_cast<std::int64_t>(w.bytes.size()));
        for (std::int64_t i = from; i < to; ++i) {
            bytes[static_cast<std::size_t>(i - at)] = w.bytes[static_cast<std::size_t>(i - w.at)];
        }
    }
    return true;
}

// The whole records of a level's THINGS lump as the file holds them at this point of the save,
// earlier writes of the save included. Read straight from the file: the other levels' things go
// back byte for byte, so there is nothing to gain from decoding them.
bool stored_things(WadFile& file, std::int64_t file_size, const SavePlan& plan, const object& t,
                   std::vector<std::uint8_t>& bytes) {
    const std::int32_t records = t.objectlength / static_cast<std::int32_t>(disk_size<things>());
    bytes.clear();
    if (records < 0) return false;
    if (records == 0) return true;
    return read_planned(file, file_size, plan, t.pointstart, static_cast<std::size_t>(records) * disk_size<things>(),
                        bytes);
}

// Keeps the THINGS entries of `objects` in step with the groups where it holds the directory as read.
void mirror_things_entries(Wad& wad) {
    if (wad.positional) return;
    for (const LevelSlot& slot : wad.levels) {
        const std::size_t at = static_cast<std::size_t>(slot.lumpentry[kLumpThings]);
        if (at < wad.objects.size()) wad.objects[at] = slot.group.levobjects[kLumpThings];
    }
}

struct LumpKind {
    int index;
    const char* lumpname;
    const char* recordname;
};

// Whether the records of list fit the edited level's lump of that kind: a save never moves or
// grows SECTORS and LINEDEFS. Otherwise problem says so, ending with ending.
template <class T>
bool lump_fits(const LumpKind& kind, const std::vector<T>& list, const level& levelinfo, const std::string& ending,
               std::string& problem) {
    const object& entry = levelinfo.levobjects[kind.index];
    const std::int64_t count = static_cast<std::int64_t>(list.size());
    const std::int64_t capacity =
        entry.objectlength > 0 ? entry.objectlength / static_cast<std::int64_t>(disk_size<T>()) : 0;
    if (count <= capacity) return true;
    problem = "the level has " + number(count) + " " + kind.recordname + " but its " + kind.lumpname + " lump holds " +
              number(capacity) + ": " + ending;
    return false;
}

// Plans the overwrite of one of the edited level's lumps at its place, in record-number order.
template <class T>
bool plan_lump(const LumpKind& kind, const std::vector<T>& list, std::int64_t file_size, const level& levelinfo,
               const std::string& fname, SavePlan& plan, std::string& problem) {
    const object& entry = levelinfo.levobjects[kind.index];
    if (!lump_fits(kind, list, levelinfo, std::string(kind.lumpname) + " was not written", problem)) return false;
    std::vector<std::uint8_t> bytes = encode_list(list);
    const std::int64_t end = static_cast<std::int64_t>(entry.pointstart) + static_cast<std::int64_t>(bytes.size());
    if (entry.pointstart < 0 || file_size < end) {
        problem = fname + " is " + number(file_size) + " bytes long, too short for the " + kind.lumpname +
                  " lump at offset " + number(entry.pointstart) + ": it was cut short since it was loaded";
        return false;
    }
    plan.writes.push_back({entry.pointstart, std::move(bytes), kind.lumpname});
    return true;
}

const LumpKind kSectorsLump = {kLumpSectors, "SECTORS", "sectors"};
const LumpKind kLinedefsLump = {kLumpLinedefs, "LINEDEFS", "lines"};
// The sides' textures and offsets change without the geometry changing: they are saved in place
// with the lines they belong to.
const LumpKind kSidedefsLump = {kLumpSidedefs, "SIDEDEFS", "sides"};

// The THINGS entry of every level group, as levels has them.
void plan_directory(const Wad& wad, const std::vector<LevelSlot>& levels, SavePlan& plan) {
    for (const LevelSlot& slot : levels) {
        plan.writes.push_back({entry_offset(wad, slot.lumpentry[kLumpThings]),
                               entry_bytes(slot.group.levobjects[kLumpThings]),
                               "the directory entries of " + slot.name});
    }
}

// Plans the THINGS lumps of every level and their directory entries into plan, and the levels'
// groups as they will be into levels; the status texts of each step into texts.
bool plan_things(const Wad& wad, WadFile& file, std::int64_t file_size, const Level& lv, const level& levelinfo,
                 SavePlan& plan, std::vector<LevelSlot>& levels, std::vector<std::string>& texts,
                 std::string& problem) {
    int edited = -1;
    if (!find_edited(wad, levelinfo, edited, problem) || !file_as_loaded(wad, file, file_size, problem)) return false;
    levels = wad.levels;
    std::int64_t end = file_size;  // grows with every lump appended
    for (LevelSlot& slot : levels) {
        object& t = slot.group.levobjects[kLumpThings];
        std::vector<std::uint8_t> bytes;
        if (slot.entry == edited) {
            bytes = encode_list(lv.thinglist);
        } else if (!stored_things(file, file_size, plan, t, bytes)) {
            problem = "the things of " + slot.name + " could not be read back whole: nothing was saved";
            return false;
        }
        const std::int64_t length = static_cast<std::int64_t>(bytes.size());
        const bool inplace =
            length == t.objectlength || static_cast<std::int64_t>(t.pointstart) + t.objectlength == end;
        const std::int64_t at = inplace ? t.pointstart : end;
        if (at + length > kLargestOffset) {
            problem = "the things of " + slot.name + " would end past the largest offset a WAD can hold";
            return false;
        }
        // Episode and level from 0, as the status line has always counted them.
        texts.push_back("Episode: " + number(slot.episode - 1) + "; Level: " + number(slot.map - 1) +
                        "; At: " + number(at));
        plan.writes.push_back({at, std::move(bytes), "the things of " + slot.name});
        t.pointstart = static_cast<std::int32_t>(at);
        t.objectlength = static_cast<std::int32_t>(length);
        end = std::max(end, at + length);
    }
    texts.push_back("Write header");
    plan_directory(wad, levels, plan);
    return true;
}

// One of the edited level's lumps overwritten at its place, as a save of its own.
template <class T>
bool save_lump(const LumpKind& kind, const std::vector<T>& list, const char* fname, const level& levelinfo,
               std::string& problem) {
    problem.clear();
    WadFile file;
    std::int64_t size = 0;
    SavePlan plan;
    if (!file.open(fname, problem) || !file.length(size, problem) ||
        !plan_lump(kind, list, size, levelinfo, fname, plan, problem)) {
        return false;
    }
    file.close(problem);
    return apply_save(fname, plan, problem);
}

// A byte range of the file a save must leave as it is, and what it holds.
struct Kept {
    std::int64_t at;
    std::int64_t end;
    std::string what;
};

// In a damaged WAD lumps, or the directory, may lie over one another. A save means to change
// only the edited level's THINGS, SECTORS, LINEDEFS and SIDEDEFS and the THINGS entries of the directory;
// where a planned write would change the bytes of anything else the file holds, or a later write
// would undo an earlier one, the save is refused before a byte is written, as it would damage
// what it does not edit or lose the edit itself.
bool writes_stay_in_place(const Wad& wad, WadFile& file, std::int64_t file_size, const SavePlan& plan, int edited,
                          std::string& problem) {
    const std::int64_t dirstart = wad.doomhead.pointstart;
    std::vector<std::uint8_t> directory;
    if (!file.read_at(dirstart, 16 * static_cast<std::size_t>(wad.doomhead.entries), directory, problem)) return false;
    std::vector<bool> thingsentry(static_cast<std::size_t>(wad.doomhead.entries), false);
    const LevelSlot* editedslot = nullptr;
    for (const LevelSlot& slot : wad.levels) {
        thingsentry[static_cast<std::size_t>(slot.lumpentry[kLumpThings])] = true;
        if (slot.entry == edited) editedslot = &slot;
    }
    std::vector<Kept> kept{{0, 12, "the WAD's header"}};
    for (int i = 0; i < wad.doomhead.entries; ++i) {
        object entry;
        decode_record(directory.data() + 16 * static_cast<std::size_t>(i), 16, entry);
        const std::string name = entry_name(entry.nameobject) + " (directory entry " + number(i) + ")";
        if (!thingsentry[static_cast<std::size_t>(i)])
            kept.push_back({entry_offset(wad, i), entry_offset(wad, i + 1), "the directory entry of " + name});
        const bool edits = editedslot != nullptr &&
                           (i == editedslot->lumpentry[kLumpThings] || i == editedslot->lumpentry[kLumpSectors] ||
                            i == editedslot->lumpentry[kLumpLinedefs] || i == editedslot->lumpentry[kLumpSidedefs]);
        if (!edits && entry.objectlength > 0) {
            kept.push_back({entry.pointstart, static_cast<std::int64_t>(entry.pointstart) + entry.objectlength,
                            "the lump " + name});
        }
    }
    std::vector<std::uint8_t> planned, held;
    for (const PlannedWrite& w : plan.writes) {
        const std::int64_t wend = w.at + static_cast<std::int64_t>(w.bytes.size());
        if (!read_planned(file, file_size, plan, w.at, w.bytes.size(), planned)) return false;
        if (planned != w.bytes) {
            problem = "a later write of the save would overwrite " + w.what +
                      ": the WAD's lumps lie over one another, nothing was saved";
            return false;
        }
        for (const Kept& k : kept) {
            const std::int64_t from = std::max(w.at, k.at);
            const std::int64_t to = std::min(wend, std::min(k.end, file_size));
            if (from >= to) continue;
            if (!file.read_at(from, static_cast<std::size_t>(to - from), held, problem)) return false;
            if (!std::equal(held.begin(), held.end(), planned.begin() + (from - w.at))) {
                problem = "writing " + w.what + " would change " + k.what +
                          ", which lies over it in the file: nothing was saved";
                return false;
            }
        }
    }
    return true;
}

// Carries out a planned save that changes the level groups: wad takes them only once the whole
// save is in the file, and only then are the status texts told.
bool commit(Wad& wad, WadFile& file, const SavePlan& plan, std::vector<LevelSlot> levels,
            const std::vector<std::string>& texts, const SaveProgress& progress, std::string& problem) {
    file.close(problem);
    if (!apply_save(wad.fname, plan, problem)) return false;
    wad.levels = std::move(levels);
    mirror_things_entries(wad);
    // The file is now as this save made it: that is what the next save must find.
    if (wad.loaded.known) {
        std::string why;
        if (!identify_wad(wad, wad.loaded, why)) wad.loaded.known = true;  // the next save's check says what is wrong
    }
    if (progress) {
        for (const std::string& text : texts) progress(text);
    }
    return true;
}

// Whether a save may go on: another TORVEK does not hold the WAD, and nothing is written over a
// change another program made since the load. problem says why not, else it is emptied.
bool may_write(const Wad& wad, std::string& problem) {
    problem = wad.readonly.empty() ? changed_on_disk(wad) : wad.readonly;
    return problem.empty();
}

// The things of every level and the directory (and, withlumps, the edited level's SECTORS and
// LINEDEFS) planned and carried out as one save, all or nothing.
bool save_level(Wad& wad, const Level& lv, const level& levelinfo, bool withlumps, std::string& problem,
                const SaveProgress& progress) {
    if (!may_write(wad, problem)) return false;
    WadFile file;
    std::int64_t size = 0;
    SavePlan plan;
    std::vector<LevelSlot> levels;
    std::vector<std::string> texts;
    if (!groups_usable(wad, problem) || !file.open(wad.fname, problem) || !file.length(size, problem) ||
        !plan_things(wad, file, size, lv, levelinfo, plan, levels, texts, problem)) {
        return false;
    }
    if (withlumps && (!plan_lump(kSectorsLump, lv.sectorlist, size, levelinfo, wad.fname, plan, problem) ||
                      !plan_lump(kLinedefsLump, lv.linelist, size, levelinfo, wad.fname, plan, problem) ||
                      !plan_lump(kSidedefsLump, lv.sidelist, size, levelinfo, wad.fname, plan, problem))) {
        return false;
    }
    int edited = -1;
    if (!find_edited(wad, levelinfo, edited, problem) || !writes_stay_in_place(wad, file, size, plan, edited, problem))
        return false;
    return commit(wad, file, plan, std::move(levels), texts, progress, problem);
}

// Where the edited level's new group goes, planned into plan, with the group's entries as they
// will be in after. The group's old place is reused when no other lump or the directory lies in
// it and the group fits it, or when nothing lies behind its start; else the group is appended.
bool plan_group(const Wad& wad, WadFile& file, std::int64_t file_size, const GroupLumps& lumps, const LevelSlot& slot,
                SavePlan& plan, LevelSlot& after, std::string& problem) {
    for (int k = 0; k < 10; ++k) {
        if (slot.lumpentry[k] != slot.entry + 1 + k) {
            problem = "the level group " + slot.name +
                      " does not hold its ten lumps in order after its marker, so the level's new nodes "
                      "have no place in it: nothing was saved";
            return false;
        }
    }
    std::vector<std::uint8_t> directory;
    if (!file.read_at(wad.doomhead.pointstart, 16 * static_cast<std::size_t>(wad.doomhead.entries), directory, problem))
        return false;
    // Everything the save must leave alone: the header, the directory, every other lump.
    std::vector<std::pair<std::int64_t, std::int64_t>> others{
        {0, 12}, {wad.doomhead.pointstart, entry_offset(wad, wad.doomhead.entries)}};
    std::int64_t oldstart = std::numeric_limits<std::int64_t>::max(), oldend = -1;
    for (int i = 0; i < wad.doomhead.entries; ++i) {
        object entry;
        decode_record(directory.data() + 16 * static_cast<std::size_t>(i), 16, entry);
        if (entry.objectlength <= 0) continue;
        const std::int64_t from = entry.pointstart, to = from + entry.objectlength;
        if (i > slot.entry && i <= slot.entry + 10) {
            oldstart = std::min(oldstart, from);
            oldend = std::max(oldend, to);
        } else {
            others.emplace_back(from, to);
        }
    }
    std::int64_t total = 0;
    for (const auto& lump : lumps) total += static_cast<std::int64_t>(lump.size());
    std::int64_t at = file_size;
    if (oldend > oldstart) {
        bool free = true, last = true;
        for (const auto& [from, to] : others) {
            if (from < oldend && to > oldstart) free = false;
            if (to > oldstart) last = false;
        }
        if (last || (free && total <= oldend - oldstart)) at = oldstart;
    }
    if (at + total > kLargestOffset) {
        problem = "the level group of " + slot.name + " would end past the largest offset a WAD can hold";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(total));
    std::vector<std::uint8_t> entries;
    after = slot;
    for (int k = 0; k < 10; ++k) {
        object& entry = after.group.levobjects[k];
        entry.pointstart = static_cast<std::int32_t>(at + static_cast<std::int64_t>(bytes.size()));
        entry.objectlength = static_cast<std::int32_t>(lumps[k].size());
        bytes.insert(bytes.end(), lumps[k].begin(), lumps[k].end());
        const std::vector<std::uint8_t> one = entry_bytes(entry);
        entries.insert(entries.end(), one.begin(), one.end());
    }
    plan.writes.push_back({at, std::move(bytes), "the level group of " + slot.name});
    plan.writes.push_back(
        {entry_offset(wad, slot.entry + 1), std::move(entries), "the directory entries of " + slot.name});
    return true;
}

}  // namespace

bool writeheader(const Wad& wad, std::string& problem) {
    problem.clear();
    if (!groups_usable(wad, problem)) return false;
    SavePlan plan;
    plan_directory(wad, wad.levels, plan);
    return apply_save(wad.fname, plan, problem);
}

bool saveallepisodes(Wad& wad, const Level& lv, const level& levelinfo, std::string& problem,
                     const SaveProgress& progress) {
    return save_level(wad, lv, levelinfo, false, problem, progress);
}

bool savelevelsectors(const Level& lv, const char* fname, const level& levelinfo, std::string& problem) {
    return save_lump(kSectorsLump, lv.sectorlist, fname, levelinfo, problem);
}

bool savelevellinedefs(const Level& lv, const char* fname, const level& levelinfo, std::string& problem) {
    return save_lump(kLinedefsLump, lv.linelist, fname, levelinfo, problem);
}

bool save_level_into_wad(Wad& wad, const Level& lv, const level& levelinfo, std::string& problem,
                         const SaveProgress& progress) {
    problem.clear();
    const std::string ending = "nothing was saved";
    if (!lump_fits(kSectorsLump, lv.sectorlist, levelinfo, ending, problem) ||
        !lump_fits(kLinedefsLump, lv.linelist, levelinfo, ending, problem) ||
        !lump_fits(kSidedefsLump, lv.sidelist, levelinfo, ending, problem)) {
        return false;
    }
    return save_level(wad, lv, levelinfo, true, problem, progress);
}

bool save_level_group_into_wad(Wad& wad, const GroupLumps& lumps, level& levelinfo, std::string& problem,
                               const SaveProgress& progress) {
    if (!may_write(wad, problem)) return false;
    WadFile file;
    std::int64_t size = 0;
    int edited = -1;
    if (!groups_usable(wad, problem) || !file.open(wad.fname, problem) || !file.length(size, problem) ||
        !find_edited(wad, levelinfo, edited, problem) || !file_as_loaded(wad, file, size, problem))
        return false;
    std::vector<LevelSlot> levels = wad.levels;
    LevelSlot* slot = nullptr;
    for (LevelSlot& s : levels) {
        if (s.entry == edited) slot = &s;
    }
    SavePlan plan;
    LevelSlot after;
    if (slot == nullptr || !plan_group(wad, file, size, lumps, *slot, plan, after, problem)) return false;
    const std::vector<std::string> texts = {"Episode: " + number(slot->episode - 1) +
                                                "; Level: " + number(slot->map - 1) +
                                                "; At: " + number(after.group.levobjects[0].pointstart),
                                            "Write header"};
    *slot = after;
    if (!commit(wad, file, plan, levels, texts, progress, problem)) return false;
    // The directory slots as read hold the group's entries too; they must say where it is now.
    if (!wad.positional) {
        for (int k = 0; k < 10; ++k) {
            const std::size_t at = static_cast<std::size_t>(after.lumpentry[k]);
            if (at > 0 && at < wad.objects.size()) wad.objects[at] = after.group.levobjects[k];
        }
    }
    for (int k = 0; k < 10; ++k) levelinfo.levobjects[k] = after.group.levobjects[k];
    return true;
}

}  // namespace torvek
