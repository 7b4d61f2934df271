// The graphics library the editor draws with: modes, colours, lines, shapes, text and image blocks.
#pragma once

#include <cstdint>

namespace torvek {

// Drivers linked into the program. Registering one tells the library it may be used; no file
// is ever read for them.
struct linkeddriver {
    const char* name;
};
struct linkedfont {
    const char* name;
};
extern const linkeddriver EGAVGA_driver;
extern const linkeddriver Svga256_fdriver;
extern const linkeddriver Svga256m_fdriver;
extern const linkedfont small_font;

constexpr int kDriverDetect = 0;
constexpr int kDriverVga = 9;

// Result codes of graphresult.
constexpr int kGraphOk = 0;
constexpr int kGraphNotDetected = -2;
constexpr int kGraphInvalidDriver = -4;
constexpr int kGraphInvalidMode = -10;

// Fonts and fill styles.
constexpr int kDefaultFont = 0;
constexpr int kSmallFont = 2;
constexpr int kEmptyFill = 0;
constexpr int kSolidFill = 1;

// putimage operations.
constexpr int kCopyPut = 0;
constexpr int kXorPut = 1;
constexpr int kOrPut = 2;
constexpr int kAndPut = 3;
constexpr int kNotPut = 4;

int registerbgidriver(const linkeddriver& driver);
int registerfarbgidriver(const linkeddriver& driver);
int registerbgifont(const linkedfont& font);
// Installs a driver by name with its detection routine and gives its driver number; the same
// name always gives the same number.
int installuserdriver(const char* name, int (*detect)());

// The console dialogue of the 256-colour driver's mode detection; returns the typed number.
int DetectVGA256();

// Sets a mode: driver 9 modes 0..2 (640 x 200, 350, 480 with 16 colours), the "Svga256m"
// driver modes 0..4 (320 x 200, 640 x 400, 640 x 480, 800 x 600, 1024 x 768 with 256), or
// driver 0 to let the installed detection routine choose. The path is not used.
void initgraph(int* driver, int* mode, const char* path);
int graphresult();
int getgraphmode();  // -1 while no mode is set
// The driver of the mode set (kDriverVga or an installed driver's number).
int getgraphdriver();
void closegraph();
int getmaxx();
int getmaxy();

// Colour register k: red, green and blue on the 0..63 scale.
void setrgbpalette(int color, int red, int green, int blue);
// Loads count registers from first on, three 0..63 bytes each (the video BIOS block load).
void set_dac_block(int first, int count, const std::uint8_t* rgb);

void setcolor(int color);
int get_color();
void setfillstyle(int pattern, int color);
void settextstyle(int font, int direction, int size);
void moveto(int x, int y);
int getx();
int gety();

void putpixel(int x, int y, int color);
int get_pixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void circle(int x, int y, int radius);
void fillellipse(int x, int y, int xradius, int yradius);
// Fills the polygon through n corners (x, y pairs) with the fill colour and outlines it in the
// current colour.
void fillpoly(int n, const int* points);
void outtext(const char* text);
void outtextxy(int x, int y, const char* text);
int text_width(const char* text);
int text_height(const char* text);
void clearviewport();

struct viewporttype {
    int left, top, right, bottom, clip;
};
void getviewsettings(viewporttype* view);

// Bytes needed to save the rectangle (left, top) to (right, bottom) with getimage.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* buffer);
void putimage(int left, int top, const void* buffer, int op);

// Writes one character cell of the text console onto the screen (col and row from 1): text
// written while a graphics mode is set appears there, and after closegraph a window that stays
// open shows the text console.
void draw_console_cell(int col, int row, char c);
int console_columns();
int console_rows();

}  // namespace torvek
