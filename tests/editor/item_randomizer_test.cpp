// The item randomizer: its questions, its protection rules, its dealing and where a deal runs out.
#include "editor/item_randomizer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_loader.h"
#include "editor_fixture.h"
#include "platform/screen/indexed_screen.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/system/random_generator.h"
#include "view/help_box.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// The generator and the scaling the randomizer is meant to use, written out again here so that
// expected deals do not come from the code under test: values 0 to 32767 from a linear
// congruential step, scaled to 0 .. n - 1 as (r * n) / 32768.
class ModelRandom {
  public:
    explicit ModelRandom(unsigned seed) : state_(seed) {}
    int next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    int below(int n) { return static_cast<int>(static_cast<long long>(next()) * n / 32768); }

  private:
    std::uint32_t state_;
};

struct Thing {
    int x, y, type, angle, skill;
    bool operator==(const Thing&) const = default;
};

// The identity rows most tests use; 2012 stands apart in class h so that it can be asked for by
// type.
struct Row {
    char itemclass;
    int type;
    int game = kBothGames;
};
constexpr Row kRows[] = {{'e', 3001}, {'e', 3004}, {'a', 2007}, {'a', 2048}, {'h', 2011},
                         {'h', 2014}, {'p', 1},    {'w', 2001}, {'h', 2012}, {'o', 2035}};

class ItemRandomizerTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        session.replace_things({});
        seed_random(1);
    }

    void setidentities(const std::vector<Row>& rows) {
        for (objectiden& r : settings.identify) r = objectiden{};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            settings.identify[i].type = rows[i].itemclass;
            settings.identify[i].num = rows[i].type;
            settings.identify[i].game = rows[i].game;
        }
        settings.identities_changed();
    }
    // The shipped torvek.cfg and items.lst, as the editor reads them at start.
    void shippedlists() {
        setenv("TORVEK_DATA_DIR", TORVEK_SOURCE_DIR "/data", 1);
        std::ostringstream sink;
        redirect_console(nullptr, &sink);
        settings = Settings{};
        const bool loaded = loadconfig(settings);
        loadidentify(settings);
        redirect_console(nullptr, nullptr);
        unsetenv("TORVEK_DATA_DIR");
        ASSERT_TRUE(loaded);
        ASSERT_EQ(sink.str(), "");
    }
    // The session's level becomes one of that directory name, so of that name's game.
    void levelnamed(const char* name) {
        std::memset(session.group.objectname, 0, sizeof session.group.objectname);
        std::memcpy(session.group.objectname, name, std::strlen(name));
    }
    bool doom2only(int type) const {
        const int row = row_of(type);
        return row >= 0 && settings.identify[row].game == kDoom2Only;
    }
    void standardidentities() { setidentities(std::vector<Row>(std::begin(kRows), std::end(kRows))); }
    // Type 0 has no identity, though the empty rows hold 0.
    int row_of(int type) const {
        if (type == 0) return -1;
        for (int i = 0; i < kIdentifyRows; ++i)
            if (settings.identify[i].num == type) return i;
        return -1;
    }
    char classof(int type) const {
        const int row = row_of(type);
        return row < 0 ? '\0' : settings.identify[row].type;
    }

    // Things get distinct positions; setlevel gives them angles and a skill no placed item has.
    static things thing_at(int n, int type, int angle, int skill) {
        things t{};
        t.x = static_cast<std::int16_t>(16 * n);
        t.y = static_cast<std::int16_t>(-8 * n);
        t.type = static_cast<std::int16_t>(type);
        t.angle = static_cast<std::int16_t>(angle);
        t.skill = static_cast<std::int16_t>(skill);
        return t;
    }
    // The session's things become these types, numbered in their order.
    void setlevel(const std::vector<int>& types) {
        std::vector<things> list;
        for (int type : types) {
            const int n = static_cast<int>(list.size());
            list.push_back(thing_at(n, type, 1 + 45 * (n % 8), 3));
        }
        session.replace_things(std::move(list));
    }
    static std::vector<int> manyof(int type, int count) {
        return std::vector<int>(static_cast<std::size_t>(count), type);
    }
    // The dealing over the session's things, which then take the dealt list.
    std::string deal(int nume, int numa) {
        std::vector<things> list = lv().thinglist;
        std::string message = deal_items(settings, list, nume, numa, session.game());
        session.replace_things(std::move(list));
        return message;
    }

    std::vector<Thing> snapshot() const {
        std::vector<Thing> out;
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(lv().thinglist.size()); ++n) {
            const things* t = nullptr;
            setlink(lv(), t, n);
            out.push_back({t->x, t->y, t->type, t->angle, t->skill});
        }
        return out;
    }
    int countif(const std::function<bool(const Thing&)>& pred) const {
        int n = 0;
        for (const Thing& t : snapshot()) n += pred(t) ? 1 : 0;
        return n;
    }
    int ofclass(char c) const {
        return countif([this, c](const Thing& t) { return classof(t.type) == c; });
    }
    int oftype(int type) const {
        return countif([type](const Thing& t) { return t.type == type; });
    }

    // Screen rows top to bottom as they are now.
    static std::vector<std::uint8_t> rows(int top, int bottom) {
        std::vector<std::uint8_t> out;
        const IndexedScreen& screen = current_screen();
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < 640; ++x) out.push_back(screen.pixel(x, y));
        return out;
    }
    static std::vector<std::uint8_t> statusarea() { return rows(0, 20); }
    static std::vector<std::uint8_t> belowstatus() { return rows(21, 479); }
    // Queues a look at the status line at the program's next poll.
    void capturestatus(std::vector<std::uint8_t>& into) {
        backend.run([&into] { into = statusarea(); });
    }
    static std::vector<std::uint8_t> statusshowing(const std::string& text) {
        writestatus(text);
        return statusarea();
    }
    // What the screen below the status line looks like with this page shown by the help box.
    std::vector<std::uint8_t> pageshowing(std::vector<const char*> lines) {
        lines.push_back(nullptr);
        std::vector<std::uint8_t> seen;
        backend.run([&seen] { seen = belowstatus(); });
        backend.idle(4);
        backend.key(character_key('x'));
        help(lines.data());
        return seen;
    }

    // The answers of a whole dialogue: the first key, the two typed numbers, a click for the
    // warning when one is due, and the key (or click) on the confirmation page. The idle polls
    // keep each answer out of the release waits, which would drop a key that came too early.
    void answer(BiosKey first) { backend.key(first); }
    // The line editor polls again when it takes a key, so an idle poll after each key keeps
    // the next one from being taken early.
    void typeline(const std::string& text) {
        for (char c : text + "\r") {
            backend.key(character_key(c));
            backend.idle(1);
        }
    }
    void typenumbers(const std::string& enemies, const std::string& ratio) {
        typeline(enemies);
        typeline(ratio);
    }
    void acknowledgewarning() {
        backend.idle(4);
        backend.click(kButtonLeft);
        backend.idle(4);
    }
    void confirm(BiosKey k) {
        backend.idle(4);
        backend.key(k);
    }
    void dialogue(const std::string& enemies, const std::string& ratio) {
        answer(character_key('y'));
        typenumbers(enemies, ratio);
        confirm(character_key('y'));
    }

    EditorState state() { return EditorState(session); }
};

