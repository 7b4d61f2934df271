// Boom's generalized line actions: a number of 0x2F80 and above is a set of bit fields that
// say what the tagged sectors do. Decoding into the fields and composing back, as Boom lays
// them out; Boom's and MBF21's sector bits and line flags. No screen and no key.
#pragma once

#include <optional>
#include <string>

namespace torvek {

enum class GeneralizedKind { kCrusher, kStairs, kLift, kLockedDoor, kDoor, kCeiling, kFloor };
const char* generalized_kind_name(GeneralizedKind kind);  // "crusher", "stairs", ...

// The lowest number of each kind; a kind runs up to the next one's base (floors to 0x7FFF).
constexpr int kGenCrusherBase = 0x2F80;
constexpr int kGenStairsBase = 0x3000;
constexpr int kGenLiftBase = 0x3400;
constexpr int kGenLockedBase = 0x3800;
constexpr int kGenDoorBase = 0x3C00;
constexpr int kGenCeilingBase = 0x4000;
constexpr int kGenFloorBase = 0x6000;
constexpr int kGenEnd = 0x8000;

// The fields; each kind reads only its own, the others stay 0.
struct Generalized {
    GeneralizedKind kind = GeneralizedKind::kFloor;
    int trigger = 0;    // 0..7: W1 WR S1 SR G1 GR D1 DR
    int speed = 0;      // 0..3: slow normal fast turbo
    int monsters = 0;   // 0/1 monsters may trigger it (floor and ceiling: only without change)
    int model = 0;      // floor, ceiling with change: 0 the trigger's sector, 1 numeric (the target's)
    int direction = 0;  // floor, ceiling, stairs: 0 down, 1 up
    int target = 0;     // floor, ceiling 0..7; lift 0..3
    int change = 0;     // floor, ceiling 0..3: none, texture and zero effect, texture, texture and effect
    int crush = 0;      // floor, ceiling 0/1
    int door = 0;       // door 0..3: open wait close, open stay, close wait open, close stay; locked 0..1
    int delay = 0;      // door 0..3 (1, 4, 9, 30 s); lift 0..3 (1, 3, 5, 10 s)
    int lock = 0;       // locked 0..7: any, red card, blue card, yellow card, red skull, blue skull, yellow skull, all
    int skull_is_card = 0;   // locked 0/1: a skull opens what its card opens (and "all" is three keys)
    int step = 0;            // stairs 0..3: 4, 8, 16, 24 units
    int ignore_texture = 0;  // stairs 0/1: the stairs go on over other floor textures
    int silent = 0;          // crusher 0/1
};

// The kind of a generalized number, nothing for numbers below 0x2F80 or above 0x7FFF.
std::optional<GeneralizedKind> generalized_kind(int number);
std::optional<Generalized> decode_generalized(int number);
// The number of the fields, nothing when a field is outside its range for the kind.
std::optional<int> compose_generalized(const Generalized& fields);
// "generalized floor: WR normal up to lowest ceiling ..." for the status line.
std::string describe_generalized(const Generalized& fields);
// The short name of one field's value, as describe_generalized words it: trigger 1 "WR", speed
// 2 "fast", a floor's target 3 "to lowest ceiling", a yes-or-no field "yes"; empty for a value
// outside the field's range or a field the kind lacks.
std::string generalized_value_name(GeneralizedKind kind, int Generalized::*member, int value);
// A door used by hand (D1, DR) moves the sector behind it; every other one moves tagged sectors.
bool generalized_needs_tag(const Generalized& fields);

// Boom's sector bits beside DOOM's effect (0..31): damage 5-6, secret 7, friction 8, pushers 9;
// MBF21's alternate damage 12 and killing grounded monsters 13.
struct SectorBits {
    int effect = 0;  // bits 0-4
    int damage = 0;  // 0..3: none, 5, 10, 20 per hit
    bool secret = false;
    bool friction = false;
    bool pushers = false;
    bool alternate_damage = false;
    bool kill_grounded = false;
};
SectorBits decode_sector_bits(int special);
// " damage 10, secret, friction" and the like, empty when no bit is set: the words after the effect.
std::string describe_sector_bits(int special, bool mbf21);

// The names of line flags 10 to 14 (bits 9 to 13) where Boom and MBF21 give them one:
// 10 pass use, 13 block land monsters, 14 block players; nullptr for the others.
const char* extended_line_flag_name(int flag, bool mbf21);

}  // namespace torvek
