// The wall parts a line's sides need and the marks of names the game lacks.
#include "view/texture_marks.h"

#include <cstddef>

namespace torvek {
namespace {

// Works out which wall parts a line's sides need and turns texture and flat names into the marks
// shown for them. side_of and sector_of turn indices into pointers, null where the level has no
// such entry, and the rest builds on that: part_needed compares the sectors on both sides, and
// texture_mark joins its answer with the name and the resources. side_parts_text and
// line_lacks_texture then read those marks. Nothing is kept between calls.
const sidedefs* side_of(const Level& lv, int line, bool first) {
    if (line < 0 || static_cast<std::size_t>(line) >= lv.linelist.size()) return nullptr;
    const linedefs& l = lv.linelist[static_cast<std::size_t>(line)];
    const int side = first ? l.sidedef1 : l.sidedef2;
    if (side < 0 || static_cast<std::size_t>(side) >= lv.sidelist.size()) return nullptr;
    return &lv.sidelist[static_cast<std::size_t>(side)];
}

const sectors* sector_of(const Level& lv, const sidedefs* side) {
    if (side == nullptr || side->sector < 0 || static_cast<std::size_t>(side->sector) >= lv.sectorlist.size())
        return nullptr;
    return &lv.sectorlist[static_cast<std::size_t>(side->sector)];
}

// Returns a reference to the whole array, because texture_field takes exactly eight characters and
// a plain pointer would lose that size.
const char (&field_of(const sidedefs& side, WallPart part))[8] {
    return part == WallPart::kUpper ? side.wall1 : part == WallPart::kLower ? side.wall2 : side.wall3;
}

// The engines draw no upper wall between two sky ceilings: the sky shows through.
bool sky(const char (&flat)[8]) {
    return texture_field(flat) == "F_SKY1";
}

}  // namespace

std::string texture_field(const char (&name)[8]) {
    // A name such as STARTAN3 fills the field and leaves no terminator, so the bound is tested
    // before the character is read.
    std::size_t n = 0;
    while (n < 8 && name[n] != '\0') ++n;
    std::string text(name, n);
    return text == "-" ? std::string{} : text;
}

bool part_needed(const Level& lv, int line, bool first, WallPart part) {
    const sidedefs* side = side_of(lv, line, first);
    if (side == nullptr) return false;
    const sidedefs* other = side_of(lv, line, !first);
    // An opposite side whose index lies outside the side list counts as absent too, and the line
    // is treated as one-sided.
    if (other == nullptr) return part == WallPart::kMiddle;
    const sectors* front = sector_of(lv, side);
    const sectors* back = sector_of(lv, other);
    if (front == nullptr || back == nullptr || part == WallPart::kMiddle) return false;
    // With a room ceiling at 128 and a closed door's at 0, the room side needs an upper part; from
    // the door's side 128 is not below 0, so none is needed. Equal heights need none either.
    if (part == WallPart::kUpper)
        return back->ceilingalt < front->ceilingalt && !(sky(front->ceiling) && sky(back->ceiling));
    return back->flooralt > front->flooralt;
}

std::string texture_mark(const TextureResources* resources, const char (&name)[8], bool needed) {
    const std::string text = texture_field(name);
    if (text.empty()) return needed ? "-" : "";
    // Resources without a single texture (no IWAD found) cannot tell a name the game lacks.
    const bool known = resources == nullptr || resources->texture_names().empty() || resources->has_texture(text);
    return known ? text : text + "?";
}

std::string flat_mark(const TextureResources* resources, const char (&name)[8]) {
    const std::string text = texture_field(name);
    // There is no "needed" flag as for walls: an empty flat is marked wherever it occurs.
    if (text.empty()) return "-";
    const bool known = resources == nullptr || resources->flat_names().empty() || resources->has_flat(text);
    return known ? text : text + "?";
}

std::string side_parts_text(const Level& lv, const TextureResources* resources, int line, bool first) {
    const sidedefs* side = side_of(lv, line, first);
    if (side == nullptr) return {};
    std::string text;
    if (const std::string up = texture_mark(resources, side->wall1, part_needed(lv, line, first, WallPart::kUpper));
        !up.empty())
        text += "  Up:" + up;
    if (const std::string lo = texture_mark(resources, side->wall2, part_needed(lv, line, first, WallPart::kLower));
        !lo.empty())
        text += "  Lo:" + lo;
    return text;
}

std::string flats_text(const Level& lv, const TextureResources* resources, int sector) {
    if (sector < 0 || static_cast<std::size_t>(sector) >= lv.sectorlist.size()) return {};
    const sectors& s = lv.sectorlist[static_cast<std::size_t>(sector)];
    return "  Flats:" + flat_mark(resources, s.floor) + "/" + flat_mark(resources, s.ceiling);
}

bool line_lacks_texture(const Level& lv, const TextureResources* resources, int line) {
    for (const bool first : {true, false}) {
        const sidedefs* side = side_of(lv, line, first);
        if (side == nullptr) continue;
        for (const WallPart part : {WallPart::kUpper, WallPart::kMiddle, WallPart::kLower}) {
            const std::string mark = texture_mark(resources, field_of(*side, part), part_needed(lv, line, first, part));
            // A "-" here can only mean a needed part without a name, as texture_field empties a
            // stored "-". The emptiness test must come before back(), which is undefined on an
            // empty string.
            if (mark == "-" || (!mark.empty() && mark.back() == '?')) return true;
        }
    }
    return false;
}

}  // namespace torvek
