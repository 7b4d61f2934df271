// The map check: faults of a level value that an engine refuses or plays wrongly, each named by
// a short name, a severity and the records it concerns. No screen and no key: the editor, the
// command line and the tests run the same checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actions/line_actions.h"
#include "config/configuration_tables.h"
#include "level/level.h"

namespace torvek {

class TextureResources;

// An error is a fault an engine may refuse or crash on; a warning plays but looks or behaves
// wrong.
enum class Severity { kError, kWarning };

enum class RecordKind { kThing, kLine, kSide, kVertex, kSector };

struct RecordRef {
    RecordKind kind = RecordKind::kLine;
    std::int32_t number = 0;
    bool operator==(const RecordRef&) const = default;
};

struct Problem {
    std::string check;  // the check's short name, as check_list() gives it
    Severity severity = Severity::kError;
    std::vector<RecordRef> records;  // the first is the one the text begins with
    std::string text;                // "line 123: its second side names sector 900, ..."
};

// What the check needs besides the records. Without textures the texture and flat names are
// not looked up (a PWAD whose IWAD is not found). The node lumps are the WAD's, which the level
// value does not hold: nodes_known false leaves that check out (a level being drawn).
// Without an action table the actions are not checked; they are checked against the port.
struct CheckContext {
    Game game = Game::kDoom;
    std::string level;  // the marker's name (E2M8, MAP30): some levels end by a boss's death
    const ActionTable* actions = nullptr;
    Port port = Port::kVanilla;  // the port the level is for: which actions it may use
    const TextureResources* textures = nullptr;
    bool nodes_known = false;
    bool has_nodes = true;
};

struct CheckInfo {
    const char* name;
    const char* family;  // references, shape, textures, things, actions, limits
    Severity severity;
    const char* what;
};

// Every check, in the order problems are reported.
const std::vector<CheckInfo>& check_list();

// The problems of the level in the order of check_list(), each check's in record order. A level
// whose references are broken gets the reference problems and those checks that do not follow
// them; the rest would read records that are not there.
std::vector<Problem> check_level(const Level& level, const CheckContext& context);

// "error" or "warning".
const char* severity_name(Severity severity);
// "line", "side", "thing", "vertex", "sector".
const char* record_kind_name(RecordKind kind);

}  // namespace torvek
