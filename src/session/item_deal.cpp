// The item deal: the passes that deal new types over the things, and what they could not place.
#include "session/item_deal.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/random_generator.h"

namespace torvek {
namespace {

// Types drawn at random lie in 0 to 3006: every item of the game has a number below 3007.
constexpr int kTypeRange = 3007;
constexpr int kListSize = 20;

// Selection codes are 16-bit, like the thing types they name; 0 ends a list.
int code_of(int value) {
    return static_cast<std::int16_t>(value);
}

// A positive code names a class letter, a negative one minus a thing type.
bool code_matches(const Settings& st, int code, int row) {
    if (code > 0) return static_cast<signed char>(st.identify[row].type) == code;
    return st.identify[row].num == -code;
}

bool valid_row(int i) {
    return i >= 0 && i < kIdentifyRows;
}

// A generator value r scaled to 0 .. n - 1 in 32-bit arithmetic, wrapping as it does there when
// r * n does not fit.
int scaled(int r, int n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(r) * static_cast<std::uint32_t>(n)) / 32768;
}

bool no_move_matches(const Settings& st, int i) {
    for (int k = 0; k < kListSize && code_of(st.config.nomove[k]) != 0; ++k) {
        if (code_matches(st, code_of(st.config.nomove[k]), i)) return true;
    }
    return false;
}

bool pairs_match(const Settings& st, const int (&pairs)[kListSize][2], int i) {
    for (int k = 0; k < kListSize && code_of(pairs[k][0]) != 0; ++k) {
        if (code_matches(st, code_of(pairs[k][0]), i)) return true;
    }
    return false;
}

// Whether a type has no identity, or one of the game: a type a level of the game may be given.
bool named_type_in_game(const Settings& st, int type, Game game) {
    const int row = st.row_of(type);
    return row < 0 || in_game(st.identify[row], game);
}

// The identity row of every type a draw can give, looked up once: most draws miss, and a miss
// scans the whole identity table. The table does not change while the randomizer runs. A type
// of the other game counts as one without an identity, so that no draw stops at it.
class DrawableRows {
  public:
    DrawableRows(const Settings& st, Game game) {
        for (int n = 0; n < kTypeRange; ++n) {
            const int row = st.row_of(n);
            const bool drawable = row >= 0 && in_game(st.identify[row], game);
            rows_[n] = static_cast<std::int16_t>(drawable ? row : -1);
        }
    }
    int operator[](int type) const { return rows_[type]; }

  private:
    std::int16_t rows_[kTypeRange];
};

// Whether a type that torvek::random(kTypeRange) can give has an identity of the class letter:
// asked before drawing, so that a class no identity has stops its pass instead of drawing for
// ever.
bool class_drawable(const Settings& st, int code, const DrawableRows& rows) {
    for (int n = 1; n < kTypeRange; ++n) {
        if (rows[n] >= 0 && code_matches(st, code, rows[n])) return true;
    }
    return false;
}

// The draw itself, for a class known to be drawable.
int draw_of_class(const Settings& st, int code, const DrawableRows& rows) {
    int number = 0;
    do number = torvek::random(kTypeRange);
    while (rows[number] < 0 || !code_matches(st, code, rows[number]));
    return number;
}

std::string code_name(int code) {
    if (code > ' ' && code < 127) return std::string("class ") + static_cast<char>(code);
    if (code > 0) return "class " + std::to_string(code);
    return "type " + std::to_string(-code);
}

// What a pass could not do, for the status line.
struct Shortfall {
    enum class Reason { kNoFreeThing, kNoTypeOfClass, kOtherGame, kNothingToFill };
    Reason reason = Reason::kNoFreeThing;
    int code = 0;
    long long count = 0;  // items the pair asked for
    long long left = 0;   // of them not placed
    long long after = 0;  // items of the pairs after it that were not placed either

    std::string text() const {
        if (reason == Reason::kNothingToFill) {
            return "Could not fill " + std::to_string(left) + (left == 1 ? " thing" : " things") +
                   ": every item type is protected";
        }
        std::string t = "Could not place " + std::to_string(left) + " of " + std::to_string(count) +
                        (count == 1 ? " item of " : " items of ") + code_name(code);
        if (after > 0) t += " and " + std::to_string(after) + " more after them";
        switch (reason) {
            case Reason::kNoFreeThing:
                return t + ": no free thing left";
            case Reason::kOtherGame:
                return t + ": a thing of DOOM II only";
            case Reason::kNoTypeOfClass:
            case Reason::kNothingToFill:
                break;
        }
        return t + ": no item type has that class";
    }

