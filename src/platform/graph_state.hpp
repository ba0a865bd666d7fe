// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing state shared by the graphics files: viewport, colours, current position, text style.
#pragma once

#include <cstdint>

#include "platform/internal.hpp"

namespace plat {

struct GraphState {
    // The viewport in screen pixels, inclusive.
    int vl = 0, vt = 0, vr = 0, vb = 0;
    bool clip = true;
    // Where drawing may write: the viewport when clipping, else the screen; inclusive.
    int cl = 0, ct = 0, cr = -1, cb = -1;
    int color = 15;
    int fill_pattern = 1;
    int fill_color = 15;
    int cpx = 0, cpy = 0;  // current position, relative to the viewport
    int font = 0, direction = 0, charsize = 1, horiz = 0, vert = 2;
    int result = 0;  // what graphresult reports next
    int driver = 0, mode = 0;
    double aspect = 1;  // y radius of a circle per unit of x radius
};
extern GraphState g_gs;

// Put one pixel at screen coordinates, inside the drawing area only; true when it was written.
inline bool plot(int x, int y, int c) {
    if (x < g_gs.cl || x > g_gs.cr || y < g_gs.ct || y > g_gs.cb) return false;
    g_screen.px[static_cast<size_t>(y) * g_screen.w + x] = static_cast<uint8_t>(c & 15);
    return true;
}

// A line between two screen points in colour c, both ends included; pixels written.
long long draw_line_abs(int x1, int y1, int x2, int y2, int c);

// Mark the screen changed.
inline void touch() {
    ++g_screen.version;
}

// Reset the drawing state to what initgraph leaves.
void graph_reset_state();

}  // namespace plat
