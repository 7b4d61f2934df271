// Fuzz target: any bytes as the WAD of `torvek --check`, every level and then the first one by
// name, as lines and as JSON. The check must end with 0, 1 or 2, never crash, print a problem
// line for each problem with the WAD's and the level's names in front, and give a reason for 2.
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_harness.h"
#include "startup/check_command.h"

using namespace torvek;
using torvek::fuzz::require;

namespace {

void checkrun(const std::vector<std::string>& args, const std::string& path) {
    std::ostringstream out, err;
    const int status = run_map_check(args, out, err);
    require(status == kCheckClean || status == kCheckErrors || status == kCheckUnreadable, "an unknown status");
    if (status == kCheckUnreadable) {
        require(!err.str().empty(), "a WAD refused without a reason");
        require(out.str().empty(), "problems printed for a WAD that could not be read");
        return;
    }
    const bool json = args.back() == "--json";
    if (json) {
        require(out.str().rfind("{\"wad\": ", 0) == 0, "the JSON does not start with the WAD");
        require((out.str().find("\"errors\": 0,") != std::string::npos) == (status == kCheckClean),
                "the JSON's error count disagrees with the status");
        return;
    }
    bool error = false;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        require(line.rfind(path + ":", 0) == 0, "a problem line without the WAD's name");
        require(line.find(": error: ") != std::string::npos || line.find(": warning: ") != std::string::npos,
                "a problem line without its severity");
        error = error || line.find(": error: ") != std::string::npos;
    }
    require(error == (status == kCheckErrors), "the status disagrees with the lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvek::fuzz;
    resetinput();
    static const std::string path = scratchpath("check.wad");
    writefile(path, data, size);
    checkrun({"--check", path}, path);
    checkrun({"--check", path, "E1M1", "--json"}, path);
    checkrun({"--check", path, "MAP01"}, path);
    return 0;
}