    // What was left out, in few words, for a line that has to hold several.
    std::string items() const {
        if (reason == Reason::kNothingToFill) return std::to_string(left) + " unfilled";
        std::string t = std::to_string(left) + " of " + code_name(code);
        if (after > 0) t += " (+" + std::to_string(after) + " after)";
        return t;
    }
    std::string why() const {
        switch (reason) {
            case Reason::kNoFreeThing:
                return "no free thing";
            case Reason::kNoTypeOfClass:
                return "no such type";
            case Reason::kOtherGame:
                return "DOOM II only";
            case Reason::kNothingToFill:
                return "all types protected";
        }
        return "";
    }
};

class Deal {
  public:
    Deal(const Settings& st, std::vector<things>& list, int nume, int numa, Game game)
        : st_(st), list_(list), game_(game), rows_(st, game) {
        extra_[0][0] = 'e';
        extra_[0][1] = nume;
        extra_[1][0] = 'a';
        extra_[1][1] = numa;
        // The lists do not change while the deal runs, so each row's protection is fixed. A
        // thing of the other game that already stands in the level was put there by its author:
        // it is kept like a protected one, neither cleared nor dealt over.
        for (int i = 0; i < kIdentifyRows; ++i) {
            othergame_[i] = !in_game(st.identify[i], game);
            protectedrow_[i] = checknomove(st, i, extra_) || othergame_[i];
        }
    }

    void clear() {
        for (things& t : list_) {
            const int row = st_.row_of(t.type);
            if (!checknomove2(st_, row) && !(valid_row(row) && othergame_[row])) t.type = 0;
        }
        count_free();
    }

    void place_pass(const int (&pairs)[kListSize][2]) {
        for (int k = 0; k < kListSize && code_of(pairs[k][0]) != 0; ++k) {
            const int code = code_of(pairs[k][0]);
            const int count = pairs[k][1];
            if (count <= 0) continue;
            // A named type is placed as it is, unless its identity is of the other game.
            const bool placeable = code < 0 ? named_type_in_game(st_, -code, game_) : class_drawable(st_, code, rows_);
            const Shortfall::Reason unplaceable =
                code < 0 ? Shortfall::Reason::kOtherGame : Shortfall::Reason::kNoTypeOfClass;
            for (int placed = 0; placed < count; ++placed) {
                if (freethings_ == 0 || !placeable) {
                    stop(freethings_ == 0 ? Shortfall::Reason::kNoFreeThing : unplaceable, code, count, count - placed,
                         items_after(pairs, k));
                    return;
                }
                place_one(code);
            }
        }
    }

    void fill() {
        bool drawable = false;
        for (int n = 1; n < kTypeRange && !drawable; ++n) drawable = rows_[n] >= 0 && !protectedrow_[rows_[n]];
        long long unfilled = 0;
        for (things& thing : list_) {
            things* t = &thing;
            if (!is_free(t)) continue;
            if (!drawable) {
                ++unfilled;
                continue;
            }
            int number = 0;
            do number = torvek::random(kTypeRange);
            while (rows_[number] < 0 || protectedrow_[rows_[number]]);
            t->type = static_cast<std::int16_t>(number);
        }
        if (unfilled > 0) {
            Shortfall f;
            f.reason = Shortfall::Reason::kNothingToFill;
            f.left = unfilled;
            shortfalls_.push_back(f);
        }
    }

    const extralist& extra() const { return extra_; }

    // One line for the status line, which holds about a hundred characters: several shortfalls
    // are told in brief, those of one reason together.
    std::string report() const {
        if (shortfalls_.empty()) return "";
        if (shortfalls_.size() == 1) return shortfalls_[0].text();
        std::string line = "Could not place ";
        std::vector<bool> told(shortfalls_.size(), false);
        for (std::size_t i = 0; i < shortfalls_.size(); ++i) {
            if (told[i]) continue;
            if (i > 0) line += "; ";
            for (std::size_t j = i; j < shortfalls_.size(); ++j) {
                if (shortfalls_[j].reason != shortfalls_[i].reason) continue;
                line += (j == i ? "" : ", ") + shortfalls_[j].items();
                told[j] = true;
            }
            line += ": " + shortfalls_[i].why();
        }
        return line;
    }

