// Status texts, the composed description of the pointer's place, and the line editor.
#include "view/status_line.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input_state.h"
#include "platform/keyboard.h"
#include "view/hit_testing.h"
#include "view/map_drawing.h"

namespace torvek {
namespace {

std::string compass(int angle) {
    switch (angle) {
        case 0: return "E";
        case 45: return "NE";
        case 90: return "N";
        case 135: return "NW";
        case 180: return "W";
        case 225: return "SW";
        case 270: return "S";
        case 315: return "SE";
        default: return "";
    }
}

// The middle texture of side number side, or "Not defined" for a line without that side.
std::string texture(const Level& lv, int side) {
    if (side < 0) return "Not defined";
    const sidedefs* s = nullptr;
    setlink(lv, s, side);
    return s == nullptr ? "Not defined" : entryname(s->wall3);
}

std::string sectortext(const Level& lv, int number, const char* floorlabel) {
    const sectors* s = nullptr;
    setlink(lv, s, number);
    if (s == nullptr) return "Not defined";
    return "; Ceiling Alt:" + std::to_string(s->ceilingalt) + floorlabel + std::to_string(s->flooralt) +
           "; Brghtnss:" + std::to_string(s->brightness) + "; Specl#:" + std::to_string(s->special);
}

}  // namespace

void writestatus(const std::string& text) {
    if (getgraphmode() == -1) {
        consolewrite(text);
        return;
    }
    setfillstyle(kSolidFill, 0);
    setcolor(15);
    const int box[] = {0, 0, 639, 0, 639, 20, 0, 20};
    fillpoly(4, box);
    moveto(1, 1);
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    outtext(text.c_str());
}

std::string checkidentify(const Settings& settings, int type) {
    if (type == 0) return "Nothing";
    const int row = checkthingexist(settings, type);
    return row < 0 ? "Unknown" : settings.identify[row].label;
}

std::string checkskill(int flags) {
    std::string text;
    if (flags & 1) text += "1,2,";
    if (flags & 2) text += "3,";
    if (flags & 4) text += "4,";
    if (flags & 8) text += "D";
    if (flags & 16) text += "M";
    return text;
}

std::string checklineatt(int flags) {
    static const char* const pieces[8] = {"Impassible,", "?,", "Transparent,", "?,", "?,", "?,", "?,", "Sky,"};
    std::string text;
    for (int bit = 0; bit < 8; ++bit) {
        if (flags & (1 << bit)) text += pieces[bit];
    }
    return text;
}

std::string describeposition(const EditSession& s, int x, int y, maxes view) {
    const things* t = nullptr;
    if (const int item = finditem(s, x, y, view); item >= 0) setlink(s.level(), t, item);
    // The vertices are searched only when no thing is there: only then does the text name one.
    return describeposition(s, x, y, view, t, t == nullptr ? findvertex(s, x, y, view) : -1);
}

namespace {

// The selected line's or sector's text, empty when the marks select neither.
std::string selectiontext(const EditSession& session, maxes view) {
    const Level& lv = session.level();
    const int* svertex = session.selection.svertex;
    const int lineselect = session.selection.lineselect;
    if (const int l = findline(session, svertex[0], svertex[1], view); l >= 0) {
        const linedefs* line = nullptr;
        setlink(lv, line, l);
        if (line != nullptr) {
            const bool first = lineselect == 0;
            return "   Line: " + std::to_string(l) + (first ? "  Texture 1a:" : "  Texture 2a:") +
                   texture(lv, first ? line->sidedef1 : line->sidedef2) + "   Att:" + checklineatt(line->clip);
        }
    }
    if (const int s = findsector1(session, svertex[0], svertex[1], view); s >= 0) {
        return std::string(" Sctr1:") + sectortext(lv, s, "; Floor Alt:");
    }
    const int s2 = findsector2(session, svertex[0], svertex[1], view);
    if (s2 == -2) return std::string(" Sctr2:") + "Not defined";
    if (s2 >= 0) return std::string(" Sctr2:") + sectortext(lv, s2, "; Flr Alt:");
    return {};
}

}  // namespace

std::string describeposition(const EditSession& session, int x, int y, maxes view, const things* t, int v) {
    const int* svertex = session.selection.svertex;
    std::string text = "Pos X,Y:" + std::to_string(x) + "," + std::to_string(y);
    if (t != nullptr) {
        return text + "  Item:" + checkidentify(session.settings, t->type) + "-" + std::to_string(t->type) + "  Angle:" +
               std::to_string(t->angle) + "-" + compass(t->angle) + "  Skill:" + checkskill(t->skill);
    }
    // A selected line or sector stays in sight while the pointer rests on a vertex: the
    // vertex comes first, the selection after it.
    const std::string selected = selectiontext(session, view);
    if (v >= 0) return text + "   Vertex: " + std::to_string(v) + selected;
    if (!selected.empty()) return text + selected;
    for (int slot = 0; svertex[slot] != -2 && slot < 2; ++slot) {
        if (svertex[slot] != -1) text += "   V: " + std::to_string(svertex[slot]);
    }
    return text;
}

void writecordthing(const EditSession& s, int x, int y, maxes view) { writestatus(describeposition(s, x, y, view)); }

namespace {

// The line editor of graphcin; with cancellable, Esc or a closed window ends it as a cancel.
bool editline(const std::string& prompt, char* text, int max, bool cancellable) {
    settextstyle(kSmallFont, 0, 5);
    setcolor(15);
    int count = static_cast<int>(std::strlen(text));
    int c = 0;
    do {
        writestatus(prompt + text);
        // A window closed while typing ends the input as Enter does, or cancels it.
        bool closed = false;
        while (!closed && !kbhit()) closed = inputstate().closewanted();
        if (closed && cancellable) {
            text[0] = '\0';
            return false;
        }
        c = closed ? 13 : getch();
        if (c == 27 && cancellable) {
            text[0] = '\0';
            return false;
        }
        if (c == 8) {
            count = std::max(count - 1, 0);
            text[count] = '\0';
        } else {
            text[count] = static_cast<char>(c);
            count = std::min(count, max - 1) + 1;
            text[count] = '\0';
        }
    } while (c != 13);
    // The stored Enter goes; counted, not searched for, as a key typed as 0 and its scan code
    // leaves a 0 inside the text.
    if (count > 0) text[count - 1] = '\0';
    return true;
}

}  // namespace

void graphcin(const std::string& prompt, char* text, int max, int, int) { editline(prompt, text, max, false); }

bool graphcinline(const std::string& prompt, char* text, int max) { return editline(prompt, text, max, true); }

}  // namespace torvek
