// actions.lst into the action table, and the lookups the editor and the map check share.
#include "actions/line_actions.h"

#include <algorithm>
#include <charconv>

#include "actions/generalized.h"

namespace torvek {

namespace {

// A name's place here is its ActionKind value: read_row casts the index it finds to the enum and
// kind_name indexes back, so the order must stay that of the enum.
const char* const kKindNames[kActionKinds] = {"doors",  "lifts",  "floors", "ceilings",  "crushers",
                                              "stairs", "lights", "exits",  "teleports", "others"};
const char* const kTriggerNames[] = {"W1", "WR", "S1", "SR", "G1", "GR", "D1", "DR", "--"};

// The carriage return goes only from the end, so a list with CRLF line ends reads like one with
// plain newlines. The result is a view into the caller's text.
std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}

// The row's problem, empty when it is sound.
std::string read_row(std::string_view line, ActionInfo& row) {
    std::string_view fields[5];
    // Only the first four commas split the row; the rest stays whole in the fifth field, so a name
    // may hold commas. "1,DR,doors,tag" runs out of commas at i = 3 and is reported as having 4
    // fields.
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return "a row is number,trigger,kind,tag,name; this one has " + std::to_string(i + 1) + " field" +
                   (i ? "s" : "");
        fields[i] = trimmed(line.substr(0, comma));
        line.remove_prefix(comma + 1);
    }
    fields[4] = trimmed(line);
    // A port after the name's last comma; any other word there is part of the name.
    row.port = Port::kVanilla;
    // With "Door, fast" port_of_name refuses "fast" and leaves row.port as set above; "Door,
    // fast,boom" gives the name "Door, fast" and Boom. A field of "boom" alone has no comma and is
    // a name.
    if (const std::size_t comma = fields[4].rfind(',');
        comma != std::string_view::npos && port_of_name(trimmed(fields[4].substr(comma + 1)), row.port))
        fields[4] = trimmed(fields[4].substr(0, comma));
    const std::string_view number = fields[0];
    // from_chars stops at the first character that is no digit, so the end is compared as well:
    // "12a" is refused. It takes a minus sign, which the lower bound then catches.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), row.number);
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || row.number < 1 ||
        row.number > 65535)
        return "\"" + std::string(number) + "\" is no action number (1 to 65535)";
    if (std::find(std::begin(kTriggerNames), std::end(kTriggerNames), fields[1]) == std::end(kTriggerNames))
        return "\"" + std::string(fields[1]) + "\" is no trigger (W1 WR S1 SR G1 GR D1 DR or --)";
    row.trigger = std::string(fields[1]);
    const auto kind = std::find(std::begin(kKindNames), std::end(kKindNames), fields[2]);
    if (kind == std::end(kKindNames)) return "\"" + std::string(fields[2]) + "\" is no kind of action";
    row.kind = static_cast<ActionKind>(kind - std::begin(kKindNames));
    if (fields[3] != "tag" && fields[3] != "-")
        return "the tag field is \"tag\" or \"-\", not \"" + std::string(fields[3]) + "\"";
    row.tag = fields[3] == "tag";
    // Tested after the port is cut off, so a last field of ",boom" counts as nameless too.
    if (fields[4].empty()) return "the action has no name";
    row.name = std::string(fields[4]);
    return {};
}

}  // namespace

const char* kind_name(ActionKind kind) {
    const int k = static_cast<int>(kind);
    return k >= 0 && k < kActionKinds ? kKindNames[k] : "";
}

const char* port_name(Port port) {
    switch (port) {
        case Port::kVanilla:
            return "vanilla";
        case Port::kBoom:
            return "boom";
        case Port::kMbf21:
            return "mbf21";
    }
    return "";
}

// The match is exact, case included. port is written only on a match, which read_row relies on to
// keep its default.
bool port_of_name(std::string_view name, Port& port) {
    for (Port p : {Port::kVanilla, Port::kBoom, Port::kMbf21}) {
        if (name == port_name(p)) {
            port = p;
            return true;
        }
    }
    return false;
}

// A bad row costs only itself: its problem is noted and reading goes on. Of two rows with one
// number the first stays.
ActionListRead read_action_list(std::string_view text, std::string_view file) {
    ActionListRead read;
    int line_number = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        // Counted before blank and comment lines are skipped, so the number in a problem is the
        // line's place in the text.
        ++line_number;
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        ActionInfo row;
        std::string problem = read_row(content, row);
        // The lookup is a binary search in the half-built table, which works because each insert
        // below keeps it sorted.
        if (problem.empty() && action_info(read.table, row.number))
            problem = "action " + std::to_string(row.number) + " is listed already";
        if (!problem.empty()) {
            read.problems.push_back(std::string(file) + " line " + std::to_string(line_number) + ": " + problem);
            continue;
        }
        // Finds the first row with a larger number, duplicates being gone by now: 7 goes before 9
        // in 1, 5, 9.
        const auto at = std::lower_bound(read.table.rows.begin(), read.table.rows.end(), row.number,
                                         [](const ActionInfo& r, int n) { return r.number < n; });
        read.table.rows.insert(at, std::move(row));
    }
    return read;
}

// Needs rows sorted by number. The pointer goes into table.rows, so it lasts only until the rows
// change.
const ActionInfo* action_info(const ActionTable& table, int number) {
    const auto at = std::lower_bound(table.rows.begin(), table.rows.end(), number,
                                     [](const ActionInfo& r, int n) { return r.number < n; });
    return at != table.rows.end() && at->number == number ? &*at : nullptr;
}

// A listed row comes before the generalized decoding, even for a number in that range; action_text
// and action_port keep the same order.
bool needs_tag(const ActionTable& table, int number) {
    if (const ActionInfo* row = action_info(table, number)) return row->tag;
    if (const auto g = decode_generalized(number)) return generalized_needs_tag(*g);
    return false;
}

bool is_exit(const ActionTable& table, int number) {
    const ActionInfo* row = action_info(table, number);
    return row && row->kind == ActionKind::kExits;
}

std::string action_text(const ActionTable& table, int number) {
    if (number == 0) return {};
    if (const ActionInfo* row = action_info(table, number)) return row->trigger + " " + row->name;
    if (const auto g = decode_generalized(number)) return describe_generalized(*g);
    return "unknown action " + std::to_string(number);
}

std::optional<Port> action_port(const ActionTable& table, int number) {
    if (const ActionInfo* row = action_info(table, number)) return row->port;
    if (generalized_kind(number)) return Port::kBoom;
    return std::nullopt;
}

// A number without a port, 0 among them, is offered nowhere.
bool port_offers(const ActionTable& table, int number, Port port) {
    const std::optional<Port> first = action_port(table, number);
    // The ports are in the order each one took over the one before: vanilla, boom, mbf21.
    return first && static_cast<int>(port) >= static_cast<int>(*first);
}

}  // namespace torvek
