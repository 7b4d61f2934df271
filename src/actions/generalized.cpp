// The generalized actions' bit fields, as Boom reads them when a line is triggered.
#include "actions/generalized.h"

#include <iterator>
#include <span>

namespace torvek {

namespace {

// A field of a generalized number: its member and its bits above the kind's base.
struct Field {
    // A pointer to member, so one table serves both decoding and composing.
    int Generalized::*member;
    int shift;
    int width;
    // Serves as the mask when decoding and the upper limit when composing: 7 for a width of 3.
    int largest() const { return (1 << width) - 1; }
};

using G = Generalized;
// Every kind starts with the trigger (bits 0-2) and the speed (bits 3-4).
constexpr Field kCommonFields[] = {{&G::trigger, 0, 3}, {&G::speed, 3, 2}};
constexpr Field kCrusherFields[] = {{&G::monsters, 5, 1}, {&G::silent, 6, 1}};
// Bits 0 to 9 in all with the common fields; step holds an index into kSteps, not a height.
constexpr Field kStairsFields[] = {
    {&G::monsters, 5, 1}, {&G::step, 6, 2}, {&G::direction, 8, 1}, {&G::ignore_texture, 9, 1}};
constexpr Field kLiftFields[] = {{&G::monsters, 5, 1}, {&G::delay, 6, 2}, {&G::target, 8, 2}};
// The door field has one bit here, so only the first two of kDoors can occur. There is no monsters
// field, so compose_generalized refuses a locked door that has it set.
constexpr Field kLockedDoorFields[] = {{&G::door, 5, 1}, {&G::lock, 6, 3}, {&G::skull_is_card, 9, 1}};
// With two bits for the door, monsters moves up to bit 7, unlike in the other kinds that have it.
constexpr Field kDoorFields[] = {{&G::door, 5, 2}, {&G::monsters, 7, 1}, {&G::delay, 8, 2}};
// Floors and ceilings lay their fields out alike.
constexpr Field kPlaneFields[] = {
    {&G::model, 5, 1}, {&G::direction, 6, 1}, {&G::target, 7, 3}, {&G::change, 10, 2}, {&G::crush, 12, 1}};
// The kinds in the order of their bases; each runs up to the next one's base, the last to kGenEnd.
struct Layout {
    GeneralizedKind kind;
    int base;
    // Only a view; the field tables it points to are constants that last as long as the program.
    std::span<const Field> fields;
};
// Keep the bases ascending: end_of takes the next entry's base as this one's end, and a kind out
// of order would get a wrong or empty range.
constexpr Layout kLayouts[] = {
    {GeneralizedKind::kCrusher, kGenCrusherBase, kCrusherFields},
    {GeneralizedKind::kStairs, kGenStairsBase, kStairsFields},
    {GeneralizedKind::kLift, kGenLiftBase, kLiftFields},
    {GeneralizedKind::kLockedDoor, kGenLockedBase, kLockedDoorFields},
    {GeneralizedKind::kDoor, kGenDoorBase, kDoorFields},
    {GeneralizedKind::kCeiling, kGenCeilingBase, kPlaneFields},
    {GeneralizedKind::kFloor, kGenFloorBase, kPlaneFields},
};

// l must be an element of kLayouts itself, not a copy, because the next layout is found by
// stepping its address.
int end_of(const Layout& l) {
    const Layout* next = &l + 1;
    return next == std::end(kLayouts) ? kGenEnd : next->base;
}

// Gives nullptr for a kind that is not in the table, which compose_generalized turns into a
// refusal.
const Layout* layout_of(GeneralizedKind kind) {
    for (const Layout& l : kLayouts)
        if (l.kind == kind) return &l;
    return nullptr;
}

// Visits the common fields, then the kind's own; false as soon as visit gives false.
template <class Visit>
bool each_field(const Layout& l, Visit visit) {
    for (const Field& f : kCommonFields)
        if (!visit(f)) return false;
    for (const Field& f : l.fields)
        if (!visit(f)) return false;
    return true;
}

// The kinds in which one bit means either model or monsters, depending on change.
bool plane_kind(GeneralizedKind kind) {
    return kind == GeneralizedKind::kFloor || kind == GeneralizedKind::kCeiling;
}

// These tables are indexed by the field's value in the number, so their order is part of the
// encoding and must not change.
const char* const kTriggers[] = {"W1", "WR", "S1", "SR", "G1", "GR", "D1", "DR"};
const char* const kSpeeds[] = {"slow", "normal", "fast", "turbo"};
const char* const kFloorTargets[] = {
    "to highest floor", "to lowest floor",           "to next floor", "to lowest ceiling",
    "to ceiling",       "by shortest lower texture", "by 24",         "by 32"};
const char* const kCeilingTargets[] = {
    "to highest ceiling", "to lowest ceiling",         "to next ceiling", "to highest floor",
    "to floor",           "by shortest upper texture", "by 24",           "by 32"};
// The first is empty because describe_generalized prints nothing for no change;
// generalized_value_name says "none" instead.
const char* const kChanges[] = {"", "change texture, zero effect", "change texture", "change texture and effect"};
const char* const kDoors[] = {"open wait close", "open stay", "close wait open", "close stay"};
const char* const kDoorDelays[] = {"1s", "4s", "9s", "30s"};
const char* const kLiftDelays[] = {"1s", "3s", "5s", "10s"};
const char* const kLiftTargets[] = {"to lowest floor", "to next floor", "to lowest ceiling", "up and down"};
const char* const kLocks[] = {"any key",   "red card",   "blue card",    "yellow card",
                              "red skull", "blue skull", "yellow skull", "all keys"};
const char* const kSteps[] = {"4", "8", "16", "24"};

}  // namespace

const char* generalized_kind_name(GeneralizedKind kind) {
    switch (kind) {
        case GeneralizedKind::kCrusher:
            return "crusher";
        case GeneralizedKind::kStairs:
            return "stairs";
        case GeneralizedKind::kLift:
            return "lift";
        case GeneralizedKind::kLockedDoor:
            return "locked door";
        case GeneralizedKind::kDoor:
            return "door";
        case GeneralizedKind::kCeiling:
            return "ceiling";
        case GeneralizedKind::kFloor:
            return "floor";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Each range includes its base and excludes its end, so a number below the first base or from
// kGenEnd up has no kind.
std::optional<GeneralizedKind> generalized_kind(int number) {
    for (const Layout& l : kLayouts)
        if (number >= l.base && number < end_of(l)) return l.kind;
    return std::nullopt;
}

std::optional<Generalized> decode_generalized(int number) {
    const auto kind = generalized_kind(number);
    if (!kind) return std::nullopt;
    // Never null here, as the kind was itself taken from kLayouts.
    const Layout& l = *layout_of(*kind);
    Generalized g;
    g.kind = *kind;
    // For a floor with bits 115: trigger 3 (SR), speed 2 (fast), model 1, direction 1 (up), target
    // 0 and change 0. As there is no change, the model bit then moves to monsters.
    const int bits = number - l.base;
    each_field(l, [&](const Field& f) {
        g.*(f.member) = (bits >> f.shift) & f.largest();
        return true;
    });
    // Without a change the model bit says whether monsters may trigger it.
    if (plane_kind(g.kind) && g.change == 0) {
        g.monsters = g.model;
        g.model = 0;
    }
    return g;
}

// The reverse of decode_generalized, refusing whatever the number could not hold. A floor with
// trigger 3, speed 2, direction 1, monsters 1 and the rest 0 gives its base + 115.
std::optional<int> compose_generalized(const Generalized& fields) {
    const Layout* l = layout_of(fields.kind);
    if (!l) return std::nullopt;
    // A working copy, whose fields are set to 0 as they are used up.
    Generalized g = fields;
    if (plane_kind(g.kind)) {
        if (g.change == 0) {
            if (g.model != 0) return std::nullopt;  // a model only goes with a change
            g.model = g.monsters;
        } else if (g.monsters != 0) {
            return std::nullopt;  // the bit is the model's then
        }
        // Its value is in the model bit by now, and the plane layout has no monsters field to
        // clear it, so the last check would otherwise refuse it.
        g.monsters = 0;
    }
    int bits = 0;
    const bool in_range = each_field(*l, [&](const Field& f) {
        const int value = g.*(f.member);
        // A value too large would spill into the next field's bits, so it is refused rather than
        // masked.
        if (value < 0 || value > f.largest()) return false;
        bits |= value << f.shift;
        g.*(f.member) = 0;
        return true;
    });
    if (!in_range) return std::nullopt;
    // A field the kind does not have (one of another kind's) must stay 0, so nothing given is
    // lost silently; the kind's own are 0 by now.
    for (const Layout& other : kLayouts)
        for (const Field& f : other.fields)
            if (g.*(f.member) != 0) return std::nullopt;
    return l->base + bits;
}

bool generalized_needs_tag(const Generalized& fields) {
    // Leaves out 6 and 7, D1 and DR, the triggers that act on the door at the line itself.
    return fields.trigger < 6;
}

// The masks keep each index inside its table even if the fields were never checked: a trigger of 9
// reads as 1, WR.
std::string describe_generalized(const Generalized& g) {
    std::string s = std::string("generalized ") + generalized_kind_name(g.kind) + ": " + kTriggers[g.trigger & 7] +
                    " " + kSpeeds[g.speed & 3];
    switch (g.kind) {
        case GeneralizedKind::kFloor:
        case GeneralizedKind::kCeiling:
            s += g.direction ? " up " : " down ";
            s += (g.kind == GeneralizedKind::kFloor ? kFloorTargets : kCeilingTargets)[g.target & 7];
            if (g.change) s += std::string(", ") + kChanges[g.change & 3] + (g.model ? " (numeric)" : " (trigger)");
            if (g.crush) s += ", crush";
            break;
        case GeneralizedKind::kDoor:
            s += std::string(" ") + kDoors[g.door & 3];
            // Only the doors that wait, values 0 and 2, have a use for the delay.
            if ((g.door & 3) == 0 || (g.door & 3) == 2) s += std::string(" ") + kDoorDelays[g.delay & 3];
            break;
        case GeneralizedKind::kLockedDoor:
            s += std::string(" ") + kDoors[g.door & 1] + ", " + kLocks[g.lock & 7];
            if (g.skull_is_card) s += " (skull or card)";
            break;
        case GeneralizedKind::kLift:
            s += std::string(" ") + kLiftTargets[g.target & 3] + ", wait " + kLiftDelays[g.delay & 3];
            break;
        case GeneralizedKind::kStairs:
            s += std::string(g.direction ? " up " : " down ") + kSteps[g.step & 3];
            if (g.ignore_texture) s += ", over any texture";
            break;
        case GeneralizedKind::kCrusher:
            if (g.silent) s += " silent";
            break;
    }
    // For floors and ceilings, decode_generalized sets this only when there is no change.
    if (g.monsters) s += ", monsters";
    return s;
}

namespace {

// N comes from the table passed in, so a value outside it, negative ones included, gives an empty
// string.
template <std::size_t N>
std::string name_in(const char* const (&names)[N], int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "";
}

}  // namespace

// The member pointer tells which field is meant, and kind settles those whose values read
// differently from kind to kind. A member not tested for ends as no or yes, which suits the
// one-bit flags such as silent and crush.
std::string generalized_value_name(GeneralizedKind kind, int Generalized::*member, int value) {
    static const char* const kNoYes[] = {"no", "yes"};
    const bool floor = kind == GeneralizedKind::kFloor;
    const bool lift = kind == GeneralizedKind::kLift;
    if (member == &Generalized::trigger) return name_in(kTriggers, value);
    if (member == &Generalized::speed) return name_in(kSpeeds, value);
    if (member == &Generalized::direction) return name_in({"down", "up"}, value);
    if (member == &Generalized::model) return name_in({"trigger", "numeric"}, value);
    if (member == &Generalized::change) return value == 0 ? "none" : name_in(kChanges, value);
    if (member == &Generalized::target) {
        if (lift) return name_in(kLiftTargets, value);
        // The other kinds have no target field, so there is nothing to name.
        if (!plane_kind(kind)) return "";
        return floor ? name_in(kFloorTargets, value) : name_in(kCeilingTargets, value);
    }
    if (member == &Generalized::door) {
        if (kind == GeneralizedKind::kLockedDoor) return value >= 0 && value < 2 ? kDoors[value] : "";
        return name_in(kDoors, value);
    }
    if (member == &Generalized::delay) return lift ? name_in(kLiftDelays, value) : name_in(kDoorDelays, value);
    if (member == &Generalized::lock) return name_in(kLocks, value);
    if (member == &Generalized::step) return name_in(kSteps, value);
    return name_in(kNoYes, value);
}

SectorBits decode_sector_bits(int special) {
    SectorBits b;
    // The low five bits, 0 to 31. A special of 0x1A4 gives effect 4, damage 1, secret and
    // friction.
    b.effect = special & 0x1F;
    b.damage = (special >> 5) & 3;
    b.secret = (special & 0x80) != 0;
    b.friction = (special & 0x100) != 0;
    b.pushers = (special & 0x200) != 0;
    // This and the next bit are decoded whatever the format; describe_sector_bits leaves them out
    // unless mbf21 is set.
    b.alternate_damage = (special & 0x1000) != 0;
    b.kill_grounded = (special & 0x2000) != 0;
    return b;
}

// The text starts with a space, ready to follow other words, and is empty if no bit has a name.
// The effect is not described: 0x1A4 gives " damage 5, secret, friction".
std::string describe_sector_bits(int special, bool mbf21) {
    const SectorBits b = decode_sector_bits(special);
    static const char* const damage[] = {"", "damage 5", "damage 10", "damage 20"};
    static const char* const alternate[] = {"kills without suit", "kills", "kills and exits",
                                            "kills and exits to secret"};
    std::string s;
    auto add = [&s](const std::string& word) { s += (s.empty() ? " " : ", ") + word; };
    // Here damage 0 has a meaning too, "kills without suit", while in the plain reading 0 is no
    // damage.
    if (mbf21 && b.alternate_damage)
        add(alternate[b.damage]);
    else if (b.damage)
        add(damage[b.damage]);
    if (b.secret) add("secret");
    if (b.friction) add("friction");
    if (b.pushers) add("pushers");
    if (mbf21 && b.kill_grounded) add("kills grounded monsters");
    return s;
}

// Gives nullptr, not an empty string, for a flag without a name, so callers must test before
// printing.
const char* extended_line_flag_name(int flag, bool mbf21) {
    switch (flag) {
        case 10:
            return "pass use";
        case 13:
            return mbf21 ? "block land monsters" : nullptr;
        case 14:
            return mbf21 ? "block players" : nullptr;
        default:
            return nullptr;
    }
}

}  // namespace torvek
