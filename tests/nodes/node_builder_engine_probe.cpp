// Nodes built by zdbsp for freedoom1.wad's E1M1 and freedoom2.wad's MAP01 (each with a vertex
// moved, so the old nodes would be stale), written into a copy of the WAD in place of the level's
// group, and played by chocolate-doom and dsda-doom. Exits 77 when zdbsp, an engine or a WAD is
// missing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "level/byte_codec.h"
#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "nodes/node_builder.h"
#include "platform/services/console.h"
#include "platform/system/child_process.h"
#include "support/wad_builder.h"

namespace fs = std::filesystem;
using namespace torvek;

namespace {

constexpr const char* kChocolate = "/usr/games/chocolate-doom";
constexpr const char* kDsda = "/usr/games/dsda-doom";

std::vector<std::uint8_t> filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs an engine with a fresh HOME and the dummy video driver; true when it ended as it should.
bool play(const std::string& work, const std::string& wad, int episode, int map) {
    std::vector<unsigned char> demo = {
        109, 2, static_cast<unsigned char>(episode), static_cast<unsigned char>(map), 0, 0, 0, 0, 0, 1, 0, 0, 0};
    demo.insert(demo.end(), 35 * 4, 0);
    demo.push_back(0x80);
    const std::string demopath = work + "/idle.lmp";
    std::ofstream(demopath, std::ios::binary)
        .write(reinterpret_cast<const char*>(demo.data()), static_cast<std::streamsize>(demo.size()));
    const std::string config = work + "/endoom.cfg";
    std::ofstream(config) << "show_endoom 0\n";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool sound = true;
    for (const bool chocolate : {true, false}) {
        const std::string home = work + (chocolate ? "/home-chocolate" : "/home-dsda");
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        const std::vector<std::string> argv =
            chocolate ? std::vector<std::string>{kChocolate, "-iwad",   wad,      "-extraconfig", config,  "-playdemo",
                                                 demopath,   "-nodraw", "-nosfx", "-nomusic",     "-nogui"}
                      : std::vector<std::string>{kDsda,     "-iwad",    wad,        "-timedemo",      demopath,
                                                 "-nodraw", "-nosound", "-nomusic", "-no_message_box"};
        const ChildOutcome outcome = run_child(argv);
        // dsda-doom's last line is its timing; its warnings are earlier, but a bad level ends it
        // with a status or without the timing.
        const bool ok =
            outcome.succeeded() && (chocolate || outcome.lastline.find("Timed 35 gametics") != std::string::npos);
        std::cout << (chocolate ? "chocolate-doom" : "dsda-doom") << ": status " << outcome.status << ", "
                  << outcome.lastline << (ok ? "" : "  FAILED") << "\n";
        sound = sound && ok;
    }
    return sound;
}

// A copy of the WAD whose level group marker holds the built lumps instead of its own.
bool write_with_group(const std::string& source, const std::string& marker, const BuiltGroup& built,
                      const std::string& path) {
    const std::vector<std::uint8_t> bytes = filebytes(source);
    header head{};
    if (!decode_record(bytes.data(), bytes.size(), head)) return false;
    WadBuilder out(std::string(head.iden, 4));
    int replacing = 0;
    for (std::int32_t i = 0; i < head.entries; ++i) {
        object entry{};
        const std::size_t at = static_cast<std::size_t>(head.pointstart) + static_cast<std::size_t>(i) * 16;
        if (!decode_record(bytes.data() + at, bytes.size() - at, entry)) return false;
        const std::string name = entry_name(entry.nameobject);
        if (replacing > 0) {
            out.lump(name, built.lumps[10 - replacing]);
            --replacing;
            continue;
        }
        out.lump(name, std::vector<std::uint8_t>(bytes.begin() + entry.pointstart,
                                                 bytes.begin() + entry.pointstart + entry.objectlength));
        if (name == marker) replacing = 10;
    }
    out.write(path);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string work = argv[1];
    fs::remove_all(work);
    fs::create_directories(work);
    const NodeBuilderChoice zdbsp = choose_node_builder();
    if (zdbsp.argv.empty() || !fs::exists(kChocolate) || !fs::exists(kDsda)) {
        std::cout << "needs zdbsp, chocolate-doom and dsda-doom: " << zdbsp.problem << "\n";
        return 77;
    }
    struct Case {
        const char* wad;
        const char* marker;
        int episode, map;
    };
    int failures = 0, played = 0;
    for (const Case c : {Case{"/usr/share/games/doom/freedoom1.wad", "E1M1", 1, 1},
                         Case{"/usr/share/games/doom/freedoom2.wad", "MAP01", 1, 1}}) {
        if (!fs::exists(c.wad)) continue;
        std::ostringstream report;
        redirect_console(nullptr, &report);
        Wad wad;
        std::string problem;
        std::ifstream in(c.wad, std::ios::binary);
        if (!readdirectory(in, c.wad, wad, problem)) return std::cerr << problem << "\n", 1;
        Level lv = read_level_data(c.wad, wad.find_level(c.marker)->group, 0, 0);
        redirect_console(nullptr, nullptr);
        // One vertex moved a unit: the WAD's own nodes no longer fit, only built ones do.
        vertexs& moved = lv.vertexlist[lv.linelist[0].vertexa];
        moved.x = static_cast<std::int16_t>(moved.x + 1);
        const BuiltGroup built = build_nodes(lv, c.marker, zdbsp);
        if (!built) return std::cerr << c.marker << ": " << built.problem << "\n", 1;
        const std::string path = work + "/" + c.marker + ".wad";
        if (!write_with_group(c.wad, c.marker, built, path)) return std::cerr << "cannot copy " << c.wad << "\n", 1;
        std::cout << c.marker << " with built nodes (" << built.level.nodelist.size() << " nodes):\n";
        if (!play(work, path, c.episode, c.map)) ++failures;
        ++played;
    }
    if (played == 0) return 77;
    return failures == 0 ? 0 : 1;
}
