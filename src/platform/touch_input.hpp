// SPDX-License-Identifier: GPL-3.0-or-later
// The backends' side of the touch screen (platform/touch.hpp is the program's): where the
// picture and the pad go in the window, the fingers as the backends see them, and the pad's
// pixels. Nothing outside src/platform includes this.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal.hpp"
#include "platform/present.hpp"

namespace plat {

// Where the 4:3 picture goes in a window of ow by oh output pixels; with the pad's room, the
// pad's rectangle too (below the picture in a tall window, beside it in a wide one).
struct TouchLayout {
    Rect picture;
    Rect pad;  // empty without the room
};
TouchLayout touch_layout_of(int ow, int oh, bool room);
// The layout now: the pad's room is kept from the first touch on.
TouchLayout touch_layout(int ow, int oh);
bool touch_room();

// A key of the pad, its place relative to the pad's rectangle.
struct PadKey {
    Rect r;
    Key key;
    std::vector<uint8_t> label;  // characters of the 8x8 font
};
// The keys of the pad now in a pad of w by h; none while the screen has no pad.
std::vector<PadKey> touch_pad_layout(int w, int h);

enum class TouchPhase { Down, Move, Up, Cancel };
// A finger (any id, unique while it is down) at (x, y) in output pixels of a window of ow by
// oh, at the time now_us of the one clock.
void touch_input(TouchPhase phase, long long finger, double x, double y, int ow, int oh,
                 uint64_t now_us);
// Grows whenever the pad's room or what it shows changes, so that presenting knows.
uint64_t touch_version();
// The pad's room as 0xRRGGBB pixels (red and blue swapped on request), w by h, rows pitch_px
// apart.
void touch_draw_pad(uint32_t* out, int pitch_px, int w, int h, bool swap_red_blue);
// The whole window as it is shown: the picture scaled into its place, the pad in its room.
void touch_window_image(const Screen& s, int ow, int oh, std::vector<uint32_t>& out);

void touch_reset_state();

// How long a corner is held, and how soon after the opposite corner is tapped; a touch lifted
// sooner than kTouchTapUs is a tap.
constexpr uint64_t kTouchHoldUs = 3000000, kTouchAnswerUs = 2000000, kTouchTapUs = 1000000;
// A corner: a square of this share of the window's shorter side.
constexpr int kTouchCornerDiv = 10;

}  // namespace plat
