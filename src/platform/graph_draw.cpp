// SPDX-License-Identifier: GPL-3.0-or-later
// Viewport, colours, shapes and saved screen areas.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graph_state.hpp"
#include "platform/graphics.hpp"
#include "platform/text_log.hpp"

namespace plat {

// Draws pixels, lines, rectangles, bars, ellipses and saved areas into g_screen.px, one byte a
// pixel, and holds the drawing state g_gs that the text code shares. Callers pass viewport
// coordinates; the shapes add the viewport's corner and then write only inside the drawing area
// cl, ct, cr, cb, either through plot or in rows clamped beforehand. Each shape counts its pixel
// writes, marks the screen changed with touch and hands the count to pace_charge. Until initgraph
// has opened the screen, the shapes return without writing.
GraphState g_gs;

// Needs g_screen.w and g_screen.h set beforehand, since both rectangles are taken from them. The
// whole of g_gs is replaced, so driver, mode, aspect and result must be set after this call, as
// initgraph does.
void graph_reset_state() {
    int maxcolor = 15;
    g_gs = GraphState{};
    g_gs.vl = 0;
    g_gs.vt = 0;
    g_gs.vr = g_screen.w - 1;
    g_gs.vb = g_screen.h - 1;
    g_gs.cl = 0;
    g_gs.ct = 0;
    g_gs.cr = g_screen.w - 1;
    g_gs.cb = g_screen.h - 1;
    g_gs.color = maxcolor;
    g_gs.fill_color = maxcolor;
}

// Bresenham's method for all directions, with one error term: (0,0) to (3,1) gives (0,0), (1,0),
// (2,1), (3,1). The count leaves out points that plot refused.
long long draw_line_abs(int x1, int y1, int x2, int y2, int c) {
    long long n = 0;
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    // Lines far outside the screen still end: the loop visits each point of the line once.
    for (;;) {
        n += plot(x1, y1, c);
        if (x1 == x2 && y1 == y2) break;
        // Taken before either step, so that both tests judge the same error and a diagonal move
        // can step x and y in one turn.
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
    return n;
}

namespace {

// The second remainder is for negative input, where % gives a negative result: -1 becomes 15, and
// 17 becomes 1.
int norm_colour(int c) {
    return ((c % 16) + 16) % 16;
}

// The outline of an ellipse by the midpoint method, as the four mirrored quarter points.
template <typename Plot4>
void ellipse_outline(int a, int b, Plot4 plot4) {
    // The midpoint steps below need both radii above zero.
    if (a <= 0 || b <= 0) {
        // Degenerate: a line (or a point) along the axis that has a length.
        if (a <= 0 && b <= 0) {
            plot4(0, 0);
        } else if (a <= 0) {
            for (int y = 0; y <= b; ++y) plot4(0, y);
        } else {
            for (int x = 0; x <= a; ++x) plot4(x, 0);
        }
        return;
    }
    // 64-bit, because the products of squared radii soon pass the range of int.
    long long a2 = 1LL * a * a, b2 = 1LL * b * b;
    long long x = 0, y = b;
    long long px = 0, py = 2 * a2 * y;
    // Region 1, where the slope is below 1: step x.
    long long p = b2 - a2 * b + a2 / 4;
    // px and py are 2*b2*x and 2*a2*y, kept up by addition; the slope reaches 1 where they meet.
    // With a = 2 and b = 1 this loop plots (0,1) and (1,1), and the next one (2,0).
    while (px < py) {
        plot4(static_cast<int>(x), static_cast<int>(y));
        ++x;
        px += 2 * b2;
        if (p < 0) {
            p += b2 + px;
        } else {
            --y;
            py -= 2 * a2;
            p += b2 + px - py;
        }
    }
    // Region 2: step y. The decision value is kept four times over to stay in integers.
    long long q = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        plot4(static_cast<int>(x), static_cast<int>(y));
        --y;
        py -= 2 * a2;
        if (q > 0) {
            q += 4 * (a2 - py);
        } else {
            ++x;
            px += 2 * b2;
            q += 4 * (a2 - py + px);
        }
    }
}

// Fill and/or outline an ellipse centred on the screen point (cx, cy).
long long draw_ellipse_abs(int cx, int cy, int a, int b, int fill, int outline) {
    // A negative fill or outline colour leaves that part out. The count is of writes: outline
    // points on an axis are mirrored onto themselves and count more than once.
    long long n = 0;
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    if (fill >= 0) {
        // The widest outline point of each row bounds that row's fill.
        std::vector<int> half(static_cast<size_t>(b) + 1, -1);
        // Near the top several x values share one row, so the largest is kept.
        ellipse_outline(a, b, [&](int x, int y) { half[y] = std::max(half[y], x); });
        for (int y = 0; y <= b; ++y) {
            int h = half[y];
            if (h < 0) continue;
            for (int yy : {cy - y, cy + y}) {
                if (yy < g_gs.ct || yy > g_gs.cb) continue;
                // Clamping comes before the memset, which does no bounds check of its own; l > r
                // means the row lies wholly beside the drawing area.
                int l = std::max(cx - h, g_gs.cl), r = std::min(cx + h, g_gs.cr);
                if (l <= r) {
                    std::memset(&g_screen.px[static_cast<size_t>(yy) * g_screen.w + l], fill & 15,
                                static_cast<size_t>(r - l + 1));
                    n += r - l + 1;
                }
                // The centre row is its own mirror image, so it is filled and counted once.
                if (y == 0) break;
            }
        }
    }
    if (outline >= 0) {
        ellipse_outline(a, b, [&](int x, int y) {
            n += plot(cx + x, cy + y, outline);
            n += plot(cx - x, cy + y, outline);
            n += plot(cx + x, cy - y, outline);
            n += plot(cx - x, cy - y, outline);
        });
    }
    return n;
}

}  // namespace
}  // namespace plat

