// The backup run (/b) over every level of freedoom1.wad rewritten into the registered layout.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "classic_wad_conversion.h"
#include "platform/services/console.h"
#include "startup/startup.h"
#include "testing/scripted_backend.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;

// Times whole runs of run_torvek with /b inside a scratch folder. The working directory, the
// console and the active backend belong to the whole process, so they are set before the loop and
// put back after it. The change files are counted once the timing is over.
void BM_BackupRun(benchmark::State& state) {
    const char* freedoom = "/usr/share/games/doom/freedoom1.wad";
    if (!fs::is_regular_file(freedoom)) {
        state.SkipWithError("freedoom1.wad is not installed");
        return;
    }
    // A folder of its own: the run writes one change file a level where it is started.
    std::string folder = (fs::temp_directory_path() / "torvek_backup_bench_XXXXXX").string();
    // mkdtemp writes the real name over the six X characters in place, so folder holds the usable
    // path only after this call.
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    std::vector<std::string> notes;
    makeclassicwadfile(freedoom, "classic.wad", notes);
    setenv("TORVEK_DATA_DIR", TORVEK_SOURCE_DIR "/data", 1);
    ScriptedBackend backend;
    set_active_backend(&backend);
    std::istringstream typed;
    std::ostringstream said;
    redirect_console(&typed, &said);
    int files = 0;
    for (auto _ : state) {
        // The arguments are rebuilt for each run as writable buffers, so a run that alters them
        // cannot affect the next.
        std::string args[] = {"torvek", "/b", "classic.wad"};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data()};
        if (run_torvek(3, argv) != 0) {
            state.SkipWithError("the backup run failed");
            break;
        }
        said.str("");
    }
    redirect_console(nullptr, nullptr);
    set_active_backend(nullptr);
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Counts names with four characters before the extension, so abcd.tvk adds one and
        // classic.wad adds nothing.
        files += name.size() == 8 && name.substr(4) == ".tvk";
    }
    state.counters["files"] = files;
    // Leaves the folder before deleting it, so the process is not left in a directory that is
    // gone.
    fs::current_path(before);
    fs::remove_all(folder);
}
BENCHMARK(BM_BackupRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvek
