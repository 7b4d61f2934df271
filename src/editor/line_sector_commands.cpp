// Line attributes and sector heights, brightness and special, for the two marked vertices.
#include "editor/line_sector_commands.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "actions/generalized.h"
#include "config/config_loader.h"
#include "editor/sub_mode.h"
#include "editor/window_title.h"
#include "platform/screen/backend.h"
#include "platform/screen/key_codes.h"
#include "platform/services/console.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"
#include "session/step_scope.h"
#include "view/help_box.h"
#include "view/hit_testing.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// DOOM's sector effect is the low five bits of the special; Boom and MBF21 put their bits above.
constexpr int kEffectMask = 0x1f;

// The number of the sector the marks select in mode 2 (side 1) or 3 (side 2), or -1.
int chosen_sector(const EditorState& s) {
    const int* svertex = s.session.selection.svertex;
    const int sector1 = findsector1(s.session, svertex[0], svertex[1], s.view);
    const int sector2 = findsector2(s.session, svertex[0], svertex[1], s.view);
    if (sector1 == -1 && sector2 == -1) return -1;
    const int number = sector1 != -1 ? sector1 : sector2;
    if (number < 0) return -1;
    const sectors* sector = nullptr;
    setlink(s.session.level(), sector, number);
    return sector == nullptr ? -1 : static_cast<int>(sector - s.session.level().sectorlist.data());
}

// The sectors a prompt acts on: in the sectors mode every picked one, elsewhere the one the marks
// select. The first gives the value the prompt shows.
std::vector<int> chosen_sectors(const EditorState& s) {
    if (s.editmode != EditMode::kSectors) {
        const int number = chosen_sector(s);
        return number < 0 ? std::vector<int>{} : std::vector<int>{number};
    }
    std::vector<int> list;
    for (std::int32_t n : s.picked.objects)
        if (n >= 0 && std::size_t(n) < s.session.level().sectorlist.size()) list.push_back(n);
    return list;
}

// The step's name: "floor of sector 3", "floor of 4 sectors".
std::string sectors_name(const char* what, const std::vector<int>& list) {
    return std::string(what) + " of " +
           (list.size() == 1 ? "sector " + std::to_string(list.front()) : std::to_string(list.size()) + " sectors");
}

// The pointer is sampled at most this often in the special sub-mode, so that one turn sees as
// much sideways motion as a hand makes in that time: the step needs 5 pixels within one turn.
constexpr int kSpecialTurnMs = 60;

void wait_for_turn(std::uint64_t& last) {
    Backend* backend = active_backend();
    if (backend == nullptr) return;
    const std::uint64_t now = backend->now_ms();
    if (now - last < kSpecialTurnMs) delay(static_cast<int>(kSpecialTurnMs - (now - last)));
    last = backend->now_ms();
}

void show_special(const Settings& settings, int special) {
    if (settings.port == Port::kVanilla || (special & ~kEffectMask) == 0) {
        showstatus(special >= 0 && special < kSpecialRows ? settings.specialiden[special] : "");
        return;
    }
    // Boom's bits beside the effect's text, and the keys that set them.
    const int effect = special & kEffectMask;
    const bool mbf21 = settings.port == Port::kMbf21;
    showstatus(std::string(effect < kSpecialRows ? settings.specialiden[effect] : "") + ";" +
               describe_sector_bits(special, mbf21) + "  (D damage, S secret, F friction, W pushers" +
               (mbf21 ? ", A alternate damage, K kills grounded monsters)" : ")"));
}

// The bit a key of the special sub-mode toggles on Boom's and MBF21's rules, 0 for none; 'd'
// steps the two damage bits instead.
int sector_bit_of_key(int key, Port port) {
    if (port == Port::kVanilla) return 0;
    switch (key) {
        case 's':
            return 0x80;
        case 'f':
            return 0x100;
        case 'w':
            return 0x200;
        case 'a':
            return port == Port::kMbf21 ? 0x1000 : 0;
        case 'k':
            return port == Port::kMbf21 ? 0x2000 : 0;
        default:
            return 0;
    }
}

// The flags of the first picked line by their short names, Boom's and MBF21's where the port has them.
std::string flag_names(int flags, Port port) {
    std::string text = checklineatt(flags & 0x1ff);
    for (int flag = 10; flag <= 14 && port != Port::kVanilla; ++flag) {
        const char* name = extended_line_flag_name(flag, port == Port::kMbf21);
        if (name != nullptr && (flags & (1 << (flag - 1))) != 0) text += std::string(name) + ",";
    }
    return text.empty() ? std::string("none") : text;
}

