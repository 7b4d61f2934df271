// The thing type picker: steps by key and motion, the search for known types, endings, pictures.
#include "editor/type_picker.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_screen.h"
#include "editor_fixture.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/pointer_state.h"
#include "platform/services/graphics.h"
#include "support/wad_builder.h"
#include "view/help_box.h"
#include "view/hit_testing.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// Where the picker puts the pointer after each full turn: column 320, row 200 from the top.
constexpr int kMidColumn = 320;
constexpr int kMidRow = 200;

// The colours of the two pictures of the test WAD, and what is left of them with 16 colours.
constexpr std::uint8_t kColourA = 100;
constexpr std::uint8_t kColourB = 200;

using Gesture = std::function<void(ScriptedBackend&)>;

// Every gesture is followed by enough empty polls for the picker to finish the turn it causes
// and be waiting again, so the next gesture cannot be swallowed by the turn's own polls.
Gesture key(BiosKey k) {
    return [k](ScriptedBackend& b) {
        b.key(k);
        b.idle(4);
    };
}
Gesture letter(char c) {
    return key(character_key(c));
}
Gesture typed(const std::string& text) {
    return [text](ScriptedBackend& b) {
        for (char c : text) {
            b.key(character_key(c));
            b.idle(2);
        }
        b.idle(2);
    };
}
Gesture left() {
    return key(extended_key(kScanLeft));
}
Gesture right() {
    return key(extended_key(kScanRight));
}
Gesture up() {
    return key(extended_key(kScanUp));
}
Gesture down() {
    return key(extended_key(kScanDown));
}
// The pointer moved to a column of the row the picker recentres on.
Gesture slideto(int column) {
    return [column](ScriptedBackend& b) {
        b.move(column, kMidRow);
        b.idle(4);
    };
}
// The wheel turned by clicks (up positive) between two polls.
Gesture wheel(int clicks) {
    return [clicks](ScriptedBackend& b) {
        b.wheel(clicks);
        b.idle(4);
    };
}
Gesture middleheld(bool down) {
    return [down](ScriptedBackend& b) {
        if (down) {
            b.press(kButtonMiddle);
        } else {
            b.release(kButtonMiddle);
        }
        b.idle(2);
    };
}
Gesture click(PointerButton button) {
    return [button](ScriptedBackend& b) {
        b.click(button);
        b.idle(4);
    };
}
// 'v': the picture until a click.
Gesture viewpicture() {
    return [](ScriptedBackend& b) {
        b.key(character_key('v'));
        b.idle(4);
        b.click(kButtonLeft);
        b.idle(4);
    };
}

class TypePickerTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // A second thing, right under the point the picker recentres on, so that motion counts
        // from there from the first turn on. It is the last in lump order: number 1.
        int x = kMidColumn;
        int y = 480 - kMidRow;
        findact(x, y, view);
        things t;
        t.x = static_cast<std::int16_t>(x);
        t.y = static_cast<std::int16_t>(y);
        t.type = 1;
        ASSERT_EQ(session.insert_thing(t), 1);
        mshow();  // the editor works with the pointer shown
        start(1);
    }

    // The pointer at a screen pixel (row from the top) as the editor's last poll left it, with no
    // button down. Nothing is polled here: the script is the picker's alone.
    void pointat(int column, int rowfromtop) {
        mput(column, rowfromtop);
        s.mx = static_cast<std::uint16_t>(column);
        s.my = static_cast<std::uint16_t>(480 - rowfromtop);
        s.mpressed = 0;
        s.actx = s.mx;
        s.acty = s.my;
        findact(s.actx, s.acty, view);
    }
    // The middle thing of the given type under the pointer, for a fresh use of the picker.
    void start(int type) {
        things t = lv().thinglist.at(1);
        t.type = static_cast<std::int16_t>(type);
        ASSERT_TRUE(session.set_thing(1, t));
        pointat(kMidColumn, kMidRow);
        s.drawflag = 0;  // the editor's pass has drawn the map before it takes a key
    }
    const things* thing(int n) const {
        const things* t = nullptr;
        setlink(lv(), t, n);
        return t;
    }
    const things* middle() const { return thing(1); }

    // The identity table holds exactly these types, picture numbers 0 unless given.
    void known(const std::vector<int>& types) {
        for (objectiden& r : settings.identify) r = objectiden{};
        for (std::size_t row = 0; row < types.size(); ++row) {
            settings.identify[row].type = 'W';
            settings.identify[row].num = types[row];
        }
        settings.identities_changed();
    }
    // The rows of these types become things of DOOM II alone.
    void doom2only(const std::vector<int>& types) {
        for (objectiden& r : settings.identify) {
            for (int type : types) {
                if (r.num == type) r.game = kDoom2Only;
            }
        }
    }
    // The session's level becomes one of that directory name, so of that name's game.
    void levelnamed(const char* name) {
        std::memset(session.group.objectname, 0, sizeof session.group.objectname);
        std::memcpy(session.group.objectname, name, std::strlen(name));
    }
    void picture(int type, int picnum) {
        for (objectiden& r : settings.identify) {
            if (r.num == type) r.picnum = picnum;
        }
    }

    void play(const std::vector<Gesture>& gestures) {
        for (const Gesture& g : gestures) g(backend);
    }
    void pick(const std::vector<Gesture>& gestures) {
        play(gestures);
        letter('q')(backend);
        change_type(s);
    }

    // A WAD with the game's opening and, in its sprite range, picture 1 (PICA) and picture 2
    // (PICB): one column each, rows 10 to 12 in colour kColourA or kColourB. Its directory goes
    // into the session's WAD slot by slot and its sprite range into its `items`, as the
    // directory reader leaves them for a WAD read by name.
    void makewad() {
        const auto onecolumn = [](std::uint8_t colour) {
            // width 1, height 3, offsets 0; the column's data at 12: a post at row 10 of three
            // pixels between its two padding bytes, then the end mark.
            return std::vector<std::uint8_t>{1, 0, 3,  0, 0, 0,      0,      0,      12, 0,
                                             0, 0, 10, 3, 0, colour, colour, colour, 0,  255};
        };
        WadBuilder builder;
        builder.opening()
            .lump("S_START")
            .lump("PICA", onecolumn(kColourA))
            .lump("PICB", onecolumn(kColourB))
            .lump("S_END");
        const std::vector<std::uint8_t> bytes = builder.build();
        const std::string path = folder.file("pics.wad");
        builder.write(path);
        wad.fname = path;
        wad.objects.clear();
        const std::vector<WadEntry>& entries = builder.entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::size_t at = direntry(bytes, i);
            object o;
            o.pointstart = peek32(bytes, at);
            o.objectlength = peek32(bytes, at + 4);
            std::memcpy(o.nameobject, entries[i].name.data(), entries[i].name.size());
            wad.objects.push_back(o);
            if (entries[i].name == "S_START") wad.items.start = static_cast<std::int32_t>(i);
            if (entries[i].name == "S_END") wad.items.end = static_cast<std::int32_t>(i);
        }
        wad.items.objects = wad.items.end - wad.items.start;
    }

    // Colour k of the screen is colour k of the first PLAYPAL palette of the test WAD,
    // (k, 255 - k, k), at 6 bits: each byte shifted right by 2.
    static void expectgamepalette() {
        const DacTable& dac = current_screen().dac();
        int wrong = 0;
        for (int k = 0; k < 256; ++k) {
            const DacColor c = dac[static_cast<std::size_t>(k)];
            if (c.r != (k >> 2) || c.g != ((255 - k) >> 2) || c.b != (k >> 2)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "colour registers that differ from the WAD's palette";
    }
    static void expectscreen(int width, int height, int colours) {
        EXPECT_EQ(current_screen().width(), width);
        EXPECT_EQ(current_screen().height(), height);
        EXPECT_EQ(current_screen().colors(), colours);
    }
    // The editor started with the 256-colour driver at 640 x 480, as the 's' switch does.
    static void start256() {
        closegraph();
        int driver = installuserdriver("Svga256m", DetectVGA256);
        int mode = 2;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), kGraphOk);
    }

    TempFolder folder;
    // The state of the editor's pass the picker is called from; it holds the picture mode.
    EditorState s{session};
};

