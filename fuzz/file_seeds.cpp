// Starting inputs for the change-file, block-coder and DEU targets, made of real levels by the
// editor's own writers, so a mutation starts from what users' files really hold.
#include "file_seeds.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

#include "change_file_target_level.h"
#include "changefile/block_coder.h"
#include "changefile/change_file.h"
#include "changefile/deu_import.h"
#include "level/byte_codec.h"

namespace torvek::seeds {
namespace fs = std::filesystem;

void writeseed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

Bytes thingrecords(const std::vector<things>& list) {
    Bytes out(list.size() * disk_size<things>());
    for (std::size_t i = 0; i < list.size(); ++i) encode_record(list[i], out.data() + i * disk_size<things>());
    return out;
}

}  // namespace

Level cut_level(const Level& whole, const std::vector<std::size_t>& lines, std::size_t things) {
    Level small;
    std::map<int, int> vertex, side, sector;
    auto renumber = [](std::map<int, int>& map, int n) {
        if (n < 0) return n;
        return map.emplace(n, static_cast<int>(map.size())).first->second;
    };
    for (std::size_t i : lines) {
        linedefs l = whole.linelist.at(i);
        l.vertexa = static_cast<std::int16_t>(renumber(vertex, l.vertexa));
        l.vertexb = static_cast<std::int16_t>(renumber(vertex, l.vertexb));
        l.sidedef1 = static_cast<std::int16_t>(renumber(side, l.sidedef1));
        l.sidedef2 = static_cast<std::int16_t>(renumber(side, l.sidedef2));
        small.linelist.push_back(l);
    }
    small.vertexlist.resize(vertex.size());
    for (const auto& [from, to] : vertex)
        small.vertexlist[static_cast<std::size_t>(to)] = whole.vertexlist.at(static_cast<std::size_t>(from));
    small.sidelist.resize(side.size());
    for (const auto& [from, to] : side) {
        sidedefs s = whole.sidelist.at(static_cast<std::size_t>(from));
        s.sector = static_cast<std::int16_t>(renumber(sector, s.sector));
        small.sidelist[static_cast<std::size_t>(to)] = s;
    }
    small.sectorlist.resize(sector.size());
    for (const auto& [from, to] : sector)
        small.sectorlist[static_cast<std::size_t>(to)] = whole.sectorlist.at(static_cast<std::size_t>(from));
    const auto n = static_cast<std::ptrdiff_t>(std::min(things, whole.thinglist.size()));
    small.thinglist.assign(whole.thinglist.begin(), whole.thinglist.begin() + n);
    return small;
}

