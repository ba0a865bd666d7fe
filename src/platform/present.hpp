// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting only what changed: the screen as last shown is kept, each present finds the
// parts that differ (tiles of the pixel plane, the cursor's box, everything when the colours
// of the palette change), and only those are turned into colours and sent on. For drawing
// done by the processor (no graphics card), the picture is also scaled here, sharply: each
// output pixel is the area-weighted mix of the at most four screen pixels under it, so the
// non-square pixels neither blur nor come out uneven.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal.hpp"

namespace plat {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

class FrameTracker {
  public:
    // What differs between the screen (with the cursor) and what was shown last, as a few
    // rectangles of screen pixels; `rgb` is brought up to date there (0xRRGGBB a pixel, the
    // cursor drawn in). Everything, the first time and after forget().
    const std::vector<Rect>& update(const Screen& s);
    void forget() { valid_ = false; }
    const std::vector<uint32_t>& rgb() const { return rgb_; }

  private:
    static constexpr int kTileW = 16, kTileH = 16;
    bool valid_ = false;
    int w_ = 0, h_ = 0, bk_ = -1;
    bool two_colour_ = false;
    bool cursor_ = false;
    int cursor_x_ = 0, cursor_y_ = 0;
    std::vector<uint8_t> shown_;  // the pixel plane as last shown
    std::vector<uint32_t> rgb_;
    std::vector<Rect> dirty_;
};

// Scales the w by h picture `rgb` sharply onto an out_w by out_h area of 32-bit pixels
// (0x00RRGGBB, or with red and blue swapped), redoing only what the screen rectangle `src`
// shows. Returns the output rectangle that was written, relative to the area.
class SharpScaler {
  public:
    Rect scale(const std::vector<uint32_t>& rgb, int w, int h, const Rect& src, uint32_t* out,
               int out_pitch_px, int out_w, int out_h, bool swap_red_blue);

  private:
    struct Axis {
        int src = 0, dst = 0;
        std::vector<int> first;        // the screen pixel each output pixel starts in
        std::vector<uint16_t> weight;  // its share out of 256; the next pixel has the rest
    };
    static void fit(Axis& a, int src, int dst);
    Axis x_, y_;
};

}  // namespace plat
