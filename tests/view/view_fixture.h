// Level data for the map view tests: builders for things, lines, sides, sectors and vertices, and
// a reset of every global they touch.
#pragma once

#include "view/map_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../platform/platform_fixture.h"
#include "level/disk_tables.h"
#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/indexed_screen.h"
#include "startup/configuration_tables.h"
#include "support/level_state.h"

namespace torvek {

class ViewTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        clearlevel();
        backend.setidlelimit(50);
    }
    void TearDown() override {
        clearlevel();
        inputstate().clearclosewanted();
        PlatformTest::TearDown();
    }

    // Each record added becomes the highest-numbered of its list; the return value is its number.
    int addthing(int x, int y, int type, int angle = 0, int skill = 7) {
        auto* t = new things{};
        t->x = static_cast<std::int16_t>(x);
        t->y = static_cast<std::int16_t>(y);
        t->type = static_cast<std::int16_t>(type);
        t->angle = static_cast<std::int16_t>(angle);
        t->skill = static_cast<std::int16_t>(skill);
        linkfront(t);
        return num.numthings++;
    }
    int addline(int a, int b, int side1 = -1, int side2 = -1, int type = 0, int clip = 0) {
        auto* l = new linedefs{};
        l->vertexa = static_cast<std::int16_t>(a);
        l->vertexb = static_cast<std::int16_t>(b);
        l->sidedef1 = static_cast<std::int16_t>(side1);
        l->sidedef2 = static_cast<std::int16_t>(side2);
        l->type = static_cast<std::int16_t>(type);
        l->clip = static_cast<std::int16_t>(clip);
        linkfront(l);
        return num.numlines++;
    }
    // The middle texture is copied without a terminator when it fills all eight characters.
    int addside(int sector, const char* texture = "") {
        auto* s = new sidedefs{};
        s->sector = static_cast<std::int16_t>(sector);
        std::memcpy(s->wall3, texture, std::min(std::strlen(texture), sizeof s->wall3));
        linkfront(s);
        return num.numsidedefs++;
    }
    int addsector(int ceiling, int floor, int brightness, int special) {
        auto* s = new sectors{};
        s->ceilingalt = static_cast<std::int16_t>(ceiling);
        s->flooralt = static_cast<std::int16_t>(floor);
        s->brightness = static_cast<std::int16_t>(brightness);
        s->special = static_cast<std::int16_t>(special);
        linkfront(s);
        return num.numsectors++;
    }
    void setvertices(const std::vector<vertexs>& points) {
        for (std::size_t i = 0; i < points.size(); ++i) vertex[static_cast<std::int32_t>(i)] = points[i];
        usedvertices = std::max(usedvertices, static_cast<int>(points.size()));
        num.numvertexs = static_cast<std::int32_t>(points.size());
    }
    void setidentity(int row, char itemclass, int type, const char* label) {
        identify[row] = objectiden{};
        identify[row].type = itemclass;
        identify[row].num = type;
        std::memcpy(identify[row].label, label, std::min(std::strlen(label), sizeof identify[row].label - 1));
        identitieschanged();
    }
    void setmarks(int a, int b, int mode) {
        svertex[0] = a;
        svertex[1] = b;
        svertex[2] = -2;
        lineselect = mode;
    }

    // The view of a level whose blockmap starts at (xmin, ymin), unpanned.
    static maxes viewat(int xmin, int ymin, int xdiv = 5, int ydiv = 5, int shiftx = 0, int shifty = 0) {
        maxes v{};
        v.xmin = static_cast<std::int16_t>(xmin);
        v.ymin = static_cast<std::int16_t>(ymin);
        v.xdiv = static_cast<std::int16_t>(xdiv);
        v.ydiv = static_cast<std::int16_t>(ydiv);
        v.shiftx = static_cast<std::int16_t>(shiftx);
        v.shifty = static_cast<std::int16_t>(shifty);
        return v;
    }

    // The status area, rows 0 to 20 of every column, as the screen holds it now.
    static std::vector<std::uint8_t> statusarea() {
        std::vector<std::uint8_t> area;
        const IndexedScreen& s = currentscreen();
        for (int y = 0; y <= 20; ++y)
            for (int x = 0; x < 640; ++x) area.push_back(s.pixel(x, y));
        return area;
    }

private:
    void clearlevel() {
        releaselevel();
        for (int i = 0; i < usedvertices; ++i) vertex[i] = vertexs{};
        usedvertices = 0;
        blockmap = blockmaps{};
        svertex[0] = -1;
        svertex[1] = -1;
        svertex[2] = -2;
        lineselect = 0;
        config = configs{};
        config.defaultwallcolor[0][0] = -1;
        for (objectiden& r : identify) r = objectiden{};
    }

    int usedvertices = 0;
};

}  // namespace torvek
