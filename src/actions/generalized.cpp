// The generalized actions' bit fields, as Boom reads them when a line is triggered.
#include "actions/generalized.h"

namespace torvek {

namespace {

struct Field {
    int Generalized::*member;
    int mask;
    int shift;
};

constexpr Field kTrigger{&Generalized::trigger, 0x0007, 0};
constexpr Field kSpeed{&Generalized::speed, 0x0018, 3};

// Each kind's fields in its bits; trigger and speed are the same for all.
struct Layout {
    GeneralizedKind kind;
    int base;
    int end;
    Field fields[7];
    int count;
};

const Layout kLayouts[] = {
    {GeneralizedKind::kCrusher,
     kGenCrusherBase,
     kGenStairsBase,
     {kTrigger, kSpeed, {&Generalized::monsters, 0x0020, 5}, {&Generalized::silent, 0x0040, 6}},
     4},
    {GeneralizedKind::kStairs,
     kGenStairsBase,
     kGenLiftBase,
     {kTrigger,
      kSpeed,
      {&Generalized::monsters, 0x0020, 5},
      {&Generalized::step, 0x00C0, 6},
      {&Generalized::direction, 0x0100, 8},
      {&Generalized::ignore_texture, 0x0200, 9}},
     6},
    {GeneralizedKind::kLift,
     kGenLiftBase,
     kGenLockedBase,
     {kTrigger,
      kSpeed,
      {&Generalized::monsters, 0x0020, 5},
      {&Generalized::delay, 0x00C0, 6},
      {&Generalized::target, 0x0300, 8}},
     5},
    {GeneralizedKind::kLockedDoor,
     kGenLockedBase,
     kGenDoorBase,
     {kTrigger,
      kSpeed,
      {&Generalized::door, 0x0020, 5},
      {&Generalized::lock, 0x01C0, 6},
      {&Generalized::skull_is_card, 0x0200, 9}},
     5},
    {GeneralizedKind::kDoor,
     kGenDoorBase,
     kGenCeilingBase,
     {kTrigger,
      kSpeed,
      {&Generalized::door, 0x0060, 5},
      {&Generalized::monsters, 0x0080, 7},
      {&Generalized::delay, 0x0300, 8}},
     5},
    {GeneralizedKind::kCeiling,
     kGenCeilingBase,
     kGenFloorBase,
     {kTrigger,
      kSpeed,
      {&Generalized::model, 0x0020, 5},
      {&Generalized::direction, 0x0040, 6},
      {&Generalized::target, 0x0380, 7},
      {&Generalized::change, 0x0C00, 10},
      {&Generalized::crush, 0x1000, 12}},
     7},
    {GeneralizedKind::kFloor,
     kGenFloorBase,
     kGenEnd,
     {kTrigger,
      kSpeed,
      {&Generalized::model, 0x0020, 5},
      {&Generalized::direction, 0x0040, 6},
      {&Generalized::target, 0x0380, 7},
      {&Generalized::change, 0x0C00, 10},
      {&Generalized::crush, 0x1000, 12}},
     7},
};

const Layout* layout_of(GeneralizedKind kind) {
    for (const Layout& l : kLayouts)
        if (l.kind == kind) return &l;
    return nullptr;
}

bool plane_kind(GeneralizedKind kind) {
    return kind == GeneralizedKind::kFloor || kind == GeneralizedKind::kCeiling;
}

const char* const kTriggers[] = {"W1", "WR", "S1", "SR", "G1", "GR", "D1", "DR"};
const char* const kSpeeds[] = {"slow", "normal", "fast", "turbo"};
const char* const kFloorTargets[] = {
    "to highest floor", "to lowest floor",           "to next floor", "to lowest ceiling",
    "to ceiling",       "by shortest lower texture", "by 24",         "by 32"};
const char* const kCeilingTargets[] = {
    "to highest ceiling", "to lowest ceiling",         "to next ceiling", "to highest floor",
    "to floor",           "by shortest upper texture", "by 24",           "by 32"};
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
    return "";
}

std::optional<GeneralizedKind> generalized_kind(int number) {
    for (const Layout& l : kLayouts)
        if (number >= l.base && number < l.end) return l.kind;
    return std::nullopt;
}

std::optional<Generalized> decode_generalized(int number) {
    const auto kind = generalized_kind(number);
    if (!kind) return std::nullopt;
    const Layout& l = *layout_of(*kind);
    Generalized g;
    g.kind = *kind;
    const int bits = number - l.base;
    for (int i = 0; i < l.count; ++i) g.*(l.fields[i].member) = (bits & l.fields[i].mask) >> l.fields[i].shift;
    // Without a change the model bit says whether monsters may trigger it.
    if (plane_kind(g.kind) && g.change == 0) {
        g.monsters = g.model;
        g.model = 0;
    }
    return g;
}

std::optional<int> compose_generalized(const Generalized& fields) {
    const Layout* l = layout_of(fields.kind);
    if (!l) return std::nullopt;
    Generalized g = fields;
    if (plane_kind(g.kind)) {
        if (g.change == 0) {
            if (g.model != 0) return std::nullopt;  // a model only goes with a change
            g.model = g.monsters;
        } else if (g.monsters != 0) {
            return std::nullopt;  // the bit is the model's then
        }
        g.monsters = 0;
    }
    int bits = 0;
    for (int i = 0; i < l->count; ++i) {
        const Field& f = l->fields[i];
        const int value = g.*(f.member);
        if (value < 0 || value > (f.mask >> f.shift)) return std::nullopt;
        bits |= value << f.shift;
        g.*(f.member) = 0;
    }
    // A field the kind does not have must stay 0, so nothing given is lost silently.
    const Generalized zero{};
    if (g.monsters != zero.monsters || g.model || g.direction || g.target || g.change || g.crush || g.door || g.delay ||
        g.lock || g.skull_is_card || g.step || g.ignore_texture || g.silent)
        return std::nullopt;
    return l->base + bits;
}

bool generalized_needs_tag(const Generalized& fields) {
    return fields.trigger < 6;
}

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
    if (g.monsters) s += ", monsters";
    return s;
}

namespace {

template <std::size_t N>
std::string name_in(const char* const (&names)[N], int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "";
}

}  // namespace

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
    b.effect = special & 0x1F;
    b.damage = (special >> 5) & 3;
    b.secret = (special & 0x80) != 0;
    b.friction = (special & 0x100) != 0;
    b.pushers = (special & 0x200) != 0;
    b.alternate_damage = (special & 0x1000) != 0;
    b.kill_grounded = (special & 0x2000) != 0;
    return b;
}

std::string describe_sector_bits(int special, bool mbf21) {
    const SectorBits b = decode_sector_bits(special);
    static const char* const damage[] = {"", "damage 5", "damage 10", "damage 20"};
    static const char* const alternate[] = {"kills without suit", "kills", "kills and exits",
                                            "kills and exits to secret"};
    std::string s;
    auto add = [&s](const std::string& word) { s += (s.empty() ? " " : ", ") + word; };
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
