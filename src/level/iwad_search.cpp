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

constexpr std::size_t kPaletteBytes = 768;
constexpr std::int64_t kHeaderBytes = 12;

const char* const kSystemFolders[] = {"/usr/share/games/doom", "/usr/local/share/games/doom"};

std::string number(std::int64_t v) {
    return std::to_string(v);
}

std::string uppercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// A damaged directory name may hold any byte; the report is one console line.
std::string printablename(const object& o) {
    std::string name = entryname(o.nameobject);
    for (char& c : name) {
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    }
    return name;
}

const std::vector<std::string>& lowercasenames(bool doom2) {
    static const std::vector<std::string> doom = {"doom.wad", "doomu.wad", "freedoom1.wad"};
    static const std::vector<std::string> doomtwo = {"doom2.wad", "freedoom2.wad"};
    return doom2 ? doomtwo : doom;
}

// "a, b or c", for the report.
std::string alternatives(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

bool readablefile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    return in.is_open();
}

bool readbytes(std::ifstream& in, std::int64_t at, std::size_t size, std::vector<std::uint8_t>& out) {
    out.assign(size, 0);
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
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
std::string readiwad(const std::string& path, IwadContents& read) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "it cannot be opened";
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0) return "its size cannot be found";
    const std::int64_t filesize = static_cast<std::int64_t>(end);
    std::vector<std::uint8_t> bytes;
    if (filesize < kHeaderBytes || !readbytes(in, 0, static_cast<std::size_t>(kHeaderBytes), bytes)) {
        return "the file is " + number(filesize) + " bytes long, too short for the 12-byte WAD header";
    }
    header head;
    decoderecord(bytes.data(), bytes.size(), head);
    const std::string iden(head.iden, 4);
    if (iden != "IWAD" && iden != "PWAD") return "it does not start with IWAD or PWAD";
    if (std::string bounds = directoryproblem(head, filesize); !bounds.empty()) return bounds;
    std::vector<object> dir;
    std::string problem;
    if (!readentries(in, head, filesize, dir, problem, printablename)) return problem;

    LumpSource& source = read.source;
    source = LumpSource{};
    source.fname = path;
    const object* playpal = nullptr;
    for (const object& o : dir) {
        if (entryname(o.nameobject) == "PLAYPAL") {
            playpal = &o;
            break;
        }
    }
    // Slot 0 holds the palette and the sprite range is found from slot 1 on, as the directory
    // reader lays out a WAD read by name, so the viewer reads both WADs alike.
    const object palette = playpal != nullptr ? *playpal : object{};
    const std::size_t entries = dir.size();
    source.objects = std::move(dir);
    if (source.objects.empty()) source.objects.resize(1);
    source.objects[0] = palette;
    pictures& items = source.items;
    for (std::size_t i = 1; i < entries; ++i) {
        const std::string name = entryname(source.objects[i].nameobject);
        const std::int32_t slot = static_cast<std::int32_t>(i);
        if (name == "S_START") items.start = slot;
        if (name == "S_END") {
            items.end = slot;
            items.objects = items.end - items.start;
        }
    }
    if (!haspalette(source.objects)) return "it has no palette (PLAYPAL of 768 bytes)";
    if (!hasitempictures(source.objects, items)) return "it has no item pictures between S_START and S_END";
    if (!readbytes(in, palette.pointstart, kPaletteBytes, read.palette)) return "its palette could not be read";
    return {};
}

// All the WAD's levels are MAPxx: it is for DOOM II.
bool fordoom2(const Wad& wad) {
    return !wad.levels.empty() &&
           std::all_of(wad.levels.begin(), wad.levels.end(), [](const LevelSlot& s) { return s.episode == 0; });
}

}  // namespace

std::vector<std::string> iwadfolders() {
    std::vector<std::string> folders;
    if (const char* path = std::getenv("DOOMWADPATH"); path != nullptr) {
        const std::string list(path);
        std::size_t from = 0;
        for (;;) {
            const std::size_t colon = list.find(':', from);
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

std::vector<std::string> iwadnames(bool doom2) {
    std::vector<std::string> names;
    for (const std::string& name : lowercasenames(doom2)) {
        names.push_back(name);
        names.push_back(uppercased(name));
    }
    return names;
}

std::vector<std::string> iwadcandidates(const std::vector<std::string>& folders, bool doom2) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        for (const std::string& name : iwadnames(doom2)) {
            const std::filesystem::path path = std::filesystem::path(folder) / name;
            if (!readablefile(path)) continue;
            // On a file system that ignores case both spellings name one file, and a folder may be
            // listed twice: a refused file is named once.
            const bool known = std::any_of(found.begin(), found.end(), [&](const std::string& f) {
                std::error_code error;
                return std::filesystem::equivalent(f, path, error);
            });
            if (!known) found.push_back(path.string());
        }
    }
    return found;
}

std::string findiwadin(const std::vector<std::string>& folders, bool doom2) {
    const std::vector<std::string> found = iwadcandidates(folders, doom2);
    return found.empty() ? std::string() : found.front();
}

std::string findiwad(bool doom2) {
    return findiwadin(iwadfolders(), doom2);
}

bool haspalette(const std::vector<object>& objects) {
    return !objects.empty() && objects[0].pointstart >= 0 &&
           objects[0].objectlength >= static_cast<std::int32_t>(kPaletteBytes);
}

bool hasitempictures(const std::vector<object>& objects, const pictures& items) {
    if (items.start < 0 || items.objects < 2) return false;
    const std::size_t slot = static_cast<std::size_t>(items.start);
    return slot < objects.size() && entryname(objects[slot].nameobject) == "S_START";
}

bool borrowpicturesfrom(Wad& wad, const std::vector<std::string>& folders, std::string& report) {
    report.clear();
    const bool needpalette = !haspalette(wad.objects);
    const bool needpictures = !hasitempictures(wad.objects, wad.items);
    if (!needpalette && !needpictures) return true;

    const bool doom2 = fordoom2(wad);
    std::string refusals;
    for (const std::string& path : iwadcandidates(folders, doom2)) {
        IwadContents read;
        const std::string problem = readiwad(path, read);
        if (!problem.empty()) {
            refusals += (refusals.empty() ? "" : "; ") + path + " was refused (" + problem + ")";
            continue;
        }
        if (needpalette) {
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
    const std::string outcome =
        needpictures ? "pictures cannot be shown" : "pictures are shown in the standard colours";
    if (refusals.empty()) {
        std::vector<std::string> searched;
        std::copy_if(folders.begin(), folders.end(), std::back_inserter(searched),
                     [](const std::string& f) { return !f.empty(); });
        const std::string where = searched.empty() ? std::string("no folder") : alternatives(searched);
        report = lacks + " and no IWAD (" + alternatives(lowercasenames(doom2)) + ") was found in " + where + ": " +
                 outcome + "; DOOMWADPATH or DOOMWADDIR can name the folder of one";
    } else {
        report = lacks + " and no IWAD could be used: " + refusals + ": " + outcome;
    }
    return false;
}

bool borrowpictures(Wad& wad, std::string& report) {
    return borrowpicturesfrom(wad, iwadfolders(), report);
}

}  // namespace torvek