  private:
    things* thing_at(std::int32_t n) {
        if (n < 0 || static_cast<std::size_t>(n) >= list_.size()) return nullptr;
        return &list_[static_cast<std::size_t>(n)];
    }
    std::int32_t count() const { return static_cast<std::int32_t>(list_.size()); }

    // The draw spreads 32768 values over the things, so with more things than that some numbers
    // are never drawn: a free thing there could not be found, and must not count.
    void count_free() {
        const std::int32_t n = count();
        std::vector<bool> reachable;
        if (n > 32768) {
            reachable.assign(static_cast<std::size_t>(n), false);
            for (int r = 0; r < 32768; ++r) {
                const int k = scaled(r, n);
                if (k >= 0 && k < n) reachable[static_cast<std::size_t>(k)] = true;
            }
        }
        for (std::int32_t k = 0; k < n; ++k) {
            if ((reachable.empty() || reachable[static_cast<std::size_t>(k)]) && is_free(thing_at(k))) ++freethings_;
        }
    }

    bool is_free(const things* t) const {
        if (t == nullptr) return false;
        const int row = st_.row_of(t->type);
        return row < 0 || !protectedrow_[row];
    }

    void place_one(int code) {
        things* t = nullptr;
        do {
            t = thing_at(torvek::random(count()));
        } while (!is_free(t));
        t->type = static_cast<std::int16_t>(code < 0 ? -code : draw_of_class(st_, code, rows_));
        t->angle = static_cast<std::int16_t>(torvek::random(8) * 45);
        t->skill = 7;
        // A type without an identity is not protected, so such a thing stays free.
        if (!is_free(t)) --freethings_;
    }

    static long long items_after(const int (&pairs)[kListSize][2], int k) {
        long long total = 0;
        for (int j = k + 1; j < kListSize && code_of(pairs[j][0]) != 0; ++j) {
            if (pairs[j][1] > 0) total += pairs[j][1];
        }
        return total;
    }

    // Free things are never given back, so once none is left the later placing passes run out
    // too: they join the first such line rather than add one line each.
    void stop(Shortfall::Reason reason, int code, long long count, long long left, long long after) {
        if (reason == Shortfall::Reason::kNoFreeThing) {
            for (Shortfall& f : shortfalls_) {
                if (f.reason == reason) {
                    f.after += left + after;
                    return;
                }
            }
        }
        Shortfall f;
        f.reason = reason;
        f.code = code;
        f.count = count;
        f.left = left;
        f.after = after;
        shortfalls_.push_back(f);
    }

    const Settings& st_;
    std::vector<things>& list_;
    Game game_;
    DrawableRows rows_;
    extralist extra_ = {};
    bool othergame_[kIdentifyRows] = {};
    bool protectedrow_[kIdentifyRows] = {};
    std::int32_t freethings_ = 0;
    std::vector<Shortfall> shortfalls_;
};

}  // namespace

int random(int n) {
    return scaled(next_random(), n);
}

bool checknomove(const Settings& st, int i, const extralist& extra) {
    if (!valid_row(i)) return false;
    return no_move_matches(st, i) || pairs_match(st, st.config.required, i) || pairs_match(st, extra, i);
}

bool checknomove2(const Settings& st, int i) {
    return valid_row(i) && no_move_matches(st, i);
}

int pickrandom(const Settings& st, int code, Game game) {
    code = code_of(code);
    if (code < 0) return named_type_in_game(st, -code, game) ? -code : 0;
    if (code == 0) return 0;
    const DrawableRows rows(st, game);
    return class_drawable(st, code, rows) ? draw_of_class(st, code, rows) : 0;
}

std::string deal_items(const Settings& st, std::vector<things>& list, int nume, int numa, Game game,
                       const DealProgress& progress) {
    if (progress) progress("Please wait.. Creating required items");
    Deal deal(st, list, nume, numa, game);
    deal.clear();
    deal.place_pass(st.config.required);
    deal.place_pass(deal.extra());
    if (progress) progress("Creating other items..");
    deal.fill();
    return deal.report();
}

}  // namespace torvek