std::string attribute_keys(Port port) {
    return port == Port::kVanilla ? "1-9"
           : port == Port::kBoom  ? "1-9, U pass use"
                                  : "1-9, U pass use, M, P block land monsters, players";
}

}  // namespace

helppage line_attribute_help(Port port) {
    return port == Port::kMbf21  ? mbf21lineattributehelp
           : port == Port::kBoom ? boomlineattributehelp
                                 : lineattributehelp;
}

helppage sector_special_help(Port port) {
    return port == Port::kMbf21  ? mbf21sectorattributehelp
           : port == Port::kBoom ? boomsectorattributehelp
                                 : sectorattributehelp;
}

int line_flag_bit(int key, Port port) {
    if (key >= '1' && key <= '9') return key - '1';
    if (port == Port::kVanilla) return -1;
    if (key == 'u' || key == 'U') return 9;
    if (port != Port::kMbf21) return -1;
    if (key == 'm' || key == 'M') return 12;
    if (key == 'p' || key == 'P') return 13;
    return -1;
}

void change_picked_line_attributes(EditorState& s) {
    std::vector<int> lines;
    for (std::int32_t n : s.picked.objects)
        if (n >= 0 && std::size_t(n) < s.session.level().linelist.size()) lines.push_back(n);
    if (lines.empty()) {
        s.message = "No line is selected";
        return;
    }
    const Port port = s.session.settings.port;
    std::vector<linedefs> kept;
    for (int n : lines) kept.push_back(s.session.level().linelist[std::size_t(n)]);
    const std::string what =
        lines.size() == 1 ? "line " + std::to_string(lines.front()) : std::to_string(lines.size()) + " lines";
    const auto show = [&] {
        const int flags = static_cast<std::uint16_t>(s.session.level().linelist[std::size_t(lines.front())].clip);
        showstatus("Attributes of " + what + ": " + flag_names(flags, port) + "  (" + attribute_keys(port) +
                   " toggle; Enter keeps, Esc puts back)");
    };
    mhide();
    StepScope step(s.session, "attributes of " + what);
    show();
    const bool accepted = run_submode(s, "line attributes", [&](int key) {
        const int bit = line_flag_bit(key, port);
        if (bit >= 0) {
            const auto mask = static_cast<std::uint16_t>(1u << bit);
            const bool on =
                (static_cast<std::uint16_t>(s.session.level().linelist[std::size_t(lines.front())].clip) & mask) == 0;
            for (int n : lines) {
                linedefs line = s.session.level().linelist[std::size_t(n)];
                const auto flags = static_cast<std::uint16_t>(line.clip);
                line.clip = static_cast<std::int16_t>(on ? flags | mask : flags & ~mask);
                s.session.set_line(n, line);
            }
        } else if (key == '?') {
            help(line_attribute_help(port));
        }
        if (key != 0) show();
    });
    if (!accepted)
        for (std::size_t i = 0; i < lines.size(); ++i) s.session.set_line(lines[i], kept[i]);
    mshow();
    s.drawflag = 1;
}

bool change_line_attributes(EditorState& s) {
    const int* svertex = s.session.selection.svertex;
    const int number = findline(s.session, svertex[0], svertex[1], s.view);
    if (number == -1) return false;
    const linedefs* found = nullptr;
    setlink(s.session.level(), found, number);
    if (found == nullptr) return false;
    const linedefs kept = *found;
    linedefs line = kept;
    mhide();
    StepScope step(s.session, "attributes of line " + std::to_string(number));
    const bool accepted = run_submode(s, "line attributes", [&](int key) {
        // DOOM's nine bits ('9' always shows the line on the automap), and the port's own.
        if (const int bit = line_flag_bit(key, s.session.settings.port); bit >= 0) {
            line.clip = static_cast<std::int16_t>(line.clip ^ (1 << bit));
            s.session.set_line(number, line);
        } else if (key == '?') {
            help(line_attribute_help(s.session.settings.port));
        }
        if (key != 0) writecordthing(s.session, s.actx, s.acty, s.view);
    });
    if (!accepted) s.session.set_line(number, kept);
    mshow();
    return true;
}

