// Writes the fuzz targets' starting inputs from an installed IWAD and the shipped data files,
// so that no large binary has to live in the repository:
//   fuzz_seed_maker IWAD DATA_FOLDER OUT_FOLDER [WAD...]
// makes OUT_FOLDER/<target>/ for every target. Each further WAD (freedoom2.wad) adds the change
// files, DEU files and pictures of its first level and directory, and its wall textures and flats.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "actions/line_actions.h"
#include "file_seeds.h"
#include "level/level_lump_reader.h"
#include "level/save_journal.h"
#include "level/wad_directory_reader.h"
#include "level/wad_writer.h"
#include "platform/services/console.h"
#include "testing/fault_injection.h"
#include "texture_seeds.h"

using namespace torvek;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Entry {
    std::string name;
    Bytes data;
};

const char* const kLumpNames[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                    "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

Bytes read_bytes(const std::string& path, std::int64_t at = 0, std::int64_t length = -1) {
    std::ifstream in(path, std::ios::binary);
    if (length < 0) return Bytes(std::istreambuf_iterator<char>(in), {});
    Bytes bytes(static_cast<std::size_t>(length));
    in.seekg(at);
    in.read(reinterpret_cast<char*>(bytes.data()), length);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void put32(Bytes& b, std::int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
}

// Header, lumps in entry order, directory at the end.
Bytes wadbytes(const std::string& iden, const std::vector<Entry>& entries) {
    Bytes out(iden.begin(), iden.end());
    put32(out, static_cast<std::int32_t>(entries.size()));
    put32(out, 0);
    std::vector<std::int32_t> offsets;
    for (const Entry& e : entries) {
        offsets.push_back(static_cast<std::int32_t>(out.size()));
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    const auto dir = static_cast<std::int32_t>(out.size());
    for (int k = 0; k < 4; ++k) out[8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(dir >> (8 * k));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        put32(out, offsets[i]);
        put32(out, static_cast<std::int32_t>(entries[i].data.size()));
        char name[8] = {};
        entries[i].name.copy(name, 8);
        out.insert(out.end(), name, name + 8);
    }
    return out;
}

// The map check target's input: the lengths of THINGS, LINEDEFS, SIDEDEFS, VERTEXES and
// SECTORS in 16 bits each, then those lumps.
Bytes checkinput(const std::vector<Bytes>& lumps) {
    const int order[5] = {kLumpThings, kLumpLinedefs, kLumpSidedefs, kLumpVertexes, kLumpSectors};
    Bytes out;
    for (int k : order) {
        const std::size_t n = std::min<std::size_t>(lumps[static_cast<std::size_t>(k)].size(), 0xffff);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
    }
    for (int k : order) {
        const Bytes& lump = lumps[static_cast<std::size_t>(k)];
        out.insert(out.end(), lump.begin(),
                   lump.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(lump.size(), 0xffff)));
    }
    return out;
}

using seeds::writeseed;

template <class T>
Bytes encodeall(const std::vector<T>& list) {
    Bytes out(list.size() * disk_size<T>());
    for (std::size_t i = 0; i < list.size(); ++i) encode_record(list[i], out.data() + i * disk_size<T>());
    return out;
}

// A level group's eleven entries: the marker and the ten lumps in their order.
std::vector<Entry> group(const std::string& marker, const std::vector<Bytes>& lumps) {
    std::vector<Entry> entries{{marker, {}}};
    for (int k = 0; k < 10; ++k) entries.push_back({kLumpNames[k], lumps[static_cast<std::size_t>(k)]});
    return entries;
}

// The first lines of a real level with the vertices, sides and sectors they use, renumbered, so
// the level stays sound while being small enough to mutate quickly. The node lumps keep a few
// records; the segments say they start along their lines, which the test read reports.
std::vector<Bytes> smalllevel(const Level& whole, std::size_t lines, std::size_t things) {
    std::vector<std::size_t> first(std::min(lines, whole.linelist.size()));
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = i;
    const Level small = seeds::cut_level(whole, first, things);
    std::vector<ssegs> segs;
    for (std::size_t i = 0; i < std::min<std::size_t>(small.linelist.size(), 6); ++i) {
        ssegs s{};
        s.vertexa = small.linelist[i].vertexa;
        s.vertexb = small.linelist[i].vertexb;
        s.linedef = static_cast<std::int16_t>(i);
        s.unknownb = static_cast<std::int16_t>(i % 2 == 0 ? 0 : 8 * static_cast<int>(i));
        segs.push_back(s);
    }
    std::vector<nodes> nodelist(2);
    nodelist[0].index1 = 0x8000;
    nodelist[1].index2 = 0x8001;
    blockmaps header = blockmap_of_vertices(small.vertexlist);
    Bytes blockmap(8);
    encode_record(header, blockmap.data());
    Bytes ssectors{0, 0, 0, 0};
    ssectors[0] = static_cast<std::uint8_t>(segs.size());
    return {encodeall(small.thinglist),
            encodeall(small.linelist),
            encodeall(small.sidelist),
            encodeall(small.vertexlist),
            encodeall(segs),
            ssectors,
            encodeall(nodelist),
            encodeall(small.sectorlist),
            Bytes{0},
            blockmap};
}

std::string textof(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pictures of a directory range (S_START to S_END, P_START to P_END), spread over their sizes
// from the smallest to the largest that fits in limit bytes: count of them at most.
std::vector<Entry> picturesof(const std::string& path, const Wad& wad, const char* first, const char* last,
                              std::size_t count, std::size_t limit) {
    std::vector<Entry> all;
    bool inside = false;
    for (const object& o : wad.objects) {
        const std::string name = entry_name(o.nameobject);
        if (name == first)
            inside = true;
        else if (name == last)
            inside = false;
        else if (inside && o.objectlength > 0 && static_cast<std::size_t>(o.objectlength) <= limit) {
            all.push_back({name, read_bytes(path, o.pointstart, o.objectlength)});
        }
    }
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.data.size() < b.data.size(); });
    std::vector<Entry> chosen;
    for (std::size_t k = 0; k < count && !all.empty(); ++k) {
        const std::size_t i = count == 1 ? 0 : k * (all.size() - 1) / (count - 1);
        if (chosen.empty() || chosen.back().name != all[i].name) chosen.push_back(all[i]);
    }
    return chosen;
}

Bytes joined(const std::vector<std::string>& parts) {
    Bytes out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back(0);
        out.insert(out.end(), parts[i].begin(), parts[i].end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s IWAD DATA_FOLDER OUT_FOLDER [WAD...]\n", argv[0]);
        return 2;
    }
    const std::string iwad = argv[1];
    const fs::path data = argv[2];
    const fs::path out = argv[3];
    std::ostringstream quiet;
    redirect_console(nullptr, &quiet);

    // The configuration files: the shipped four, and a few lines of each kind with faults.
    const std::vector<std::string> shipped = {textof(data / "torvek.cfg"), textof(data / "items.lst"),
                                              textof(data / "walltype.lst"), textof(data / "special.lst")};
    writeseed(out / "config_files_fuzzer", "shipped", joined(shipped));
    writeseed(out / "config_files_fuzzer", "small",
              joined({"# colours\ni1=3004\nd=3\ncoe=4\ncw11=12\nrs=e\nrr-9=2\nb1=1\nb7=0\ni0=99999\n",
                      "e,3004,Former Human,POSSA1\nm,2019,Blue armor,ARM2A0,2\nw,9,x\n",
                      "a,1,Door\r\nb,-5,A very long label for a line special type\n", "Normal\nBlink\n"}));

    // actions.lst: the shipped list, which must read without a fault, and a few damaged rows.
    const std::string action_list = textof(data / "actions.lst");
    if (!read_action_list(action_list).problems.empty()) {
        std::fprintf(stderr, "the shipped actions.lst reads with faults: %s\n",
                     read_action_list(action_list).problems.front().c_str());
        return 1;
    }
    writeseed(out / "action_list_fuzzer", "shipped", Bytes(action_list.begin(), action_list.end()));
    const std::string damaged =
        "# c\n1,DR,doors,-,Door\r\n1,WR,doors,tag,Twice\nx,W1,doors,tag,N\n2,W9,lifts,tag,T\n"
        "3,W1,bogus,tag,K\n4,W1,floors,maybe,F\n5,S1,stairs,tag,\n6,G1,exits\n70000,D1,doors,-,B\n"
        "7,--,others,tag,,boom\n8,W1,floors,tag,Up, mbf21 \n9,SR,lights,tag,Blink,Boom\n10,G1,exits,-,Out,vanilla\n";
    writeseed(out / "action_list_fuzzer", "damaged", Bytes(damaged.begin(), damaged.end()));

    Wad wad;
    std::string problem;
    std::ifstream in(iwad, std::ios::binary);
    if (!readdirectory(in, iwad, wad, problem)) {
        std::fprintf(stderr, "%s: %s\n", iwad.c_str(), problem.c_str());
        return 1;
    }
    const LevelSlot* first = wad.find_level(1, 1);
    if (first == nullptr) {
        std::fprintf(stderr, "%s has no E1M1\n", iwad.c_str());
        return 1;
    }
    auto lump = [&](const object& o) { return read_bytes(iwad, o.pointstart, o.objectlength); };

    // The pictures: a few sprites of different sizes, as their lumps hold them.
    std::vector<Entry> sprites;
    for (std::int32_t slot = wad.items.start + 1; slot < wad.items.end; ++slot) {
        const object& o = wad.objects[static_cast<std::size_t>(slot)];
        if (o.objectlength > 0) sprites.push_back({entry_name(o.nameobject), lump(o)});
    }
    std::sort(sprites.begin(), sprites.end(),
              [](const Entry& a, const Entry& b) { return a.data.size() < b.data.size(); });
    std::vector<Entry> chosen;
    for (std::size_t i : {std::size_t{0}, sprites.size() / 8, sprites.size() / 3, sprites.size() / 2}) {
        if (i < sprites.size()) chosen.push_back(sprites[i]);
    }
    for (const Entry& e : chosen) writeseed(out / "picture_fuzzer", e.name, e.data);

    // The WADs: E1M1 whole, a small sound level in several layouts, each with little else.
    std::vector<Bytes> e1m1;
    for (const object& o : first->group.levobjects) e1m1.push_back(lump(o));
    const Level whole = read_level_data(iwad.c_str(), first->group, 0, 0);
    const std::vector<Bytes> small = smalllevel(whole, 24, 12);
    Bytes palette = lump(wad.objects[0]);
    palette.resize(std::min<std::size_t>(palette.size(), 768));
    std::vector<Entry> pictures{{"S_START", {}}};
    for (std::size_t i = 0; i < std::min<std::size_t>(chosen.size(), 2); ++i) pictures.push_back(chosen[i]);
    pictures.push_back({"S_END", {}});

    const fs::path wads = out / "wad_level_fuzzer";
    writeseed(wads, "e1m1.wad", wadbytes("PWAD", group("E1M1", e1m1)));
    writeseed(wads, "small.wad", wadbytes("PWAD", group("E1M1", small)));
    {
        // The map check: the real level, the small one, and each with a line's end vertex past
        // the vertices (the damage a check must name).
        const fs::path checks = out / "check_command_fuzzer";
        writeseed(checks, "e1m1.wad", wadbytes("PWAD", group("E1M1", e1m1)));
        writeseed(checks, "map01.wad", wadbytes("PWAD", group("MAP01", small)));
        const std::pair<const char*, const std::vector<Bytes>*> damaged[] = {{"e1m1-damaged.wad", &e1m1},
                                                                             {"small-damaged.wad", &small}};
        for (const auto& [name, source] : damaged) {
            std::vector<Bytes> lumps = *source;
            Bytes& lines = lumps[kLumpLinedefs];
            if (lines.size() >= 14) {
                lines[2] = 0x30;
                lines[3] = 0x75;
            }
            writeseed(checks, name, wadbytes("PWAD", group("E1M1", lumps)));
            writeseed(out / "map_check_fuzzer", std::string(name) + ".lumps", checkinput(lumps));
        }
        writeseed(out / "map_check_fuzzer", "e1m1.lumps", checkinput(e1m1));
        writeseed(out / "map_check_fuzzer", "small.lumps", checkinput(small));
    }
    {
        std::vector<Entry> entries{{"PLAYPAL", palette}, {"TEXTURE1", {}}};
        for (const Entry& e : group("MAP01", small)) entries.push_back(e);
        entries.insert(entries.end(), pictures.begin(), pictures.end());
        writeseed(wads, "map01-pictures.wad", wadbytes("PWAD", entries));
    }
    {
        // Fresh from a map tool: the five lumps a level needs, nothing a node builder makes.
        std::vector<Entry> entries{{"E2M8", {}}};
        for (int k : {kLumpThings, kLumpLinedefs, kLumpSidedefs, kLumpVertexes, kLumpSectors}) {
            entries.push_back({kLumpNames[k], small[static_cast<std::size_t>(k)]});
        }
        for (const Entry& e : group("E1M2", small)) entries.push_back(e);
        writeseed(wads, "fresh-and-two.wad", wadbytes("PWAD", entries));
    }
    {
        // The registered layout, read by position: six opening entries, then 27 groups in order.
        std::vector<Entry> entries{{"PLAYPAL", palette}, {"COLORMAP", {}}, {"ENDOOM", {}},
                                   {"DEMO1", {}},        {"DEMO2", {}},    {"DEMO3", {}}};
        for (int g = 0; g < 27; ++g) {
            const std::vector<Bytes> lumps = g == 0 ? small : std::vector<Bytes>(10);
            for (const Entry& e : group(level_name(g / 9 + 1, g % 9 + 1), lumps)) entries.push_back(e);
        }
        entries.insert(entries.end(), pictures.begin(), pictures.end());
        writeseed(wads, "registered-layout.wad", wadbytes("IWAD", entries));
    }

    // The journal found at a start: the small WAD as a save of one thing more left it, cut off at
    // each of a few of its writes into the WAD, with the journal's body (no check_sum, no end mark).
    {
        const fs::path scratch = out / "save_journal_fuzzer.tmp";
        fs::create_directories(scratch);
        const std::string path = (scratch / "small.wad").string();
        for (int cut : {5, 9, 20}) {
            fs::copy_file(wads / "small.wad", path, fs::copy_options::overwrite_existing);
            Wad saved;
            std::ifstream wadin(path, std::ios::binary);
            if (!readdirectory(wadin, path, saved, problem)) continue;
            const level g = saved.levels.front().group;
            Level lv = read_level_data(path.c_str(), g, 0, 0);
            append_thing(lv, things{8, 8, 0, 2011, 7});
            Bytes seed;
            int n = 0;
            set_fault_point([&](const char*) {
                if (++n != cut) return 0;
                const Bytes w = read_bytes(path), j = read_bytes(journal_path(path));
                if (j.size() < 8) return 5;
                seed = {static_cast<std::uint8_t>(w.size()), static_cast<std::uint8_t>(w.size() >> 8),
                        static_cast<std::uint8_t>(w.size() >> 16), static_cast<std::uint8_t>(w.size() >> 24)};
                seed.insert(seed.end(), w.begin(), w.end());
                seed.insert(seed.end(), j.begin(), j.end() - 8);
                return 5;  // EIO: the save puts the WAD back and removes its journal
            });
            save_level_into_wad(saved, lv, g, problem);
            set_fault_point({});
            if (!seed.empty()) writeseed(out / "save_journal_fuzzer", "cut-" + std::to_string(cut), seed);
        }
        fs::remove_all(scratch);
    }

    // The start-up: a byte of choices, the number of editor actions and the actions, then the
    // WAD. The actions select the line between the first two vertices, set its first attribute,
    // step to the sector on its first side and step that sector's special.
    const Bytes actions{0x00, 0x02, 0x10, 0x02, 0x04, 0x19, 0x07, 0x03, 0x03, 0x05, 0x0a, 0x07};
    for (const auto& [name, choice, acting] :
         {std::tuple{"small.wad", 0, true}, std::tuple{"small.wad", 0, false},
          std::tuple{"map01-pictures.wad", 0x41, false}, std::tuple{"fresh-and-two.wad", 0x81, true},
          std::tuple{"registered-layout.wad", 0x20, false}}) {
        Bytes seed{static_cast<std::uint8_t>(choice), static_cast<std::uint8_t>(acting ? actions.size() : 0)};
        if (acting) seed.insert(seed.end(), actions.begin(), actions.end());
        const Bytes w = read_bytes((wads / name).string());
        seed.insert(seed.end(), w.begin(), w.end());
        writeseed(out / "startup_fuzzer", std::string(acting ? "acting-" : "") + name, seed);
    }

    // The readers of the editor's own files: real levels, the whole E1M1, the level of fewest
    // lines, and the first level of each further WAD.
    std::vector<seeds::SeedLevel> levels{{"e1m1", whole, 1, 1}};
    const LevelSlot* fewest = first;
    for (const LevelSlot& slot : wad.levels) {
        if (slot.group.levobjects[kLumpLinedefs].objectlength < fewest->group.levobjects[kLumpLinedefs].objectlength)
            fewest = &slot;
    }
    if (fewest != first) {
        levels.push_back({"fewest-lines", read_level_data(iwad.c_str(), fewest->group, 0, 0),
                          static_cast<std::int16_t>(fewest->episode), static_cast<std::int16_t>(fewest->map)});
    }
    // Sprites and wall patches of every size the picture target takes (its -max_len in
    // scripts/fuzz.sh is this).
    constexpr std::size_t kLargestPicture = 40000;
    auto picturesfrom = [&](const std::string& path, const Wad& w, const std::string& prefix) {
        for (const auto& [from, to, count] : {std::tuple{"S_START", "S_END", 40}, std::tuple{"P_START", "P_END", 24}}) {
            for (const Entry& e : picturesof(path, w, from, to, static_cast<std::size_t>(count), kLargestPicture)) {
                writeseed(out / "picture_fuzzer", prefix + e.name, e.data);
            }
        }
    };
    picturesfrom(iwad, wad, "");
    for (int a = 4; a < argc; ++a) {
        const std::string path = argv[a];
        Wad more;
        std::ifstream in2(path, std::ios::binary);
        if (!readdirectory(in2, path, more, problem) || more.levels.empty()) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.empty() ? "no levels" : problem.c_str());
            return 1;
        }
        const LevelSlot& slot = more.levels.front();
        std::string name = fs::path(path).stem().string() + "-" + slot.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        levels.push_back({name, read_level_data(path.c_str(), slot.group, 0, 0),
                          static_cast<std::int16_t>(slot.episode), static_cast<std::int16_t>(slot.map)});
        picturesfrom(path, more, fs::path(path).stem().string() + "-");
    }
    bool sound = seeds::changefileseeds(levels, out / "change_file_fuzzer");
    sound = seeds::deuseeds(levels, out / "deu_import_fuzzer") && sound;

    // The block coder: pieces of the level's lumps, the palette, pictures and a text file.
    std::vector<std::pair<std::string, Bytes>> lumps;
    for (int k : {kLumpThings, kLumpLinedefs, kLumpSidedefs, kLumpVertexes, kLumpSectors, kLumpBlockmap}) {
        lumps.emplace_back(kLumpNames[k], e1m1[static_cast<std::size_t>(k)]);
    }
    lumps.emplace_back("PLAYPAL", palette);
    if (!sprites.empty()) lumps.emplace_back(sprites.back().name, sprites.back().data);
    lumps.emplace_back("torvek.cfg", Bytes(shipped[0].begin(), shipped[0].end()));
    sound = seeds::blockseeds(lumps, out / "block_coder_fuzzer") && sound;
    std::vector<std::string> texturewads{iwad};
    for (int a = 4; a < argc; ++a) texturewads.emplace_back(argv[a]);
    sound = seeds::textureseeds(texturewads, out) && sound;
    redirect_console(nullptr, nullptr);
    return sound ? 0 : 1;
}