using namespace plat;

void setviewport(int left, int top, int right, int bottom, int clip) {
    if (!g_screen.open) {
        g_gs.result = grNoInitGraph;
        return;
    }
    // The corners are inclusive, so right may be at most w - 1. A refused call leaves the earlier
    // viewport and position in force.
    if (left < 0 || top < 0 || right >= g_screen.w || bottom >= g_screen.h || left > right ||
        top > bottom) {
        g_gs.result = grError;
        return;
    }
    g_gs.vl = left;
    g_gs.vt = top;
    g_gs.vr = right;
    g_gs.vb = bottom;
    g_gs.clip = clip != 0;
    // Without clipping the origin still moves to the new corner, but drawing may reach the whole
    // screen.
    if (g_gs.clip) {
        g_gs.cl = left, g_gs.ct = top, g_gs.cr = right, g_gs.cb = bottom;
    } else {
        g_gs.cl = 0, g_gs.ct = 0, g_gs.cr = g_screen.w - 1, g_gs.cb = g_screen.h - 1;
    }
    g_gs.cpx = 0;
    g_gs.cpy = 0;
}

void clearviewport() {
    if (!g_screen.open) return;
    // Clears by the viewport, not the drawing area, so the same rectangle is wiped whether
    // clipping is on or off.
    text_log_clear(g_gs.vl, g_gs.vt, g_gs.vr, g_gs.vb);
    long long n = 0;
    for (int y = g_gs.vt; y <= g_gs.vb; ++y) {
        std::memset(&g_screen.px[static_cast<size_t>(y) * g_screen.w + g_gs.vl], 0,
                    static_cast<size_t>(g_gs.vr - g_gs.vl + 1));
        n += g_gs.vr - g_gs.vl + 1;
    }
    g_gs.cpx = 0;
    g_gs.cpy = 0;
    touch();
    pace_charge(PaceOp::Clear, n);
}

void setcolor(int color) {
    g_gs.color = norm_colour(color);
}
int getcolor() {
    return g_gs.color;
}