// ---------------------------------------------------------------------------------------------
// Random numbers, protection and picks

TEST_F(ItemRandomizerTest, RandomScalesTheGeneratorsValuesToTheRange) {
    const unsigned seeds[] = {1, 42, 987654321u, 0xFFFFFFFFu};
    const int ranges[] = {1, 2, 8, 3007, 32768, 65536};
    for (unsigned seed : seeds) {
        for (int n : ranges) {
            seed_random(seed);
            ModelRandom model(seed);
            for (int k = 0; k < 50; ++k) {
                const int expected = model.below(n);
                const int got = torvek::random(n);
                ASSERT_EQ(got, expected) << "seed " << seed << " range " << n << " draw " << k;
                ASSERT_GE(got, 0);
                ASSERT_LT(got, n);
            }
        }
    }
}

TEST_F(ItemRandomizerTest, ProtectionFollowsTheListsUpToTheirEnds) {
    standardidentities();
    settings.config.nomove[0] = 'p';
    settings.config.nomove[1] = -2035;
    settings.config.nomove[2] = 0;
    settings.config.nomove[3] = 'h';  // after the end: not read
    settings.config.required[0][0] = 'w';
    settings.config.required[0][1] = 1;
    settings.config.required[1][0] = -2012;
    settings.config.required[1][1] = 2;
    settings.config.required[2][0] = 0;
    settings.config.required[3][0] = -2011;  // after the end: not read
    extralist extra = {};
    extra[0][0] = 'e';
    extra[0][1] = 3;
    extra[1][0] = 'a';
    extra[1][1] = 0;  // a count of 0 still protects the class
    struct Case {
        int type;  // its row is asked about
        bool full;
        bool nomoveonly;
    };
    const Case cases[] = {
        {1, true, true},                          // class p in nomove
        {2035, true, true},                       // type in nomove
        {2001, true, false},                      // class w required
        {2012, true, false},                      // type required
        {3004, true, false},                      // class e of the user's pairs
        {2048, true, false},                      // class a of the user's pairs
        {2011, false, false},                     // named only after an end mark
        {2014, false, false}, {0, false, false},  // no identity
    };
    for (const Case& c : cases) {
        const int row = row_of(c.type);
        EXPECT_EQ(checknomove(settings, row, extra), c.full) << "type " << c.type;
        EXPECT_EQ(checknomove2(settings, row), c.nomoveonly) << "type " << c.type;
    }
}

TEST_F(ItemRandomizerTest, PickRandomGivesANamedTypeAtOnceAndDrawsAClassAsTheRulesSay) {
    setidentities({{'e', 3001}, {'e', 3004}, {'a', 2007}, {'h', 2011}, {'x', 4000}});
    struct Case {
        int code;
        std::set<int> accepted;  // types a draw stops at; empty: no draw at all
        int fixed;               // the answer when nothing is drawn
    };
    const Case cases[] = {
        {-2012, {}, 2012},                                                          // no identity needed
        {-5, {}, 5},       {'e', {3001, 3004}, 0}, {'a', {2007}, 0}, {'z', {}, 0},  // no identity of the class
        {'x', {}, 0},  // only a type that a draw below 3007 never reaches
    };
    for (const Case& c : cases) {
        seed_random(99);
        ModelRandom model(99);
        int expected = c.fixed;
        if (!c.accepted.empty()) {
            do expected = model.below(3007);
            while (c.accepted.count(expected) == 0);
        }
        EXPECT_EQ(pickrandom(settings, c.code, Game::kDoom), expected) << "code " << c.code;
        // The generator has moved on exactly by the draws made.
        EXPECT_EQ(next_random(), model.next()) << "code " << c.code;
    }
}

// ---------------------------------------------------------------------------------------------
// The dialogue

