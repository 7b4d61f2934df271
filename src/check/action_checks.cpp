// Actions: tags an action needs and does not have, tags nothing uses, and the level's way out.
#include <optional>
#include <set>
#include <string>

#include "check/check_families.h"

namespace torvek::check {
namespace {

// The sector special that hurts and ends the level, and the bosses whose death ends their map.
constexpr std::int16_t kEndingSector = 11;

bool boss_ends(const Level& lv, const std::string& level) {
    std::int16_t boss = 0;
    if (level == "E2M8") boss = 16;   // the cyberdemon
    if (level == "E3M8") boss = 7;    // the spider mastermind
    if (level == "MAP30") boss = 88;  // the boss brain
    for (const things& t : lv.thinglist) {
        if (boss != 0 && t.type == boss) return true;
    }
    return false;
}

// "Boom's", "MBF21's": whose action it is, as a port that first had it.
std::string owner_of(Port port) {
    return port == Port::kMbf21 ? "MBF21's" : port == Port::kBoom ? "Boom's" : "DOOM's";
}

}  // namespace

void check_actions(const Level& lv, const CheckContext& context, std::vector<Problem>& out) {
    if (context.actions == nullptr || context.actions->rows.empty()) return;
    const ActionTable& table = *context.actions;
    std::set<std::int16_t> sectortags, linetags;
    for (const sectors& s : lv.sectorlist) {
        if (s.trigger != 0) sectortags.insert(s.trigger);
    }
    bool exit = false;
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        exit = exit || is_exit(table, l.type);
        if (l.trigger != 0) linetags.insert(l.trigger);
        // The number as the engines read it: an unsigned 16-bit field.
        const int action = static_cast<std::uint16_t>(l.type);
        const std::string line = "line " + std::to_string(i) + ": its action " + std::to_string(action);
        if (action != 0) {
            const std::optional<Port> first = action_port(table, action);
            if (!first) {
                report(out, "unknown-action", {line_ref(i)}, line + " is unknown to DOOM, Boom and MBF21");
            } else if (!port_offers(table, action, context.port)) {
                report(out, "port-action", {line_ref(i)},
                       line + " (" + action_text(table, action) + ") is " + owner_of(*first) + "; the level is for " +
                           port_name(context.port));
            }
        }
        if (!needs_tag(table, l.type)) continue;
        const std::string name = "line " + std::to_string(i) + ": its action " + std::to_string(l.type) + " (" +
                                 action_text(table, l.type) + ")";
        if (l.trigger == 0) {
            report(out, "tag-zero", {line_ref(i)}, name + " needs a tag and has tag 0");
        } else if (sectortags.count(l.trigger) == 0) {
            report(out, "tag-no-sector", {line_ref(i)},
                   name + " has tag " + std::to_string(l.trigger) + ", which no sector has");
        }
    }
    for (std::size_t k = 0; k < lv.sectorlist.size(); ++k) {
        const std::int16_t tag = lv.sectorlist[k].trigger;
        exit = exit || lv.sectorlist[k].special == kEndingSector;
        // Tag 666 and 667 are moved by the bosses' deaths, not by lines.
        if (tag == 0 || tag == 666 || tag == 667 || linetags.count(tag) != 0) continue;
        report(out, "unused-tag", {sector_ref(k)},
               "sector " + std::to_string(k) + ": its tag " + std::to_string(tag) + " is on no line");
    }
    if (!exit && !boss_ends(lv, context.level)) {
        report(out, "no-exit", {}, "the level has no exit: no exit line, no sector that ends it, no boss that does");
    }
}

}  // namespace torvek::check
