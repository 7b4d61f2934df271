// The IWAD search of DOOM engines, and a quiet, bounded reading of the IWAD's directory for the
// palette and item pictures a PWAD lacks.
#include "level/iwad_search.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "level/level_records.h"
#include "level/wad_bounds.h"

namespace torvek {
namespace {

// A palette lump may be longer than this: has_palette asks for at least 768 bytes, and read_iwad
// takes just the first 768 of them.
constexpr std::size_t kPaletteBytes = 768;
constexpr std::int64_t kHeaderBytes = 12;

// Searched last, after the folders the environment names, so a user's own choice of folder goes
// first.
const char* const kSystemFolders[] = {"/usr/share/games/doom", "/usr/local/share/games/doom"};

std::string number(std::int64_t v) {
    return std::to_string(v);
}

std::string upper_cased(std::string text) {
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// A damaged directory name may hold any byte; the report is one console line.
std::string printable_name(const object& o) {
    std::string name = entry_name(o.nameobject);
    for (char& c : name) {
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    }
    return name;
}

// The order is the order of preference: it passes through iwad_names and iwad_candidates
// unchanged, and the first sound file is the one used. The lists are static, so the returned
// reference stays valid.
const std::vector<std::string>& lowercase_names(bool doom2) {
    static const std::vector<std::string> doom = {"doom.wad", "doomu.wad", "freedoom1.wad"};
    static const std::vector<std::string> doomtwo = {"doom2.wad", "freedoom2.wad"};
    return doom2 ? doomtwo : doom;
}

// "a, b or c", for the report.
std::string alternatives(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With three items, i = 1 adds ", " and i = 2, the last, adds " or ". A single item stands
        // alone, and an empty list gives an empty text.
        if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

// Opening the file tests that this user may read it, which is_regular_file does not tell. The
// error code overload keeps an unreachable folder from throwing; such a path just counts as not
// readable.
bool readable_file(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    return in.is_open();
}

bool read_bytes(std::ifstream& in, std::int64_t at, std::size_t size, std::vector<std::uint8_t>& out) {
    out.assign(size, 0);
    // A read that ran into the end leaves the stream failed, and every later seek and read on it
    // would then fail too.
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    // On a short read the buffer still has its full size, with zeros after the bytes that came, so
    // callers must go by the result and not by the buffer's length.
    return static_cast<std::size_t>(in.gcount()) == size;
}

// What the IWAD lends: its directory in the by-name layout, and its palette's bytes.
struct IwadContents {
    LumpSource source;
    std::vector<std::uint8_t> palette;
};

// Reads path's header, directory and palette without a word on the console, checking every
// field against the file's size before anything is read at it. An empty result when the IWAD is
// sound; else what is wrong with it.
std::string read_iwad(const std::string& path, IwadContents& read) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "it cannot be opened";
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0) return "its size cannot be found";
    const std::int64_t file_size = static_cast<std::int64_t>(end);
    std::vector<std::uint8_t> bytes;
    if (file_size < kHeaderBytes || !read_bytes(in, 0, static_cast<std::size_t>(kHeaderBytes), bytes)) {
        return "the file is " + number(file_size) + " bytes long, too short for the 12-byte WAD header";
    }
    header head;
    decode_record(bytes.data(), bytes.size(), head);
    const std::string iden(head.iden, 4);
    if (iden != "IWAD" && iden != "PWAD") return "it does not start with IWAD or PWAD";
    if (std::string bounds = directory_problem(head, file_size); !bounds.empty()) return bounds;
    std::vector<object> dir;
    std::string problem;
    if (!read_entries(in, head, file_size, dir, problem, printable_name)) return problem;

    LumpSource& source = read.source;
    source = LumpSource{};
    source.fname = path;
    const object* playpal = nullptr;
    for (const object& o : dir) {
        // The first PLAYPAL in the directory wins; later ones are ignored.
        if (entry_name(o.nameobject) == "PLAYPAL") {
            playpal = &o;
            break;
        }
    }
    // Slot 0 holds the palette and the sprite range is found from slot 1 on, as the directory
    // reader lays out a WAD read by name, so the viewer reads both WADs alike.
    const object palette = playpal != nullptr ? *playpal : object{};
    // Taken before the move below empties dir. It also stays 0 for an empty directory, although
    // objects then gets one slot to hold the palette entry.
    const std::size_t entries = dir.size();
    source.objects = std::move(dir);
    if (source.objects.empty()) source.objects.resize(1);
    source.objects[0] = palette;
    pictures& items = source.items;
    for (std::size_t i = 1; i < entries; ++i) {
        const std::string name = entry_name(source.objects[i].nameobject);
        const std::int32_t slot = static_cast<std::int32_t>(i);
        if (name == "S_START") items.start = slot;
        if (name == "S_END") {
            items.end = slot;
            // The difference counts the start marker too: S_START in slot 5 and S_END in slot 9
            // give 4, for the marker and the three entries in slots 6 to 8. It is worked out at
            // S_END, so it relies on S_START having come earlier.
            items.objects = items.end - items.start;
        }
    }
    // Both are required even when the WAD lacks just one of them, so an IWAD with pictures but no
    // palette is refused whatever it was wanted for. Passing has_palette also means the offset
    // read below is not negative.
    if (!has_palette(source.objects)) return "it has no palette (PLAYPAL of 768 bytes)";
    if (!has_item_pictures(source.objects, items)) return "it has no item pictures between S_START and S_END";
    if (!read_bytes(in, palette.pointstart, kPaletteBytes, read.palette)) return "its palette could not be read";
    return {};
}

// All the WAD's levels are MAPxx: it is for DOOM II.
bool for_doom_2(const Wad& wad) {
    // One level with a nonzero episode makes this false, and so does a WAD without levels, since
    // all_of alone would be true for an empty list. Both cases get the DOOM names.
    return !wad.levels.empty() &&
           std::all_of(wad.levels.begin(), wad.levels.end(), [](const LevelSlot& s) { return s.episode == 0; });
}

}  // namespace

std::vector<std::string> iwad_folders() {
    std::vector<std::string> folders;
    if (const char* path = std::getenv("DOOMWADPATH"); path != nullptr) {
        const std::string list(path);
        std::size_t from = 0;
        for (;;) {
            const std::size_t colon = list.find(':', from);
            // Empty parts are dropped: "a::b" gives "a" and "b". The last part has no colon after
            // it and runs to the end of the list.
            const std::string part = list.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            if (!part.empty()) folders.push_back(part);
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
    }
    if (const char* dir = std::getenv("DOOMWADDIR"); dir != nullptr && *dir != '\0') folders.emplace_back(dir);
    for (const char* folder : kSystemFolders) folders.emplace_back(folder);
    return folders;
}

// Each name is followed by its capitals, as in doom2.wad, DOOM2.WAD, freedoom2.wad, FREEDOOM2.WAD.
// Mixed spellings such as Doom2.wad are not tried.
std::vector<std::string> iwad_names(bool doom2) {
    std::vector<std::string> names;
    for (const std::string& name : lowercase_names(doom2)) {
        names.push_back(name);
        names.push_back(upper_cased(name));
    }
    return names;
}

// Folder order outranks name order: freedoom1.wad in the first folder comes before doom.wad in the
// second.
std::vector<std::string> iwad_candidates(const std::vector<std::string>& folders, bool doom2) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        for (const std::string& name : iwad_names(doom2)) {
            const std::filesystem::path path = std::filesystem::path(folder) / name;
            if (!readable_file(path)) continue;
            // On a file system that ignores case both spellings name one file, and a folder may be
            // listed twice: a refused file is named once.
            const bool known = std::any_of(found.begin(), found.end(), [&](const std::string& f) {
                std::error_code error;
                // When the comparison fails, the answer is false, so the file is kept as a
                // candidate of its own.
                return std::filesystem::equivalent(f, path, error);
            });
            if (!known) found.push_back(path.string());
        }
    }
    return found;
}