TEST_F(ItemRandomizerTest, OnlyYesInEitherCaseGoesOnAtTheFirstQuestion) {
    standardidentities();
    struct Case {
        BiosKey key;
        bool goeson;
    };
    const Case cases[] = {
        {character_key('Y'), true},     {character_key('y'), true},     {character_key('n'), false},
        {character_key('N'), false},    {character_key('x'), false},    {character_key('\r'), false},
        {character_key('\x1b'), false}, {extended_key(kScanF4), false}, {extended_key(kScanF4, true), false},
    };
    for (const Case& c : cases) {
        setlevel(manyof(9999, 6));
        const std::vector<Thing> before = snapshot();
        answer(c.key);
        if (c.goeson) {
            typenumbers("2", "1");
            confirm(character_key('y'));
        }
        EditorState s = state();
        s.drawflag = 0;
        randomize_items(s);
        EXPECT_TRUE(backend.script_done()) << "key " << int(c.key.ascii) << "/" << int(c.key.scan);
        if (c.goeson) {
            EXPECT_EQ(ofclass('e'), 2);
            EXPECT_EQ(oftype(9999), 0);
            EXPECT_EQ(s.drawflag, 1);
        } else {
            EXPECT_EQ(snapshot(), before) << "key " << int(c.key.ascii) << "/" << int(c.key.scan);
            EXPECT_EQ(s.drawflag, 0);
        }
        EXPECT_EQ(s.message, "");
    }
}

TEST_F(ItemRandomizerTest, OnlyYesOnTheConfirmationPageDeals) {
    standardidentities();
    struct Case {
        bool click;
        BiosKey key;
        bool deals;
    };
    const Case cases[] = {
        {false, character_key('y'), true},  {false, character_key('Y'), true},   {false, character_key('n'), false},
        {false, character_key('q'), false}, {false, character_key('\r'), false}, {true, {}, false},
    };
    for (const Case& c : cases) {
        setlevel(manyof(9999, 6));
        const std::vector<Thing> before = snapshot();
        answer(character_key('y'));
        typenumbers("2", "1");
        if (c.click) {
            backend.idle(4);
            backend.click(kButtonLeft);
        } else {
            confirm(c.key);
        }
        EditorState s = state();
        s.drawflag = 0;
        randomize_items(s);
        EXPECT_TRUE(backend.script_done());
        if (c.deals) {
            EXPECT_EQ(ofclass('e'), 2);
            EXPECT_EQ(ofclass('a'), 2);
            EXPECT_EQ(s.drawflag, 1);
        } else {
            EXPECT_EQ(snapshot(), before) << "click " << c.click << " key " << int(c.key.ascii);
            EXPECT_EQ(s.drawflag, 0);
        }
    }
}

TEST_F(ItemRandomizerTest, TheQuestionsAndTheConfirmationPageShowTheirTexts) {
    standardidentities();
    setlevel(manyof(9999, 30));
    std::vector<std::uint8_t> first, enemies, ammo, page;
    capturestatus(first);
    answer(character_key('Y'));
    capturestatus(enemies);
    typeline("10");
    capturestatus(ammo);
    typeline("1.5");
    backend.run([&page] { page = belowstatus(); });
    confirm(character_key('y'));
    EditorState s = state();
    randomize_items(s);
    ASSERT_TRUE(backend.script_done());
    EXPECT_EQ(first, statusshowing("Are you sure you want to randomize?"));
    EXPECT_EQ(enemies, statusshowing("Number of enemies:  "));
    EXPECT_EQ(ammo, statusshowing("Amount of ammo per enemy (decimals accepted):  "));
    EXPECT_NE(page, pageshowing({"Number of enemies:", "10", "Amount of Ammo:", "1.5", "", "Is this OK?"}));
    EXPECT_EQ(page, pageshowing({"Number of enemies:", "10", "Amount of Ammo:", "15", "", "Is this OK?"}));
}

TEST_F(ItemRandomizerTest, AmmunitionIsTheEnemiesTimesTheRatioTruncated) {
    standardidentities();
    struct Case {
        const char* enemies;
        const char* ratio;
        int ammunition;
        const char* shown;
    };
    // The page shows the count as a number: "010" as 10.
    const Case cases[] = {
        {"10", "1.5", 15, "15"}, {"3", "0.25", 0, "0"},  {"3", "0.34", 1, "1"},  {"4", "", 0, "0"},
        {"2", "2.9", 5, "5"},    {"3", "-1", 0, "-3"},   {"010", "1", 10, "10"}, {" 4 ", " .5 ", 2, "2"},
        {"+2", "2.", 4, "4"},    {"2", "1e1", 20, "20"},
    };
    for (const Case& c : cases) {
        setlevel(manyof(9999, 40));
        std::vector<std::uint8_t> page;
        answer(character_key('y'));
        typenumbers(c.enemies, c.ratio);
        backend.run([&page] { page = belowstatus(); });
        confirm(character_key('y'));
        EditorState s = state();
        randomize_items(s);
        ASSERT_TRUE(backend.script_done()) << c.enemies << " x " << c.ratio;
        const std::string count = std::to_string(std::atoi(c.enemies));
        EXPECT_EQ(page,
                  pageshowing({"Number of enemies:", count.c_str(), "Amount of Ammo:", c.shown, "", "Is this OK?"}))
            << c.enemies << " x " << c.ratio;
        EXPECT_EQ(ofclass('e'), std::atoi(c.enemies)) << c.enemies << " x " << c.ratio;
        EXPECT_EQ(ofclass('a'), c.ammunition) << c.enemies << " x " << c.ratio;
        EXPECT_EQ(s.message, "");
    }
}

