// Walls that show without a texture, and texture and flat names the resources do not have.
#include <string>
#include <string_view>

#include "check/check_families.h"
#include "textures/texture_resources.h"

namespace torvek::check {
namespace {

// A name of full length fills all 8 bytes and has no terminator, so the length is tested before
// the byte is read.
std::string name8(const char* field) {
    std::size_t n = 0;
    while (n < 8 && field[n] != '\0') ++n;
    return std::string(field, n);
}

// "-" (or nothing) is the engines' "no texture here".
bool blank(const std::string& name) {
    return name.empty() || name == "-";
}

// An exact match in upper case; any other spelling counts as an ordinary ceiling.
bool sky(const sectors& s) {
    return name8(s.ceiling) == "F_SKY1";
}

// The index is shared by kParts, field() and the needed array below: 0 upper, 1 lower, 2 middle. A
// change of order has to be made in all three.
const char* const kParts[3] = {"upper", "lower", "middle"};

const char* field(const sidedefs& s, int part) {
    return part == 0 ? s.wall1 : part == 1 ? s.wall2 : s.wall3;
}

}  // namespace

// Uses side and sector numbers without a bounds test, so the references must be sound.
void check_textures(const Level& lv, const CheckContext& context, std::vector<Problem>& out) {
    for (std::size_t i = 0; i < lv.linelist.size(); ++i) {
        const linedefs& l = lv.linelist[i];
        // With this, other is always a real side when the second side is looked at.
        if (l.sidedef1 < 0) continue;
        for (const bool second : {false, true}) {
            const std::int16_t s = second ? l.sidedef2 : l.sidedef1;
            if (s < 0) continue;
            const sidedefs& side = lv.sidelist[std::size_t(s)];
            const std::int16_t other = second ? l.sidedef1 : l.sidedef2;
            // The middle is required only on a one-sided line; on a two-sided one it may stay
            // blank.
            bool needed[3] = {false, false, other < 0};
            if (other >= 0) {
                // Front is the sector of the side being judged, back the one across the line. With
                // ceilings at 128 and 96 only the side in the taller sector needs an upper
                // texture, since the comparison fails when the roles turn.
                const sectors& front = lv.sectorlist[std::size_t(side.sector)];
                const sectors& back = lv.sectorlist[std::size_t(lv.sidelist[std::size_t(other)].sector)];
                // Between two skies the engines draw no upper wall.
                needed[0] = front.ceilingalt > back.ceilingalt && !(sky(front) && sky(back));
                // The lower wall shows from the lower floor: a front floor of 0 against a back
                // floor of 24 needs it, and the reverse does not.
                needed[1] = front.flooralt < back.flooralt;
            }
            for (int part = 0; part < 3; ++part) {
                const std::string name = name8(field(side, part));
                const std::string where = "line " + std::to_string(i) + ": the " + kParts[part] + " texture of its " +
                                          (second ? "second" : "first") + " side (side " + std::to_string(s) + ")";
                // A blank name matters only where the wall shows, but a name that is given is
                // looked up even on a part that does not show. An empty list of texture names
                // turns the lookup off, as otherwise each name would be unknown.
                if (blank(name)) {
                    if (needed[part])
                        report(out, "missing-texture", {line_ref(i), side_ref(std::size_t(s))}, where + " is missing");
                } else if (context.textures != nullptr && !context.textures->texture_names().empty() &&
                           !context.textures->has_texture(name)) {
                    report(out, "unknown-texture", {line_ref(i), side_ref(std::size_t(s))},
                           where + " is " + name + ", which neither the WAD nor its IWAD has");
                }
            }
        }
    }
    // Flats have their own list of names, so they can be left out while textures are checked.
    if (context.textures == nullptr || context.textures->flat_names().empty()) return;
    for (std::size_t k = 0; k < lv.sectorlist.size(); ++k) {
        const sectors& s = lv.sectorlist[k];
        for (const bool ceiling : {false, true}) {
            const std::string name = name8(ceiling ? s.ceiling : s.floor);
            // Unlike a wall, a flat has no exemption for a blank name: it goes to the lookup as it
            // is, and only the text treats it apart.
            if (context.textures->has_flat(name)) continue;
            report(out, "unknown-flat", {sector_ref(k)},
                   "sector " + std::to_string(k) + ": its " + (ceiling ? "ceiling" : "floor") + " flat " +
                       (name.empty() ? std::string("is blank") : "is " + name) +
                       ", which neither the WAD nor its IWAD has");
        }
    }
}

}  // namespace torvek::check
