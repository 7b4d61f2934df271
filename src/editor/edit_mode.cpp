// Names of the editing modes.
#include "editor/edit_mode.h"

namespace torvek {

const char* mode_name(EditMode mode) {
    switch (mode) {
        case EditMode::kThings:
            return "things";
        case EditMode::kVertices:
            return "vertices";
        case EditMode::kLines:
            return "lines";
        case EditMode::kSectors:
            return "sectors";
    }
    // Reached only by a value outside the four modes; with no default above, compilers can warn of
    // a mode left unnamed.
    return "things";
}

}  // namespace torvek
