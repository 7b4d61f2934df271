// The thing type picker: its polling loop, the search for a known type, and the picture mode.
#include "editor/type_picker.h"

#include <cstdint>
#include <cstdlib>

#include "editor/sub_mode.h"
#include "picview/picture_viewer.h"
#include "platform/screen/key_codes.h"
#include "platform/services/graphics.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"
#include "session/step_scope.h"
#include "view/help_box.h"
#include "view/hit_testing.h"
#include "view/map_drawing.h"
#include "view/status_line.h"

namespace torvek {

namespace {

// Values of mpressed that end the picker; the poll puts the button state there, so a left click
// accepts and a right click cancels.
constexpr std::uint16_t kAccepted = kButtonLeft;
constexpr std::uint16_t kCancelled = kButtonRight;

// Sideways motion smaller than this is not a step. It is not thrown away either: the turn ends
// without recentring, so slow motion adds up until it is one.
constexpr int kStepPixels = 5;

// Each full turn puts the (hidden) pointer here, column and row from the top, so the next turn
// measures its motion from the middle of the screen and never runs into the screen's edge.
constexpr int kCentreColumn = 320;
constexpr int kCentreRow = 200;
constexpr int kScreenRows = 480;

bool is_digit_key(int key) {
    return key >= '0' && key <= '9';
}

int wrapped(int type) {
    if (type > kHighestThingType) return kLowestThingType;
    if (type < kLowestThingType) return kHighestThingType;
    return type;
}

// The picture of a type's identity; -1 without one, which the viewer reports as unknown.
int picture_number(const Settings& settings, int type) {
    const int row = checkthingexist(settings, type);
    return row < 0 ? -1 : settings.identify[row].picnum;
}

// Which way to look for a type with an identity: the key's own way, else the way of the motion
// still pending since the last full turn, else upward (keys like Up, Down, 'g' and 'l' jump to a
// number and say nothing about a way). Always exactly one step a try: a key and a motion pointing
// apart must not cancel out, nor two of them add up and jump over types.
int search_direction(int key, int pending) {
    if (key == kKeyLeft) return -1;
    if (key == kKeyRight || is_digit_key(key)) return 1;
    return pending > 0 ? -1 : 1;
}

// Whether the picker offers a type: it has an identity, of the level's game.
bool offered(const Settings& settings, Game game, int type) {
    const int row = checkthingexist(settings, type);
    return row >= 0 && in_game(settings.identify[row], game);
}

// The first type offered from type on, stepping by direction and wrapping at the ends; type
// itself when no type of the range is offered.
int with_identity(const Settings& settings, Game game, int type, int direction) {
    int candidate = type;
    // The first step brings any number into the range; the range's every type has been tried
    // once as many steps again have followed.
    for (int steps = 0; !offered(settings, game, candidate); ++steps) {
        if (steps > kHighestThingType) return type;
        candidate = wrapped(candidate + direction);
    }
    return candidate;
}

void start_picture_mode(EditorState& s) {
    s.viewmode = 1;
    // Loading the palette converts the buffer in place, so it is read from the WAD every time.
    std::uint8_t palette[768];
    const bool has_palette = s.session.wad != nullptr && read_game_palette(*s.session.wad, palette);
    start256colourmode();
    if (has_palette) setVGApalette(palette);
}

// The editor's own mode, whichever mode it was started in: the map is drawn for 16 colours.
void start_map_mode(EditorState& s) {
    s.viewmode = 0;
    start_editor_mode();
    s.drawflag = 1;
}

// The map as the editor draws it, without the marks of the selected vertices: while the type is
// being chosen they would only be in the way.
void redraw_map(EditorState& s) {
    clearviewport();
    drawthings(s.session, s.view, 0);
    drawlines(s.session, s.view, 0);
    setcolor(15);
    showstatus("Press ? for help");
    draw_help_label();
    s.drawflag = 0;
}

// The picture of a type, or the reason it cannot be shown.
std::string candidate_picture(const EditorState& s, int type, bool inmode) {
    if (s.session.wad == nullptr) return {};
    const int picture = picture_number(s.session.settings, type);
    return inmode ? showpicture(picture, *s.session.wad) : initshow(picture, *s.session.wad);
}

void show_candidate(EditorState& s, int type) {
    if (s.viewmode == 0) {
        writecordthing(s.session, s.actx, s.acty, s.view);
        return;
    }
    clearviewport();
    // The picture screen has no room for the status line: a problem with the picture is shown
    // once the map is back.
    s.message = candidate_picture(s, type, true);
}

// Acts on one key of the picker other than those that end it.
void act_on_key(EditorState& s, int key, int& type) {
    switch (key) {
        case kKeyLeft:
            type -= 1;
            break;
        case kKeyRight:
            type += 1;
            break;
        case kKeyUp:
            type += 10;
            break;
        case kKeyDown:
            type -= 10;
            break;
        case 'l':
            type = s.lastchange;
            break;
        case 'g': {
            // Room for four digits: thing types run up to 3006; a text that is no such number is
            // asked again. Esc or a closed window keep the type shown; an empty line is type 0,
            // from which the picker goes up to the first known type.
            int jump = 0;
            if (ask_number("Jump to thing number: ", 5, 0, kHighestThingType, jump) != TypedNumber::kCancelled)
                type = jump;
            break;
        }
        case 'v':
            s.message = candidate_picture(s, type, false);
            s.drawflag = 1;
            break;
        case 'm':
            if (s.viewmode == 0) {
                start_picture_mode(s);
            } else {
                start_map_mode(s);
            }
            break;
        case '?':
            if (s.viewmode == 0) help(changehelp);
            break;
        default:
            if (is_digit_key(key)) type = s.session.settings.config.defaultobject[key - '0'];
            break;
    }
}

// The choice of thing number's type, every type it shows on the way an edit of one undo step; the
// type chosen is returned.
int choose_type(EditorState& s, int number) {
    const Settings& settings = s.session.settings;
    const Game game = s.session.game();
    things t = s.session.level().thinglist[static_cast<std::size_t>(number)];
    const int oldtype = t.type;
    const std::uint16_t keptx = s.mx;
    const std::uint16_t kepty = s.my;
    mhide();
    int type = oldtype;
    int previousx = s.mx;  // only sideways motion steps, so only x is kept
    int wheelpending = 0;  // clicks the recentring poll took in, for the next turn
    StepScope step(s.session, "type of thing " + std::to_string(number));
    const bool accepted = run_submode(s, "thing type", [&](int key) {
        const int before = type;
        act_on_key(s, key, type);
        if (s.drawflag != 0) redraw_map(s);
        std::uint16_t clicked = 0;
        int searchkey = key;
        if (key == 0) {
            mpos(s.mpressed, s.mx, s.my);
            const int turned = wheelpending + mwheel();
            wheelpending = 0;
            const int moved = previousx - s.mx;
            if (turned == 0 && std::abs(moved) < kStepPixels) return;
            if (turned != 0) {
                // Each click is a Right (up) or a Left (down): one offered type a click.
                searchkey = turned > 0 ? kKeyRight : kKeyLeft;
                const int way = turned > 0 ? 1 : -1;
                for (int click = 0; click < std::abs(turned); ++click) {
                    type = wrapped(type + way);
                    if (s.mpressed != kButtonMiddle) type = with_identity(settings, game, type, way);
                }
            } else {
                type += moved > 0 ? -1 : 1;
            }
            // The poll latches a click only until the next one: keep it past the recentring poll.
            if (s.mpressed == kAccepted || s.mpressed == kCancelled) clicked = s.mpressed;
        }
        // With the middle button alone held every number is shown, to reach types the identity
        // table does not know. A type of the other game is never stepped onto, but one the thing
        // already has stays until a step or a jump leaves it: the level's author put it there.
        const bool kept = type == before && checkthingexist(settings, type) >= 0;
        if (!kept && !offered(settings, game, type) && s.mpressed != kButtonMiddle) {
            type = with_identity(settings, game, type, search_direction(searchkey, previousx - s.mx));
        }
        type = wrapped(type);
        t.type = static_cast<std::int16_t>(type);
        s.session.set_thing(number, t);
        show_candidate(s, type);
        // A held key repeats faster than a turn may take to draw: one step a turn, not a backlog.
        while (bioskey(1) != 0) getkey();
        mput(kCentreColumn, kCentreRow);
        mpos(s.mpressed, s.mx, s.my);
        wheelpending = mwheel();
        if (clicked != 0) s.mpressed = clicked;
        previousx = s.mx;
    });
    // Back to the map's mode first, so that the pointer is put back on the screen it belongs to.
    if (s.viewmode == 1) start_map_mode(s);
    mput(keptx, kScreenRows - kepty);
    mshow();
    s.drawflag = 1;
    if (!accepted) type = oldtype;
    t.type = static_cast<std::int16_t>(type);
    s.session.set_thing(number, t);
    return type;
}

}  // namespace

void change_type(EditorState& s) {
    s.viewmode = 0;
    const int number = finditem(s.session, s.actx, s.acty, s.view);
    if (number < 0) {
        mshow();
        return;
    }
    s.lastchange = choose_type(s, number);
    waitforunclick();
}

}  // namespace torvek
