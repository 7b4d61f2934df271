// The builder keeps a composable set of fields at every step, so Enter always has a number.
#include "editor/generalized_builder.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/services/keyboard.h"
#include "platform/services/mouse.h"
#include "session/step_scope.h"
#include "view/hit_testing.h"
#include "view/list_panel.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// The order here is the number shown in the kind row and the order Left and Right step through.
// The bare 7 in kind_index and in the key loop is this table's length, so a kind added here needs
// both changed.
constexpr GeneralizedKind kKinds[] = {GeneralizedKind::kFloor,      GeneralizedKind::kCeiling, GeneralizedKind::kDoor,
                                      GeneralizedKind::kLockedDoor, GeneralizedKind::kLift,    GeneralizedKind::kStairs,
                                      GeneralizedKind::kCrusher};

bool plane(GeneralizedKind k) {
    return k == GeneralizedKind::kFloor || k == GeneralizedKind::kCeiling;
}

// With a change the model bit is the model's, without one the monsters'.
void settle(Generalized& g) {
    // The other kinds have no change field, so their monsters bit stands by itself and must not be
    // cleared.
    if (!plane(g.kind)) return;
    if (g.change == 0)
        g.model = 0;
    else
        g.monsters = 0;
}

// In line mode these are the picked lines. In thing mode it is the one line findline gives for the
// two marked vertices. Other modes give an empty list, which the caller reports as no selection.
// Numbers outside the line list are dropped, so callers may index with the result.
std::vector<int> picked_lines(const EditorState& s) {
    std::vector<int> list;
    const std::size_t count = s.session.level().linelist.size();
    if (s.editmode == EditMode::kLines) {
        for (std::int32_t n : s.picked.objects)
            if (n >= 0 && std::size_t(n) < count) list.push_back(n);
    } else if (s.editmode == EditMode::kThings) {
        const int* v = s.session.selection.svertex;
        const int n = findline(s.session, v[0], v[1], s.view);
        if (n >= 0 && std::size_t(n) < count) list.push_back(n);
    }
    return list;
}

int kind_index(GeneralizedKind kind) {
    for (int k = 0; k < 7; ++k)
        if (kKinds[k] == kind) return k;
    return 0;
}

// The name is padded to column 18, or by one space if it is longer, and the number is
// right-aligned in two columns. "speed" with value 2 gives 7 characters padded to 18, then " 2",
// two spaces and the meaning.
std::string row_text(const std::string& name, int value, const std::string& meaning) {
    std::string text = "  " + name;
    text.resize(std::max<std::size_t>(text.size() + 1, 18), ' ');
    const std::string number = std::to_string(value);
    return text + std::string(number.size() < 2 ? 2 - number.size() : 0, ' ') + number + "  " + meaning;
}

void draw_builder(const Generalized& g, std::size_t field) {
    const ListBox box = builder_box();
    const std::optional<int> number = compose_generalized(g);
    // Four hex digits and the terminator fit. With no number the buffer holds 0000, but the header
    // shows "(none)" instead.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", number.value_or(0));
    const std::vector<std::string> header = {
        "Generalized action " + (number ? std::to_string(*number) + " (0x" + hex + ")" : std::string("(none)")),
        "Up/Down: field   Left/Right: value   Enter: set   Esc: leave"};
    std::vector<PanelLine> lines;
    const std::vector<std::string> rows = builder_rows(g);
    // Row i is highlighted when it equals field, so the rows must keep the order of
    // builder_fields, with the kind at 0.
    for (std::size_t i = 0; i < rows.size(); ++i) lines.push_back({rows[i], PanelStyle::kPlain, i == field});
    draw_list_panel(box, header, lines);
}

}  // namespace

ListBox builder_box() {
    // Nine rows are the kind, trigger and speed plus the six further fields of a floor or ceiling.
    // A kind given more fields needs a taller box.
    return list_box(84, 2, 9);
}

std::vector<std::string> builder_rows(const Generalized& g) {
    std::vector<std::string> rows = {row_text("kind", kind_index(g.kind), generalized_kind_name(g.kind))};
    for (const BuilderField& f : builder_fields(g.kind)) {
        const int value = g.*(f.member);
        rows.push_back(row_text(f.name, value, generalized_value_name(g.kind, f.member, value)));
    }
    return rows;
}

// The order is that of the rows and of the cursor. Each value runs from 0 to highest, and the key
// loop wraps at highest + 1.
std::vector<BuilderField> builder_fields(GeneralizedKind kind) {
    std::vector<BuilderField> f = {{"trigger", &Generalized::trigger, 7}, {"speed", &Generalized::speed, 3}};
    switch (kind) {
        case GeneralizedKind::kFloor:
        case GeneralizedKind::kCeiling:
            f.insert(f.end(), {{"direction", &Generalized::direction, 1},
                               {"target", &Generalized::target, 7},
                               {"change", &Generalized::change, 3},
                               {"model", &Generalized::model, 1},
                               {"monsters", &Generalized::monsters, 1},
                               {"crush", &Generalized::crush, 1}});
            break;
        case GeneralizedKind::kDoor:
            f.insert(f.end(), {{"kind", &Generalized::door, 3},
                               {"delay", &Generalized::delay, 3},
                               {"monsters", &Generalized::monsters, 1}});
            break;
        case GeneralizedKind::kLockedDoor:
            // This is the same member as a plain door's kind, but it stops at 1 instead of 3.
            f.insert(f.end(), {{"kind", &Generalized::door, 1},
                               {"lock", &Generalized::lock, 7},
                               {"skull is card", &Generalized::skull_is_card, 1}});
            break;
        case GeneralizedKind::kLift:
            f.insert(f.end(), {{"target", &Generalized::target, 3},
                               {"delay", &Generalized::delay, 3},
                               {"monsters", &Generalized::monsters, 1}});
            break;
        case GeneralizedKind::kStairs:
            f.insert(f.end(), {{"direction", &Generalized::direction, 1},
                               {"step", &Generalized::step, 3},
                               {"ignore texture", &Generalized::ignore_texture, 1},
                               {"monsters", &Generalized::monsters, 1}});
            break;
        case GeneralizedKind::kCrusher:
            f.insert(f.end(), {{"silent", &Generalized::silent, 1}, {"monsters", &Generalized::monsters, 1}});
            break;
    }
    return f;
}