TEST_F(TypePickerTest, KeysStepThroughTheKnownTypesAndWrapAtBothEnds) {
    struct Case {
        const char* what;
        std::vector<int> types;  // the types with an identity
        int from;
        std::vector<Gesture> gestures;
        int to;
    };
    const Case cases[] = {
        {"Right from the top to 1", {1, 3, 3006}, 3006, {right()}, 1},
        {"Right from the top on past 1", {2, 3, 3006}, 3006, {right()}, 2},
        {"Left from 1 to the top", {1, 3, 3006}, 1, {left()}, 3006},
        {"Left from 1 down to the highest known", {1, 3, 3004}, 1, {left()}, 3004},
        {"Left skips downward", {1, 3, 3004}, 3, {left()}, 1},
        {"Right skips upward", {1, 3, 3004}, 1, {right()}, 3},
        {"Up by ten", {5, 15, 25}, 5, {up()}, 15},
        {"Down by ten", {5, 15, 25}, 25, {down()}, 15},
        {"Up onto an unknown type goes on upward", {5, 16, 3006}, 5, {up()}, 16},
        {"Down onto an unknown type goes on upward", {5, 10, 25, 30}, 30, {down()}, 25},
        {"Up past the top: 3010, then upward from 1", {1, 3006}, 3000, {up()}, 1},
        {"Down below 1: -5, upward to -4 wraps to the top", {5, 3006}, 5, {down()}, 3006},
        {"several steps", {1, 2, 3, 5}, 1, {right(), right(), right(), left()}, 3},
        {"Right with Shift held is no arrow", {1, 2}, 1, {key(extended_key(kScanRight, true))}, 1},
        {"an unknown type at entry goes upward on a key without action", {1, 9, 20}, 12, {letter('x')}, 20},
        {"an unknown type at entry stays when nothing is done", {1, 9, 20}, 12, {}, 12},
        {"'m' twice moves an unknown type upward", {1, 9}, 5, {letter('m'), letter('m')}, 9},
        {"'v' moves an unknown type upward", {1, 9}, 5, {viewpicture()}, 9},
        {"'g' jumps to the typed number", {1, 15, 20}, 1, {letter('g'), typed("15\r")}, 15},
        {"'g' onto an unknown type goes upward", {1, 15, 20}, 1, {letter('g'), typed("16\r")}, 20},
        {"'g' takes four digits", {1, 200, 2001}, 1, {letter('g'), typed("2001\r")}, 2001},
        {"'g' keeps four digits at most", {1, 200, 2001}, 1, {letter('g'), typed("20015\r")}, 2001},
        {"'g' without a number: 0, then upward", {1, 15}, 9, {letter('g'), typed("\r")}, 1},
        {"'g' left with Esc keeps the type", {1, 15, 20}, 15, {letter('g'), typed("2\x1b")}, 15},
        {"'g' asks again for a text that is not a number", {1, 15, 20}, 1, {letter('g'), typed("1a\r20\r")}, 20},
        {"'g' asks again past the highest type", {1, 15, 20}, 1, {letter('g'), typed("3007\r 15 \r")}, 15},
        {"'g' asks again below 0", {1, 15, 20}, 15, {letter('g'), typed("-5\r\r")}, 1},
    };
    makewad();  // for the view's palette
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        known(c.types);
        start(c.from);
        pick(c.gestures);
        EXPECT_EQ(middle()->type, c.to);
        EXPECT_EQ(s.lastchange, c.to);
    }
}

