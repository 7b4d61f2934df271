// Graphics modes: driver registration, mode start and close, and the colour registers.
#include <string>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/platform_poll.h"
#include "platform/services/console.h"
#include "platform/services/graphics.h"
#include "platform/services/graphics_state.h"
#include "platform/services/vga_palettes.h"

namespace torvek {

// Starts and ends graphics modes and keeps the list of installed drivers. Registration turns a
// driver name into a number; initgraph turns that number and a mode into a size and colour count,
// opens the backend's screen, sets up the indexed screen with its palette and resets the drawing
// state. The outcome goes into the shared GraphicsState, where graphresult collects it and other
// services find the current mode, -1 meaning none. closegraph clears that mode and either leaves a
// 640 x 480 screen for the console or releases the screen.
const linkeddriver EGAVGA_driver{"EGAVGA"};
const linkeddriver Svga256_fdriver{"Svga256"};
const linkeddriver Svga256m_fdriver{"Svga256m"};
const linkedfont small_font{"small"};

namespace {

// Numbers given to installed drivers follow those of the built-in drivers.
constexpr int kFirstUserDriver = 11;

// A null detect keeps the driver out of automatic detection; it can still be chosen by its number.
struct UserDriver {
    std::string name;
    int (*detect)();
};

// An entry's position fixes its driver number, so entries are only ever appended; removing or
// reordering them would change numbers already handed out. The local static is built at first use,
// which also serves callers that run during static initialization.
std::vector<UserDriver>& user_drivers() {
    static std::vector<UserDriver> drivers;
    return drivers;
}

struct ModeShape {
    int width;
    int height;
    int colors;
};

// On false the shape is left untouched, so the caller must test the result before using it.
bool vga_mode(int mode, ModeShape& shape) {
    static const ModeShape modes[] = {{640, 200, 16}, {640, 350, 16}, {640, 480, 16}};
    if (mode < 0 || mode > 2) return false;
    shape = modes[mode];
    return true;
}

bool svga_mode(int mode, ModeShape& shape) {
    static const ModeShape modes[] = {
        {320, 200, 256}, {640, 400, 256}, {640, 480, 256}, {800, 600, 256}, {1024, 768, 256}};
    if (mode < 0 || mode > 4) return false;
    shape = modes[mode];
    return true;
}

// Number 11 is entry 0 of the list. The bounds are tested before the name is read, and rfind from
// position 0 is a prefix test, so both "Svga256" and "Svga256m" pass.
bool is_svga_driver(int driver) {
    const int index = driver - kFirstUserDriver;
    return index >= 0 && index < static_cast<int>(user_drivers().size()) &&
           user_drivers()[static_cast<std::size_t>(index)].name.rfind("Svga256", 0) == 0;
}

}  // namespace

GraphicsState& graphics_state() {
    static GraphicsState state;
    return state;
}

// Mode, driver and result are left alone, so initgraph can call this after it has recorded them.
void reset_drawing_state() {
    GraphicsState& g = graphics_state();
    g.color = 15;
    g.fillpattern = kSolidFill;
    g.fill_color = 15;
    g.font = kDefaultFont;
    g.direction = 0;
    g.charsize = 1;
    g.cpx = 0;
    g.cpy = 0;
}

// The built-in driver has a fixed number and does not enter the installed list.
int registerbgidriver(const linkeddriver& driver) {
    return std::string(driver.name) == "EGAVGA" ? kDriverVga : kGraphInvalidDriver;
}

// Passing no detect routine keeps one that was installed earlier under the same name.
int registerfarbgidriver(const linkeddriver& driver) {
    return installuserdriver(driver.name, nullptr);
}

int registerbgifont(const linkedfont&) {
    return kSmallFont;
}

// Installing a name again gives its old number and replaces the detect routine only when a new one
// is passed.
int installuserdriver(const char* name, int (*detect)()) {
    auto& drivers = user_drivers();
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        if (drivers[i].name == name) {
            if (detect != nullptr) drivers[i].detect = detect;
            return kFirstUserDriver + static_cast<int>(i);
        }
    }
    drivers.push_back({name, detect});
    // The size already counts the new entry, hence the minus 1: the first driver gets 11 + 1 - 1 =
    // 11.
    return kFirstUserDriver + static_cast<int>(drivers.size()) - 1;
}

