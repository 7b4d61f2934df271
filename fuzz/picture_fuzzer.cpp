// Fuzz target: any bytes as an item picture's lump, drawn in the 256-colour mode as the editor and
// the browser draw it: once with a directory entry that gives the lump exactly, once with an
// entry that claims more bytes than the file still holds.
#include <cstdint>
#include <string>

#include "fuzz_harness.h"
#include "picview/picture_viewer.h"
#include "platform/screen/indexed_screen.h"
#include "platform/services/graphics.h"

using namespace torvek;
using torvek::fuzz::require;

namespace {

void name(object& entry, const char* text) {
    for (std::size_t i = 0; i < sizeof entry.nameobject && text[i] != 0; ++i) entry.nameobject[i] = text[i];
}

// A directory of S_START, the picture and S_END, the picture's lump at the start of the file.
// The markers must carry their names: a sprite range is only known by its S_START, and without
// it every input was refused before a byte of it was read.
Wad picturewad(const std::string& path, std::int32_t length) {
    Wad wad;
    wad.fname = path;
    wad.objects.resize(4);
    name(wad.objects[1], "S_START");
    name(wad.objects[2], "POSSA1");
    name(wad.objects[3], "S_END");
    wad.objects[2].objectlength = length;
    wad.items.start = 1;
    wad.items.end = 3;
    wad.items.objects = 2;
    return wad;
}

// Nothing may land left of the picture's first column, which is screen column 1.
bool firstcolumnclear() {
    const IndexedScreen& screen = current_screen();
    for (int y = 0; y < screen.height(); ++y) {
        if (screen.pixel(0, y) != 0) return false;
    }
    return true;
}

void draw(const Wad& wad, bool whole) {
    clearviewport();
    const std::string problem = showpicture(1, wad);
    require(problem.find('\n') == std::string::npos, "a picture's problem is more than one line");
    require(problem.find("no item pictures") == std::string::npos, "the picture was never looked at");
    require(firstcolumnclear(), "a picture was drawn left of its first column");
    if (whole) {
        require(problem.find("-byte file") == std::string::npos,
                "a lump the file holds whole is said to run past the file");
    } else {
        require(!problem.empty(), "a lump cut short by the file is not reported");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvek::fuzz;
    static const bool ready = [] {
        backend();
        return true;
    }();
    (void)ready;
    static const std::string path = scratchpath("picture.wad");
    resetinput();
    writefile(path, data, size);
    if (getgraphmode() == -1) start256colourmode();
    require(getmaxx() == 319 && getmaxy() == 199, "the picture mode does not start on the scripted backend");
    draw(picturewad(path, static_cast<std::int32_t>(size)), true);
    draw(picturewad(path, static_cast<std::int32_t>(size) + 64), false);
    return 0;
}