void prompt_sector_value(EditorState& s, SectorValue which) {
    const std::vector<int> chosen = chosen_sectors(s);
    if (chosen.empty()) return;
    const int number = chosen.front();
    sectors sector = s.session.level().sectorlist[static_cast<std::size_t>(number)];
    std::int16_t* field = which == SectorValue::kFloor     ? &sector.flooralt
                          : which == SectorValue::kCeiling ? &sector.ceilingalt
                                                           : &sector.brightness;
    const char* label = which == SectorValue::kFloor     ? "Current Floor Altitude:"
                        : which == SectorValue::kCeiling ? "Current Ceiling Altitude:"
                                                         : "Current Brightness:";
    // The range shown is the range kept: a height is any 16-bit value, as real levels go far
    // past a few hundred units.
    const bool brightness = which == SectorValue::kBrightness;
    const int lowest = brightness ? 0 : -32768;
    const int highest = brightness ? 255 : 32767;
    const std::string request =
        brightness ? "  Enter new brightness (0-255): "
                   : "  Enter new Altitude (" + std::to_string(lowest) + " - " + std::to_string(highest) + "): ";
    // Three digits of brightness, six characters for -32768.
    const int limit = brightness ? 4 : 7;
    const char* what = which == SectorValue::kFloor     ? "floor"
                       : which == SectorValue::kCeiling ? "ceiling"
                                                        : "brightness";
    ModeInTitle title(s, which == SectorValue::kFloor     ? "floor height"
                         : which == SectorValue::kCeiling ? "ceiling height"
                                                          : "brightness");
    int value = 0;
    // Esc, a closed window or an empty line leave the value as it was; anything but a number in
    // range is asked again.
    if (ask_number(label + std::to_string(*field) + request, limit, lowest, highest, value) != TypedNumber::kNumber)
        return;
    StepScope step(s.session, sectors_name(what, chosen));
    for (const int n : chosen) {
        sectors changed = s.session.level().sectorlist[static_cast<std::size_t>(n)];
        (which == SectorValue::kFloor     ? changed.flooralt
         : which == SectorValue::kCeiling ? changed.ceilingalt
                                          : changed.brightness) = static_cast<std::int16_t>(value);
        s.session.set_sector(n, changed);
    }
    s.drawflag = 1;
}

void change_special(EditorState& s) {
    const std::vector<int> chosen = chosen_sectors(s);
    if (chosen.empty()) return;
    const Settings& settings = s.session.settings;
    const std::uint16_t keptx = s.mx;
    const std::uint16_t kepty = s.my;
    std::vector<sectors> kept;
    for (const int n : chosen) kept.push_back(s.session.level().sectorlist[static_cast<std::size_t>(n)]);
    sectors sector = kept.front();
    mhide();
    show_special(settings, sector.special);
    std::uint64_t lastturn = 0;
    StepScope step(s.session, sectors_name("special", chosen));
    const bool accepted = run_submode(s, "sector special", [&](int key) {
        const int previousx = s.mx;
        // On Boom's and MBF21's rules only the effect (the low five bits) steps and wraps: the
        // damage, secret, friction and pusher bits above it stay, and keys set them.
        const int stored = static_cast<std::uint16_t>(sector.special);
        const int bits = settings.port == Port::kVanilla ? 0 : stored & ~kEffectMask;
        int special = settings.port == Port::kVanilla ? sector.special : stored & kEffectMask;
        int newbits = bits ^ sector_bit_of_key(key, settings.port);
        if (key == 'd' && settings.port != Port::kVanilla) newbits = (newbits & ~0x60) | ((newbits + 0x20) & 0x60);
        switch (key) {
            case '6':
            case kKeyRight:
                special += 1;
                break;
            case '4':
            case kKeyLeft:
                special -= 1;
                break;
            case '8':
            case kKeyUp:
                special += 10;
                break;
            case '2':
            case kKeyDown:
                special -= 10;
                break;
            case '?':
                help(sector_special_help(s.session.settings.port));
                break;
            default:
                break;
        }
        if (key == 0) {
            wait_for_turn(lastturn);
            mpos(s.mpressed, s.mx, s.my);
            const int d = previousx - s.mx;
            if (d == 0 || std::abs(d) < 5) return;
            special += d > 0 ? -1 : 1;
        }
        // Stepping up wraps after 16, stepping down below 0 lands on 17.
        if (special > 16) special = 0;
        if (special < 0) special = 17;
        sector.special = static_cast<std::int16_t>(static_cast<std::uint16_t>(newbits | special));
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            sectors changed = kept[k];
            changed.special = sector.special;
            s.session.set_sector(chosen[k], changed);
        }
        show_special(settings, sector.special);
    });
    if (!accepted) {
        for (std::size_t k = 0; k < chosen.size(); ++k) s.session.set_sector(chosen[k], kept[k]);
    }
    mput(keptx, 480 - kepty);
    mshow();
    s.drawflag = 1;
}

}  // namespace torvek