namespace {

// The first lines of a real level that use at most `vertices` of its vertices, with their sides
// and sectors, all renumbered from 0: a piece of real geometry, which the change-file target
// takes as another level's (its things only).
Level excerpt(const Level& whole, std::size_t vertices, std::size_t thingcount) {
    std::vector<std::size_t> lines;
    std::set<int> used;
    for (std::size_t i = 0; i < whole.linelist.size(); ++i) {
        const linedefs& l = whole.linelist[i];
        std::set<int> with = used;
        with.insert({l.vertexa, l.vertexb});
        if (with.size() > vertices) continue;
        used = std::move(with);
        lines.push_back(i);
    }
    return cut_level(whole, lines, thingcount);
}

// The change-file target's own level dressed in a real level's records: its things, its first
// sectors' heights, flats and light, its first sides' textures and its first lines' attributes,
// with the target's own vertex, side and sector numbers, so that the load goes all the way through.
Level dressed(const Level& real, std::size_t thingcount) {
    Level lv = fuzz::changefiletargetlevel();
    const auto n = static_cast<std::ptrdiff_t>(std::min(thingcount, real.thinglist.size()));
    if (n > 0) lv.thinglist.assign(real.thinglist.begin(), real.thinglist.begin() + n);
    for (std::size_t i = 0; i < lv.sectorlist.size() && i < real.sectorlist.size(); ++i)
        lv.sectorlist[i] = real.sectorlist[i];
    for (std::size_t i = 0; i < lv.sidelist.size() && i < real.sidelist.size(); ++i) {
        const std::int16_t sector = lv.sidelist[i].sector;
        lv.sidelist[i] = real.sidelist[i];
        lv.sidelist[i].sector = sector;
    }
    for (std::size_t i = 0; i < lv.linelist.size() && i < real.linelist.size(); ++i) {
        lv.linelist[i].clip = real.linelist[i].clip;
        lv.linelist[i].type = real.linelist[i].type;
        lv.linelist[i].trigger = real.linelist[i].trigger;
    }
    return lv;
}

// The change file 'W' writes of lv, read back from where the writer put it: of the layout with
// vertices when withvertices (the level's vertices are not its WAD's). The writer names its file
// after an upper-cased base name in the current folder, so it runs inside a scratch folder.
Bytes changefileof(const Level& lv, std::int16_t episode, std::int16_t map, const std::string& description,
                   const fs::path& scratch, bool withvertices = false) {
    saveinformation info;
    info.episode = episode;
    info.level = map;
    const fs::path back = fs::current_path();
    fs::create_directories(scratch);
    fs::current_path(scratch);
    const ChangeFileSave saved =
        savelevelthingst(lv, withvertices ? nullptr : &lv.vertexlist, info, "seed", description);
    fs::current_path(back);
    if (!saved) {
        std::fprintf(stderr, "a change file seed was not written: %s\n", saved.problem.c_str());
        return {};
    }
    std::ifstream in(scratch / "SEED.tvk", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string deutext(const std::string& title, const std::vector<things>& list, const char* lineend) {
    std::string text = title + lineend + std::to_string(list.size()) + lineend;
    char row[64];
    for (const things& t : list) {
        std::snprintf(row, sizeof row, "%6d%6d%6d%6d%6d", t.x, t.y, t.angle, t.type, t.skill);
        text += row;
        text += lineend;
    }
    return text;
}

Bytes bytesof(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A seed the reader refuses would only teach the fuzzer the refusal: say so and fail the run.
bool refused(const fs::path& seed, const std::string& problem) {
    if (problem.empty()) return false;
    std::fprintf(stderr, "seed %s is refused by its reader: %s\n", seed.string().c_str(), problem.c_str());
    return true;
}

// The change file seed base + ".tvk" reads back whole, with the records of lv, and loads whole into
// target when there is one.
bool readsback(const fs::path& base, const Level& lv, const Level* target) {
    const ChangeFile file = readlevelthingst(base.string());
    const fs::path seed = base.string() + ".tvk";
    if (file.kind != ChangeFile::Kind::kChangeFile) return !refused(seed, "no change file magic");
    if (refused(seed, file.problem)) return false;
    if (file.thinglist.size() != lv.thinglist.size() || file.linelist.size() != lv.linelist.size() ||
        file.sidelist.size() != lv.sidelist.size() || file.sectorlist.size() != lv.sectorlist.size() ||
        (file.hasvertices && file.vertexlist.size() != lv.vertexlist.size())) {
        return !refused(seed, "the records read back differ from the level's");
    }
    if (target == nullptr) return true;
    return !refused(seed, change_file_fit(file, *target));
}

}  // namespace

bool changefileseeds(const std::vector<SeedLevel>& levels, const fs::path& folder) {
    const fs::path scratch = folder / ".writing";
    bool sound = true;
    const Level target = fuzz::changefiletargetlevel();
    for (const SeedLevel& s : levels) {
        const Level fits = dressed(s.level, 9);
        const Level forty = excerpt(s.level, 40, 30);
        writeseed(folder, s.name + ".tvk", changefileof(s.level, s.episode, s.map, s.name, scratch));
        writeseed(folder, s.name + "-fits.tvk", changefileof(fits, s.episode, s.map, "", scratch));
        writeseed(folder, s.name + "-40.tvk", changefileof(forty, s.episode, s.map, "forty", scratch));
        sound = readsback(folder / s.name, s.level, nullptr) && readsback(folder / (s.name + "-fits"), fits, &target) &&
                readsback(folder / (s.name + "-40"), forty, nullptr) && sound;
        // The layout with vertices: a piece of the real level, which brings its own geometry and
        // so loads whole into the target, and the target's own lines on vertices moved.
        Level moved = fits;
        for (vertexs& v : moved.vertexlist) v.x = static_cast<std::int16_t>(v.x + 8);
        writeseed(folder, s.name + "-40-vertices.tvk", changefileof(forty, s.episode, s.map, "forty", scratch, true));
        writeseed(folder, s.name + "-moved.tvk", changefileof(moved, s.episode, s.map, "moved", scratch, true));
        sound = readsback(folder / (s.name + "-40-vertices"), forty, &target) &&
                readsback(folder / (s.name + "-moved"), moved, &target) && sound;
        // The 1.xx layout: the things only, as plain records, no magic.
        const std::vector<things>& all = s.level.thinglist;
        writeseed(folder, s.name + "-1xx.tvk", thingrecords(all));
        const std::vector<things> few(s.level.thinglist.begin(),
                                      s.level.thinglist.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                                      8, s.level.thinglist.size())));
        writeseed(folder, s.name + "-1xx-8.tvk", thingrecords(few));
        for (const auto& [name, count] :
             {std::pair{s.name + "-1xx.tvk", all.size()}, std::pair{s.name + "-1xx-8.tvk", few.size()}}) {
            std::vector<things> read;
            std::string problem;
            const bool loads = load100tvk((folder / name).string(), read, problem);
            if (refused(folder / name, loads && read.size() != count ? "a different number of things" : problem))
                sound = false;
        }
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return sound;
}

bool deuseeds(const std::vector<SeedLevel>& levels, const fs::path& folder) {
    bool sound = true;
    for (const SeedLevel& s : levels) {
        const std::vector<things>& all = s.level.thinglist;
        for (std::size_t count : {std::size_t{1}, std::size_t{12}, all.size()}) {
            const std::vector<things> part(all.begin(),
                                           all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())));
            const std::string title = "DEU things of " + s.name;
            const std::string base = s.name + "-" + std::to_string(part.size());
            std::vector<std::string> names{base + ".txt"};
            writeseed(folder, names.back(), bytesof(deutext(title, part, "\n")));
            if (count == 12) {
                names.push_back(base + "-dos.txt");
                writeseed(folder, names.back(), bytesof(deutext(title, part, "\r\n")));
            }
            for (const std::string& name : names) {
                std::vector<things> read;
                std::string problem;
                const std::int32_t n = convertdeuthings((folder / name).string(), read, problem);
                if (n >= 0 && static_cast<std::size_t>(n) != part.size()) problem = "a different number of things";
                bool same = n >= 0;
                for (std::size_t i = 0; same && i < part.size(); ++i) {
                    same = read[i].x == part[i].x && read[i].y == part[i].y && read[i].angle == part[i].angle &&
                           read[i].type == part[i].type && read[i].skill == part[i].skill;
                }
                if (n >= 0 && !same && problem.empty()) problem = "things read back differ from the level's";
                if (refused(folder / name, problem)) sound = false;
            }
        }
    }
    return sound;
}