// The number typed is returned unchecked; when this serves as a detect routine, initgraph tests it
// with svga_mode, which refuses -1 and anything above 4.
int DetectVGA256() {
    console_write("Which video mode would you like to use? \n");
    console_write("  0) 320x200x256\n");
    console_write("  1) 640x400x256\n");
    console_write("  2) 640x480x256\n");
    console_write("  3) 800x600x256\n");
    console_write("  4) 1024x768x256\n");
    console_write("\n>");
    int mode = -1;
    if (!console_read_int(mode)) return -1;
    return mode;
}

// Both pointers are read and written. On success they hold the driver and mode in use; on failure
// the driver receives the error code, the mode keeps its value, and the recorded mode and driver
// stay as they were.
void initgraph(int* driver, int* mode, const char* /*path*/) {
    GraphicsState& g = graphics_state();
    int d = *driver;
    int m = *mode;
    // Detection starts from VGA mode 2, 640 x 480 in 16 colours, and the first installed driver
    // whose routine names a valid mode replaces it.
    if (d == kDriverDetect) {
        d = kDriverVga;
        m = 2;
        for (std::size_t i = 0; i < user_drivers().size(); ++i) {
            const UserDriver& u = user_drivers()[i];
            if (u.detect == nullptr) continue;
            const int wanted = u.detect();
            ModeShape probe{};
            if (svga_mode(wanted, probe)) {
                d = kFirstUserDriver + static_cast<int>(i);
                m = wanted;
                break;
            }
        }
    }
    ModeShape shape{};
    bool known = false;
    if (d == kDriverVga) {
        known = vga_mode(m, shape);
    } else if (is_svga_driver(d)) {
        known = svga_mode(m, shape);
    } else {
        g.result = kGraphInvalidDriver;
        *driver = kGraphInvalidDriver;
        return;
    }
    if (!known) {
        g.result = kGraphInvalidMode;
        *driver = kGraphInvalidMode;
        return;
    }
    // The backend must accept the size before the indexed screen or the recorded mode is changed.
    Backend* backend = active_backend();
    if (backend == nullptr || !backend->open_screen(shape.width, shape.height)) {
        g.result = kGraphNotDetected;
        *driver = kGraphNotDetected;
        return;
    }
    IndexedScreen& screen = current_screen();
    screen.setup(shape.width, shape.height, shape.colors);
    screen.dac() = shape.colors == 16 ? standard16palette() : default256palette();
    g.mode = m;
    g.driver = d;
    g.result = kGraphOk;
    *driver = d;
    *mode = m;
    reset_drawing_state();
    console_home();
    mark_screen_changed();
}

// Reading the result clears it, so a second call in a row gives kGraphOk; keep the value if it is
// needed twice.
int graphresult() {
    GraphicsState& g = graphics_state();
    const int result = g.result;
    g.result = kGraphOk;
    return result;
}

int getgraphmode() {
    return graphics_state().mode;
}

int getgraphdriver() {
    return graphics_state().driver;
}

// A second call returns at once, since the mode is already -1.
void closegraph() {
    GraphicsState& g = graphics_state();
    if (g.mode == -1) return;
    g.mode = -1;
    // Like a PC back in text mode, a window that stays open shows the text console until the
    // program ends or sets a mode again: the farewell is read there.
    Backend* backend = active_backend();
    IndexedScreen& screen = current_screen();
    // has_screen is asked first so that closing never opens a window that was not there.
    if (backend != nullptr && backend->has_screen() && backend->open_screen(640, 480)) {
        screen.setup(640, 480, 16);
        screen.dac() = standard16palette();
    } else {
        screen.release();
    }
    console_home();
    mark_screen_changed();
    present_now();
}

// Columns count from 0, so a 640-pixel screen gives 639.
int getmaxx() {
    return current_screen().width() - 1;
}
int getmaxy() {
    return current_screen().height() - 1;
}

// Registers outside 0..255 are ignored. Components have six bits: 63 is full strength, and 64
// wraps to 0.
void setrgbpalette(int color, int red, int green, int blue) {
    if (color < 0 || color > 255) return;
    IndexedScreen& screen = current_screen();
    screen.dac()[static_cast<std::size_t>(color)] = {static_cast<std::uint8_t>(red & 63),
                                                     static_cast<std::uint8_t>(green & 63),
                                                     static_cast<std::uint8_t>(blue & 63)};
    screen.touch();
}

// Takes three bytes a register, in the order red, green, blue; registers past 255 are dropped by
// setrgbpalette, but their bytes are still read.
void set_dac_block(int first, int count, const std::uint8_t* rgb) {
    for (int i = 0; i < count; ++i) {
        setrgbpalette(first + i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
}

}  // namespace torvek
