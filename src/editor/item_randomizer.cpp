// The item randomizer: its questions, the confirmation page and the deal made one undo step.
#include "editor/item_randomizer.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "editor/window_title.h"
#include "platform/services/keyboard.h"
#include "platform/system/random_generator.h"
#include "session/step_scope.h"
#include "view/help_box.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// Getkey gives extended keys as scan code times 256, which must not be folded.
int folded(int key) {
    return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
}

// Ammunition items for the enemies at the typed ratio, in single precision and truncated toward
// zero; a ratio too large for the count is held at the largest count.
int ammunition_count(int nume, float numar) {
    const float product = static_cast<float>(nume) * numar;
    if (std::isnan(product)) return 0;
    if (product >= 2147483648.0f) return INT_MAX;
    if (product <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(product);
}

// The ammunition per enemy, a decimal number; asked again until it is one. An empty answer is
// none. False when Esc or a closed window cancelled it.
bool ask_ratio(float& numar) {
    std::string refused;
    for (;;) {
        char numammo[80] = {};
        if (!graphcinline(refused + "Amount of ammo per enemy (decimals accepted):  ", numammo, 5)) return false;
        if (typed_empty(numammo)) {
            numar = 0;
            return true;
        }
        if (const std::optional<double> ratio = typed_decimal(numammo)) {
            numar = static_cast<float>(*ratio);
            return true;
        }
        refused = std::string(numammo) + " is not a number. ";
    }
}

}  // namespace

void randomize_items(EditorState& s) {
    ModeInTitle title(s, "random deal");
    writestatus("Are you sure you want to randomize?");
    if (folded(getkey()) != 'y') return;

    // Esc or a closed window in either number leaves the level as it was.
    // A text that is not a number is asked again; an empty answer is no enemies, which ends
    // the command as a count out of range does.
    int typed = 0;
    if (ask_number("Number of enemies:  ", 5, INT_MIN, INT_MAX, typed) == TypedNumber::kCancelled) return;
    const std::int32_t numthings = s.session.level().counts().numthings;
    if (typed <= 0 || typed > numthings) return;
    const int nume = typed;
    char numenemy[80] = {};
    std::snprintf(numenemy, sizeof numenemy, "%d", nume);

    float numar = 0;
    if (!ask_ratio(numar)) return;
    char numammo[80] = {};
    const int numa = ammunition_count(nume, numar);
    if (static_cast<long long>(nume) + numa > numthings) {
        writestatus("Ratio exceeds number of items on this level");
        waitforunclick();
        waitforclick();
        waitforunclick();
    }
    std::snprintf(numammo, sizeof numammo, "%d", numa);

    const char* const status[] = {"Number of enemies:", numenemy, "Amount of Ammo:", numammo, "",
                                  "Is this OK?",        nullptr};
    if (folded(help(status)) != 'y') return;

    std::vector<things> dealt = s.session.level().thinglist;
    const std::string shortfall = deal_items(s.session.settings, dealt, nume, numa, s.session.game(),
                                             [](const std::string& text) { writestatus(text); });
    StepScope step(s.session, "F4 deal");
    s.session.replace_things(std::move(dealt));
    // The redraw asked for below would wipe a status line written now.
    if (!shortfall.empty()) s.message = shortfall;
    s.drawflag = 1;
}

}  // namespace torvek
