// Finding the IWAD as DOOM engines do, and borrowing its palette and item pictures for a PWAD.
#include "level/iwad_search.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <utility>

#include "support/scoped_variable.h"
#include "wad_reader_fixture.h"

namespace torvek {
namespace {

// Checks the IWAD search and the borrowing against temporary folders and small WADs made on the
// spot, so the expected paths and report texts are known exactly. The first tests check the folder
// list and then the file picked from a list of folders. The later ones write a built IWAD with
// place, read a PWAD into a Wad with readpwad, pass it with a folder list to borrow_pictures_from,
// and compare the sources, the palette and the report. The fixture's wad and out are shared by the
// reads, so the helpers return copies of wad and empty out before the borrowing starts.
const std::vector<std::string> kSystemFolders = {"/usr/share/games/doom", "/usr/local/share/games/doom"};

// The stream iterators take the raw bytes, with no skipping of white space. A file that cannot be
// opened gives an empty vector rather than an error.
std::vector<std::uint8_t> readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct FolderCase {
    const char* name;
    // A missing value and an empty string are separate cases: NeitherSet uses the first, BothEmpty
    // the second, and both expect nothing before the system folders.
    std::optional<std::string> doomwadpath;
    std::optional<std::string> doomwaddir;
    std::vector<std::string> folders;  // before the two system folders
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class IwadFoldersTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(IwadFoldersTest, DoomwadpathThenDoomwaddirThenTheSystemFolders) {
    const FolderCase& c = GetParam();
    // Both variables are put under a guard in every case, also when the case has no value, so that
    // settings of the machine running the test do not decide the result. The guards are named
    // because an unnamed one would end with its own statement, before iwad_folders is called.
    ScopedVariable path("DOOMWADPATH", c.doomwadpath);
    ScopedVariable dir("DOOMWADDIR", c.doomwaddir);
    std::vector<std::string> want = c.folders;
    want.insert(want.end(), kSystemFolders.begin(), kSystemFolders.end());
    EXPECT_EQ(iwad_folders(), want);
}

// The folders under /w are not made by the test, so the list has to come from the text of the
// variables alone. In EmptyPartsSkipped, ":/w/a::/w/b:" splits into five parts, of which three are
// empty, and leaves /w/a and /w/b; with the two system folders the list has four entries.
// PathInItsOrder puts /w/b first to show that the parts are not sorted.
INSTANTIATE_TEST_SUITE_P(
    IwadSearch, IwadFoldersTest,
    ::testing::Values(FolderCase{"NeitherSet", std::nullopt, std::nullopt, {}}, FolderCase{"BothEmpty", "", "", {}},
                      FolderCase{"PathOfOne", "/w/a", std::nullopt, {"/w/a"}},
                      FolderCase{"PathInItsOrder", "/w/b:/w/a", std::nullopt, {"/w/b", "/w/a"}},
                      FolderCase{"EmptyPartsSkipped", ":/w/a::/w/b:", std::nullopt, {"/w/a", "/w/b"}},
                      FolderCase{"DirAlone", std::nullopt, "/w/d", {"/w/d"}},
                      FolderCase{"PathBeforeDir", "/w/a:/w/b", "/w/d", {"/w/a", "/w/b", "/w/d"}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// Five folders standing for two of DOOMWADPATH, DOOMWADDIR and the two system folders, searched
// in that order; each case puts files (folder/name) in them.
struct SearchCase {
    const char* name;
    // A name that ends in a slash asks for a folder of that name instead of a file.
    std::vector<std::string> files;
    bool doom2;
    std::string found;  // folder/name, empty for none
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class IwadSearchTest : public ::testing::TestWithParam<SearchCase> {
  protected:
    // Gives paths without making the folders. The order of the names is the order of the search,
    // and repeated calls in one test give the same list because root stays the same.
    std::vector<std::string> folders() const {
        std::vector<std::string> list;
        for (const char* f : {"path1", "path2", "dir", "sys1", "sys2"}) list.push_back(root.file(f));
        return list;
    }
    TempFolder root;
};

TEST_P(IwadSearchTest, FindsTheFirstNameOfTheFirstFolderHoldingOne) {
    const SearchCase& c = GetParam();
    // The folders must exist before the files are written, as an output stream does not make
    // missing parent folders.
    for (const std::string& f : folders()) std::filesystem::create_directory(f);
    for (const std::string& file : c.files) {
        if (file.back() == '/') {
            std::filesystem::create_directories(root.file(file));
        } else {
            // Four bytes are no complete WAD, yet such a file is expected to be found: the search
            // goes by name, kind and readability, and the contents are judged later, when
            // something is borrowed.
            std::ofstream(root.file(file), std::ios::binary) << "IWAD";
        }
    }
    // No result is an empty string, so an empty found is kept as it is and not turned into a path
    // under root.
    const std::string want = c.found.empty() ? std::string() : root.file(c.found);
    EXPECT_EQ(find_iwad_in(folders(), c.doom2), want);
    const std::vector<std::string> all = iwad_candidates(folders(), c.doom2);
    // The single result and the candidate list must agree, as borrowing goes on to a later
    // candidate when the first is refused. The test for an empty list comes first because front on
    // an empty vector is undefined.
    EXPECT_EQ(all.empty() ? std::string() : all.front(), want);
}

// The folder counts before the name: path1/freedoom1.wad wins over path2/doom.wad, although
// doom.wad comes first within one folder. Letter case does not change the order of names, so
// DOOM.WAD wins over FREEDOOM1.WAD. The flag picks one of two separate name lists, and a folder
// with names of the other game alone gives no result.
INSTANTIATE_TEST_SUITE_P(
    IwadSearch, IwadSearchTest,
    ::testing::Values(
        SearchCase{"Nothing", {}, false, ""}, SearchCase{"LastSystemFolder", {"sys2/doom.wad"}, false, "sys2/doom.wad"},
        SearchCase{
            "FirstPathFolderBeforeSecond", {"path2/doom.wad", "path1/freedoom1.wad"}, false, "path1/freedoom1.wad"},
        SearchCase{"PathBeforeDir", {"dir/doom.wad", "path2/freedoom1.wad"}, false, "path2/freedoom1.wad"},
        SearchCase{"DirBeforeSystem", {"sys1/doom.wad", "dir/doomu.wad"}, false, "dir/doomu.wad"},
        SearchCase{"DoomBeforeDoomuBeforeFreedoom",
                   {"sys1/freedoom1.wad", "sys1/doomu.wad", "sys1/doom.wad"},
                   false,
                   "sys1/doom.wad"},
        SearchCase{"DoomuBeforeFreedoom", {"sys1/freedoom1.wad", "sys1/doomu.wad"}, false, "sys1/doomu.wad"},
        SearchCase{"UpperCase", {"dir/DOOMU.WAD"}, false, "dir/DOOMU.WAD"},
        SearchCase{"UpperCaseKeepsTheNameOrder", {"path1/FREEDOOM1.WAD", "path1/DOOM.WAD"}, false, "path1/DOOM.WAD"},
        SearchCase{
            "AFolderOfTheNameIsNoFile", {"path1/doom.wad/", "path1/freedoom1.wad"}, false, "path1/freedoom1.wad"},
        SearchCase{"DoomIgnoresDoom2Names", {"path1/doom2.wad", "path1/freedoom2.wad"}, false, ""},
        SearchCase{"Doom2IgnoresDoomNames", {"path1/doom.wad", "path1/freedoom1.wad"}, true, ""},
        SearchCase{"Doom2Names", {"path1/doom.wad", "dir/freedoom2.wad"}, true, "dir/freedoom2.wad"},
        SearchCase{"Doom2BeforeFreedoom2", {"sys2/freedoom2.wad", "sys2/doom2.wad"}, true, "sys2/doom2.wad"},
        SearchCase{"Doom2UpperCase", {"sys1/FREEDOOM2.WAD"}, true, "sys1/FREEDOOM2.WAD"}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(IwadSearch, AFileThatCannotBeReadIsPassedOver) {
    // Permission bits do not stop root from reading, so the file made unreadable below would still
    // be found and the expected result would not hold.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempFolder root;
    std::ofstream(root.file("doom.wad")) << "IWAD";
    std::ofstream(root.file("freedoom1.wad")) << "IWAD";
    // doom.wad is the preferred name of the two, so getting freedoom1.wad shows that readability
    // was tested and not just existence.
    std::filesystem::permissions(root.file("doom.wad"), std::filesystem::perms::none);
    EXPECT_EQ(find_iwad_in({root.path()}, false), root.file("freedoom1.wad"));
}

// The environment's folders come before the system folders, so these results hold whatever the
// machine has installed.
TEST(IwadSearch, FindIwadSearchesTheEnvironmentsFoldersFirst) {
    TempFolder path;
    TempFolder dir;
    std::ofstream(path.file("freedoom1.wad")) << "IWAD";
    std::ofstream(dir.file("doom2.wad")) << "IWAD";
    // The leading colon adds an empty part before the real folder, which the search has to skip
    // here too.
    ScopedVariable p("DOOMWADPATH", ":" + path.path());
    ScopedVariable d("DOOMWADDIR", dir.path());
    EXPECT_EQ(find_iwad(false), path.file("freedoom1.wad"));
    // The folder in DOOMWADPATH holds a DOOM name alone, so the search for DOOM II goes past it to
    // the folder in DOOMWADDIR.
    EXPECT_EQ(find_iwad(true), dir.file("doom2.wad"));
}

// A picture lump of one column with one post; its bytes only need to be told apart here.
std::vector<std::uint8_t> sprite(std::uint8_t colour) {
    // The results are 18 bytes long and differ in byte 15 alone, so sprite(40) and sprite(41) have
    // equal sizes but different contents.
    return {1, 0, 1, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 1, 0, colour, 0, 255};
}

// An IWAD with a palette unlike the builder's usual one, a level and two item pictures.
WadBuilder iwad() {
    WadBuilder built("IWAD");
    built.opening().level("E1M1").lump("TEXTURE1", {1, 2, 3, 4}).lump("S_START");
    built.lump("TROOA1", sprite(40)).lump("BOSSA1", sprite(41)).lump("S_END").lump("ENDMARK", {9});
    // Entry 0 is the palette, because opening is called before anything else is added. The
    // exclusive or with a nonzero value changes every byte, so a borrowed palette cannot be
    // mistaken for the builder's usual one at any position.
    for (std::uint8_t& b : built.entries().at(0).data) b = static_cast<std::uint8_t>(b ^ 0x5A);
    return built;
}

// Builds on the WAD reader's fixture, whose folder, wad and out serve all the helpers here. The
// helpers that read return a copy of wad, so a test can hold a reference directory and a PWAD
// together although the second read reuses the same member.
class BorrowPicturesTest : public WadReaderTest {
  protected:
    // A PWAD of one level, with its own palette and pictures when asked.
    static WadBuilder pwad(bool palette, bool pictures) {
        WadBuilder built("PWAD");
        // The order of the calls matters to the cases that damage a PWAD: with a palette it is
        // entry 0, and with pictures S_END is the last entry.
        if (palette) built.opening();
        built.level("E1M1", {{0, 0, 90, 3001, 7}});
        if (pictures) built.lump("S_START").lump("MYSPRA1", sprite(50)).lump("S_END");
        return built;
    }
    std::string place(const WadBuilder& built, const std::string& folder, const std::string& name) {
        // Making a folder that is already there is no error, so several files can be placed in one
        // folder.
        std::filesystem::create_directories(folder);
        const std::string path = (std::filesystem::path(folder) / name).string();
        built.write(path);
        return path;
    }
    // Reads a PWAD's directory as start-up does, and then lets nothing more reach the console.
    Wad readpwad(const WadBuilder& built) {
        const std::string path = place(built, folder.path(), "pwad.wad");
        std::string problem;
        EXPECT_TRUE(readwad(path, problem)) << problem;
        // Drops what readwad printed, so that a later check for an empty out speaks for the
        // borrowing alone.
        out.str("");
        return wad;
    }
    // The directory readdirectory gives for the IWAD itself, the reference for a borrowed one.
    Wad readreference(const std::string& path) {
        std::string problem;
        EXPECT_TRUE(readwad(path, problem)) << problem;
        out.str("");
        return wad;
    }
    std::string iwads() const { return folder.file("iwads"); }
    // Gives a path only. A test that needs the folder to exist makes it itself.
    std::string empty() const { return folder.file("empty"); }
};

bool sameentry(const object& a, const object& b) {
    // All eight bytes of the name are compared, padding included. A string comparison would not
    // do, as a WAD name of eight letters has no terminating zero.
    return a.pointstart == b.pointstart && a.objectlength == b.objectlength &&
           std::equal(a.nameobject, a.nameobject + 8, b.nameobject);
}

bool sameitems(const pictures& a, const pictures& b) {
    return a.start == b.start && a.end == b.end && a.objects == b.objects;
}

TEST_F(BorrowPicturesTest, APwadWithoutPaletteAndPicturesBorrowsBothQuietly) {
    const WadBuilder built = iwad();
    const std::string path = place(built, iwads(), "freedoom1.wad");
    // The reference is copied out before readpwad reads the next WAD into the same fixture member.
    const Wad reference = readreference(path);
    Wad pw = readpwad(pwad(false, false));
    const Wad before = pw;
    std::string report;
    std::filesystem::create_directories(empty());
    // The first folder exists but holds no IWAD, so success also shows that the search goes on to
    // the second one.
    ASSERT_TRUE(borrow_pictures_from(pw, {empty(), iwads()}, report));
    EXPECT_EQ(report, "Pictures and palette from the IWAD " + path + " (read only)");
    EXPECT_EQ(out.str(), "") << "the IWAD is read without a word on the console";

    EXPECT_EQ(pw.palette_file(), path);
    EXPECT_EQ(pw.sprite_file(), path);
    // The borrowed directory is laid out as readdirectory lays out a WAD read by name.
    const std::vector<object>& slots = pw.sprite_objects();
    // The size is compared with the builder's entries, and a mismatch stops the test before the
    // loop uses it as the bound for indexing reference.objects.
    ASSERT_EQ(slots.size(), built.entries().size());
    for (std::size_t k = 0; k < slots.size(); ++k)
        EXPECT_TRUE(sameentry(slots[k], reference.objects[k])) << "slot " << k;
    EXPECT_EQ(entry_name(pw.palette_entry().nameobject), "PLAYPAL");
    EXPECT_TRUE(sameitems(pw.sprite_items(), reference.items));
    // start is the slot of S_START itself: one further is TROOA1, two further is BOSSA1.
    EXPECT_EQ(entry_name(slots[static_cast<std::size_t>(pw.sprite_items().start) + 2].nameobject), "BOSSA1");
    const std::vector<std::uint8_t>& playpal = built.entries().at(0).data;
    // A palette here is 768 bytes, three for each of 256 colours.
    EXPECT_TRUE(std::equal(pw.palette, pw.palette + 768, playpal.begin()));

    // The PWAD's own directory is as it was.
    EXPECT_EQ(pw.fname, before.fname);
    ASSERT_EQ(pw.objects.size(), before.objects.size());
    for (std::size_t k = 0; k < pw.objects.size(); ++k) EXPECT_TRUE(sameentry(pw.objects[k], before.objects[k]));
    EXPECT_TRUE(sameitems(pw.items, before.items));
}

struct MissingCase {
    const char* name;
    bool palette;
    bool pictures;
    std::function<void(WadBuilder&)> damage;  // to the PWAD
    bool borrowspalette;
    bool borrowspictures;
    const char* report;  // before " from the IWAD"; empty when nothing is borrowed
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes through WithParamInterface because the fixture already derives from
// GoogleTest's Test class; TestWithParam would bring in that base a second time.
class BorrowWhatIsMissingTest : public BorrowPicturesTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(BorrowWhatIsMissingTest, OnlyWhatThePwadLacksIsBorrowed) {
    const MissingCase& c = GetParam();
    const std::string path = place(iwad(), iwads(), "doom.wad");
    WadBuilder built = pwad(c.palette, c.pictures);
    // A case without damage holds a null function, which tests false; calling it would throw.
    if (c.damage) c.damage(built);
    Wad pw = readpwad(built);
    const Wad before = pw;
    std::string report;
    // The result is true in every case, also in HasBoth, where nothing is borrowed: it tells that
    // the WAD has what it needs, not that an IWAD was used.
    EXPECT_TRUE(borrow_pictures_from(pw, {iwads()}, report));
    EXPECT_EQ(pw.palettesource.fname, c.borrowspalette ? path : "");
    EXPECT_EQ(pw.spritesource.fname, c.borrowspictures ? path : "");
    EXPECT_EQ(report,
              *c.report == '\0' ? std::string() : std::string(c.report) + " from the IWAD " + path + " (read only)");
    // What is not borrowed keeps an empty source, and the file accessors then fall back to the
    // PWAD's own name. The palette bytes are compared with the copy taken before the call.
    if (!c.borrowspalette) {
        EXPECT_TRUE(pw.palettesource.objects.empty());
        EXPECT_TRUE(std::equal(pw.palette, pw.palette + 768, before.palette));
        EXPECT_EQ(pw.palette_file(), pw.fname);
    }
    if (!c.borrowspictures) {
        EXPECT_TRUE(pw.spritesource.objects.empty());
        EXPECT_EQ(pw.sprite_file(), pw.fname);
        EXPECT_TRUE(sameitems(pw.sprite_items(), before.items));
    }
}

// A part that is present but unusable counts as missing. A palette of 767 bytes is one short of
// 768 and is borrowed, while the PWAD's pictures stay in use. Markers with nothing between them,
// or S_START without its S_END, lead to borrowed pictures and leave the palette alone.
INSTANTIATE_TEST_SUITE_P(
    IwadSearch, BorrowWhatIsMissingTest,
    ::testing::Values(MissingCase{"HasBoth", true, true, nullptr, false, false, ""},
                      MissingCase{"HasItsPalette", true, false, nullptr, false, true, "Pictures"},
                      MissingCase{"HasItsPictures", false, true, nullptr, true, false, "Palette"},
                      MissingCase{"PaletteTooShort", true, true,
                                  [](WadBuilder& w) { w.entries().at(0).data.resize(767); }, true, false, "Palette"},
                      MissingCase{"NothingBetweenTheMarkers", true, true,
                                  [](WadBuilder& w) {
                                      auto& e = w.entries();
                                      // Erasing at end would be undefined, so this case needs its
                                      // pictures flag set: that is what puts MYSPRA1 into the
                                      // PWAD.
                                      e.erase(std::find_if(e.begin(), e.end(),
                                                           [](const WadEntry& x) { return x.name == "MYSPRA1"; }));
                                  },
                                  false, true, "Pictures"},
                      MissingCase{"EndMarkerMissing", true, true,
                                  [](WadBuilder& w) { w.entries().back().name = "S_ENDX"; }, false, true, "Pictures"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// A WAD of MAPxx levels only is for DOOM II; one ExMy level among them makes it DOOM's.
TEST_F(BorrowPicturesTest, TheGameOfTheLevelsChoosesTheIwad) {
    // Both files have the same contents, so the path in the result is what tells which game was
    // chosen.
    const std::string doom = place(iwad(), iwads(), "freedoom1.wad");
    const std::string doom2 = place(iwad(), iwads(), "freedoom2.wad");
    struct Case {
        std::vector<std::pair<const char*, int>> levels;  // name, episode
        std::string iwad;
    };
    const Case cases[] = {{{{"MAP01", 0}}, doom2},
                          {{{"MAP01", 0}, {"MAP07", 0}}, doom2},
                          {{{"E1M1", 1}}, doom},
                          {{{"E1M1", 1}, {"MAP01", 0}}, doom}};
    for (const Case& c : cases) {
        // This Wad is filled by hand instead of being read. Its objects are blank and name no
        // palette or pictures, so there is something to borrow whichever levels it lists.
        Wad w;
        w.fname = folder.file("levels.wad");
        w.objects.assign(2500, object{});
        for (const auto& [name, episode] : c.levels) {
            LevelSlot slot;
            slot.name = name;
            slot.episode = episode;
            w.levels.push_back(slot);
        }
        std::string report;
        EXPECT_TRUE(borrow_pictures_from(w, {iwads()}, report));
        EXPECT_EQ(w.spritesource.fname, c.iwad) << c.levels.front().first << " and " << c.levels.size() - 1 << " more";
    }
}

TEST_F(BorrowPicturesTest, WithoutAnIwadNothingIsBorrowedAndTheReportSaysWhereItLooked) {
    std::filesystem::create_directories(empty());
    struct Case {
        bool palette;
        bool pictures;
        std::string lacks;
        std::string outcome;
    };
    // The texts are pieces of one sentence, which is why the first ends in a comma. A WAD that
    // lacks the palette alone can still show its pictures, in the standard colours, so its outcome
    // differs from the other two.
    const Case cases[] = {{false, false, "no palette and no item pictures,", "pictures cannot be shown"},
                          {true, false, "no item pictures", "pictures cannot be shown"},
                          {false, true, "no palette", "pictures are shown in the standard colours"}};
    for (const Case& c : cases) {
        Wad pw = readpwad(pwad(c.palette, c.pictures));
        std::string report;
        // One folder exists and is empty, the other does not exist. Neither is an error, and the
        // report has to name both.
        EXPECT_FALSE(borrow_pictures_from(pw, {empty(), folder.file("not-there")}, report));
        EXPECT_EQ(report, "This WAD has " + c.lacks +
                              " and no IWAD (doom.wad, doomu.wad or freedoom1.wad) was found in " + empty() + " or " +
                              folder.file("not-there") + ": " + c.outcome +
                              "; DOOMWADPATH or DOOMWADDIR can name the folder of one");
        EXPECT_TRUE(pw.palettesource.fname.empty());
        EXPECT_TRUE(pw.spritesource.fname.empty());
        EXPECT_EQ(out.str(), "");
    }
}

// Damage to the IWAD's header or directory, and what its refusal must say.
struct DamageCase {
    const char* name;
    std::function<void(WadBuilder&)> entries;               // before building
    std::function<void(std::vector<std::uint8_t>&)> bytes;  // after building
    std::string reason;  // the whole reason, or the part of it that does not depend on sizes
};
// The case's name, not its bytes, wherever GoogleTest prints the parameter.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedIwadTest : public BorrowPicturesTest, public ::testing::WithParamInterface<DamageCase> {
  protected:
    // Damage to entries comes before the build, so the header and directory still agree with the
    // changed contents. Damage to bytes comes after it and can make them contradict the file.
    // Either function may be null. The bytes are written directly because a change made after the
    // build is not in the builder.
    std::string placedamaged(const std::string& folder, const std::string& name) {
        const DamageCase& c = GetParam();
        WadBuilder built = iwad();
        if (c.entries) c.entries(built);
        std::vector<std::uint8_t> bytes = built.build();
        if (c.bytes) c.bytes(bytes);
        std::filesystem::create_directories(folder);
        const std::string path = (std::filesystem::path(folder) / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The report is before, " was refused (", the reason and after.
    static void expectrefusal(const std::string& report, const std::string& before, const std::string& after) {
        const std::string opening = before + " was refused (";
        // With position 0, rfind matches at the start of the report or not at all.
        ASSERT_EQ(report.rfind(opening, 0), 0u) << report;
        // The lengths are unsigned, so in a report shorter than both parts together the
        // subtractions below would wrap round to huge values.
        ASSERT_GE(report.size(), opening.size() + after.size()) << report;
        EXPECT_EQ(report.substr(report.size() - after.size()), after) << report;
        const std::string reason = report.substr(opening.size(), report.size() - opening.size() - after.size());
        EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
    }
};

TEST_P(DamagedIwadTest, IsRefusedWithItsReasonAndTheNextIwadIsUsed) {
    const std::string damaged = placedamaged(folder.file("first"), "doom.wad");
    const std::string sound = place(iwad(), folder.file("second"), "doom.wad");
    Wad pw = readpwad(pwad(false, false));
    std::string report;
    // Both files are called doom.wad, so the order of the folders alone makes the damaged one the
    // first candidate.
    ASSERT_TRUE(borrow_pictures_from(pw, {folder.file("first"), folder.file("second")}, report));
    EXPECT_EQ(pw.palettesource.fname, sound);
    EXPECT_EQ(pw.spritesource.fname, sound);
    expectrefusal(report, "Pictures and palette from the IWAD " + sound + " (read only); " + damaged, ")");
    EXPECT_EQ(out.str(), "");
}

TEST_P(DamagedIwadTest, AloneIsRefusedWithItsReasonAndNothingIsBorrowed) {
    const std::string damaged = placedamaged(iwads(), "freedoom1.wad");
    // This PWAD has its own palette, yet the cases that spoil the IWAD's palette expect a refusal
    // here too: an IWAD must have both parts to be used, even when one is all that is asked of it.
    Wad pw = readpwad(pwad(true, false));
    const Wad before = pw;
    std::string report;
    EXPECT_FALSE(borrow_pictures_from(pw, {iwads()}, report));
    expectrefusal(report, "This WAD has no item pictures and no IWAD could be used: " + damaged,
                  "): pictures cannot be shown");
    EXPECT_TRUE(pw.spritesource.fname.empty());
    EXPECT_TRUE(pw.spritesource.objects.empty());
    EXPECT_TRUE(pw.palettesource.fname.empty());
    EXPECT_TRUE(std::equal(pw.palette, pw.palette + 768, before.palette));
    EXPECT_EQ(out.str(), "");
}

// The index of the entry named name in the test's IWAD.
std::size_t entryindex(const std::string& name) {
    // The index is looked up rather than written as a number, so the expected messages stay right
    // when entries are added to iwad. A name that is not there gives the number of entries.
    const WadBuilder built = iwad();
    const auto& e = built.entries();
    return static_cast<std::size_t>(
        std::find_if(e.begin(), e.end(), [&](const WadEntry& x) { return x.name == name; }) - e.begin());
}

void rename(WadBuilder& w, const std::string& from, const std::string& to) {
    // Changes all entries of that name, and does nothing when there is none.
    for (WadEntry& e : w.entries()) {
        if (e.name == from) e.name = to;
    }
}

// The sizes sit just past a limit where they can: 11 bytes is one less than the header needs, and
// one byte cut from the end leaves the directory incomplete. Offset 4 of the header holds the
// number of entries and offset 8 the place of the directory.
INSTANTIATE_TEST_SUITE_P(
    IwadSearch, DamagedIwadTest,
    ::testing::Values(
        DamageCase{"ShorterThanTheHeader", nullptr, [](std::vector<std::uint8_t>& b) { truncate(b, 11); },
                   "the file is 11 bytes long, too short for the 12-byte WAD header"},
        DamageCase{"NotAWad", nullptr, [](std::vector<std::uint8_t>& b) { b[0] = 'X'; },
                   "it does not start with IWAD or PWAD"},
        DamageCase{"NegativeEntries", nullptr, [](std::vector<std::uint8_t>& b) { poke32(b, 4, -3); },
                   "the header gives a negative number of directory entries (-3)"},
        DamageCase{"DirectoryPastTheEnd", nullptr, [](std::vector<std::uint8_t>& b) { truncate(b, b.size() - 1); },
                   "runs past the end of the file"},
        DamageCase{"DirectoryAtANegativeOffset", nullptr, [](std::vector<std::uint8_t>& b) { poke32(b, 8, -16); },
                   "runs past the end of the file"},
        DamageCase{"EntryPastTheEnd", nullptr,
                   [](std::vector<std::uint8_t>& b) {
                       // The size field is four bytes into the directory entry. A lump starts
                       // after the 12-byte header, so a size equal to the whole file always
                       // reaches past its end.
                       poke32(b, direntry(b, entryindex("BOSSA1")) + 4, static_cast<std::int32_t>(b.size()));
                   },
                   "directory entry " + std::to_string(entryindex("BOSSA1")) + " (BOSSA1) lies outside the file"},
        DamageCase{
            "EntryAtANegativeOffset", nullptr,
            [](std::vector<std::uint8_t>& b) { poke32(b, direntry(b, entryindex("TROOA1")), -1); },
            "directory entry " + std::to_string(entryindex("TROOA1")) + " (TROOA1) lies outside the file: offset -1"},
        DamageCase{"NoPalette", [](WadBuilder& w) { rename(w, "PLAYPAL", "PLAYPAX"); }, nullptr,
                   "it has no palette (PLAYPAL of 768 bytes)"},
        DamageCase{"ShortPalette", [](WadBuilder& w) { w.entries().at(0).data.resize(700); }, nullptr,
                   "it has no palette (PLAYPAL of 768 bytes)"},
        DamageCase{"NoEndMarker", [](WadBuilder& w) { rename(w, "S_END", "S_ENDX"); }, nullptr,
                   "it has no item pictures between S_START and S_END"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A game WAD rebuilt by a tool may say PWAD in its header: it lends its palette and pictures as
// an IWAD does. A header that is neither is refused, and the search goes on to the next file.
TEST_F(BorrowPicturesTest, ACandidateWithAPwadHeaderIsUsedAndOneWithNeitherIsPassedOver) {
    // The lower-case pwad is refused, so the comparison respects letter case.
    const struct {
        const char* iden;
        bool used;
    } cases[] = {{"IWAD", true}, {"PWAD", true}, {"pwad", false}, {"IWAX", false}, {"WAD2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iden);
        WadBuilder candidate = iwad();
        std::vector<std::uint8_t> bytes = candidate.build();
        // Overwrites the four identifying bytes alone; counts, offsets and lumps stay as built.
        std::copy(c.iden, c.iden + 4, bytes.begin());
        std::filesystem::remove_all(folder.file("first"));
        std::filesystem::create_directories(folder.file("first"));
        const std::string first = folder.file("first") + "/doom.wad";
        std::ofstream(first, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        WadBuilder other = iwad();
        // A second exclusive or makes this palette differ from the candidate's in every byte, so
        // the palette check below tells which of the two files was read.
        for (std::uint8_t& b : other.entries().at(0).data) b = static_cast<std::uint8_t>(b ^ 0x33);
        const std::string second = place(other, folder.file("second"), "doom.wad");
        Wad pw = readpwad(pwad(false, false));
        std::string report;
        ASSERT_TRUE(borrow_pictures_from(pw, {folder.file("first"), folder.file("second")}, report)) << report;
        const std::string used = c.used ? first : second;
        EXPECT_EQ(pw.palettesource.fname, used);
        EXPECT_EQ(pw.spritesource.fname, used);
        // Both choices are named builders, so the reference stays valid until the end of this
        // round.
        const std::vector<std::uint8_t>& playpal = (c.used ? candidate : other).entries().at(0).data;
        EXPECT_TRUE(std::equal(pw.palette, pw.palette + 768, playpal.begin()));
        if (c.used) {
            EXPECT_EQ(report, "Pictures and palette from the IWAD " + first + " (read only)");
        } else {
            EXPECT_EQ(report, "Pictures and palette from the IWAD " + second + " (read only); " + first +
                                  " was refused (it does not start with IWAD or PWAD)");
        }
    }
}

TEST_F(BorrowPicturesTest, TheIwadIsNeverWritten) {
    const std::string path = place(iwad(), iwads(), "doom.wad");
    const std::vector<std::uint8_t> bytes = readfile(path);
    // The time is taken along with the bytes because writing the same contents back would leave
    // the bytes equal.
    const auto written = std::filesystem::last_write_time(path);
    Wad pw = readpwad(pwad(false, false));
    std::string report;
    ASSERT_TRUE(borrow_pictures_from(pw, {iwads()}, report));
    EXPECT_EQ(readfile(path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

TEST_F(BorrowPicturesTest, BorrowPicturesSearchesTheEnvironmentsFolders) {
    const std::string path = place(iwad(), iwads(), "DOOM.WAD");
    // DOOMWADPATH is searched first, so DOOMWADDIR and the system folders need no setting up here.
    ScopedVariable p("DOOMWADPATH", iwads());
    Wad pw = readpwad(pwad(false, false));
    std::string report;
    ASSERT_TRUE(borrow_pictures(pw, report));
    EXPECT_EQ(pw.sprite_file(), path);
    EXPECT_EQ(report, "Pictures and palette from the IWAD " + path + " (read only)");
}

}  // namespace
}  // namespace torvek