TEST_F(ItemRandomizerTest, AnEnemyCountOutOfRangeEndsSilently) {
    standardidentities();
    const char* counts[] = {"0", "-2", "31", "9999", ""};
    for (const char* count : counts) {
        setlevel(manyof(9999, 30));
        const std::vector<Thing> before = snapshot();
        answer(character_key('y'));
        typeline(count);
        EditorState s = state();
        s.drawflag = 0;
        randomize_items(s);
        EXPECT_TRUE(backend.script_done()) << count;
        EXPECT_EQ(snapshot(), before) << count;
        EXPECT_EQ(s.drawflag, 0) << count;
        EXPECT_EQ(s.message, "") << count;
    }
    // As many enemies as things is allowed.
    setlevel(manyof(9999, 30));
    dialogue("30", "0");
    EditorState s = state();
    randomize_items(s);
    EXPECT_TRUE(backend.script_done());
    EXPECT_EQ(ofclass('e'), 30);
}

// An answer that is not a number is asked again, naming it, and nothing is dealt from it.
TEST_F(ItemRandomizerTest, AnswersThatAreNotNumbersAreAskedAgain) {
    standardidentities();
    struct Case {
        const char* enemies;  // refused, then 4 is typed
        const char* ratio;    // refused, then 1.5 is typed
    };
    const Case cases[] = {
        {"abc", "abc"}, {"1x", "2x"}, {"- 3", "nan"}, {"--1", "1..2"}, {"4.0", "1e"}, {"+", "."}, {"0x1", "e5"},
    };
    for (const Case& c : cases) {
        setlevel(manyof(9999, 40));
        std::vector<std::uint8_t> again;
        std::vector<std::uint8_t> ratioagain;
        answer(character_key('y'));
        typeline(c.enemies);
        capturestatus(again);
        typeline("4");
        typeline(c.ratio);
        capturestatus(ratioagain);
        typeline("1.5");
        confirm(character_key('y'));
        EditorState s = state();
        randomize_items(s);
        ASSERT_TRUE(backend.script_done()) << c.enemies << " / " << c.ratio;
        EXPECT_EQ(again, statusshowing(std::string(c.enemies) + " is not a number. Number of enemies:  ")) << c.enemies;
        EXPECT_EQ(ratioagain, statusshowing(std::string(c.ratio) +
                                            " is not a number. Amount of ammo per enemy (decimals accepted):  "))
            << c.ratio;
        EXPECT_EQ(ofclass('e'), 4) << c.enemies;
        EXPECT_EQ(ofclass('a'), 6) << c.ratio;
    }
}

TEST_F(ItemRandomizerTest, TooManyItemsAreOnlyWarnedAboutAndTheShortfallIsTold) {
    standardidentities();
    setlevel(manyof(9999, 4));
    std::vector<std::uint8_t> warning;
    answer(character_key('y'));
    typenumbers("3", "1");  // 3 + 3 > 4
    backend.idle(1);
    capturestatus(warning);
    acknowledgewarning();
    confirm(character_key('y'));
    EditorState s = state();
    s.drawflag = 0;
    randomize_items(s);
    EXPECT_TRUE(backend.script_done());
    EXPECT_EQ(warning, statusshowing("Ratio exceeds number of items on this level"));
    EXPECT_EQ(ofclass('e'), 3);
    EXPECT_EQ(ofclass('a'), 1);
    EXPECT_EQ(s.message, "Could not place 2 of 3 items of class a: no free thing left");
    EXPECT_EQ(s.drawflag, 1);

    // Exactly as many as there are things: no warning, so no click is waited for.
    setlevel(manyof(9999, 4));
    dialogue("2", "1");
    EditorState t = state();
    randomize_items(t);
    EXPECT_TRUE(backend.script_done());
    EXPECT_EQ(ofclass('e'), 2);
    EXPECT_EQ(ofclass('a'), 2);
    EXPECT_EQ(t.message, "");

    // A ratio beyond any count asks for the largest count there is.
    setlevel(manyof(9999, 4));
    std::vector<std::uint8_t> page;
    answer(character_key('y'));
    typenumbers("2", "1e30");
    acknowledgewarning();
    backend.run([&page] { page = belowstatus(); });
    confirm(character_key('y'));
    EditorState u = state();
    randomize_items(u);
    EXPECT_TRUE(backend.script_done());
    EXPECT_EQ(page, pageshowing({"Number of enemies:", "2", "Amount of Ammo:", "2147483647", "", "Is this OK?"}));
    EXPECT_EQ(ofclass('e'), 2);
    EXPECT_EQ(ofclass('a'), 2);
    EXPECT_EQ(u.message, "Could not place 2147483645 of 2147483647 items of class a: no free thing left");
}

// ---------------------------------------------------------------------------------------------
// The dealing

TEST_F(ItemRandomizerTest, WithoutRulesEveryThingIsDealtAndFilledThingsKeepAngleAndSkill) {
    standardidentities();
    // Types without an identity, of classes that become free, and none at all.
    std::vector<int> types;
    for (int i = 0; i < 60; ++i) types.push_back(i % 4 == 0 ? 9999 : i % 4 == 1 ? 2011 : i % 4 == 2 ? 1 : 0);
    setlevel(types);
    const std::vector<Thing> before = snapshot();
    const std::string message = deal(10, 15);
    EXPECT_EQ(message, "");
    const std::vector<Thing> after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    int placed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const Thing& t = after[i];
        SCOPED_TRACE("thing " + std::to_string(i));
        EXPECT_EQ(t.x, before[i].x);
        EXPECT_EQ(t.y, before[i].y);
        ASSERT_GE(row_of(t.type), 0);
        const char c = classof(t.type);
        if (c == 'e' || c == 'a') {
            ++placed;
            EXPECT_EQ(t.angle % 45, 0);
            EXPECT_GE(t.angle, 0);
            EXPECT_LE(t.angle, 315);
            EXPECT_EQ(t.skill, 7);
        } else {
            EXPECT_EQ(t.angle, before[i].angle);
            EXPECT_EQ(t.skill, before[i].skill);
        }
    }
    EXPECT_EQ(ofclass('e'), 10);
    EXPECT_EQ(ofclass('a'), 15);
    EXPECT_EQ(placed, 25);
    EXPECT_EQ(ofclass('h') + ofclass('p') + ofclass('w') + ofclass('o'), 35);
}

