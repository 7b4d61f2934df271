// Record lookup by number and whole-level loading, at growing level sizes: both should scale
// as flat (lookup) and linear (loading) in the number of records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_lump_reader.h"
#include "level/wad.h"
#include "level/wad_directory_reader.h"
#include "platform/services/console.h"

namespace torvek {
namespace {

// Low byte first, as WAD files store numbers; anything above 16 bits is dropped.
void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::int32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}

// A PWAD with one level E1M1 of n records of every kind.
std::string writelevel(int n) {
    const char* names[] = {"E1M1",     "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                           "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};
    // Bytes per record, in the order of the names above. A size of 0 leaves that lump empty
    // whatever n is.
    const int sizes[] = {0, 10, 14, 30, 4, 0, 0, 0, 26, 0, 8};
    // Room for the header, which is filled in last because the directory's position is not known
    // until the lumps are written.
    std::vector<std::uint8_t> bytes(12);
    std::vector<std::pair<std::int32_t, std::int32_t>> dir;
    for (int k = 0; k < 11; ++k) {
        const std::int32_t at = static_cast<std::int32_t>(bytes.size());
        const int records = k == 10 ? 1 : n;
        // One 16-bit value for every two bytes: 4,000 things of 10 bytes take 20,000 values. The
        // block map gets a single record, the values 0, 7, 14 and 21.
        for (int i = 0; i < records * sizes[k] / 2; ++i) put16(bytes, (i * 7) % 2000);
        dir.emplace_back(at, static_cast<std::int32_t>(bytes.size()) - at);
    }
    const std::int32_t dirat = static_cast<std::int32_t>(bytes.size());
    for (int k = 0; k < 11; ++k) {
        put32(bytes, dir[static_cast<std::size_t>(k)].first);
        put32(bytes, dir[static_cast<std::size_t>(k)].second);
        // Zeroed first, so shorter names are padded; a name of eight characters fills the field
        // without a terminator.
        char name[8] = {};
        std::memcpy(name, names[k], std::strlen(names[k]));
        bytes.insert(bytes.end(), name, name + 8);
    }
    std::vector<std::uint8_t> head = {'P', 'W', 'A', 'D'};
    put32(head, 11);
    put32(head, dirat);
    std::copy(head.begin(), head.end(), bytes.begin());
    const std::string path = "bench-level-" + std::to_string(n) + ".wad";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a caller opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void BM_LoadLevel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = writelevel(n);
    std::ostringstream sink;
    // The sink is local, so both ways out of this function set the console back before it goes.
    redirect_console(nullptr, &sink);
    std::ifstream in(path, std::ios::binary);
    std::string problem;
    Wad wad;
    const LevelSlot* slot = readdirectory(in, path, wad, problem) ? wad.find_level("E1M1") : nullptr;
    if (slot == nullptr) {
        // An empty problem means the directory was read but held no such level.
        state.SkipWithError(problem.empty() ? "no level E1M1" : problem.c_str());
        redirect_console(nullptr, nullptr);
        unlink(path.c_str());
        return;
    }
    const level group = slot->group;
    Level lv;
    for (auto _ : state) {
        readlevelthings(lv, 0, path.c_str(), group, 0);
        readlevellines(lv, 0, path.c_str(), group);
        readlevelsidedefs(lv, 0, path.c_str(), group);
        readlevelvertexs(lv, 0, path.c_str(), group);
        readlevelsectors(lv, 0, path.c_str(), group);
        // Every load starts from an empty level, as the editor's does.
        state.PauseTiming();
        // Freeing the old records is kept out of the timing. The sink is emptied too, or its text
        // could pile up over the iterations.
        lv = Level{};
        sink.str("");
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    redirect_console(nullptr, nullptr);
    unlink(path.c_str());
}
// The runs use 4000, the powers of two between, and 32000; their times are fitted to a line in n.
BENCHMARK(BM_LoadLevel)
    ->RangeMultiplier(2)
    ->Range(4000, 32000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_SetlinkByNumber(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Level lv;
    lv.thinglist.assign(static_cast<std::size_t>(n), things{});
    std::uint32_t r = 1;
    for (auto _ : state) {
        r = r * 1103515245u + 12345u;
        const things* p = nullptr;
        // The low bits of such a generator repeat quickly, so they are shifted out before the
        // remainder. With n at 1000 the first lookup is record 654; scattered numbers keep the
        // lookups from running in sequence.
        setlink(lv, p, static_cast<std::int32_t>((r >> 8) % static_cast<std::uint32_t>(n)));
        benchmark::DoNotOptimize(p);
    }
    state.SetComplexityN(n);
}
// Fitted to a constant: a lookup that walked the records would show up as a poor fit.
BENCHMARK(BM_SetlinkByNumber)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::o1);

}  // namespace
}  // namespace torvek
