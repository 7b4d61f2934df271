// Line attributes and sector heights, brightness and special, for the two marked vertices.
#include "editor/line_sector_commands.h"

#include <cstdlib>
#include <string>

#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "startup/config_loader.h"
#include "startup/configuration_tables.h"
#include "startup/help_box.h"
#include "view/hit_testing.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// The sector the marks select in mode 2 (side 1) or 3 (side 2), or null.
sectors* chosensector(const EditorState& s) {
    const int sector1 = findsector1(svertex[0], svertex[1], s.view);
    const int sector2 = findsector2(svertex[0], svertex[1], s.view);
    if (sector1 == -1 && sector2 == -1) return nullptr;
    const int number = sector1 != -1 ? sector1 : sector2;
    if (number < 0) return nullptr;
    sectors* sector = nullptr;
    setlink(sector, number);
    return sector;
}

// The pointer is sampled at most this often in the special sub-mode, so that one turn sees as
// much sideways motion as a hand makes in that time: the step needs 5 pixels within one turn.
constexpr int kSpecialTurnMs = 60;

void waitforturn(std::uint64_t& last) {
    Backend* backend = activebackend();
    if (backend == nullptr) return;
    const std::uint64_t now = backend->nowms();
    if (now - last < kSpecialTurnMs) delay(static_cast<int>(kSpecialTurnMs - (now - last)));
    last = backend->nowms();
}

void showspecial(int special) {
    writestatus(special >= 0 && special < kSpecialRows ? specialiden[special] : "");
}

}  // namespace

bool changelineattributes(EditorState& s) {
    const int number = findline(svertex[0], svertex[1], s.view);
    if (number == -1) return false;
    linedefs* line = nullptr;
    setlink(line, number);
    if (line == nullptr) return false;
    const std::int16_t kept = line->clip;
    mhide();
    while (s.mpressed != 1 && s.mpressed != 2) {
        const int key = pollkey();
        if (key == kKeyEnter || key == kKeyCtrlEnter || key == 'q') {
            s.mpressed = 1;
        } else if (key == kKeyEscape || key == 'c') {
            s.mpressed = 2;
        } else if (key >= '1' && key <= '8') {
            line->clip = static_cast<std::int16_t>(line->clip ^ (1 << (key - '1')));
        } else if (key == '?') {
            help(lineattributehelp);
        }
        if (key != 0) writecordthing(s.actx, s.acty, s.view);
    }
    if (s.mpressed == 2) line->clip = kept;
    mshow();
    return true;
}

void promptsectorvalue(EditorState& s, SectorValue which) {
    sectors* sector = chosensector(s);
    if (sector == nullptr) return;
    std::int16_t* field = which == SectorValue::kFloor     ? &sector->flooralt
                          : which == SectorValue::kCeiling ? &sector->ceilingalt
                                                           : &sector->brightness;
    const char* label = which == SectorValue::kFloor     ? "Current Floor Altitude:"
                        : which == SectorValue::kCeiling ? "Current Ceiling Altitude:"
                                                         : "Current Brightness:";
    const char* request = which == SectorValue::kBrightness ? "  Enter new brightness (0-255): "
                                                            : "  Enter new Altitude (-264 - 264): ";
    const int limit = which == SectorValue::kBrightness ? 4 : 5;
    char buffer[80] = {};
    graphcin(std::string(label) + std::to_string(*field) + request, buffer, limit, 1, 1);
    *field = static_cast<std::int16_t>(textnumber(buffer));
}

void changespecial(EditorState& s) {
    sectors* sector = chosensector(s);
    if (sector == nullptr) return;
    const std::uint16_t keptx = s.mx;
    const std::uint16_t kepty = s.my;
    const std::int16_t kept = sector->special;
    mhide();
    showspecial(sector->special);
    std::uint64_t lastturn = 0;
    while (s.mpressed != 1 && s.mpressed != 2) {
        const int previousx = s.mx;
        const int key = pollkey();
        int special = sector->special;
        switch (key) {
            case kKeyEnter:
            case kKeyCtrlEnter:
            case 'q': s.mpressed = 1; continue;
            case kKeyEscape:
            case 'c': s.mpressed = 2; continue;
            case '6':
            case kKeyRight: special += 1; break;
            case '4':
            case kKeyLeft: special -= 1; break;
            case '8':
            case kKeyUp: special += 10; break;
            case '2':
            case kKeyDown: special -= 10; break;
            case '?': help(sectorattributehelp); break;
            default: break;
        }
        if (key == 0) {
            waitforturn(lastturn);
            mpos(s.mpressed, s.mx, s.my);
            const int d = previousx - s.mx;
            if (d == 0 || std::abs(d) < 5) continue;
            special += d > 0 ? -1 : 1;
        }
        // Stepping up wraps after 16, stepping down below 0 lands on 17.
        if (special > 16) special = 0;
        if (special < 0) special = 17;
        sector->special = static_cast<std::int16_t>(special);
        showspecial(sector->special);
    }
    if (s.mpressed == 2) sector->special = kept;
    mput(keptx, 480 - kepty);
    mshow();
    s.drawflag = 1;
}

}  // namespace torvek
