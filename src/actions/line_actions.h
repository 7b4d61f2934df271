// The line actions of DOOM and DOOM II as actions.lst lists them, and what a number means: a
// listed action, a Boom generalized one, or an unknown one. No screen and no key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvek {

// The groups the action picker shows, in its order.
enum class ActionKind { kDoors, kLifts, kFloors, kCeilings, kCrushers, kStairs, kLights, kExits, kTeleports, kOthers };
constexpr int kActionKinds = 10;

// "doors", "lifts" ... as the list and the picker name them.
const char* kind_name(ActionKind kind);

// The port a level is made for (torvek.cfg's game=): Boom and MBF21 add the generalized
// actions, the sector bits and line flags beyond DOOM's nine.
enum class Port { kVanilla, kBoom, kMbf21 };
const char* port_name(Port port);
// "vanilla", "boom", "mbf21"; false for anything else.
bool port_of_name(std::string_view name, Port& port);

struct ActionInfo {
    int number = 0;
    std::string trigger;  // W1, WR, S1, SR, G1, GR, D1, DR, or "--" for an action no one triggers
    ActionKind kind = ActionKind::kOthers;
    bool tag = false;  // it moves the sectors its tag names
    std::string name;
    Port port = Port::kVanilla;  // the first port that has it
};

// The listed actions, sorted by number, each number once.
struct ActionTable {
    std::vector<ActionInfo> rows;
};

struct ActionListRead {
    ActionTable table;
    std::vector<std::string> problems;  // "actions.lst line 12: ...", one a damaged row, which is left out
};

// Rows "number,trigger,kind,tag,name[,port]"; '#' starts a comment line, empty lines are passed
// over. The port is read only when the last field is "vanilla", "boom" or "mbf21": any other
// text after the name's last comma stays in the name, as it did before rows had a port.
ActionListRead read_action_list(std::string_view text, std::string_view file = "actions.lst");

// The listed row of the number, nullptr when the list has none.
const ActionInfo* action_info(const ActionTable& table, int number);
// Whether the action moves tagged sectors: a listed one as listed, a generalized one unless it
// is a door used by hand; false for 0 and unknown numbers.
bool needs_tag(const ActionTable& table, int number);
// Whether the action ends the level.
bool is_exit(const ActionTable& table, int number);

// What the status line says of an action: "DR Door open wait close", a generalized one decoded
// ("generalized floor: WR ..."), "unknown action N"; empty for 0.
std::string action_text(const ActionTable& table, int number);

// The first port that has the action: a listed one's row says it, a generalized one is Boom's;
// nothing for 0 and for numbers no row and no generalized range knows.
std::optional<Port> action_port(const ActionTable& table, int number);

// Whether the port has the action: a row on its own port and the ports after it (vanilla, boom,
// mbf21), generalized ones on Boom and MBF21.
bool port_offers(const ActionTable& table, int number, Port port);

}  // namespace torvek