TEST_F(ItemRandomizerTest, ProtectedThingsStayAsTheyAre) {
    standardidentities();
    settings.config.nomove[0] = 'p';
    settings.config.nomove[1] = -2035;
    std::vector<int> types;
    for (int i = 0; i < 40; ++i) types.push_back(i % 5 == 0 ? 1 : i % 5 == 1 ? 2035 : i % 5 == 2 ? 2014 : 9999);
    setlevel(types);
    const std::vector<Thing> before = snapshot();
    EXPECT_EQ(deal(5, 5), "");
    const std::vector<Thing> after = snapshot();
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i].type == 1 || before[i].type == 2035) {
            EXPECT_EQ(after[i], before[i]) << "thing " << i;
        } else {
            // Nothing else becomes a protected type: those are neither placed nor filled.
            EXPECT_NE(classof(after[i].type), 'p') << "thing " << i;
            EXPECT_NE(after[i].type, 2035) << "thing " << i;
        }
    }
    EXPECT_EQ(ofclass('e'), 5);
    EXPECT_EQ(ofclass('a'), 5);
}

TEST_F(ItemRandomizerTest, RequiredItemsArePlacedAndNeverFilledBesides) {
    standardidentities();
    settings.config.required[0][0] = -2012;
    settings.config.required[0][1] = 2;
    settings.config.required[1][0] = 'w';
    settings.config.required[1][1] = 1;
    settings.config.required[2][0] = 'o';
    settings.config.required[2][1] = 0;  // asks for none, yet keeps the class out of the filling
    setlevel(manyof(2012, 30));
    EXPECT_EQ(deal(3, 4), "");
    EXPECT_EQ(oftype(2012), 2);
    EXPECT_EQ(ofclass('w'), 1);
    EXPECT_EQ(ofclass('o'), 0);
    EXPECT_EQ(ofclass('e'), 3);
    EXPECT_EQ(ofclass('a'), 4);
    EXPECT_EQ(countif([this](const Thing& t) { return t.type == 2012 || classof(t.type) == 'w'; }),
              countif([this](const Thing& t) { return (t.type == 2012 || classof(t.type) == 'w') && t.skill == 7; }));
}

// The deal worked out step by step from the rules with the model generator: protected player
// starts, a required type and a required class, enemies, ammunition, then the filling.
std::vector<Thing> modeldeal(unsigned seed, const std::vector<Thing>& start, int nume, int numa) {
    ModelRandom g(seed);
    std::vector<Thing> out = start;
    const int n = static_cast<int>(out.size());
    std::vector<bool> taken(out.size(), false);
    auto is_free = [&](int i) { return out[i].type != 1 && !taken[i]; };
    for (Thing& t : out)
        if (t.type != 1) t.type = 0;
    auto place = [&](const std::set<int>& drawnfrom, int fixed) {
        int i = 0;
        do i = g.below(n);
        while (!is_free(i));
        int type = fixed;
        if (!drawnfrom.empty()) {
            do type = g.below(3007);
            while (drawnfrom.count(type) == 0);
        }
        out[i].type = type;
        out[i].angle = g.below(8) * 45;
        out[i].skill = 7;
        taken[i] = true;
    };
    place({}, 2012);
    place({2001}, 0);
    for (int k = 0; k < nume; ++k) place({3001, 3004}, 0);
    for (int k = 0; k < numa; ++k) place({2007, 2048}, 0);
    for (int i = 0; i < n; ++i) {
        if (!is_free(i)) continue;
        int type = 0;
        do type = g.below(3007);
        while (type != 2011 && type != 2014 && type != 2035);
        out[i].type = type;
    }
    return out;
}

TEST_F(ItemRandomizerTest, AFixedSeedGivesTheDealTheRulesDescribeEveryTime) {
    standardidentities();
    settings.config.nomove[0] = 'p';
    settings.config.required[0][0] = -2012;
    settings.config.required[0][1] = 1;
    settings.config.required[1][0] = 'w';
    settings.config.required[1][1] = 1;
    std::vector<int> types;
    for (int i = 0; i < 14; ++i) types.push_back(i == 3 || i == 8 ? 1 : i % 2 == 0 ? 9999 : 3004);
    const unsigned seeds[] = {1, 7, 2024, 4000000000u};
    for (unsigned seed : seeds) {
        setlevel(types);
        const std::vector<Thing> expected = modeldeal(seed, snapshot(), 3, 2);
        seed_random(seed);
        EXPECT_EQ(deal(3, 2), "");
        EXPECT_EQ(snapshot(), expected) << "seed " << seed;
        setlevel(types);
        seed_random(seed);
        deal(3, 2);
        EXPECT_EQ(snapshot(), expected) << "seed " << seed << ", second deal";
    }
}

// ---------------------------------------------------------------------------------------------
// Deals that run out of candidates

