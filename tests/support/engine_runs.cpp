// The engine probes' runs of chocolate-doom, dsda-doom and zdbsp.
#include "support/engine_runs.h"

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>
#include <vector>

#include "geometry/geometry_fixtures.h"

namespace fs = std::filesystem;

namespace torvek::engine_runs {

// The result is the first absent path in list order, or an empty string when all of them exist, so
// callers test it with empty().
std::string first_missing(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths)
        if (!fs::exists(path)) return path;
    return {};
}

int skip(const std::string& why) {
    std::cout << "SKIP: " << why << "\n";
    return kSkipped;
}

Engines installed_engines() {
    return Engines{fs::exists(kChocolate), fs::exists(kDsda)};
}

std::string neither_engine_installed() {
    return std::string("neither ") + kChocolate + " nor " + kDsda + " is installed";
}

// Builds a demo lump in memory: a 13-byte header, four bytes per tic (forward, side, turn,
// buttons) and an end byte. A demo of 35 tics is 13 + 35 * 4 + 1 = 154 bytes.
std::string demo(int episode, int map, std::initializer_list<DemoTics> tics) {
    // Version 109, skill 2 (the third), the level, no deathmatch, respawn, fast monsters or
    // no-monsters, console player 0, player 1 alone in the game.
    std::string d = {109, 2, static_cast<char>(episode), static_cast<char>(map), 0, 0, 0, 0, 0, 1, 0, 0, 0};
    // A run with a count of zero adds nothing. A negative forward value keeps its two's complement
    // byte, so -50 is stored as 0xCE.
    for (const DemoTics& run : tics)
        for (int i = 0; i < run.count; ++i)
            d += std::string{static_cast<char>(run.forward), 0, 0, static_cast<char>(run.buttons)};
    // 0x80 in the place of a tic's first byte ends playback.
    d.push_back(static_cast<char>(0x80));
    return d;
}

std::string idle_demo(int episode, int map) {
    return demo(episode, map, {{35}});
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string write_endoom_off(const std::string& folder) {
    const std::string config = folder + "/endoom.cfg";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(config) << "show_endoom 0\n";
    return config;
}

// The leading space lets the result follow a program name directly. Paths stand in single quotes
// for the shell, so they may hold spaces but no single quote.
std::string wad_switches(const std::string& iwad, const std::string& pwad) {
    return " -iwad '" + iwad + "'" + (pwad.empty() ? std::string() : " -file '" + pwad + "'");
}

std::string chocolate_demo_switches(const std::string& config, const std::string& demo) {
    return " -extraconfig '" + config + "' -playdemo '" + demo + "' -nodraw -nosfx -nomusic -nogui";
}

std::string dsda_demo_switches(const std::string& demo, bool timed) {
    return std::string(timed ? " -timedemo '" : " -playdemo '") + demo + "' -nodraw -nosound -nomusic -no_message_box";
}

// Returns the command's exit code, which is 124 when timeout stops it after 60 seconds, or 128
// when the shell did not exit normally.
int run_in_fresh_home(const std::string& home, const std::string& command, const std::string& logpath,
                      std::string& log) {
    // Everything in home is deleted first, so nothing that must survive, such as a config file,
    // may be kept there.
    fs::remove_all(home);
    fs::create_directories(home);
    // The redirection happens after the cd, so logpath and paths within command must be absolute.
    // Line buffering keeps the lines printed before a timeout in the log.
    const std::string full = "cd '" + home + "' && HOME='" + home +
                             "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 stdbuf -oL -eL " + command +
                             " > '" + logpath + "' 2>&1";
    const int status = std::system(full.c_str());
    log = read_all(logpath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int run_chocolate(const std::string& home, const std::string& logpath, const std::string& wads, const std::string& demo,
                  std::string& log) {
    // The config goes beside home, since home is wiped before the run: for "w/home-chocolate" it
    // is "w/endoom.cfg". A trailing slash on home would put it inside.
    const std::string config = write_endoom_off(fs::path(home).parent_path().string());
    return run_in_fresh_home(home, std::string(kChocolate) + wads + chocolate_demo_switches(config, demo), logpath,
                             log);
}

int run_dsda(const std::string& home, const std::string& logpath, const std::string& wads, const std::string& demo,
             std::string& log, const std::string& extra) {
    return run_in_fresh_home(home, std::string(kDsda) + wads + dsda_demo_switches(demo) + extra, logpath, log);
}

int play_demo(const std::string& work, bool chocolate, const std::string& wads, const std::string& demo,
              std::string& log) {
    return chocolate ? run_chocolate(work + "/home-chocolate", work + "/chocolate.log", wads, demo, log)
                     : run_dsda(work + "/home-dsda", work + "/dsda.log", wads, demo, log);
}

// The word before the number stops 35 from matching a log that says 135.
bool dsda_timed(const std::string& log, int tics) {
    return log.find("Timed " + std::to_string(tics) + " gametics") != std::string::npos;
}

bool dsda_warned(const std::string& log) {
    return log.find("out-of-range") != std::string::npos || log.find("Unknown Thing type") != std::string::npos;
}

namespace {

// Appends the low byte first, as WAD files need: 300 becomes 2C 01 00 00.
void put32(std::string& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff));
}

template <class T>
std::string lump_of(const std::vector<T>& list) {
    const std::vector<std::uint8_t> bytes = geometry_fixtures::bytes_of(list);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// With node_places, empty lumps hold the usual places of the built data, which puts SECTORS eighth
// after the marker, where Doom engines look by position.
void write_unbuilt_level(const std::string& path, const std::string& marker, const Level& lv, bool node_places) {
    std::vector<std::pair<std::string, std::string>> lumps = {{marker, ""},
                                                              {"THINGS", lump_of(lv.thinglist)},
                                                              {"LINEDEFS", lump_of(lv.linelist)},
                                                              {"SIDEDEFS", lump_of(lv.sidelist)},
                                                              {"VERTEXES", lump_of(lv.vertexlist)}};
    if (node_places) lumps.insert(lumps.end(), {{"SEGS", ""}, {"SSECTORS", ""}, {"NODES", ""}});
    lumps.emplace_back("SECTORS", lump_of(lv.sectorlist));
    if (node_places) lumps.insert(lumps.end(), {{"REJECT", ""}, {"BLOCKMAP", ""}});
    std::string data, directory;
    for (const auto& [name, bytes] : lumps) {
        // The offset is taken before this lump's bytes are appended; 12 is the header's size. If
        // THINGS holds 10 bytes, it starts at 12 and LINEDEFS at 22.
        put32(directory, 12 + static_cast<std::int32_t>(data.size()));
        put32(directory, static_cast<std::int32_t>(bytes.size()));
        std::string padded = name;
        // Directory names take exactly eight bytes, padded with zeros.
        padded.resize(8, '\0');
        directory += padded;
        data += bytes;
    }
    std::string wad = "PWAD";
    put32(wad, static_cast<std::int32_t>(lumps.size()));
    // The directory starts right after the data, so this offset depends on the write order below.
    put32(wad, 12 + static_cast<std::int32_t>(data.size()));
    std::ofstream(path, std::ios::binary) << wad << data << directory;
}

}  // namespace torvek::engine_runs
