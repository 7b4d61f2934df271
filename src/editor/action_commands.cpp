// The action picker and the tag commands, each one step of the session's history.
#include "editor/action_commands.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "actions/generalized.h"
#include "editor/action_picker.h"
#include "editor/chosen_objects.h"
#include "session/step_scope.h"
#include "view/hit_testing.h"
#include "view/status_line.h"

namespace torvek {
namespace {

bool valid(std::int32_t n, std::size_t count) {
    return n >= 0 && static_cast<std::size_t>(n) < count;
}

std::string count_name(const char* what, std::size_t n, int first) {
    return n == 1 ? std::string(what) + " " + std::to_string(first) : std::to_string(n) + " " + what + "s";
}

// The tag set on the lines, else the sectors, as one step named by what it changed.
void set_tag(EditorState& s, const std::vector<int>& lines, const std::vector<int>& sectors_, int tag) {
    // The level holds tags in a signed 16-bit field. Tag 40000 is stored as -25536, the same bits,
    // and readers go back through uint16_t to get 40000 again.
    const auto stored = static_cast<std::int16_t>(static_cast<std::uint16_t>(tag));
    // Lines win when both lists hold something. One of them must not be empty, as the sector
    // branch calls front() without a test.
    if (!lines.empty()) {
        StepScope step(s.session, "tag of " + count_name("line", lines.size(), lines.front()));
        for (int n : lines) {
            // A copy is changed and handed back through set_line, so the edit goes through the
            // session while the step is open.
            linedefs line = s.session.level().linelist[static_cast<std::size_t>(n)];
            line.trigger = stored;
            s.session.set_line(n, line);
        }
    } else {
        StepScope step(s.session, "tag of " + count_name("sector", sectors_.size(), sectors_.front()));
        for (int n : sectors_) {
            sectors sector = s.session.level().sectorlist[static_cast<std::size_t>(n)];
            sector.trigger = stored;
            s.session.set_sector(n, sector);
        }
    }
    s.drawflag = 1;
}

bool contains_folded(const std::string& text, const std::string& part) {
    // Takes unsigned char because tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
    const auto fold = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    std::string a(text.size(), ' ');
    std::string b(part.size(), ' ');
    std::transform(text.begin(), text.end(), a.begin(), fold);
    std::transform(part.begin(), part.end(), b.begin(), fold);
    return a.find(b) != std::string::npos;
}

}  // namespace

namespace {

// Shared by both directions of the tag lookup: collects the tags of the picked objects in one
// list, then gives the indexes in the other list that carry one of them, in rising order. Picked
// lines with tags 7, 7 and 0 look for tag 7 alone. Tag 0 is left out, or every untagged object
// would match every other; picked numbers outside the list are skipped.
template <class Of, class In>
std::vector<int> same_tags(const std::vector<Of>& from, const std::vector<std::int32_t>& picked,
                           const std::vector<In>& in) {
    std::set<std::uint16_t> tags;
    for (std::int32_t n : picked)
        if (valid(n, from.size()) && from[std::size_t(n)].trigger != 0)
            tags.insert(static_cast<std::uint16_t>(from[std::size_t(n)].trigger));
    std::vector<int> out;
    if (tags.empty()) return out;
    for (std::size_t i = 0; i < in.size(); ++i)
        if (tags.count(static_cast<std::uint16_t>(in[i].trigger)) != 0) out.push_back(static_cast<int>(i));
    return out;
}

}  // namespace

std::vector<int> sectors_tagged_by(const Level& lv, const std::vector<std::int32_t>& lines) {
    return same_tags(lv.linelist, lines, lv.sectorlist);
}

std::vector<int> lines_tagging(const Level& lv, const std::vector<std::int32_t>& sectors) {
    return same_tags(lv.sectorlist, sectors, lv.linelist);
}

// Lines and sectors both count, so the tag given is free on either side. The search starts at 1
// because 0 means no tag: with 1, 2 and 4 in use it gives 3. When 1 to 65535 are all taken it
// gives 65536, which does not fit a tag, so callers must test for it.
int lowest_unused_tag(const Level& lv) {
    std::set<int> used;
    for (const linedefs& l : lv.linelist) used.insert(static_cast<std::uint16_t>(l.trigger));
    for (const sectors& r : lv.sectorlist) used.insert(static_cast<std::uint16_t>(r.trigger));
    int tag = 1;
    while (used.count(tag) != 0) ++tag;
    return tag;
}

// A filter of digits matches the start of the action number, so 12 keeps 12 and 120 to 129; other
// text is looked for anywhere in the name, ignoring case. An empty filter keeps every row whose
// kind is below kActionKinds.
std::vector<int> picker_entries(const ActionTable& table, const std::string& filter) {
    std::vector<int> out;
    const bool digits = !filter.empty() &&
                        std::all_of(filter.begin(), filter.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    // One pass over the table for each kind groups the entries by kind and keeps the table's own
    // order within each group.
    for (int kind = 0; kind < kActionKinds; ++kind) {
        for (const ActionInfo& row : table.rows) {
            if (static_cast<int>(row.kind) != kind) continue;
            const bool match = filter.empty() || (digits ? std::to_string(row.number).rfind(filter, 0) == 0
                                                         : contains_folded(row.name, filter));
            if (match) out.push_back(row.number);
        }
    }
    // Five digits are enough for 65535, and the limit keeps stoi from throwing on a long filter.
    if (digits && filter.size() <= 5) {
        const int typed = std::stoi(filter);
        // A generalized number has no row of its own to match, so it is put in at the top. The
        // action_info test prevents a second entry for a number the table already lists.
        if (typed <= 65535 && !action_info(table, typed) && generalized_kind(typed)) {
            // Named on every port, so a level's number is understood, but offered only where it plays.
            out.insert(out.begin(), typed);
        }
    }
    return out;
}

// The exact number is marked even when it is not on top: filter 12 with entries 120 and 12 gives
// 1. Without one the mark is 0, also for an empty list, so the caller must check the size before
// using it as an index.
std::size_t picker_mark(const std::vector<int>& entries, const std::string& filter) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (std::to_string(entries[i]) == filter) return i;
    return 0;
}

void pick_line_action(EditorState& s) {
    const std::vector<int> lines = chosen_lines(s);
    if (lines.empty()) {
        s.message = "No line is selected";
        return;
    }
    const Settings& settings = s.session.settings;
    // The line's own action comes first when the list has it.
    const int current = static_cast<std::uint16_t>(s.session.level().linelist[static_cast<std::size_t>(lines[0])].type);
    // The step is opened only after a choice, so leaving the picker changes no line.
    const std::optional<int> chosen = choose_line_action(s, current);
    if (!chosen) return;
    const int number = *chosen;
    StepScope step(s.session, "action of " + count_name("line", lines.size(), lines.front()));
    for (int n : lines) {
        linedefs line = s.session.level().linelist[static_cast<std::size_t>(n)];
        line.type = static_cast<std::int16_t>(static_cast<std::uint16_t>(number));
        s.session.set_line(n, line);
    }
    s.message = "Action " + std::to_string(number) + ": " + action_text(settings.actions, number);
    s.drawflag = 1;
}

void type_tag(EditorState& s) {
    const std::vector<int> lines = chosen_lines(s);
    // Sectors are asked for only when no line is chosen, the same precedence set_tag uses.
    const std::vector<int> sectors_ = lines.empty() ? chosen_sectors_of(s) : std::vector<int>{};
    if (lines.empty() && sectors_.empty()) {
        s.message = "No line or sector is selected";
        return;
    }
    const Level& lv = s.session.level();
    // With several objects chosen, the tag shown is that of the first; the others may differ.
    const int current = lines.empty()
                            ? static_cast<std::uint16_t>(lv.sectorlist[static_cast<std::size_t>(sectors_[0])].trigger)
                            : static_cast<std::uint16_t>(lv.linelist[static_cast<std::size_t>(lines[0])].trigger);
    int tag = 0;
    // A tag is 16 bits in the WAD: anything beyond is refused and asked again.
    if (ask_number("Current tag:" + std::to_string(current) + "  Enter new tag (0 - 65535): ", 7, 0, 65535, tag) !=
        TypedNumber::kNumber)
        return;
    set_tag(s, lines, sectors_, tag);
    s.message = "Tag " + std::to_string(tag);
}

void give_unused_tag(EditorState& s) {
    const std::vector<int> lines = chosen_lines(s);
    const std::vector<int> sectors_ = lines.empty() ? chosen_sectors_of(s) : std::vector<int>{};
    if (lines.empty() && sectors_.empty()) {
        s.message = "No line or sector is selected";
        return;
    }
    // Worked out before anything is changed, so the chosen objects' present tags count as used: if
    // the only tag in the level is 1, on the chosen line, that line gets 2.
    const int tag = lowest_unused_tag(s.session.level());
    // Without this test 65536 would be cut to 16 bits in set_tag and stored as 0, no tag at all.
    if (tag > 65535) {
        s.message = "Every tag is in use";
        return;
    }
    set_tag(s, lines, sectors_, tag);
    s.message = "Tag " + std::to_string(tag) + " (unused till now)";
}

}  // namespace torvek