// Goes by the file being there and opening, not by its contents, so borrow_pictures_from may
// refuse this very file and use a later candidate. Empty when there is none.
std::string find_iwad_in(const std::vector<std::string>& folders, bool doom2) {
    const std::vector<std::string> found = iwad_candidates(folders, doom2);
    return found.empty() ? std::string() : found.front();
}

std::string find_iwad(bool doom2) {
    return find_iwad_in(iwad_folders(), doom2);
}

// Looks at slot 0 alone, so the list must already be in the by-name layout.
bool has_palette(const std::vector<object>& objects) {
    return !objects.empty() && objects[0].pointstart >= 0 &&
           objects[0].objectlength >= static_cast<std::int32_t>(kPaletteBytes);
}

bool has_item_pictures(const std::vector<object>& objects, const pictures& items) {
    // The count includes the start marker, so 2 is the least that leaves one entry between the
    // markers.
    if (items.start < 0 || items.objects < 2) return false;
    const std::size_t slot = static_cast<std::size_t>(items.start);
    return slot < objects.size() && entry_name(objects[slot].nameobject) == "S_START";
}

// True when nothing is lacking, with an empty report, or when an IWAD supplied what was. The WAD
// is changed only once an IWAD has passed all of read_iwad's checks; on false it is as it was.
bool borrow_pictures_from(Wad& wad, const std::vector<std::string>& folders, std::string& report) {
    report.clear();
    const bool needpalette = !has_palette(wad.objects);
    const bool needpictures = !has_item_pictures(wad.objects, wad.items);
    if (!needpalette && !needpictures) return true;

    const bool doom2 = for_doom_2(wad);
    std::string refusals;
    for (const std::string& path : iwad_candidates(folders, doom2)) {
        IwadContents read;
        const std::string problem = read_iwad(path, read);
        if (!problem.empty()) {
            // Kept even if a later candidate succeeds, so the report also tells why a preferred
            // IWAD was passed over.
            refusals += (refusals.empty() ? "" : "; ") + path + " was refused (" + problem + ")";
            continue;
        }
        if (needpalette) {
            // Copied, not moved, because the sprite source below may need the same directory; that
            // later use is the last and can move it.
            wad.palettesource = read.source;
            std::copy(read.palette.begin(), read.palette.end(), wad.palette);
        }
        if (needpictures) wad.spritesource = std::move(read.source);
        const char* what = needpalette && needpictures ? "Pictures and palette" : needpictures ? "Pictures" : "Palette";
        report =
            std::string(what) + " from the IWAD " + path + " (read only)" + (refusals.empty() ? "" : "; " + refusals);
        return true;
    }

    const std::string lacks = needpalette && needpictures ? "This WAD has no palette and no item pictures,"
                              : needpictures              ? "This WAD has no item pictures"
                                                          : "This WAD has no palette";
    // Missing pictures decide the outcome even if the palette is missing too; standard colours are
    // the answer when the palette alone is lacking.
    const std::string outcome =
        needpictures ? "pictures cannot be shown" : "pictures are shown in the standard colours";
    if (refusals.empty()) {
        std::vector<std::string> searched;
        // Leaves out the empty names that iwad_candidates skipped, so the report lists just the
        // folders searched.
        std::copy_if(folders.begin(), folders.end(), std::back_inserter(searched),
                     [](const std::string& f) { return !f.empty(); });
        const std::string where = searched.empty() ? std::string("no folder") : alternatives(searched);
        report = lacks + " and no IWAD (" + alternatives(lowercase_names(doom2)) + ") was found in " + where + ": " +
                 outcome + "; DOOMWADPATH or DOOMWADDIR can name the folder of one";
    } else {
        report = lacks + " and no IWAD could be used: " + refusals + ": " + outcome;
    }
    return false;
}

bool borrow_pictures(Wad& wad, std::string& report) {
    return borrow_pictures_from(wad, iwad_folders(), report);
}

}  // namespace torvek