TEST_F(ItemRandomizerTest, PlacingStopsWhenNoFreeThingIsLeftAndSaysSo) {
    standardidentities();
    settings.config.nomove[0] = 'p';
    struct Case {
        int requiredclass;
        int requiredcount;
        int nume, numa;
        int w, e, a;  // what lands
        const char* message;
    };
    // Five things, two of them protected player starts: three free.
    const Case cases[] = {
        {'w', 2, 2, 1, 2, 1, 0, "Could not place 1 of 2 items of class e and 1 more after them: no free thing left"},
        {'w', 5, 1, 0, 3, 0, 0, "Could not place 2 of 5 items of class w and 1 more after them: no free thing left"},
        {'w', 1, 1, 4, 1, 1, 1, "Could not place 3 of 4 items of class a: no free thing left"},
        {-2001, 1, 1, 1, 1, 1, 1, ""},
    };
    for (const Case& c : cases) {
        settings.config.required[0][0] = c.requiredclass;
        settings.config.required[0][1] = c.requiredcount;
        setlevel({1, 9999, 1, 3004, 2011});
        const std::vector<Thing> before = snapshot();
        const std::string message = deal(c.nume, c.numa);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(ofclass('w'), c.w) << c.message;
        EXPECT_EQ(ofclass('e'), c.e) << c.message;
        EXPECT_EQ(ofclass('a'), c.a) << c.message;
        EXPECT_EQ(ofclass('p'), 2) << c.message;
        const std::vector<Thing> after = snapshot();
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].x, before[i].x);
            EXPECT_EQ(after[i].y, before[i].y);
            EXPECT_GE(row_of(after[i].type), 0) << "every thing was dealt";
        }
        settextstyle(kSmallFont, 0, 5);
        EXPECT_LT(text_width(message.c_str()), 640) << "fits the status line";
    }
}

// With more things than the generator has values, the draw of a thing number skips some
// numbers: of 40,000, number 5 lies between the draws r = 4 (4.88) and r = 5 (6.10).
TEST_F(ItemRandomizerTest, AFreeThingNoDrawCanReachDoesNotCountAsFree) {
    standardidentities();
    settings.config.nomove[0] = 'p';
    struct Case {
        int freething;
        const char* message;
    };
    const Case cases[] = {{5, "Could not place 1 of 1 item of class e: no free thing left"}, {6, ""}};
    for (const Case& c : cases) {
        std::vector<int> types = manyof(1, 40000);
        types[static_cast<std::size_t>(c.freething)] = 9999;
        setlevel(types);
        EXPECT_EQ(deal(1, 0), c.message) << "free thing " << c.freething;
        // The filling pass walks every number, so the thing gets a type either way.
        const things* t = nullptr;
        setlink(lv(), t, c.freething);
        EXPECT_NE(t->type, 9999);
        EXPECT_GE(row_of(t->type), 0);
        EXPECT_EQ(ofclass('p'), 39999);
    }
}

TEST_F(ItemRandomizerTest, AClassWithoutDrawableTypesStopsItsPassAndTheRestIsDealt) {
    struct Case {
        std::vector<Row> rows;
        int required[2][2];
        int nume, numa;
        int e, a, h, type2012;
        const char* message;
    };
    const Case cases[] = {
        // The required pass stops at z, so 2012 after it is not placed; the enemies are.
        {{{'e', 3001}, {'a', 2007}, {'h', 2011}, {'h', 2012}},
         {{'z', 2}, {-2012, 1}},
         2,
         0,
         2,
         0,
         10,
         0,
         "Could not place 2 of 2 items of class z and 1 more after them: no item type has that "
         "class"},
        // No enemy identity at all: the user pass stops before the ammunition.
        {{{'a', 2007}, {'h', 2011}},
         {{0, 0}, {0, 0}},
         3,
         2,
         0,
         0,
         12,
         0,
         "Could not place 3 of 3 items of class e and 2 more after them: no item type has that "
         "class"},
        // Enemies only with a number no draw below 3007 reaches.
        {{{'e', 4000}, {'a', 2007}, {'h', 2011}},
         {{0, 0}, {0, 0}},
         1,
         0,
         0,
         0,
         12,
         0,
         "Could not place 1 of 1 item of class e: no item type has that class"},
        // Ammunition missing, enemies placed.
        {{{'e', 3001}, {'h', 2011}},
         {{0, 0}, {0, 0}},
         4,
         4,
         4,
         0,
         8,
         0,
         "Could not place 4 of 4 items of class a: no item type has that class"},
        // Both passes stop: the line names each in brief, under their one reason.
        {{{'a', 2007}, {'h', 2011}},
         {{'z', 2}, {-2012, 1}},
         3,
         2,
         0,
         0,
         12,
         0,
         "Could not place 2 of class z (+1 after), 3 of class e (+2 after): no such type"},
        // And the filling too, as nothing unprotected is left to draw.
        {{{'a', 2007}},
         {{'z', 1}, {0, 0}},
         1,
         1,
         0,
         0,
         0,
         0,
         "Could not place 1 of class z, 1 of class e (+1 after): no such type; 12 unfilled: all "
         "types protected"},
    };
    for (const Case& c : cases) {
        setidentities(c.rows);
        settings.config.required[0][0] = c.required[0][0];
        settings.config.required[0][1] = c.required[0][1];
        settings.config.required[1][0] = c.required[1][0];
        settings.config.required[1][1] = c.required[1][1];
        setlevel(manyof(9999, 12));
        const std::string message = deal(c.nume, c.numa);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(ofclass('e'), c.e) << c.message;
        EXPECT_EQ(ofclass('a'), c.a) << c.message;
        EXPECT_EQ(ofclass('h'), c.h) << c.message;
        EXPECT_EQ(oftype(2012), c.type2012) << c.message;
        settextstyle(kSmallFont, 0, 5);
        EXPECT_LT(text_width(message.c_str()), 640) << "fits the status line";
    }
}

