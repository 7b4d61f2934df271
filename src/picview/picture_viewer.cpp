// Shows the WAD's item pictures in the 256-colour mode with the game's palette, for the editor and the browser.
#include "picview/picture_viewer.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <vector>

#include "level/iwad_search.h"
#include "level/wad_bounds.h"
#include "platform/screen/input_state.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/services/keyboard.h"
#include "platform/system/heap_check.h"

namespace torvek {
namespace {

constexpr std::size_t kPaletteBytes = 768;
constexpr std::size_t kHeaderBytes = 8;  // width, height, left and top offset
constexpr std::size_t kOffsetBytes = 4;  // one column offset
// The screen is 320 wide; a column past that could never be seen, and a damaged width of
// thousands would only make us walk garbage.
constexpr int kMaxColumns = 320;
constexpr std::uint8_t kColumnEnd = 255;

const char* const kNoPicture = "No Picture Info in .LST file";
// When neither the WAD nor an IWAD gives item pictures, every type's picture number is 0, and
// blaming the list would send the user to the wrong file. The lines fit the 40 columns of the
// picture screen; joined by spaces they are the line for the editor's status line.
const char* const kNoPicturesLines[] = {"This WAD has no item pictures",
                                        "and no IWAD lent any:", "pictures cannot be shown"};
constexpr int kNoPicturesLineHeight = 11;
const char* const kNoPalette = "The game palette could not be read from the WAD; the standard colours are shown";

// Where the browser writes the picture number and, below it, what was wrong with the picture.
constexpr int kNumberRow = 20;
constexpr int kProblemRow = 21;
// Far beyond any directory's size, and far from int's limits.
constexpr int kFarthestPicture = 1000000000;

std::string number(std::int64_t v) {
    return std::to_string(v);
}

// A damaged directory name may hold any byte; a line break in it would split the report.
std::string printable_name(const object& o) {
    std::string name = entry_name(o.nameobject);
    for (char& c : name) {
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    }
    return name;
}

std::int64_t file_size(std::ifstream& in) {
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    return end < 0 ? -1 : static_cast<std::int64_t>(end);
}

std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::int32_t i32(const std::vector<std::uint8_t>& b, std::size_t at) {
    const std::uint32_t v = static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                            (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                            (static_cast<std::uint32_t>(b[at + 3]) << 24);
    return static_cast<std::int32_t>(v);
}

// Keeps the first thing found wrong with a picture: the user gets one line, and the first
// fault usually explains the ones after it.
class Report {
  public:
    explicit Report(std::string label) : label_(std::move(label)) {}
    void note(const std::string& what) {
        if (text_.empty()) text_ = label_ + ": " + what;
    }
    const std::string& text() const { return text_; }

  private:
    std::string label_;
    std::string text_;
};

std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "; " + b;
}

// The lump's bytes, bounded by its directory entry and by the file as it is now (it may have
// been cut since the directory was read). False when nothing usable could be read.
bool read_lump(const char* fname, const object& entry, std::vector<std::uint8_t>& bytes, Report& report) {
    std::ifstream in(fname, std::ios::binary);
    if (!in) {
        report.note("the WAD file cannot be opened");
        return false;
    }
    const std::int64_t size = file_size(in);
    const std::int64_t start = entry.pointstart;
    const std::int64_t length = entry.objectlength;
    if (size < 0 || start < 0 || length < 0 || start > size) {
        report.note("its lump (offset " + number(start) + ", " + number(length) + " bytes) lies outside the " +
                    number(size) + "-byte file");
        return false;
    }
    const std::int64_t held = std::min(length, size - start);
    if (held < length) {
        report.note("its lump of " + number(length) + " bytes at offset " + number(start) +
                    " runs past the end of the " + number(size) + "-byte file; only " + number(held) +
                    " bytes are used");
    }
    // A length the file only seems to hold (a sparse file) is not allocated: no picture of the
    // game comes near the limit.
    const std::int64_t available = std::min(held, kMostPictureBytes);
    if (available < held) {
        report.note("its lump of " + number(length) + " bytes is larger than any picture; only its first " +
                    number(available) + " bytes are used");
    }
    bytes.assign(static_cast<std::size_t>(available), 0);
    in.clear();
    in.seekg(static_cast<std::streamoff>(start));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(available));
    if (in.gcount() != static_cast<std::streamsize>(available)) {
        report.note("its lump could not be read from the WAD");
        return false;
    }
    return true;
}

// One column's posts, drawn at screen column t + 1. Every byte is checked against the lump, so
// a damaged column ends where the lump does.
void draw_column(const std::vector<std::uint8_t>& lump, std::size_t at, int t, Report& report) {
    const std::size_t size = lump.size();
    const std::string lumpsize = number(static_cast<std::int64_t>(size)) + "-byte lump";
    for (;;) {
        if (at >= size) {
            report.note("column " + number(t) + " runs to the end of the " + lumpsize + " without its closing 255");
            return;
        }
        const int top = lump[at];
        if (top == kColumnEnd) return;
        const std::size_t first = at + 3;  // after the top row, the count and a padding byte
        const std::size_t count = at + 1 < size ? lump[at + 1] : 0;
        const std::size_t end = first + count;
        if (first > size || end > size) {
            const std::size_t have = first < size ? size - first : 0;
            for (std::size_t k = 0; k < have; ++k) {
                putpixel(t + 1, top + static_cast<int>(k), lump[first + k]);
            }
            report.note("column " + number(t) + " has a post at byte " + number(static_cast<std::int64_t>(at)) +
                        " that runs past the end of the " + lumpsize);
            return;
        }
        for (std::size_t k = 0; k < count; ++k) putpixel(t + 1, top + static_cast<int>(k), lump[first + k]);
        at = end + 1;  // the padding byte after the pixels
    }
}

void draw_lump(const std::vector<std::uint8_t>& lump, Report& report) {
    const std::size_t size = lump.size();
    if (size < kHeaderBytes) {
        report.note("its lump is " + number(static_cast<std::int64_t>(size)) + " bytes, too short for the " +
                    number(kHeaderBytes) + "-byte picture header");
        return;
    }
    const int width = u16(lump, 0);
    if (width == 0) {
        report.note("width 0, there are no columns to draw");
        return;
    }
    int columns = std::min(width, kMaxColumns);
    if (width > kMaxColumns) {
        report.note(number(width) + " columns wide, only the first " + number(kMaxColumns) + " are drawn");
    }
    const int room = static_cast<int>((size - kHeaderBytes) / kOffsetBytes);
    if (room < columns) {
        report.note("the column table of " + number(columns) + " entries needs " +
                    number(static_cast<std::int64_t>(kHeaderBytes + kOffsetBytes * static_cast<std::size_t>(columns))) +
                    " bytes, the lump has " + number(static_cast<std::int64_t>(size)) + "; only " + number(room) +
                    " columns are drawn");
        columns = room;
    }
    for (int t = 0; t < columns; ++t) {
        const std::int32_t offset = i32(lump, kHeaderBytes + kOffsetBytes * static_cast<std::size_t>(t));
        if (offset < 0 || static_cast<std::size_t>(offset) >= size) {
            report.note("column " + number(t) + " starts at byte " + number(offset) + ", outside the " +
                        number(static_cast<std::int64_t>(size)) + "-byte lump");
            continue;
        }
        draw_column(lump, static_cast<std::size_t>(offset), t, report);
    }
}

// The sprite range as the directory reader found it: S_START at items.start and S_END after it.
bool sprite_range_known(const Wad& wad) {
    return has_item_pictures(wad.sprite_objects(), wad.sprite_items());
}

// A directory was read (the reader always fills its slots) and neither it nor a borrowed one
// holds item pictures. A WAD never read says nothing about its pictures.
bool known_without_pictures(const Wad& wad) {
    return !wad.sprite_objects().empty() && !sprite_range_known(wad);
}

std::string no_pictures_text() {
    std::string text;
    for (const char* line : kNoPicturesLines) text += (text.empty() ? "" : " ") + std::string(line);
    return text;
}

// The browser's next key; -1 when the window is being closed, since no key will come then.
// A key without a character arrives as 0 and its scan code: both halves are taken, so a scan
// code is never mistaken for one of the browser's keys.
int browser_key() {
    while (!kbhit()) {
        if (input_state().close_wanted()) return -1;
    }
    const int c = getch();
    if (c == 0) getch();
    return c;
}

}  // namespace

