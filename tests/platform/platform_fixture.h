// A test fixture that puts the platform on the scripted backend, fresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/screen/backend.h"
#include "platform/screen/indexed_screen.h"
#include "platform/screen/input_state.h"
#include "platform/screen/key_codes.h"
#include "platform/services/graphics.h"
#include "platform/services/mouse.h"
#include "testing/scripted_backend.h"

namespace torvek {

using Pixel = std::pair<int, int>;

// Every pixel of the screen that is not black.
inline std::set<Pixel> litpixels() {
    std::set<Pixel> lit;
    const IndexedScreen& s = current_screen();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != 0) lit.insert({x, y});
    return lit;
}

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        closegraph();
        input_state().reset();
        set_active_backend(&backend);
        int status = 0;
        int buttons = 0;
        mreset(status, buttons);
    }
    void TearDown() override {
        closegraph();
        input_state().reset();
        set_active_backend(nullptr);
    }
    // Starts the editor's mode: 640 x 480 with 16 colours.
    void startvga() {
        int driver = kDriverVga;
        int mode = 2;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), kGraphOk);
    }

    // The editor's 'q', with the 'y' that answers the question unsaved changes bring, in one
    // batch: the 'y' is taken only when the question is asked, and is a key that does nothing
    // when it was not.
    void quit() {
        ScriptedBackend::Event q;
        q.key = character_key('q');
        ScriptedBackend::Event y;
        y.key = character_key('y');
        backend.queue({q, y});
    }

    ScriptedBackend backend;
};

}  // namespace torvek