void build_generalized_action(EditorState& s) {
    const Settings& settings = s.session.settings;
    if (settings.port == Port::kVanilla) {
        s.message = "The generalized actions are Boom's: set game=boom or mbf21 in torvek.cfg";
        return;
    }
    const std::vector<int> lines = picked_lines(s);
    if (lines.empty()) {
        s.message = "No line is selected";
        return;
    }
    // The type is stored signed, so it is widened through 16 unsigned bits: a stored -24576 is
    // action 40960 (0xA000). The first line alone supplies the starting values, even when several
    // are picked.
    const int current = static_cast<std::uint16_t>(s.session.level().linelist[std::size_t(lines[0])].type);
    // An action that doesn't decode as generalized starts the builder from the default fields.
    Generalized g = decode_generalized(current).value_or(Generalized{});
    int kindat = kind_index(g.kind);
    std::size_t field = 0;  // 0 the kind, then builder_fields
    bool accepted = false;
    mhide();
    // Constructed before the first draw, while the pointer is hidden, so that put_back can restore
    // what the panel covers.
    const ScreenUnder under(builder_box());
    for (;;) {
        draw_builder(g, field);
        // Fetched again on each pass, because the last key may have changed the kind and with it
        // the fields.
        const std::vector<BuilderField> fields = builder_fields(g.kind);
        const int number = compose_generalized(g).value_or(0);
        const std::string name = field == 0 ? std::string("kind") : fields[field - 1].name;
        const int value = field == 0 ? kindat : g.*(fields[field - 1].member);
        showstatus("Builder " + name + "=" + std::to_string(value) + ": " + std::to_string(number) + " " +
                   describe_generalized(g));
        int key = 0;
        while (key == 0) {
            // A wish to close the window leaves key at 0, which is then handled like Esc: nothing
            // is set.
            if (input_state().close_wanted()) break;
            key = poll_key();
        }
        if (key == 0 || key == kKeyEscape) break;
        if (key == kKeyEnter) {
            accepted = true;
            break;
        }
        const int step = key == kKeyRight ? 1 : key == kKeyLeft ? -1 : 0;
        if (key == kKeyDown) field = (field + 1) % (fields.size() + 1);
        // Adding the field count steps back by one without going negative: with 8 fields, 0 goes
        // to 8 % 9 = 8, the last row.
        if (key == kKeyUp) field = (field + fields.size()) % (fields.size() + 1);
        if (step == 0) continue;
        if (field == 0) {
            // The added 7 keeps the remainder positive: Left from 0 gives 6, the crusher.
            kindat = (kindat + step + 7) % 7;
            // Only trigger and speed carry over, since every kind has them with the same range.
            // The rest return to defaults, as a door kind of 3 would be out of range for a locked
            // door.
            const Generalized kept = g;
            g = Generalized{};
            g.kind = kKinds[kindat];
            g.trigger = kept.trigger;
            g.speed = kept.speed;
        } else {
            int& v = g.*(fields[field - 1].member);
            // Wraps both ways: with highest 3, Left from 0 gives (0 - 1 + 4) % 4 = 3 and Right
            // from 3 gives 8 % 4 = 0.
            v = (v + step + fields[field - 1].highest + 1) % (fields[field - 1].highest + 1);
            // The model goes with a change and the monsters without one: the other is cleared.
            if (fields[field - 1].member == &Generalized::model && plane(g.kind) && g.change == 0) v = 0;
            if (fields[field - 1].member == &Generalized::monsters && plane(g.kind) && g.change != 0) v = 0;
            // Needed when change itself was stepped: going from 0 to 1 clears a monsters bit set
            // earlier, and going back to 0 clears the model.
            settle(g);
        }
    }
    // If the covered screen can't be put back, drawflag is set instead.
    if (!under.put_back()) s.drawflag = 1;
    mshow();
    const auto number = compose_generalized(g);
    if (!accepted || !number) return;
    // Opened before the first set_line so that all the lines change within one step.
    StepScope scope(s.session,
                    "generalized action of " + std::to_string(lines.size()) + " line" + (lines.size() == 1 ? "" : "s"));
    for (int n : lines) {
        linedefs line = s.session.level().linelist[std::size_t(n)];
        // Keeps the low 16 bits, the reverse of the widening above: 40960 is stored as -24576. The
        // line's other members go back as they were read.
        line.type = static_cast<std::int16_t>(*number);
        s.session.set_line(n, line);
    }
    s.message = "Action " + std::to_string(*number) + ": " + describe_generalized(g);
    s.drawflag = 1;
}

}  // namespace torvek