void start256colourmode() {
    registerbgidriver(EGAVGA_driver);
    registerfarbgidriver(Svga256_fdriver);
    registerfarbgidriver(Svga256m_fdriver);
    registerbgifont(small_font);
    closegraph();
    int driver = installuserdriver("Svga256m", DetectVGA256);
    int mode = 0;
    initgraph(&driver, &mode, "");
    // Nothing better to do when the mode does not start: the drawing then lands on the screen
    // the library falls back to, and the caller's mode is started again afterwards.
    graphresult();
}

void start_editor_mode() {
    closegraph();
    int driver = kDriverVga;
    int mode = 2;
    initgraph(&driver, &mode, "");
}

bool read_game_palette(const Wad& wad, std::uint8_t* buffer) {
    const object& entry = wad.palette_entry();
    if (entry.pointstart < 0 || entry.objectlength < static_cast<std::int32_t>(kPaletteBytes)) return false;
    std::ifstream in(wad.palette_file(), std::ios::binary);
    if (!in) return false;
    const std::int64_t size = file_size(in);
    if (size < 0 || static_cast<std::int64_t>(entry.pointstart) + static_cast<std::int64_t>(kPaletteBytes) > size) {
        return false;
    }
    std::uint8_t bytes[kPaletteBytes];
    in.clear();
    in.seekg(entry.pointstart);
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(kPaletteBytes));
    if (in.gcount() != static_cast<std::streamsize>(kPaletteBytes)) return false;
    std::copy(bytes, bytes + kPaletteBytes, buffer);
    return true;
}

