// Nodes built by zdbsp for freedoom1.wad's E1M1 and freedoom2.wad's MAP01 (each with a vertex
// moved, so the old nodes would be stale), written into a copy of the WAD in place of the level's
// group, and played by chocolate-doom and dsda-doom. Exits 77 when zdbsp, an engine or a WAD is
// missing.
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
#include "support/engine_runs.h"
#include "support/wad_builder.h"

namespace fs = std::filesystem;
using namespace torvek;

namespace {

std::vector<std::uint8_t> filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs each engine with a fresh HOME and the dummy video driver; true when both ended as they should.
bool play(const std::string& work, const std::string& wad, int episode, int map) {
    const std::string demopath = work + "/idle.lmp";
    engine_runs::write_file(demopath, engine_runs::idle_demo(episode, map));
    bool sound = true;
    for (const bool chocolate : {true, false}) {
        std::string log;
        const int status = engine_runs::play_demo(work, chocolate, engine_runs::wad_switches(wad), demopath, log);
        // dsda-doom's last line is its timing; its warnings are earlier, but a bad level ends it
        // with a status or without the timing.
        const std::string lastline = last_line_of(log);
        const bool ok = status == 0 && (chocolate || lastline.find("Timed 35 gametics") != std::string::npos);
        std::cout << (chocolate ? "chocolate-doom" : "dsda-doom") << ": status " << status << ", " << lastline
                  << (ok ? "" : "  FAILED") << "\n";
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
    if (zdbsp.argv.empty() || !engine_runs::first_missing({engine_runs::kChocolate, engine_runs::kDsda}).empty())
        return engine_runs::skip("needs zdbsp, chocolate-doom and dsda-doom: " + zdbsp.problem);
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
    if (played == 0) return engine_runs::kSkipped;
    return failures == 0 ? 0 : 1;
}