TEST_F(TypePickerTest, DigitsAndLastChangeJumpAndGoUpwardFromAnUnknownType) {
    struct Case {
        const char* what;
        int favourite;  // configured for '3'
        int lastchange;
        char k;
        int to;
    };
    const Case cases[] = {
        {"a digit takes its favourite", 20, 1, '3', 20},
        {"an unknown favourite goes up to the next known type", 7, 1, '3', 9},
        {"'l' takes the last change", 1, 20, 'l', 20},
        {"an unknown last change goes up to the next known type", 1, 7, 'l', 9},
        {"'L' is no key of the picker", 1, 20, 'L', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        known({1, 9, 20});
        settings.config.defaultobject[3] = c.favourite;
        s.lastchange = c.lastchange;
        start(1);
        pick({letter(c.k)});
        EXPECT_EQ(middle()->type, c.to);
        EXPECT_EQ(s.lastchange, c.to);
    }
}

TEST_F(TypePickerTest, SidewaysMotionStepsOnceATurnAndSmallMotionsAddUp) {
    struct Case {
        const char* what;
        std::vector<int> types;
        int from;
        bool middlebutton;
        std::vector<int> columns;  // where the pointer goes, one after the other
        int to;
    };
    const Case cases[] = {
        {"ten pixels right", {1, 2, 5}, 1, false, {330}, 2},
        {"ten pixels left skips downward", {1, 2, 5}, 5, false, {310}, 2},
        {"right past a gap", {1, 2, 5}, 2, false, {330}, 5},
        {"a long move is still one step", {1, 2, 5}, 1, false, {630}, 2},
        {"each turn measures from the middle again", {1, 2, 3}, 1, false, {330, 330}, 3},
        {"right from the top wraps to 1", {1, 3006}, 3006, false, {330}, 1},
        {"left from 1 wraps to the top", {1, 3006}, 1, false, {310}, 3006},
        {"four pixels are no step", {1, 2}, 1, false, {324}, 1},
        {"two and four pixels are no step", {1, 2}, 1, false, {322, 324}, 1},
        {"two, four and six pixels are one", {1, 2}, 1, false, {322, 324, 326}, 2},
        {"three right, two left, six left: one step left", {1, 2}, 2, false, {323, 318, 314}, 1},
        {"the middle button shows unknown types", {1, 5}, 1, true, {330}, 2},
        {"the middle button, two steps", {1, 5}, 1, true, {330, 330}, 3},
        {"the middle button shows the unknown top", {1, 5}, 1, true, {310}, 3006},
        {"without it the same motion skips", {1, 5}, 1, false, {310}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        known(c.types);
        start(c.from);
        std::vector<Gesture> gestures;
        if (c.middlebutton)
            gestures.push_back([](ScriptedBackend& b) {
                b.press(kButtonMiddle);
                b.idle(2);
            });
        for (int column : c.columns) gestures.push_back(slideto(column));
        if (c.middlebutton)
            gestures.push_back([](ScriptedBackend& b) {
                b.release(kButtonMiddle);
                b.idle(2);
            });
        pick(gestures);
        EXPECT_EQ(middle()->type, c.to);
    }
}

TEST_F(TypePickerTest, TheWheelStepsLikeLeftAndRightOneKnownTypeAClick) {
    struct Case {
        const char* what;
        std::vector<int> types;
        int from;
        std::vector<Gesture> gestures;
        int to;
    };
    const Case cases[] = {
        {"up is Right", {1, 3, 5}, 1, {wheel(1)}, 3},
        {"down is Left", {1, 3, 5}, 5, {wheel(-1)}, 3},
        {"up past a gap", {1, 5, 9}, 1, {wheel(1)}, 5},
        {"down past a gap", {1, 5, 9}, 9, {wheel(-1)}, 5},
        {"three clicks in one poll are three known types", {1, 2, 3, 5, 8}, 1, {wheel(3)}, 5},
        {"two clicks down in one poll", {1, 2, 3, 5, 8}, 8, {wheel(-2)}, 3},
        {"a click a turn", {1, 2, 3, 5}, 1, {wheel(1), wheel(1), wheel(1)}, 5},
        {"up and back down", {1, 2, 3}, 2, {wheel(1), wheel(-1)}, 2},
        {"up from the top wraps to 1", {1, 3006}, 3006, {wheel(1)}, 1},
        {"down from 1 wraps to the top", {1, 3006}, 1, {wheel(-1)}, 3006},
        {"down from 1 to the highest known", {1, 3, 3004}, 1, {wheel(-1)}, 3004},
        {"an unknown type at entry, up", {1, 9, 20}, 12, {wheel(1)}, 20},
        {"an unknown type at entry, down", {1, 9, 20}, 12, {wheel(-1)}, 9},
        {"the middle button shows unknown types", {1, 5}, 1, {middleheld(true), wheel(2), middleheld(false)}, 3},
        {"the middle button, down to the unknown top",
         {1, 5},
         1,
         {middleheld(true), wheel(-1), middleheld(false)},
         3006},
        {"with a key in the same turn", {1, 2, 3, 5}, 1, {right(), wheel(1)}, 3},
        {"with pending motion the other way", {1, 2, 3}, 2, {slideto(kMidColumn - 3), wheel(1)}, 3},
        // The motion steps at the turn's own poll; the click comes while the turn is drawn and
        // is taken in by the poll after the recentring, and must count at the next turn.
        {"a click right after a motion step",
         {1, 2, 3},
         1,
         {[](ScriptedBackend& b) {
             b.move(kMidColumn + 10, kMidRow);
             b.idle(1);
             b.wheel(1);
             b.idle(4);
         }},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        known(c.types);
        start(c.from);
        pick(c.gestures);
        EXPECT_EQ(middle()->type, c.to);
        EXPECT_EQ(s.lastchange, c.to);
    }
}

TEST_F(TypePickerTest, AKeySearchesItsOwnWayWhateverSmallMotionIsPending) {
    struct Case {
        const char* what;
        int from;
        int pending;  // pixels to the right, too few for a step
        Gesture gesture;
        int to;
    };
    // Known: 1, 5 and 20; the favourite of '3' is 2.
    const Case cases[] = {
        {"Left against motion to the right", 5, 3, left(), 1},
        {"Right against motion to the left", 1, -3, right(), 5},
        {"a digit against motion to the left", 1, -3, letter('3'), 5},
        {"a digit with motion to the right goes one a try", 1, 3, letter('3'), 5},
        {"Up takes the motion's way", 1, -3, up(), 5},
        {"Down takes the motion's way", 20, 3, down(), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        known({1, 5, 20});
        settings.config.defaultobject[3] = 2;
        start(c.from);
        pick({slideto(kMidColumn + c.pending), c.gesture});
        EXPECT_EQ(middle()->type, c.to);
    }
}

TEST_F(TypePickerTest, WithoutAnyKnownTypeTheTypeStaysWhereTheStepPutIt) {
    struct Case {
        const char* what;
        int from;
        std::vector<Gesture> gestures;
        int to;
    };
    const Case cases[] = {
        {"Right", 5, {right()}, 6},
        {"Right from the top wraps", 3006, {right()}, 1},
        {"Up", 5, {up()}, 15},
        {"a key without action", 12, {letter('x')}, 12},
        {"motion to the left", 5, {slideto(310)}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        known({});
        start(c.from);
        pick(c.gestures);
        EXPECT_EQ(middle()->type, c.to);
    }
}

TEST_F(TypePickerTest, OnADoomLevelTheStepsPassOverTheTypesOfDoom2Alone) {
    struct Case {
        const char* what;
        const char* level;
        int from;
        std::vector<Gesture> gestures;
        int to;
    };
    // Known: 1, 58, 63 and 2001 of both games, 64, 65 and 82 of DOOM II alone; '3' is 64.
    const Case cases[] = {
        {"Right", "E1M1", 58, {right()}, 63},
        {"Right past them", "E1M1", 63, {right()}, 2001},
        {"Right onto them", "MAP01", 63, {right()}, 64},
        {"Left past them", "E4M1", 2001, {left()}, 63},
        {"Left onto them", "MAP01", 2001, {left()}, 82},
        {"motion past them", "E1M1", 63, {slideto(330)}, 2001},
        {"motion onto them", "MAP01", 63, {slideto(330)}, 64},
        {"the wheel up past them", "E1M1", 63, {wheel(1)}, 2001},
        {"the wheel up onto them", "MAP01", 63, {wheel(1)}, 64},
        {"the wheel down past them", "E2M1", 2001, {wheel(-1)}, 63},
        {"Up past them", "E1M1", 58, {up()}, 2001},
        {"Up onto them", "MAP01", 58, {up()}, 82},
        {"'g' past them", "E1M1", 1, {letter('g'), typed("64\r")}, 2001},
        {"'g' onto them", "MAP01", 1, {letter('g'), typed("64\r")}, 64},
        {"a favourite past them", "E1M1", 1, {letter('3')}, 2001},
        {"a favourite onto them", "MAP01", 1, {letter('3')}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " on " + c.level);
        known({1, 58, 63, 64, 65, 82, 2001});
        doom2only({64, 65, 82});
        settings.config.defaultobject[3] = 64;
        levelnamed(c.level);
        start(c.from);
        pick(c.gestures);
        EXPECT_EQ(middle()->type, c.to);
    }
}

TEST_F(TypePickerTest, TheMiddleButtonShowsTheTypesOfDoom2AloneOnADoomLevel) {
    known({1, 63, 64, 2001});
    doom2only({64});
    levelnamed("E1M1");
    start(63);
    pick({[](ScriptedBackend& b) {
              b.press(kButtonMiddle);
              b.idle(2);
          },
          slideto(330),
          [](ScriptedBackend& b) {
              b.release(kButtonMiddle);
              b.idle(2);
          }});
    EXPECT_EQ(middle()->type, 64);
}

TEST_F(TypePickerTest, AThingOfDoom2AloneOnADoomLevelKeepsItsTypeUntilAStep) {
    struct Case {
        const char* what;
        std::vector<Gesture> gestures;
        int to;
    };
    const Case cases[] = {
        {"nothing done", {}, 64},
        {"a key without action", {letter('x')}, 64},
        {"picture mode on and off", {letter('m'), letter('m')}, 64},
        {"Right", {right()}, 2001},
        {"Left", {left()}, 63},
        {"there and back does not come back to it", {right(), left()}, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        known({1, 63, 64, 82, 2001});
        doom2only({64, 82});
        std::strcpy(settings.identify[2].label, "Arch-vile");
        levelnamed("E1M1");
        start(64);
        pick(c.gestures);
        EXPECT_EQ(middle()->type, c.to);
        EXPECT_EQ(s.lastchange, c.to);
    }
}

TEST_F(TypePickerTest, AKeptTypeOfDoom2AloneIsNamedOnTheStatusLine) {
    known({1, 64});
    doom2only({64});
    std::strcpy(settings.identify[1].label, "Arch-vile");
    levelnamed("E1M1");
    start(64);
    const auto statusline = [] {
        std::vector<std::uint8_t> rows;
        for (int y = 0; y <= 20; ++y) {
            for (int x = 0; x < 640; ++x) rows.push_back(current_screen().pixel(x, y));
        }
        return rows;
    };
    std::vector<std::uint8_t> shown;
    letter('x')(backend);
    backend.run([&] { shown = statusline(); });
    pick({});
    ASSERT_EQ(middle()->type, 64);
    writecordthing(session, s.actx, s.acty, view);
    EXPECT_EQ(shown, statusline());
    // The same thing without an identity reads otherwise: the line named the kept type.
    known({1});
    writecordthing(session, s.actx, s.acty, view);
    EXPECT_NE(shown, statusline());
}

TEST_F(TypePickerTest, AcceptKeepsTheCandidateCancelPutsTheOldTypeBackBothRemembered) {
    const auto batch = [](std::vector<ScriptedBackend::Event> events) {
        return [events](ScriptedBackend& b) {
            b.queue(events);
            b.idle(4);
        };
    };
    ScriptedBackend::Event moveright;
    moveright.kind = ScriptedBackend::Event::Kind::kMove;
    moveright.x = 330;
    moveright.y = kMidRow;
    const auto buttonevent = [](PointerButton button, bool down) {
        ScriptedBackend::Event e;
        e.kind = ScriptedBackend::Event::Kind::kButton;
        e.button = button;
        e.down = down;
        return e;
    };
    struct Case {
        const char* what;
        Gesture end;
        int type;  // after Right, Right from 1
    };
    const Case cases[] = {
        {"'q'", letter('q'), 3},
        {"Enter", key(character_key('\r')), 3},
        {"Ctrl-Enter", key(BiosKey{10, kScanEnter, false}), 3},
        {"left click", click(kButtonLeft), 3},
        {"left click while moving right",
         batch({moveright, buttonevent(kButtonLeft, true), buttonevent(kButtonLeft, false)}), 4},
        {"the window closed", [](ScriptedBackend& b) { b.close_window(); }, 3},
        {"Esc", key(character_key(27)), 1},
        {"'c'", letter('c'), 1},
        {"right click", click(kButtonRight), 1},
        {"right click while moving right",
         batch({moveright, buttonevent(kButtonRight, true), buttonevent(kButtonRight, false)}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        known({1, 2, 3, 4});
        start(1);
        s.lastchange = 77;
        input_state().clear_close_wanted();
        play({right(), right(), c.end});
        change_type(s);
        EXPECT_EQ(middle()->type, c.type);
        EXPECT_EQ(s.lastchange, c.type);
        EXPECT_EQ(s.drawflag, 1);
        EXPECT_TRUE(current_pointer().visible);
    }
}

TEST_F(TypePickerTest, NothingUnderThePointerChangesNothing) {
    known({1, 2});
    s.viewmode = 1;
    s.lastchange = 77;
    pointat(600, 50);  // no thing there
    s.drawflag = 0;
    letter('q')(backend);
    mhide();  // to see that it is shown
    ASSERT_FALSE(current_pointer().visible);
    change_type(s);
    EXPECT_EQ(s.viewmode, 0);
    EXPECT_EQ(thing(0)->type, 3004);
    EXPECT_EQ(middle()->type, 1);
    EXPECT_EQ(s.lastchange, 77);
    EXPECT_EQ(s.drawflag, 0);
    EXPECT_TRUE(current_pointer().visible);
    EXPECT_FALSE(backend.script_done()) << "the picker read input";
    expectscreen(640, 480, 16);
}

TEST_F(TypePickerTest, ThePointerIsRecentredEachTurnAndPutBackAtTheEnd) {
    known({1, 3004, 3005});
    pointat(col(200), row(200));  // over the thing of type 3004, far from the middle
    s.drawflag = 0;
    // The first motion counts from where the pointer was when the picker began.
    slideto(col(200) + 10)(backend);
    backend.run([&] {
        EXPECT_EQ(thing(0)->type, 3005);
        EXPECT_EQ(backend.last_warp_x(), kMidColumn);
        EXPECT_EQ(backend.last_warp_y(), kMidRow);
        EXPECT_FALSE(current_pointer().visible);
    });
    slideto(kMidColumn + 10)(backend);
    letter('q')(backend);
    change_type(s);
    EXPECT_EQ(thing(0)->type, 1);  // 3006 unknown, wrapped to 1
    EXPECT_EQ(backend.last_warp_x(), col(200));
    EXPECT_EQ(backend.last_warp_y(), row(200));
    EXPECT_TRUE(current_pointer().visible);
    EXPECT_EQ(current_pointer().column, col(200));
    EXPECT_EQ(current_pointer().row, row(200));
}

TEST_F(TypePickerTest, KeysTypedAheadOfATurnAreDropped) {
    known({1, 2, 3});
    BiosKey r = extended_key(kScanRight);
    ScriptedBackend::Event e;
    e.kind = ScriptedBackend::Event::Kind::kKey;
    e.key = r;
    backend.queue({e, e});  // two arrows at once: one step
    backend.idle(8);
    pick({});
    EXPECT_EQ(middle()->type, 2);
}

TEST_F(TypePickerTest, TheStatusLineNamesEachCandidate) {
    known({1, 2});
    std::strcpy(settings.identify[0].label, "Alpha");
    std::strcpy(settings.identify[1].label, "Beta");
    std::vector<std::uint8_t> shown;
    const auto statusline = [] {
        std::vector<std::uint8_t> rows;
        for (int y = 0; y <= 20; ++y) {
            for (int x = 0; x < 640; ++x) rows.push_back(current_screen().pixel(x, y));
        }
        return rows;
    };
    right()(backend);
    backend.run([&] { shown = statusline(); });
    pick({});
    ASSERT_EQ(middle()->type, 2);
    writestatus("");
    const std::vector<std::uint8_t> blank = statusline();
    writecordthing(session, s.actx, s.acty, view);  // the description of the thing now of type 2
    EXPECT_EQ(shown, statusline());
    EXPECT_NE(shown, blank);
}

TEST_F(TypePickerTest, PictureModeShowsEachCandidateWithTheGamePalette) {
    makewad();
    known({1, 2, 3});
    picture(1, 1);
    picture(2, 2);
    session.selection.svertex[0] = 0;  // a marked vertex, at screen (20, 460)
    letter('m')(backend);
    backend.run([&] {
        EXPECT_EQ(s.viewmode, 1);
        expectscreen(320, 200, 256);
        EXPECT_EQ(getgraphmode(), 0);
        expectgamepalette();
        EXPECT_EQ(current_screen().pixel(1, 10), kColourA);
        EXPECT_EQ(current_screen().pixel(1, 12), kColourA);
        EXPECT_EQ(current_screen().pixel(1, 13), 0);
    });
    right()(backend);
    backend.run([&] {
        EXPECT_EQ(middle()->type, 2);
        EXPECT_EQ(current_screen().pixel(1, 10), kColourB);
    });
    letter('m')(backend);
    backend.run([&] {
        EXPECT_EQ(s.viewmode, 0);
        expectscreen(640, 480, 16);
        EXPECT_EQ(getgraphmode(), 2);
        EXPECT_NE(current_screen().pixel(60, 440), 0) << "the map is drawn again at once";
        EXPECT_EQ(current_screen().pixel(20, 458), 0) << "without the vertex marks";
    });
    // A second time the palette is read again, not the buffer converted twice.
    letter('m')(backend);
    backend.run([&] {
        expectscreen(320, 200, 256);
        expectgamepalette();
    });
    right()(backend);  // 3 has no picture: the viewer's message, not the picture of 2
    backend.run([&] { EXPECT_NE(current_screen().pixel(1, 10), kColourB); });
    pick({});
    EXPECT_EQ(middle()->type, 3);
    EXPECT_EQ(s.viewmode, 0);
    expectscreen(640, 480, 16);
    // The mark checked above is where the editor's own redraw puts it.
    redraw(s);
    EXPECT_EQ(current_screen().pixel(20, 458), 14);
}

TEST_F(TypePickerTest, AViewInPictureModeGoesOnInTheMapMode) {
    makewad();
    known({1, 2});
    picture(1, 1);
    picture(2, 2);
    letter('m')(backend);
    viewpicture()(backend);
    backend.run([&] {
        EXPECT_EQ(s.viewmode, 1);
        expectscreen(640, 480, 16);
        // The map was drawn again, then cleared for the candidate's picture in this mode.
        EXPECT_EQ(current_screen().pixel(40, 460), 0);
        EXPECT_EQ(current_screen().pixel(1, 10), kColourA & 15);
    });
    right()(backend);
    backend.run([&] {
        expectscreen(640, 480, 16);
        EXPECT_EQ(current_screen().pixel(1, 10), kColourB & 15);
    });
    pick({});
    EXPECT_EQ(middle()->type, 2);
    EXPECT_EQ(s.viewmode, 0);
    expectscreen(640, 480, 16);
}

TEST_F(TypePickerTest, TheMapModeAfterThePickerIsTheEditorsWheneverPicturesWereShown) {
    struct Case {
        const char* what;
        std::vector<Gesture> gestures;
        int colours;
    };
    const Case cases[] = {
        {"no pictures: the mode is kept", {right()}, 256},
        {"a view", {viewpicture()}, 16},
        {"picture mode on and off", {letter('m'), letter('m')}, 16},
        {"picture mode on at accept", {letter('m')}, 16},
        {"a view in picture mode", {letter('m'), viewpicture()}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makewad();
        known({1, 2});
        picture(1, 1);
        start256();
        start(1);
        pick(c.gestures);
        expectscreen(640, 480, c.colours);
        EXPECT_EQ(getgraphmode(), 2);
        EXPECT_EQ(s.viewmode, 0);
        EXPECT_EQ(s.drawflag, 1);
    }
    // Cancelling in picture mode leaves it too.
    start256();
    start(1);
    play({letter('m'), letter('c')});
    change_type(s);
    expectscreen(640, 480, 16);
}

TEST_F(TypePickerTest, QuestionMarkShowsHelpOnlyInNormalMode) {
    known({1, 9});
    start(5);
    const help_box box = help_box_of(changehelp);
    letter('?')(backend);
    backend.run([&] { EXPECT_EQ(current_screen().pixel(box.left, box.top), 15); });
    click(kButtonLeft)(backend);
    backend.run([&] { EXPECT_EQ(current_screen().pixel(box.left, box.top), 0); });
    // In picture mode '?' does nothing: were help shown, the 'q' after it would only close it.
    pick({letter('m'), letter('?')});
    EXPECT_EQ(middle()->type, 9);  // the unknown 5 went upward after '?'
}

}  // namespace
}  // namespace torvek