bool blockseeds(const std::vector<std::pair<std::string, Bytes>>& lumps, const fs::path& folder) {
    std::vector<std::uint16_t> dictionary(HASH_LEN);
    std::vector<std::uint8_t> coded(CBUF_SIZE);
    std::vector<std::uint8_t> decoded(CBUF_SIZE);
    bool sound = true;
    for (const auto& [name, lump] : lumps) {
        for (std::size_t size : {std::size_t{64}, std::size_t{1024}, static_cast<std::size_t>(CBUF_SIZE)}) {
            if (lump.size() < size && size != 64) continue;
            const Bytes block(lump.begin(), lump.begin() + static_cast<std::ptrdiff_t>(std::min(size, lump.size())));
            const std::string base = name + "-" + std::to_string(block.size());
            writeseed(folder, base + ".raw", block);
            Bytes input = block;
            clear_dictionary(dictionary.data());
            const int word = compress(input.data(), static_cast<int>(input.size()), coded.data(), dictionary.data());
            // A block that would not shrink is stored as it is: the raw seed covers it.
            if (word <= 0) continue;
            writeseed(folder, base + ".coded", Bytes(coded.begin(), coded.begin() + word));
            const int produced = decompress(coded.data(), word, decoded.data());
            if (produced != static_cast<int>(block.size()) ||
                !std::equal(block.begin(), block.end(), decoded.begin())) {
                sound = !refused(folder / (base + ".coded"), "it does not decode to its block");
            }
        }
    }
    return sound;
}

}  // namespace torvek::seeds
