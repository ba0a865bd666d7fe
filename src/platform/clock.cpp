// SPDX-License-Identifier: GPL-3.0-or-later
// The one clock, and the pace at which drawing is allowed to happen on it.
//
// The old program drew at the speed of a PC of its day, and many of its screens rely on that:
// a kaleidoscope has no waits, the praise burst's tone sweep lasts as long as its ellipses take
// to draw. So every drawing call charges the clock what it would have cost: a fixed cost for the
// call, a cost per character of text, and a cost per pixel written. The constants below are the
// one place where the pace is set; at --speed 1 they give a praise burst sweep of 0.87 s (0.61 s
// on the smaller CGA screen), a letter kaleidoscope of 40 items of about 8 s, a keyboard-banger
// burst of 40 star items of 8.0 s and one of 200 pixel items of 7.0 s.
//
// On real time the pace is a timeline that the clock follows: a wait that wakes late or a
// present that takes longer than its slack puts the drawing behind, and that debt is paid back
// by the calls that follow (they wait less), so many small calls do not drift. The debt is
// bounded, so that after a stall the program does not race to catch up; and it is forgiven
// whenever the program waits for input or plays a recording, where real time is the measure.
#include "platform/clock.hpp"

#include <algorithm>

#include "platform/internal.hpp"

namespace plat {
namespace {

// A call's cost: fixed, per character of text, and per pixel written. Text and lines were
// plotted dot by dot, fills a row at a time, so their pixels cost differently.
struct PaceCost {
    double per_call_us;
    double per_char_us;
    double per_pixel_us;
};
PaceCost cost_of(PaceOp op) {
    switch (op) {
        case PaceOp::Pixel:
            return {22, 0, 0};
        case PaceOp::Line:
            return {30, 0, 0.3};
        case PaceOp::Rect:
            return {90, 0, 0.3};
        case PaceOp::Bar:
            return {40, 0, 0.16};
        case PaceOp::Ellipse:
            return {400, 0, 0.16};
        case PaceOp::Circle:
            return {60, 0, 0.3};
        case PaceOp::Text:
            return {10, 111, 0.62};
        case PaceOp::Clear:
            return {40, 0, 0.16};
        case PaceOp::Image:
            return {40, 0, 0.16};
    }
    return {0, 0, 0};
}

uint64_t g_pace_due = 0;
double g_pace_fraction = 0;
uint64_t g_last_present = 0;
uint64_t g_presented_version = ~0ull;
constexpr uint64_t kFrameUs = 16667;

}  // namespace

void clock_reset() {
    g_pace_due = 0;
    g_pace_fraction = 0;
    g_last_present = 0;
    g_presented_version = ~0ull;
}

double pace_cost_us(PaceOp op, long long pixels, int chars) {
    PaceCost c = cost_of(op);
    return c.per_call_us + c.per_char_us * chars + c.per_pixel_us * static_cast<double>(pixels);
}

// Where the next cost is added: the timeline, or as far behind the clock as the debt may go.
uint64_t pace_base(uint64_t now) {
    const uint64_t limit = std::min(now, g_backend->pace_debt_us());
    return std::max(g_pace_due, now - limit);
}

void pace_charge(PaceOp op, long long pixels, int chars) {
    note_activity();
    double speed = platform_config().speed > 0 ? platform_config().speed : 1;
    g_pace_fraction += pace_cost_us(op, pixels, chars) / speed;
    auto whole = static_cast<uint64_t>(g_pace_fraction);
    g_pace_fraction -= static_cast<double>(whole);
    uint64_t now = g_backend->now_us();
    g_pace_due = pace_base(now) + whole;
    present_if_due();
    if (g_pace_due > now + g_backend->pace_slack_us()) g_backend->wait_until(g_pace_due, false);
}

void pace_settle() {
    if (g_pace_due > g_backend->now_us()) g_backend->wait_until(g_pace_due, false);
}

void pace_resync() {
    g_pace_due = std::max(g_pace_due, g_backend->now_us());
}

void present_now() {
    uint64_t v = g_screen.version + mouse_version();
    if (v == g_presented_version) return;
    g_presented_version = v;
    g_last_present = g_backend->now_us();
    g_backend->present();
}

void present_if_due() {
    if (g_backend->now_us() - g_last_present >= kFrameUs) present_now();
}

}  // namespace plat

using namespace plat;

uint64_t clock_now_us() {
    return g_backend->now_us();
}
double clock_now_ms() {
    return static_cast<double>(g_backend->now_us()) / 1000.0;
}

void clock_wait_us(uint64_t us) {
    pace_settle();
    present_now();
    // A wait is part of the pace: it starts where the drawing is due, so a debt shortens it.
    const uint64_t now = g_backend->now_us();
    g_pace_due = pace_base(now) + us;
    g_backend->wait_until(g_pace_due, false);
}
