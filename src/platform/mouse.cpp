// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse driver: cursor position within its ranges, buttons, the event handler, and the
// cursor it draws over the presented screen.
#include "platform/mouse.hpp"

#include <algorithm>
#include <cmath>

#include "platform/internal.hpp"
#include "platform/trace.hpp"

namespace plat {
namespace {

struct Driver {
    bool present = true;
    int pointer_x = 0, pointer_y = 0;  // where the real pointer is, in screen pixels
    int x = 0, y = 0;                  // the cursor, held inside the ranges
    int buttons = 0;
    int xmin = 0, xmax = 639, ymin = 0, ymax = 349;
    int shown = -1;  // visible when 0 or more; shows and hides nest
    MouseDriverHandler handler = nullptr;
    int mask = 0;
    uint64_t version = 0;
    int still_polls = 0;  // status reads in a row that found nothing new
    uint64_t last_poll_us = 0;
};
Driver g_mouse;

// The driver's standard arrow: a screen mask ANDed with the screen, then a cursor mask XORed.
const uint16_t kScreenMask[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                  0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F};
const uint16_t kCursorMask[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                  0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

constexpr int kStillPolls = 3;
constexpr uint64_t kPollGapUs = 5000;  // reads further apart than this are no polling loop

void clamp_cursor() {
    g_mouse.x = std::clamp(g_mouse.pointer_x, g_mouse.xmin, g_mouse.xmax);
    g_mouse.y = std::clamp(g_mouse.pointer_y, g_mouse.ymin, g_mouse.ymax);
}

}  // namespace

void mouse_reset_state() {
    g_mouse = Driver{};
}

void mouse_set_present(bool present) {
    g_mouse.present = present;
}

uint64_t mouse_version() {
    return g_mouse.version;
}

void mouse_input(int x, int y, int buttons) {
    if (!g_mouse.present) return;
    int old_x = g_mouse.x, old_y = g_mouse.y, old_b = g_mouse.buttons;
    g_mouse.pointer_x = x;
    g_mouse.pointer_y = y;
    clamp_cursor();
    g_mouse.buttons = buttons & 7;
    int bits = 0;
    if (g_mouse.x != old_x || g_mouse.y != old_y) bits |= MOUSE_MOVED;
    int down = g_mouse.buttons & ~old_b, up = old_b & ~g_mouse.buttons;
    if (down & 1) bits |= MOUSE_LEFT_DOWN;
    if (up & 1) bits |= MOUSE_LEFT_UP;
    if (down & 2) bits |= MOUSE_RIGHT_DOWN;
    if (up & 2) bits |= MOUSE_RIGHT_UP;
    if (down & 4) bits |= MOUSE_MIDDLE_DOWN;
    if (up & 4) bits |= MOUSE_MIDDLE_UP;
    if (!bits) return;
    // The program has not yet seen it: the polls that follow are not idle waiting.
    note_activity();
    g_mouse.still_polls = 0;
    if (g_mouse.shown >= 0 && (bits & MOUSE_MOVED)) ++g_mouse.version;
    trace_event("mouse",
                {{"x", g_mouse.x}, {"y", g_mouse.y}, {"buttons", g_mouse.buttons}, {"bits", bits}});
    if (g_mouse.handler && (bits & g_mouse.mask))
        g_mouse.handler(bits & g_mouse.mask, g_mouse.buttons, g_mouse.x, g_mouse.y);
}

void pointer_to_screen(double px, double py, int pic_x, int pic_y, int pic_w, int pic_h, int w,
                       int h, int& x, int& y) {
    x = static_cast<int>(std::floor((px - pic_x) * w / std::max(pic_w, 1)));
    y = static_cast<int>(std::floor((py - pic_y) * h / std::max(pic_h, 1)));
    x = std::clamp(x, 0, std::max(w - 1, 0));
    y = std::clamp(y, 0, std::max(h - 1, 0));
}

bool mouse_cursor_at(int& x, int& y) {
    if (!g_mouse.present || g_mouse.shown < 0) return false;
    x = g_mouse.x;
    y = g_mouse.y;
    return true;
}

void mouse_draw_cursor(std::vector<uint32_t>& rgb, int w, int h) {
    if (!g_mouse.present || g_mouse.shown < 0) return;
    for (int r = 0; r < 16; ++r) {
        int y = g_mouse.y + r;
        if (y < 0 || y >= h) continue;
        for (int c = 0; c < 16; ++c) {
            int x = g_mouse.x + c;
            if (x < 0 || x >= w) continue;
            uint16_t bit = static_cast<uint16_t>(0x8000 >> c);
            uint32_t& p = rgb[static_cast<size_t>(y) * w + x];
            if (!(kScreenMask[r] & bit)) p = 0;
            if (kCursorMask[r] & bit) p ^= 0xFFFFFF;
        }
    }
}

}  // namespace plat

using namespace plat;

int mousedrv_reset() {
    if (!g_mouse.present) {
        trace_event("mouse_reset", {{"buttons", 0}});
        return 0;
    }
    g_mouse.xmin = 0;
    g_mouse.ymin = 0;
    g_mouse.xmax = std::max(g_screen.w - 1, 0);
    g_mouse.ymax = std::max(g_screen.h - 1, 0);
    // The old driver put its cursor in the middle of the screen. A window's pointer cannot be
    // moved from here, so the cursor stays where the pointer is.
    clamp_cursor();
    g_mouse.shown = -1;
    g_mouse.handler = nullptr;
    g_mouse.mask = 0;
    ++g_mouse.version;
    trace_event("mouse_reset", {{"buttons", 3}});
    return 3;
}

void mousedrv_show() {
    if (!g_mouse.present || g_mouse.shown >= 0) return;
    ++g_mouse.shown;
    ++g_mouse.version;
}

void mousedrv_hide() {
    if (!g_mouse.present) return;
    --g_mouse.shown;
    ++g_mouse.version;
}

void mousedrv_get_status(int* x, int* y, int* buttons) {
    if (!g_mouse.present) return;
    g_backend->pump();
    // A loop that reads until a button is let go must not spin: after a few reads close
    // together that found nothing new, each read lets a millisecond pass, or less when the
    // pointer moves.
    uint64_t now = g_backend->now_us();
    if (now - g_mouse.last_poll_us > kPollGapUs) g_mouse.still_polls = 0;
    g_mouse.last_poll_us = now;
    if (++g_mouse.still_polls > kStillPolls) {
        present_now();
        g_backend->wait_until(g_backend->now_us() + 1000, true);
        pace_resync();
    }
    if (x) *x = g_mouse.x;
    if (y) *y = g_mouse.y;
    if (buttons) *buttons = g_mouse.buttons;
}

void mousedrv_set_x_range(int min, int max) {
    if (!g_mouse.present) return;
    g_mouse.xmin = std::min(min, max);
    g_mouse.xmax = std::max(min, max);
    clamp_cursor();
    ++g_mouse.version;
}

void mousedrv_set_y_range(int min, int max) {
    if (!g_mouse.present) return;
    g_mouse.ymin = std::min(min, max);
    g_mouse.ymax = std::max(min, max);
    clamp_cursor();
    ++g_mouse.version;
}

MouseDriverHandler mousedrv_set_handler(int mask, MouseDriverHandler handler) {
    if (!g_mouse.present) return nullptr;
    MouseDriverHandler old = g_mouse.handler;
    g_mouse.handler = handler;
    g_mouse.mask = mask;
    return old;
}