void setVGApalette(std::uint8_t* buffer) {
    // The WAD holds 8 bits per component, the DAC takes 6.
    for (std::size_t i = 0; i < kPaletteBytes; ++i) buffer[i] = static_cast<std::uint8_t>(buffer[i] >> 2);
    set_dac_block(0, 256, buffer);
}

std::string showpicture(int p, const Wad& wad) {
    const pictures& items = wad.sprite_items();
    const std::vector<object>& objects = wad.sprite_objects();
    checkmem();
    if ((p == 0 || p == -1) && known_without_pictures(wad)) {
        int y = 1;
        for (const char* line : kNoPicturesLines) {
            outtextxy(1, y, line);
            y += kNoPicturesLineHeight;
        }
        return no_pictures_text();
    }
    if (p == 0 || p == -1) {
        outtextxy(1, 1, kNoPicture);
        outtextxy(1, 20, number(p).c_str());
        return {};
    }
    if (!sprite_range_known(wad))
        return "Picture " + number(p) + ": the WAD has no item pictures between S_START and S_END";
    const int last = items.objects - 1;
    if (p < 1 || p > last) {
        return "Picture " + number(p) + " is outside the item pictures, 1 to " + number(last);
    }
    const std::size_t slot = static_cast<std::size_t>(items.start) + static_cast<std::size_t>(p);
    if (slot >= objects.size()) return "Picture " + number(p) + ": its directory entry is missing";
    const object& entry = objects[slot];
    Report report("Picture " + number(p) + " (" + printable_name(entry) + ")");
    std::vector<std::uint8_t> lump;
    if (read_lump(wad.sprite_file().c_str(), entry, lump, report)) draw_lump(lump, report);
    checkmem();
    return report.text();
}

std::string initshow(int p, const Wad& wad) {
    std::uint8_t palette[kPaletteBytes];
    const bool havepalette = read_game_palette(wad, palette);
    checkmem();
    start256colourmode();
    if (havepalette) setVGApalette(palette);
    checkmem();
    std::string problem = showpicture(p, wad);
    waitforunclick();
    waitforclick();
    waitforunclick();
    start_editor_mode();
    // Without any picture to show, the colours it would have had do not matter.
    const bool palettemissed = !havepalette && !known_without_pictures(wad);
    return join(problem, palettemissed ? std::string(kNoPalette) : std::string());
}

void viewgraphics(const Wad& wad) {
    start256colourmode();
    std::uint8_t palette[kPaletteBytes];
    const bool havepalette = read_game_palette(wad, palette);
    if (havepalette) setVGApalette(palette);
    int p = 1;
    for (;;) {
        clearviewport();
        console_go_to_xy(1, kNumberRow);
        console_write(number(p));
        const std::string problem = join(showpicture(p, wad), havepalette ? std::string() : std::string(kNoPalette));
        if (!problem.empty()) {
            console_go_to_xy(1, kProblemRow);
            console_write(problem);
        }
        const int c = browser_key();
        if (c == 'q' || c < 0) break;
        const int step = c == '2' ? -10 : c == '4' ? -1 : c == '6' ? 1 : c == '8' ? 10 : 0;
        // A key held down long enough would otherwise run p off the end of int.
        p = std::clamp(p + step, -kFarthestPicture, kFarthestPicture);
    }
    closegraph();
}

}  // namespace torvek
