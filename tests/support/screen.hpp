// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics opened in-process on a begun headless platform, for the tests (and measures) that
// draw without running the program, and what they drew read back from the screen.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "kit/base/state.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"

namespace testsupport {

// The displays' drivers and the stroked font, registered as start-up registers them.
inline void register_graphics() {
    registerfarbgidriver(CGA_driver_far);
    registerfarbgidriver(EGAVGA_driver_far);
    registerfarbgidriver(Herc_driver_far);
    registerfarbgifont(triplex_font_far);
}

// Graphics open on `driver` in `mode`, EGA's 640 by 350 unless said; graphresult() after.
inline int open_graphics(int driver = EGA, int mode = EGAHI) {
    register_graphics();
    initgraph(&driver, &mode, "");
    return graphresult();
}

// The screen's largest coordinates and its centre, from the open graphics, as start-up sets
// them.
inline void take_screen_size() {
    max_x = static_cast<int16_t>(getmaxx());
    max_y = static_cast<int16_t>(getmaxy());
    center_x = max_x / 2;
    center_y = max_y / 2;
}

// Graphics opened as start-up opens them (VGA runs as EGA, MCGA as CGA), and the screen's size
// taken.
inline void open_graphics_as_start_up() {
    register_graphics();
    init_graphics();
    take_screen_size();
}

using Pixels = std::set<std::pair<int, int>>;

// The pixels of the screen that are not 0, as (x, y) in screen coordinates.
inline Pixels lit_pixels() {
    Pixels p;
    for (int y = 0; y < plat::g_screen.h; ++y)
        for (int x = 0; x < plat::g_screen.w; ++x)
            if (plat::g_screen.px[static_cast<size_t>(y) * plat::g_screen.w + x]) p.insert({x, y});
    return p;
}

// The pixels a text lights alone on the screen, in white, drawn from its top left at (x, 100).
inline Pixels drawn_text(const std::string& text, int font, int size, int x = 100) {
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    clearviewport();
    setcolor(15);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(font, 0, size);
    outtextxy(x, 100, text.c_str());
    return lit_pixels();
}

}  // namespace testsupport
