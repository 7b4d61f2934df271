// Fuzz target: any bytes as a level's five lumps, checked as the editor's F12 checks the level in
// memory, without a WAD around it, so that many more levels a second reach the checks than
// through the command line's target. The input is five 16-bit lengths (THINGS, LINEDEFS,
// SIDEDEFS, VERTEXES, SECTORS), then the lumps in that order, each cut at the input's end; the
// level is checked as E1M1 and as MAP30 (a boss that ends it). The problems must come in the
// order of the list of checks, each with that check's severity and a text, and name only
// records the level has.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions/line_actions.h"
#include "check/map_check.h"
#include "fuzz_harness.h"
#include "level/byte_codec.h"
#include "level/level_records.h"

using namespace torvek;
using torvek::fuzz::require;

namespace {

template <class T>
std::vector<T> records(const std::uint8_t* data, std::size_t size) {
    std::vector<T> list(size / disk_size<T>());
    for (std::size_t i = 0; i < list.size(); ++i) decode_record(data + i * disk_size<T>(), disk_size<T>(), list[i]);
    return list;
}

std::size_t count_of(const Level& lv, RecordKind kind) {
    switch (kind) {
        case RecordKind::kThing:
            return lv.thinglist.size();
        case RecordKind::kLine:
            return lv.linelist.size();
        case RecordKind::kSide:
            return lv.sidelist.size();
        case RecordKind::kVertex:
            return lv.vertexlist.size();
        case RecordKind::kSector:
            return lv.sectorlist.size();
    }
    return 0;
}

// The shipped list, read once, so that the action checks run as in the editor.
const ActionTable& shipped_actions() {
    static const ActionTable table = [] {
        std::ifstream in(std::string(TORVEK_SOURCE_DIR) + "/data/actions.lst", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return read_action_list(text).table;
    }();
    return table;
}

void checked(const Level& lv, const CheckContext& context) {
    const std::vector<Problem> problems = check_level(lv, context);
    const std::vector<CheckInfo>& list = check_list();
    std::size_t at = 0;
    for (const Problem& p : problems) {
        while (at < list.size() && p.check != list[at].name) ++at;
        require(at < list.size(), "a problem of no check, or out of the list's order");
        require(p.severity == list[at].severity, "a problem with another severity than its check's");
        require(!p.text.empty(), "a problem without a text");
        for (const RecordRef& r : p.records)
            require(r.number >= 0 && static_cast<std::size_t>(r.number) < count_of(lv, r.kind),
                    "a problem naming a record the level does not have");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvek::fuzz::resetinput();
    if (size < 10) return 0;
    std::size_t lengths[5];
    for (int k = 0; k < 5; ++k) lengths[k] = static_cast<std::size_t>(data[2 * k] | data[2 * k + 1] << 8);
    std::size_t at = 10;
    const std::uint8_t* lumps[5];
    std::size_t sizes[5];
    for (int k = 0; k < 5; ++k) {
        lumps[k] = data + at;
        sizes[k] = std::min(lengths[k], size - at);
        at += sizes[k];
    }
    Level lv;
    lv.thinglist = records<things>(lumps[0], sizes[0]);
    lv.linelist = records<linedefs>(lumps[1], sizes[1]);
    lv.sidelist = records<sidedefs>(lumps[2], sizes[2]);
    lv.vertexlist = records<vertexs>(lumps[3], sizes[3]);
    lv.sectorlist = records<sectors>(lumps[4], sizes[4]);
    CheckContext context;
    context.actions = &shipped_actions();
    context.level = "E1M1";
    checked(lv, context);
    context.game = Game::kDoom2;
    context.level = "MAP30";
    context.nodes_known = true;
    context.has_nodes = false;
    checked(lv, context);
    return 0;
}