// No pixel is rewritten: the colour is kept in g_screen, not g_gs, and initgraph puts it back to
// 0.
void setbkcolor(int color) {
    g_screen.bk = norm_colour(color);
    touch();
    note_activity();
}
int getbkcolor() {
    return g_screen.bk;
}

// The pattern is stored as given; bar and fillellipse tell only EMPTY_FILL apart and fill solid
// for any other value.
void setfillstyle(int pattern, int color) {
    g_gs.fill_pattern = pattern;
    g_gs.fill_color = norm_colour(color);
}

void putpixel(int x, int y, int color) {
    if (!g_screen.open) return;
    long long n = plot(g_gs.vl + x, g_gs.vt + y, norm_colour(color));
    // A point outside the drawing area changes nothing, so the version stays as it was.
    if (n) touch();
    pace_charge(PaceOp::Pixel, n);
}

unsigned getpixel(int x, int y) {
    x += g_gs.vl;
    y += g_gs.vt;
    // Checked against the whole screen, not the viewport, so pixels outside the viewport can be
    // read even when clipping forbids writing them. Off the screen, or with it closed, the answer
    // is 0.
    if (!g_screen.open || x < 0 || y < 0 || x >= g_screen.w || y >= g_screen.h) return 0;
    return g_screen.px[static_cast<size_t>(y) * g_screen.w + x];
}

void line(int x1, int y1, int x2, int y2) {
    if (!g_screen.open) return;
    long long n = draw_line_abs(g_gs.vl + x1, g_gs.vt + y1, g_gs.vl + x2, g_gs.vt + y2, g_gs.color);
    touch();
    pace_charge(PaceOp::Line, n);
}

void moveto(int x, int y) {
    g_gs.cpx = x;
    g_gs.cpy = y;
}

// line itself leaves the current position alone, so it is moved here, even when the screen is
// closed and nothing is drawn.
void lineto(int x, int y) {
    line(g_gs.cpx, g_gs.cpy, x, y);
    g_gs.cpx = x;
    g_gs.cpy = y;
}

int getx() {
    return g_gs.cpx;
}
int gety() {
    return g_gs.cpy;
}

void rectangle(int left, int top, int right, int bottom) {
    if (!g_screen.open) return;
    int l = g_gs.vl + left, t = g_gs.vt + top, r = g_gs.vl + right, b = g_gs.vt + bottom;
    int c = g_gs.color;
    // Each side includes both its ends, so corners are written and counted twice: a 10 by 10
    // rectangle counts 40 writes for 36 pixels.
    long long n = draw_line_abs(l, t, r, t, c) + draw_line_abs(r, t, r, b, c) +
                  draw_line_abs(r, b, l, b, c) + draw_line_abs(l, b, l, t, c);
    touch();
    pace_charge(PaceOp::Rect, n);
}

void bar(int left, int top, int right, int bottom) {
    if (!g_screen.open) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // An empty fill paints colour 0 over what was there; it does not leave the area untouched.
    int c = g_gs.fill_pattern == EMPTY_FILL ? 0 : g_gs.fill_color;
    int l = std::max(g_gs.vl + left, g_gs.cl), r = std::min(g_gs.vl + right, g_gs.cr);
    int t = std::max(g_gs.vt + top, g_gs.ct), b = std::min(g_gs.vt + bottom, g_gs.cb);
    // The log is given the clipped rectangle in screen coordinates, and nothing when the bar is
    // wholly clipped away.
    if (l <= r && t <= b) text_log_bar(l, t, r, b);
    long long n = 0;
    for (int y = t; y <= b && l <= r; ++y) {
        std::memset(&g_screen.px[static_cast<size_t>(y) * g_screen.w + l], c,
                    static_cast<size_t>(r - l + 1));
        n += r - l + 1;
    }
    touch();
    pace_charge(PaceOp::Bar, n);
}

