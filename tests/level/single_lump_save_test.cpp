// SECTORS or LINEDEFS saved on their own, in place: a file cut short under the lump is refused.
#include <filesystem>
#include <iterator>

#include "level/level_lump_reader.h"
#include "level/wad_writer.h"
#include "wad_reader_fixture.h"

namespace torvek {
namespace {

using SingleLumpSaveTest = WadReaderTest;

std::vector<std::uint8_t> filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writing the lump where the loaded directory says it is would make the file longer, with a
// hole where its lost bytes were: nothing is written, and the problem says why.
TEST_F(SingleLumpSaveTest, AFileCutShortInsideTheLumpIsRefusedAndNotWritten) {
    const struct {
        const char* lumpname;
        int lump;
        bool (*save_lump)(const Level&, const char*, const level&, std::string&);
    } cases[] = {
        {"SECTORS", kLumpSectors, savelevelsectors},
        {"LINEDEFS", kLumpLinedefs, savelevellinedefs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lumpname);
        WadBuilder built;
        built.opening().level("E1M1", {{1, 1, 0, 1, 7}}, {{0, 0}, {64, 0}}, {{0, 1, 1, 0, 0, 0, -1}});
        const std::string path = save(built.build(), "cut.wad");
        std::string problem;
        ASSERT_TRUE(readwad(path, problem)) << problem;
        const level group = wad.find_level("E1M1")->group;
        lv = read_level_data(path.c_str(), group, 0, 0);
        const object& entry = group.levobjects[c.lump];
        ASSERT_GT(entry.objectlength, 1);
        // The sound file takes the save.
        ASSERT_TRUE(c.save_lump(lv, path.c_str(), group, problem)) << problem;
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(entry.pointstart + entry.objectlength - 1));
        const std::vector<std::uint8_t> before = filebytes(path);
        EXPECT_FALSE(c.save_lump(lv, path.c_str(), group, problem));
        EXPECT_NE(problem.find(std::string("too short for the ") + c.lumpname + " lump"), std::string::npos) << problem;
        EXPECT_TRUE(filebytes(path) == before) << "the file is as it was";
    }
}

}  // namespace
}  // namespace torvek
