/*
 * Runs every family of level checks and returns their problems in the order of one fixed table.
 * The families append to a shared vector through report(), which takes the severity from the
 * table, so a check hands over only its name, records and text. The reference checks have to come
 * first: their result decides whether the families that follow record numbers may run at all. A
 * last stable sort then groups the collected problems by check.
 */
#include "check/map_check.h"

#include <algorithm>
#include <cstring>

#include "check/check_families.h"

namespace torvek {

// Built once, on the first call, and shared by all later ones. The position of a row is the rank
// of its problems in the result, and its name is the key that severity_of() and the sort look up
// by text, so a renamed row must be renamed in the check that reports it too.
const std::vector<CheckInfo>& check_list() {
    static const std::vector<CheckInfo> list = {
        {"line-vertex", "references", Severity::kError, "a line names a vertex the level does not have"},
        {"line-side", "references", Severity::kError, "a line names a side the level does not have"},
        {"side-sector", "references", Severity::kError, "a side names a sector the level does not have"},
        {"no-first-side", "references", Severity::kError, "a line has no first side"},
        {"two-sided-flag", "references", Severity::kWarning,
         "the two-sided flag without a second side, or a second side without the flag"},
        {"too-many-records", "limits", Severity::kError,
         "more than 32,767 records of a kind (vanilla-only: ports read the numbers unsigned)"},
        {"blockmap-too-large", "limits", Severity::kError,
         "the blockmap's grid alone passes what its 16-bit offsets reach (vanilla-only: ports rebuild it)"},
        {"no-nodes", "limits", Severity::kError, "the level has no SEGS, SSECTORS or NODES lump"},
        {"zero-length", "shape", Severity::kWarning, "a line whose two ends are at the same place"},
        {"double-line", "shape", Severity::kWarning, "two lines on the same two vertices"},
        {"crossing-lines", "shape", Severity::kWarning, "two lines that cross or overlap"},
        {"open-sector", "shape", Severity::kWarning, "a sector whose sides do not close into loops"},
        {"side-facing", "shape", Severity::kWarning, "a side facing a sector other than the one it names"},
        {"unused-vertex", "shape", Severity::kWarning, "a vertex no line uses"},
        {"unused-side", "shape", Severity::kWarning, "a side no line uses"},
        {"unused-sector", "shape", Severity::kWarning, "a sector no side faces"},
        {"missing-texture", "textures", Severity::kWarning, "a wall that shows without a texture"},
        {"unknown-texture", "textures", Severity::kError, "a wall texture the resources do not have"},
        {"unknown-flat", "textures", Severity::kError, "a floor or ceiling flat the resources do not have"},
        {"unknown-thing", "things", Severity::kError, "a thing type neither game knows"},
        {"other-game-thing", "things", Severity::kError, "a DOOM II thing on a DOOM level"},
        {"thing-outside", "things", Severity::kWarning, "a thing outside every sector"},
        {"thing-in-wall", "things", Severity::kWarning,
         "a player or monster whose body reaches through a one-sided wall"},
        {"thing-overlap", "things", Severity::kWarning,
         "a player or monster overlapping another solid thing on a skill they share"},
        {"no-player1-start", "things", Severity::kError, "the level has no player 1 start"},
        {"few-deathmatch-starts", "things", Severity::kWarning, "one to three deathmatch starts"},
        {"tag-zero", "actions", Severity::kWarning,
         "an action that moves tagged sectors with tag 0 (it moves every sector of tag 0)"},
        {"tag-no-sector", "actions", Severity::kWarning, "an action whose tag no sector has"},
        {"unused-tag", "actions", Severity::kWarning, "a sector tag no line uses"},
        {"no-exit", "actions", Severity::kWarning, "a level that no line, sector or boss ends"},
        {"unknown-action", "actions", Severity::kWarning, "a line action DOOM, Boom and MBF21 do not know"},
        {"port-action", "actions", Severity::kWarning, "a line action the level's port does not have"},
    };
    return list;
}

const char* severity_name(Severity severity) {
    return severity == Severity::kError ? "error" : "warning";
}

const char* record_kind_name(RecordKind kind) {
    switch (kind) {
        case RecordKind::kThing:
            return "thing";
        case RecordKind::kLine:
            return "line";
        case RecordKind::kSide:
            return "side";
        case RecordKind::kVertex:
            return "vertex";
        case RecordKind::kSector:
            return "sector";
    }
    // Reached only by a value outside the five enumerators; the switch has no default.
    return "record";
}

namespace check {

// Compares the characters and not the pointers, so a literal from another source file matches. A
// name without a row counts as an error.
Severity severity_of(const char* name) {
    for (const CheckInfo& info : check_list()) {
        if (std::strcmp(info.name, name) == 0) return info.severity;
    }
    return Severity::kError;
}

void report(std::vector<Problem>& out, const char* name, std::vector<RecordRef> records, std::string text) {
    out.push_back(Problem{name, severity_of(name), std::move(records), std::move(text)});
}

}  // namespace check

// The context is passed on only to the families that need the game, the port, the textures or the
// node state; shape works from the level alone.
std::vector<Problem> check_level(const Level& level, const CheckContext& context) {
    std::vector<Problem> out;
    // False after any reference problem except a two-sided-flag one, which breaks no record
    // number.
    const bool sound = check::check_references(level, out);
    check::check_limits(level, context, out);
    // The shape and texture checks index the lists without a bounds test, so a broken number would
    // read past a list's end.
    if (sound) {
        check::check_shape(level, out);
        check::check_textures(level, context, out);
    }
    // Types and starts need no line; where a thing stands needs sound lines.
    check::check_things(level, context, sound, out);
    if (sound) check::check_actions(level, context, out);
    // In the order of the list, each check's problems in the order found.
    const std::vector<CheckInfo>& list = check_list();
    // The rank of a problem is the index of its row; a name without a row gets the list's size and
    // sorts behind all others.
    auto place = [&](const Problem& p) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (p.check == list[k].name) return k;
        }
        return list.size();
    };
    std::stable_sort(out.begin(), out.end(), [&](const Problem& a, const Problem& b) { return place(a) < place(b); });
    return out;
}

}  // namespace torvek