TEST_F(ItemRandomizerTest, FillingStopsWhenEveryItemTypeIsProtectedAndSaysSo) {
    struct Case {
        std::vector<Row> rows;
        int nomove[2];
        int nume, numa;
        int empty;
        const char* message;
    };
    // Six things, one a player start.
    const Case cases[] = {
        {{{'e', 3001}, {'a', 2007}, {'p', 1}},
         {'p', 0},
         1,
         1,
         3,
         "Could not fill 3 things: every item type is protected"},
        {{{'e', 3001}, {'a', 2007}, {'p', 1}},
         {'p', 0},
         2,
         2,
         1,
         "Could not fill 1 thing: every item type is protected"},
        // The only other type lies beyond what a draw reaches.
        {{{'e', 3001}, {'a', 2007}, {'p', 1}, {'h', 4000}},
         {'p', 0},
         1,
         0,
         4,
         "Could not fill 4 things: every item type is protected"},
        {{{'e', 3001}, {'a', 2007}, {'p', 1}, {'h', 2011}},
         {'p', 'h'},
         1,
         1,
         3,
         "Could not fill 3 things: every item type is protected"},
        {{{'e', 3001}, {'a', 2007}, {'p', 1}}, {'p', 0}, 3, 2, 0, ""},
    };
    for (const Case& c : cases) {
        setidentities(c.rows);
        settings.config.nomove[0] = c.nomove[0];
        settings.config.nomove[1] = c.nomove[1];
        setlevel({1, 9999, 9999, 3001, 2007, 9999});
        const std::vector<Thing> before = snapshot();
        const std::string message = deal(c.nume, c.numa);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(oftype(0), c.empty) << c.message;
        EXPECT_EQ(ofclass('e'), c.nume) << c.message;
        EXPECT_EQ(ofclass('a'), c.numa) << c.message;
        const std::vector<Thing> after = snapshot();
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].x, before[i].x);
            EXPECT_EQ(after[i].y, before[i].y);
            if (after[i].type == 0) {
                EXPECT_EQ(after[i].angle, before[i].angle);
                EXPECT_EQ(after[i].skill, before[i].skill);
            }
        }
    }
}

TEST_F(ItemRandomizerTest, TheDialogueLeavesTheShortfallForTheStatusLineAfterTheRedraw) {
    setidentities({{'e', 3001}, {'h', 2011}});
    setlevel(manyof(9999, 8));
    dialogue("2", "1");
    EditorState s = state();
    s.drawflag = 0;
    randomize_items(s);
    EXPECT_TRUE(backend.script_done());
    EXPECT_EQ(s.message, "Could not place 2 of 2 items of class a: no item type has that class");
    EXPECT_EQ(s.drawflag, 1);
    EXPECT_EQ(ofclass('e'), 2);
    EXPECT_EQ(ofclass('h'), 6);
}

// The deal asks nothing and shows nothing by itself; the command tells its passes in the status
// line, in order, and makes the whole deal one undo step.
TEST_F(ItemRandomizerTest, TheCommandTellsEachPassAndIsOneUndoStep) {
    standardidentities();
    setlevel(manyof(2011, 12));
    const std::vector<Thing> before = snapshot();
    session.forget_history();
    std::vector<std::string> told;
    std::vector<things> list = lv().thinglist;
    deal_items(settings, list, 2, 2, session.game(), [&](const std::string& text) { told.push_back(text); });
    EXPECT_EQ(told, (std::vector<std::string>{"Please wait.. Creating required items", "Creating other items.."}));

    dialogue("2", "1");
    EditorState s = state();
    std::ostringstream record;
    redirect_console(nullptr, &record);
    randomize_items(s);
    redirect_console(nullptr, nullptr);
    EXPECT_TRUE(backend.script_done());
    const std::string out = record.str();
    const std::size_t first = out.find("Please wait.. Creating required items");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find("Creating other items..", first), std::string::npos) << out;
    EXPECT_EQ(ofclass('e'), 2);
    EXPECT_EQ(session.history().steps(), 1u);
    std::string name;
    ASSERT_TRUE(session.undo(name));
    EXPECT_EQ(name, "F4 deal");
    EXPECT_EQ(snapshot(), before);
}

// ---------------------------------------------------------------------------------------------
// The things of each game

// A level of every kind of thing the shipped configuration meets: protected player starts and
// keys, required types, monsters, items and a type without an identity.
std::vector<int> mixedlevel() {
    const int kinds[] = {1, 2, 3004, 9999, 2011, 2001, 3001, 48, 5, 2012, 3005, 2035};
    std::vector<int> types;
    for (int i = 0; i < 240; ++i) types.push_back(kinds[i % 12]);
    return types;
}

TEST_F(ItemRandomizerTest, ADoomLevelIsNeverDealtADoom2OnlyTypeWithTheShippedLists) {
    shippedlists();
    levelnamed("E1M1");
    ASSERT_EQ(session.game(), Game::kDoom);
    ASSERT_TRUE(doom2only(64) && doom2only(82) && doom2only(83));
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        setlevel(mixedlevel());
        seed_random(seed);
        ASSERT_EQ(deal(50, 75), "");
        EXPECT_EQ(ofclass('e'), 50);
        for (const Thing& t : snapshot()) {
            ASSERT_GE(row_of(t.type), 0) << "every thing was dealt";
            EXPECT_FALSE(t.type >= 64 && t.type <= 89) << "type " << t.type;
            EXPECT_TRUE(in_game(settings.identify[row_of(t.type)], Game::kDoom)) << "type " << t.type;
        }
    }
}

