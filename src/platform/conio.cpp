// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's type-ahead buffer and the console calls.
#include "platform/conio.hpp"

#include <deque>

#include "platform/clock.hpp"
#include "platform/internal.hpp"
#include "platform/speaker.hpp"
#include "platform/trace.hpp"

namespace plat {
namespace {

// The PC's buffer held 15 keys; the 16th was refused with a beep, here silently.
constexpr size_t kBufferKeys = 15;
std::deque<Key> g_keys;
int g_pending_scan = -1;  // the second code of an extended key, once its 0 was read

uint64_t g_activity = 0;
uint64_t g_activity_seen = 0;
int g_idle_polls = 0;
// Polls in a row that saw nothing drawn or sounded before a poll counts as idle waiting. Two
// polls back to back (as one step of a busy loop may make) are not yet a waiting loop.
constexpr int kIdlePolls = 3;

int (*g_break_handler)() = nullptr;

}  // namespace

bool key_push(const Key& k) {
    bool room = g_keys.size() < kBufferKeys;
    if (trace_on()) {
        if (k.extended)
            trace_event("key", {{"code", 0}, {"scan", int(k.scan)}, {"dropped", !room}});
        else
            trace_event("key", {{"code", int(k.ascii)}, {"dropped", !room}});
    }
    if (!room) return false;
    g_keys.push_back(k);
    return true;
}

bool key_waiting() {
    return g_pending_scan >= 0 || !g_keys.empty();
}

void key_flush() {
    g_keys.clear();
    g_pending_scan = -1;
}

void note_activity() {
    ++g_activity;
}

void keys_reset() {
    key_flush();
    g_activity = g_activity_seen = 0;
    g_idle_polls = 0;
    g_break_handler = nullptr;
}

}  // namespace plat

using namespace plat;

int kbhit() {
    g_backend->pump();
    if (key_waiting()) return 1;
    if (g_activity != g_activity_seen) {
        g_activity_seen = g_activity;
        g_idle_polls = 0;
        return 0;
    }
    if (++g_idle_polls < kIdlePolls) return 0;
    // A waiting loop: show the screen, let a millisecond pass (sleeping, not spinning). Not
    // longer: a loop may poll a bounded number of times (a banger burst that draws nothing);
    // a loop that only waits sleeps in wait_for_input.
    pace_settle();
    present_now();
    g_backend->idle_for_key();
    if (!key_waiting()) g_backend->wait_until(g_backend->now_us() + 1000, true);
    pace_resync();
    return key_waiting() ? 1 : 0;
}

int getch() {
    int code;
    if (g_pending_scan >= 0) {
        code = g_pending_scan;
        g_pending_scan = -1;
    } else {
        g_backend->pump();
        if (g_keys.empty()) {
            pace_settle();
            present_now();
            while (g_keys.empty()) {
                g_backend->idle_for_key();
                if (!g_keys.empty()) break;
                g_backend->wait_until(g_backend->now_us() + kIdleWaitUs, true);
            }
            pace_resync();
        }
        Key k = g_keys.front();
        g_keys.pop_front();
        if (k.extended) {
            code = 0;
            g_pending_scan = k.scan;
        } else {
            code = k.ascii;
        }
    }
    note_activity();
    trace_event("getch", {{"code", code}});
    return code;
}

void wait_for_input() {
    g_backend->pump();
    if (key_waiting()) return;
    pace_settle();
    present_now();
    g_backend->idle_for_key();
    if (!key_waiting()) g_backend->wait_until(g_backend->now_us() + kIdleWaitUs, true);
    pace_resync();
}

void sound(unsigned frequency) {
    note_activity();
    trace_event("tone", {{"hz", frequency}});
    // The timer's divisor would not fit its 16 bits: the old library returned unchanged.
    if (frequency < 19) return;
    speaker_tone(SPEAKER_TIMER_HZ / frequency);
}

void nosound() {
    note_activity();
    trace_event("nosound");
    speaker_tone(0);
}

void delay(unsigned milliseconds) {
    note_activity();
    clock_wait_us(static_cast<uint64_t>(milliseconds) * 1000);
}

void ctrlbrk(int (*handler)()) {
    g_break_handler = handler;
}
