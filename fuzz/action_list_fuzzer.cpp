// Fuzz target: any bytes as actions.lst. Every row kept is sound and listed once, in order, and
// each damaged row is one line naming its line number.
#include <cstdint>
#include <string>
#include <string_view>

#include "actions/line_actions.h"
#include "fuzz_harness.h"

using namespace torvek;
using torvek::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ActionListRead read = read_action_list(text);
    int previous = 0;
    for (const ActionInfo& row : read.table.rows) {
        require(row.number > previous && row.number <= 65535, "the rows are not in order, each number once");
        previous = row.number;
        require(!row.name.empty() && row.trigger.size() == 2, "a row kept without a name or trigger");
        require(action_info(read.table, row.number) == &row, "a row kept is not found by its number");
        require(action_text(read.table, row.number).size() == row.name.size() + 3, "an action's text is not its row");
        require(row.port == Port::kVanilla || row.port == Port::kBoom || row.port == Port::kMbf21,
                "a row kept with no port");
        // Every port offers what the one before it does, and the last one every row.
        require(
            !port_offers(read.table, row.number, Port::kVanilla) || port_offers(read.table, row.number, Port::kBoom),
            "boom lacks a vanilla row");
        require(port_offers(read.table, row.number, Port::kMbf21), "a listed action is not offered on mbf21");
    }
    for (const std::string& problem : read.problems) {
        require(problem.rfind("actions.lst line ", 0) == 0, "a damaged row's message does not name its line");
        require(problem.find('\n') == std::string::npos, "a damaged row's message is more than one line");
    }
    return 0;
}