void circle(int x, int y, int radius) {
    if (!g_screen.open) return;
    // The aspect shortens the y radius only: at 0.775 a radius of 40 gives 31 rows.
    int yr = static_cast<int>(std::lround(radius * g_gs.aspect));
    long long n = draw_ellipse_abs(g_gs.vl + x, g_gs.vt + y, radius, yr, -1, g_gs.color);
    touch();
    pace_charge(PaceOp::Circle, n);
}

void fillellipse(int x, int y, int xradius, int yradius) {
    if (!g_screen.open) return;
    int fill = g_gs.fill_pattern == EMPTY_FILL ? 0 : g_gs.fill_color;
    // The outline is drawn after the fill and so lies over its edge.
    long long n = draw_ellipse_abs(g_gs.vl + x, g_gs.vt + y, xradius, yradius, fill, g_gs.color);
    touch();
    pace_charge(PaceOp::Ellipse, n);
}

// Four header bytes and one byte a pixel, corners included and in either order: (0,0) to (9,4)
// needs 4 + 10 * 5 = 54. A buffer for getimage must hold at least this much.
unsigned imagesize(int left, int top, int right, int bottom) {
    unsigned w = static_cast<unsigned>(std::abs(right - left)) + 1;
    unsigned h = static_cast<unsigned>(std::abs(bottom - top)) + 1;
    return 4 + w * h;
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    if (!bitmap) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    int w = right - left + 1, h = bottom - top + 1;
    auto* out = static_cast<uint8_t*>(bitmap);
    // Width and height are stored less one, low byte first: a width of 300 is kept as 299, the
    // bytes 43 and 1. putimage reads them back the same way.
    out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    out[1] = static_cast<uint8_t>((w - 1) >> 8);
    out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    out[3] = static_cast<uint8_t>((h - 1) >> 8);
    uint8_t* p = out + 4;
    for (int y = 0; y < h; ++y) {
        int sy = g_gs.vt + top + y;
        for (int x = 0; x < w; ++x) {
            int sx = g_gs.vl + left + x;
            // A point off the screen is stored as 0, not skipped, so the rows keep their full
            // width.
            bool inside = g_screen.open && sx >= 0 && sy >= 0 && sx < g_screen.w && sy < g_screen.h;
            *p++ = inside ? g_screen.px[static_cast<size_t>(sy) * g_screen.w + sx] : 0;
        }
    }
    pace_charge(PaceOp::Image, static_cast<long long>(w) * h);
}

void putimage(int left, int top, const void* bitmap, int op) {
    if (!bitmap || !g_screen.open) return;
    const auto* in = static_cast<const uint8_t*>(bitmap);
    int w = (in[0] | (in[1] << 8)) + 1, h = (in[2] | (in[3] << 8)) + 1;
    const uint8_t* p = in + 4;
    long long n = 0;
    for (int y = 0; y < h; ++y) {
        int sy = g_gs.vt + top + y;
        // p advances in the loop header, so that a clipped pixel still uses up its byte and the
        // rest of the image stays in line.
        for (int x = 0; x < w; ++x, ++p) {
            int sx = g_gs.vl + left + x;
            if (sx < g_gs.cl || sx > g_gs.cr || sy < g_gs.ct || sy > g_gs.cb) continue;
            uint8_t& d = g_screen.px[static_cast<size_t>(sy) * g_screen.w + sx];
            switch (op) {
                case 1:
                    // Putting the same image twice in the same place with this operation restores
                    // what was there.
                    d = (d ^ *p) & 15;
                    break;  // XOR_PUT
                case 2:
                    d = (d | *p) & 15;
                    break;  // OR_PUT
                case 3:
                    d = (d & *p) & 15;
                    break;  // AND_PUT
                case 4:
                    d = (~*p) & 15;
                    break;  // NOT_PUT
                default:
                    d = *p & 15;
                    break;  // COPY_PUT
            }
            ++n;
        }
    }
    touch();
    pace_charge(PaceOp::Image, n);
}
