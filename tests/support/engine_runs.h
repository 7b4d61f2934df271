// Running Debian's DOOM engines (and zdbsp) from the engine probes: the demos that make an engine
// end by itself, the switches that keep it from drawing, sounding or waiting, a fresh HOME for each
// run with its output captured, and the rule that a probe whose tools are missing is skipped.
#pragma once

#include <initializer_list>
#include <string>

#include "level/level.h"

namespace torvek::engine_runs {

inline constexpr const char* kChocolate = "/usr/games/chocolate-doom";
inline constexpr const char* kDsda = "/usr/games/dsda-doom";
inline constexpr const char* kZdbsp = "/usr/bin/zdbsp";
// What CTest's SKIP_RETURN_CODE for the probes is set to, so that a machine without an engine
// shows the probe as skipped, not passed.
inline constexpr int kSkipped = 77;

// The first of paths that is not there, or an empty text when all are.
std::string first_missing(std::initializer_list<std::string> paths);
// Says "SKIP: " and why, and gives kSkipped for main to return.
int skip(const std::string& why);

// Which engines are installed. Most probes judge a level with either; with neither they are
// skipped, with the reason neither_engine_installed() gives.
struct Engines {
    bool chocolate = false;
    bool dsda = false;
    bool none() const { return !chocolate && !dsda; }
};
Engines installed_engines();
std::string neither_engine_installed();

// count tics in a row with the same forward move and buttons (2: use).
struct DemoTics {
    int count = 0;
    int forward = 0;
    int buttons = 0;
};
// A version 1.9 demo of one player on skill 3 of the level (a DOOM II map is episode 1): the
// header, the tics in order, then the end mark.
std::string demo(int episode, int map, std::initializer_list<DemoTics> tics);
// One second of the level with nobody at the controls.
std::string idle_demo(int episode = 1, int map = 1);

std::string read_all(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Writes folder/endoom.cfg with show_endoom 0 and gives its path: chocolate-doom given it with
// -extraconfig ends without waiting on its quit screen (it rewrites the file as it ends, so it is
// written again before each run).
std::string write_endoom_off(const std::string& folder);

// The switches naming the WADs: -iwad, and -file when pwad is not empty.
std::string wad_switches(const std::string& iwad, const std::string& pwad = "");
// chocolate-doom playing demo without drawing, sound or its launcher, config as written above.
std::string chocolate_demo_switches(const std::string& config, const std::string& demo);
// dsda-doom playing demo without drawing, sound or message boxes; timed (-timedemo) it prints
// "Timed N gametics" as it ends.
std::string dsda_demo_switches(const std::string& demo, bool timed = true);

// Runs command through the shell with home, emptied first, as its HOME and working folder, SDL's
// dummy video and audio drivers and a 60-second timeout, its output and errors line-buffered into
// logpath. Its exit status (128 when a signal ended it); log holds what it wrote.
int run_in_fresh_home(const std::string& home, const std::string& command, const std::string& logpath,
                      std::string& log);
// chocolate-doom (the quit screen off, its config beside home) and dsda-doom playing demo on the
// WADs of wad_switches(), run as above; dsda-doom's extra switches go after its own.
int run_chocolate(const std::string& home, const std::string& logpath, const std::string& wads, const std::string& demo,
                  std::string& log);
int run_dsda(const std::string& home, const std::string& logpath, const std::string& wads, const std::string& demo,
             std::string& log, const std::string& extra = "");

// The one engine or the other (chocolate-doom when chocolate) playing demo as above, with
// work/home-chocolate or work/home-dsda as its HOME and its output in work/chocolate.log or
// work/dsda.log.
int play_demo(const std::string& work, bool chocolate, const std::string& wads, const std::string& demo,
              std::string& log);

// Whether dsda-doom's output says it timed the demo's tics to the end.
bool dsda_timed(const std::string& log, int tics);
// Whether dsda-doom warned about the level: a record number out of range or a thing type it does
// not know.
bool dsda_warned(const std::string& log);

// The level alone in a PWAD under marker, without nodes, reject or blockmap, for zdbsp to build;
// with node_places, the empty SEGS, SSECTORS, NODES, REJECT and BLOCKMAP entries are in their
// places of a level group, else the five record lumps alone follow the marker.
void write_unbuilt_level(const std::string& path, const std::string& marker, const Level& lv, bool node_places);

}  // namespace torvek::engine_runs
