// 'S' of freedoom2.wad's largest map (by lines) after a geometry edit: the whole save with its
// node build, beside zdbsp alone (BM_ZdbspAloneLargestMap in node_builder_bench.cpp). And the two
// ways a group that changed size can be written all or nothing, each for a hundred saves of two
// geometries in turn: in place with the rollback journal, reusing the group's space (what the
// editor does), and the whole WAD written beside the old one and renamed over it. Each reports
// the WAD's size before and after its hundred saves.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "level/byte_codec.h"
#include "level/level_lump_reader.h"
#include "level/wad_directory_reader.h"
#include "nodes/level_save.h"
#include "platform/services/console.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// A copy of freedoom2.wad in a scratch folder, opened at its map with the most lines.
struct OpenCopy {
    fs::path folder;
    std::string path;
    Wad wad;
    ::torvek::level group{};
    Level map;
    std::string marker;

    bool open() {
        folder = fs::temp_directory_path() / ("torvek-save-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "freedoom2.wad").string();
        std::error_code error;
        fs::copy_file(kFreedoom2, path, error);
        if (error) return false;
        std::ostringstream report;
        redirect_console(nullptr, &report);
        std::string problem;
        std::ifstream in(path, std::ios::binary);
        if (readdirectory(in, path, wad, problem)) {
            for (const LevelSlot& slot : wad.levels) {
                Level lv = read_level_data(path.c_str(), slot.group, 0, 0);
                if (lv.linelist.size() > map.linelist.size()) {
                    map = std::move(lv);
                    group = slot.group;
                    marker = slot.name;
                }
            }
        }
        redirect_console(nullptr, nullptr);
        return !map.linelist.empty();
    }
    ~OpenCopy() {
        std::error_code error;
        if (!folder.empty()) fs::remove_all(folder, error);
    }
    std::string label() const { return marker + ", " + std::to_string(map.linelist.size()) + " lines"; }
};

// The level with a vertex moved by dx: a geometry whose nodes must be built anew.
Level moved(const Level& lv, int dx) {
    Level out = lv;
    vertexs& v = out.vertexlist[out.linelist[0].vertexa];
    v.x = static_cast<std::int16_t>(v.x + dx);
    return out;
}

void BM_SaveWithNodeBuildLargestMap(benchmark::State& state) {
    OpenCopy copy;
    NodeMemory memory;
    if (!copy.open() || choose_node_builder().argv.empty()) {
        state.SkipWithError("needs freedoom2.wad and zdbsp");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        // Every save a geometry not saved before, so every save runs the builder.
        const Level lv = moved(copy.map, ++round % 2 == 0 ? 1 : 2 + round % 7);
        memory.built = KeptNodes{};
        std::string problem;
        if (!save_level_with_nodes(copy.wad, lv, copy.group, memory, problem)) state.SkipWithError(problem.c_str());
    }
    state.SetLabel(copy.label());
}
BENCHMARK(BM_SaveWithNodeBuildLargestMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Two groups a save alternates between: one vertex moved, and one line split (a group larger
// than the first), both built by zdbsp once beforehand.
bool two_groups(const OpenCopy& copy, GroupLumps& a, GroupLumps& b) {
    const BuiltGroup first = build_nodes(moved(copy.map, 1), copy.marker);
    const linedefs& l = copy.map.linelist[0];
    const vertexs p = copy.map.vertexlist[l.vertexa], q = copy.map.vertexlist[l.vertexb];
    const GeometryResult split = split_line(copy.map, 0, (p.x + q.x) / 2, (p.y + q.y) / 2);
    if (!first || !split) return false;
    const BuiltGroup second = build_nodes(split.level, copy.marker);
    if (!second) return false;
    a = first.lumps;
    b = second.lumps;
    return true;
}

// The benchmark's iterations as saves of the two groups in turn, each written by save (false,
// with the problem, when it failed); the WAD's size before and after them is reported, and with
// group_size the size of the group written last.
template <class Save>
void alternating_saves(benchmark::State& state, Save save, bool group_size) {
    OpenCopy copy;
    GroupLumps a, b;
    if (!copy.open() || !two_groups(copy, a, b)) {
        state.SkipWithError("needs freedoom2.wad and zdbsp");
        return;
    }
    const auto before = static_cast<double>(fs::file_size(copy.path));
    int round = 0;
    for (auto _ : state) {
        std::string problem;
        if (!save(copy, ++round % 2 == 0 ? a : b, problem)) state.SkipWithError(problem.c_str());
    }
    state.counters["wad_bytes_before"] = before;
    state.counters["wad_bytes_after"] = static_cast<double>(fs::file_size(copy.path));
    if (group_size) {
        // The file may grow by the group once (it moves to the end), never by more.
        double group = 0;
        for (const object& entry : copy.group.levobjects) group += entry.objectlength;
        state.counters["group_bytes"] = group;
    }
    state.SetLabel(copy.label());
}

void BM_GroupSaveJournalLargestMap(benchmark::State& state) {
    alternating_saves(
        state,
        [](OpenCopy& copy, const GroupLumps& lumps, std::string& problem) {
            return save_level_group_into_wad(copy.wad, lumps, copy.group, problem);
        },
        true);
}
BENCHMARK(BM_GroupSaveJournalLargestMap)->Unit(benchmark::kMillisecond)->Iterations(100);

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The other way, as it would be done: every lump of the WAD read and written afresh into a new
// file beside it (the group's lumps replaced), with the directory after them, flushed to the
// disk, renamed over the WAD and the folder flushed. False when a step fails.
bool rewrite_beside(const std::string& path, const std::string& marker, const GroupLumps& lumps) {
    const std::vector<std::uint8_t> old = file_bytes(path);
    header head{};
    if (!decode_record(old.data(), old.size(), head)) return false;
    std::vector<std::uint8_t> out(12);
    std::vector<object> entries(static_cast<std::size_t>(head.entries));
    int group = -1;
    for (int i = 0; i < head.entries; ++i) {
        object& e = entries[static_cast<std::size_t>(i)];
        decode_record(old.data() + head.pointstart + 16 * i, 16, e);
        if (entry_name(e.nameobject) == marker) group = i;
        const bool ingroup = group >= 0 && i > group && i <= group + 10;
        const std::uint8_t* from = old.data() + e.pointstart;
        std::vector<std::uint8_t> bytes = ingroup ? lumps[static_cast<std::size_t>(i - group - 1)]
                                                  : std::vector<std::uint8_t>(from, from + e.objectlength);
        e.pointstart = static_cast<std::int32_t>(out.size());
        e.objectlength = static_cast<std::int32_t>(bytes.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    head.pointstart = static_cast<std::int32_t>(out.size());
    out.resize(out.size() + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) encode_record(entries[i], out.data() + head.pointstart + 16 * i);
    encode_record(head, out.data());
    const std::string beside = path + ".new";
    const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(beside.c_str(), path.c_str()) != 0) return false;
    const int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    const bool flushed = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    return flushed;
}

void BM_GroupSaveRenameLargestMap(benchmark::State& state) {
    alternating_saves(
        state,
        [](OpenCopy& copy, const GroupLumps& lumps, std::string& problem) {
            if (rewrite_beside(copy.path, copy.marker, lumps)) return true;
            problem = "rewrite failed";
            return false;
        },
        false);
}
BENCHMARK(BM_GroupSaveRenameLargestMap)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace torvek
