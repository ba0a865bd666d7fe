// SPDX-License-Identifier: GPL-3.0-or-later
// Finding what changed on the screen, and scaling it sharply.
#include "platform/present.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {
namespace {

// Compares each new screen with a copy of the last one, recolours only the rectangles that differ,
// and stretches such rectangles onto the output. FrameTracker::update writes the colours into rgb_
// and returns the rectangles; SharpScaler::scale then takes that same buffer and one rectangle at
// a time. The tracker lives on what it kept from the call before: the pixel plane without the
// cursor, and the cursor's last place. The scaler keeps only its two weight tables, one for each
// axis, rebuilt when a size changes.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Both edges are clamped, not just the corner, so a box hanging over an edge shrinks instead of
// sliding inward: x = -4 with w = 16 becomes x = 0 with w = 12. A box wholly outside comes back
// with no width or no height.
Rect clip(const Rect& r, int w, int h) {
    const int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
    const int x1 = std::clamp(r.x + r.w, 0, w), y1 = std::clamp(r.y + r.h, 0, h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Mixes a with b, wa being a's share from 0 to 256. Red and blue go through one multiplication:
// the shares add up to 256, so blue's product stays within its 16 bits and cannot spill into red.
// The fraction is dropped: 255 at share 64 against 0 gives 63. The top byte comes out zero.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t wa) {
    const uint32_t wb = 256 - wa;
    const uint32_t rb = ((a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb) >> 8;
    const uint32_t g = ((a & 0x00FF00) * wa + (b & 0x00FF00) * wb) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

const std::vector<Rect>& FrameTracker::update(const Screen& s) {
    dirty_.clear();
    int cx = 0, cy = 0;
    const bool cursor = mouse_cursor_at(cx, cy);
    bool cursor_redone = cursor;
    // A new background or colour mode alters the colours without touching the pixel plane, so the
    // comparison below would miss it. The size checks also keep that comparison inside both
    // buffers.
    const bool all = !valid_ || s.w != w_ || s.h != h_ || s.bk != bk_ ||
                     s.two_colour != two_colour_ || s.px.size() != shown_.size();
    if (all) {
        w_ = s.w;
        h_ = s.h;
        bk_ = s.bk;
        two_colour_ = s.two_colour;
        shown_ = s.px;
        dirty_.push_back({0, 0, w_, h_});
    } else {
        // Tile columns that differ, band by band of rows; each run of them is one rectangle.
        const int cols = (w_ + kTileW - 1) / kTileW;
        std::vector<uint8_t> changed(static_cast<size_t>(cols));
        for (int band = 0; band < h_; band += kTileH) {
            std::fill(changed.begin(), changed.end(), 0);
            bool any = false;
            // The last band may be short: 350 rows make 21 bands of 16 and one of 14.
            const int rows = std::min(kTileH, h_ - band);
            for (int y = band; y < band + rows; ++y) {
                const uint8_t* a = &s.px[static_cast<size_t>(y) * w_];
                const uint8_t* b = &shown_[static_cast<size_t>(y) * w_];
                if (std::memcmp(a, b, static_cast<size_t>(w_)) == 0) continue;
                for (int c = 0; c < cols; ++c) {
                    const int x = c * kTileW, n = std::min(kTileW, w_ - x);
                    if (!changed[c] && std::memcmp(a + x, b + x, static_cast<size_t>(n)) != 0)
                        changed[c] = 1, any = true;
                }
            }
            if (!any) continue;
            for (int c = 0; c < cols;) {
                if (!changed[c]) {
                    ++c;
                    continue;
                }
                int e = c;
                while (e < cols && changed[e]) ++e;
                // Changed columns 3 to 5 give one rectangle with x = 48 and w = 48. Clipping trims
                // the last tile when the width is no multiple of 16.
                dirty_.push_back(clip({c * kTileW, band, (e - c) * kTileW, rows}, w_, h_));
                c = e;
            }
            for (int y = band; y < band + rows; ++y)
                std::memcpy(&shown_[static_cast<size_t>(y) * w_],
                            &s.px[static_cast<size_t>(y) * w_], static_cast<size_t>(w_));
        }
        // The cursor where it was and where it is, when it moved, showed, hid, or when what
        // is under it changed (the picture there is made afresh, the cursor drawn again).
        const Rect was{cursor_x_, cursor_y_, 16, 16}, is{cx, cy, 16, 16};
        const bool moved = cursor != cursor_ || (cursor && (cx != cursor_x_ || cy != cursor_y_));
        bool under = false;
        for (const Rect& r : dirty_) under |= overlap(r, is);
        // The kept plane holds no cursor, so the tile comparison cannot see that the old box needs
        // cleaning.
        if (moved && cursor_) dirty_.push_back(clip(was, w_, h_));
        // Its box is made afresh before the cursor is drawn again, so that it is never drawn
        // over itself (a cursor that inverts what is under it would undo itself).
        cursor_redone = cursor && (moved || under);
        if (cursor_redone) dirty_.push_back(clip(is, w_, h_));
    }
    cursor_ = cursor;
    cursor_x_ = cx;
    cursor_y_ = cy;
    valid_ = true;
    if (dirty_.empty()) return dirty_;

    uint32_t lut[16];
    for (int v = 0; v < 16; ++v) lut[v] = kPalette[shown_colour(s, static_cast<uint8_t>(v))];
    // Pixels outside the rectangles keep their colours from earlier calls; this is sound because a
    // change of size makes everything dirty.
    rgb_.resize(s.px.size());
    for (const Rect& r : dirty_)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const size_t i = static_cast<size_t>(y) * w_ + x;
                rgb_[i] = lut[s.px[i] & 15];
            }
    if (cursor_redone) mouse_draw_cursor(rgb_, w_, h_);
    // The list is the tracker's own and is overwritten by the next update.
    return dirty_;
}

// Works out, for each output pixel, the source pixel it starts in and that pixel's share. With 2
// pixels spread over 3, the middle output pixel covers 0.67 to 1.33, so it gets first 0 and weight
// 128, while its neighbours keep 256.
void SharpScaler::fit(Axis& a, int src, int dst) {
    if (a.src == src && a.dst == dst) return;
    a.src = src;
    a.dst = dst;
    a.first.assign(static_cast<size_t>(dst), 0);
    a.weight.assign(static_cast<size_t>(dst), 256);
    for (int d = 0; d < dst; ++d) {
        const double lo = static_cast<double>(d) * src / dst,
                     hi = static_cast<double>(d + 1) * src / dst;
        int i = static_cast<int>(std::floor(lo));
        // With 4 pixels shrunk to 2, the midpoints 1 and 3 pick source pixels 1 and 3; the weight
        // stays 256, so nothing is mixed.
        if (dst < src) {
            // Smaller than the screen: the nearest pixel (a window made tiny).
            i = static_cast<int>(std::floor((lo + hi) / 2));
        } else if (hi > i + 1 + 1e-9 && i + 1 < src) {
            a.weight[d] = static_cast<uint16_t>(std::lround(256 * (i + 1 - lo) / (hi - lo)));
        }
        a.first[d] = std::clamp(i, 0, src - 1);
    }
}

Rect SharpScaler::scale(const std::vector<uint32_t>& rgb, int w, int h, const Rect& src,
                        uint32_t* out, int out_pitch_px, int out_w, int out_h, bool swap_red_blue) {
    if (w <= 0 || h <= 0 || out_w <= 0 || out_h <= 0) return {};
    fit(x_, w, out_w);
    fit(y_, h, out_h);
    // The output pixels that any pixel of src reaches.
    auto span = [](int s0, int s1, int src_n, int dst_n, int& d0, int& d1) {
        // One pixel is added on each side against rounding: source 16 to 32 of 640 on 1000 gives
        // 24 to 51 rather than 25 to 50. The extra pixels are computed from the full picture, so
        // rgb must be current beyond src too.
        d0 = std::clamp(static_cast<int>(std::floor(static_cast<double>(s0) * dst_n / src_n)) - 1,
                        0, dst_n);
        d1 = std::clamp(static_cast<int>(std::ceil(static_cast<double>(s1) * dst_n / src_n)) + 1, 0,
                        dst_n);
    };
    int dx0, dx1, dy0, dy1;
    span(src.x, src.x + src.w, w, out_w, dx0, dx1);
    span(src.y, src.y + src.h, h, out_h, dy0, dy1);
    for (int dy = dy0; dy < dy1; ++dy) {
        const int j = y_.first[dy];
        const uint32_t wy = y_.weight[dy];
        const uint32_t* r0 = &rgb[static_cast<size_t>(j) * w];
        // A weight below 256 is only given where a next pixel exists, so neither the row below the
        // last nor the column past the end is read.
        const uint32_t* r1 = wy < 256 ? r0 + w : r0;
        uint32_t* o = out + static_cast<size_t>(dy) * out_pitch_px;
        for (int dx = dx0; dx < dx1; ++dx) {
            const int i = x_.first[dx];
            const uint32_t wx = x_.weight[dx];
            uint32_t top = wx == 256 ? r0[i] : blend(r0[i], r0[i + 1], wx);
            if (wy < 256) top = blend(top, wx == 256 ? r1[i] : blend(r1[i], r1[i + 1], wx), wy);
            if (swap_red_blue) top = (top & 0x00FF00) | (top >> 16 & 0xFF) | (top & 0xFF) << 16;
            o[dx] = top;
        }
    }
    return {dx0, dy0, dx1 - dx0, dy1 - dy0};
}

}  // namespace plat