TEST_F(ItemRandomizerTest, ADoom2LevelIsDealtTheDoom2OnlyTypesToo) {
    shippedlists();
    levelnamed("MAP01");
    ASSERT_EQ(session.game(), Game::kDoom2);
    std::set<int> enemies, others;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        setlevel(mixedlevel());
        seed_random(seed);
        ASSERT_EQ(deal(50, 75), "") << "seed " << seed;
        for (const Thing& t : snapshot()) {
            if (!doom2only(t.type)) continue;
            (classof(t.type) == 'e' ? enemies : others).insert(t.type);
        }
    }
    // Every monster of DOOM II alone is among the enemies dealt, and the filling reaches the
    // other things of DOOM II too.
    std::set<int> doom2monsters;
    for (const objectiden& r : settings.identify) {
        if (r.type == 'e' && r.game == kDoom2Only) doom2monsters.insert(r.num);
    }
    EXPECT_EQ(doom2monsters.size(), 8u);
    EXPECT_EQ(enemies, doom2monsters);
    EXPECT_FALSE(others.empty());
}

TEST_F(ItemRandomizerTest, AThingOfTheOtherGameInTheLevelIsKeptAsItIs) {
    struct Case {
        const char* level;
        bool kept;
    };
    const Case cases[] = {{"E2M3", true}, {"MAP07", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        setidentities({{'e', 3001}, {'e', 64, kDoom2Only}, {'w', 82, kDoom2Only}, {'h', 2011}});
        levelnamed(c.level);
        // Ten Arch-viles, ten super shotguns and ten things of no identity.
        std::vector<int> types;
        for (int i = 0; i < 30; ++i) types.push_back(i % 3 == 0 ? 64 : i % 3 == 1 ? 82 : 9999);
        setlevel(types);
        const std::vector<Thing> before = snapshot();
        seed_random(5);
        EXPECT_EQ(deal(10, 0), "");
        const std::vector<Thing> after = snapshot();
        if (c.kept) {
            // The ten free things become the ten enemies, of the one DOOM type there is.
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (before[i].type != 9999) {
                    EXPECT_EQ(after[i], before[i]) << "thing " << i;
                }
            }
            EXPECT_EQ(oftype(3001), 10);
            EXPECT_EQ(oftype(64), 10);
            EXPECT_EQ(oftype(82), 10);
        } else {
            // Every thing was free: ten enemies of both kinds, the rest filled from w and h.
            EXPECT_EQ(ofclass('e'), 10);
            EXPECT_EQ(countif([](const Thing& t) { return t.skill == 7; }), 10);
            EXPECT_EQ(ofclass('w') + ofclass('h'), 20);
            EXPECT_EQ(oftype(9999), 0);
        }
    }
}

TEST_F(ItemRandomizerTest, ARequiredTypeOfTheOtherGameIsNotPlacedAndTheLineSaysWhy) {
    struct Case {
        const char* level;
        int placed;
        const char* message;
    };
    const Case cases[] = {
        {"E1M1", 0, "Could not place 2 of 2 items of type 82 and 1 more after them: a thing of DOOM II only"},
        {"MAP01", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        setidentities({{'e', 3001}, {'a', 2007}, {'w', 82, kDoom2Only}, {'h', 2011}, {'h', 2012}});
        settings.config.required[0][0] = -82;
        settings.config.required[0][1] = 2;
        settings.config.required[1][0] = -2012;
        settings.config.required[1][1] = 1;
        levelnamed(c.level);
        setlevel(manyof(9999, 12));
        EXPECT_EQ(deal(2, 2), c.message);
        EXPECT_EQ(oftype(82), c.placed);
        EXPECT_EQ(oftype(2012), c.placed == 0 ? 0 : 1);
        // The enemies and ammunition of the user's pass come all the same.
        EXPECT_EQ(ofclass('e'), 2);
        EXPECT_EQ(ofclass('a'), 2);
    }
}

TEST_F(ItemRandomizerTest, PickRandomGivesOnlyTypesOfTheGame) {
    setidentities({{'e', 3001}, {'e', 64, kDoom2Only}, {'e', 66, kDoom2Only}, {'x', 72, kDoom2Only}});
    struct Case {
        int code;
        Game game;
        std::set<int> accepted;  // types a draw stops at; empty: no draw at all
        int fixed;               // the answer when nothing is drawn
    };
    const Case cases[] = {
        {'e', Game::kDoom, {3001}, 0},  {'e', Game::kDoom2, {3001, 64, 66}, 0},
        {'x', Game::kDoom, {}, 0},      {'x', Game::kDoom2, {72}, 0},
        {-64, Game::kDoom, {}, 0},      {-64, Game::kDoom2, {}, 64},
        {-2012, Game::kDoom, {}, 2012},  // a type without an identity is of no game in particular
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + (c.game == Game::kDoom ? " on DOOM" : " on DOOM II"));
        seed_random(31);
        ModelRandom model(31);
        int expected = c.fixed;
        if (!c.accepted.empty()) {
            do expected = model.below(3007);
            while (c.accepted.count(expected) == 0);
        }
        EXPECT_EQ(pickrandom(settings, c.code, c.game), expected);
        EXPECT_EQ(next_random(), model.next());
    }
}

TEST_F(ItemRandomizerTest, TheCommandDealsForTheGameOfTheEditedLevel) {
    struct Case {
        const char* level;
        int enemies;
        const char* message;
    };
    const Case cases[] = {
        {"E1M1", 0,
         "Could not place 2 of 2 items of class e and 2 more after them: no item type has that "
         "class"},
        {"MAP01", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        setidentities({{'e', 64, kDoom2Only}, {'a', 2007}, {'h', 2011}});
        levelnamed(c.level);
        setlevel(manyof(9999, 8));
        dialogue("2", "1");
        EditorState s = state();
        randomize_items(s);
        EXPECT_TRUE(backend.script_done());
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(oftype(64), c.enemies);
    }
}

}  // namespace
}  // namespace torvek
