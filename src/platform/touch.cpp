// SPDX-License-Identifier: GPL-3.0-or-later
// The touch screen: each screen's keys for a finger, the pad that shows them beside the
// picture, the finger as the mouse's left button, and the parent's corner gesture.
#include "platform/touch.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/charset.hpp"
#include "platform/font_data.hpp"
#include "platform/language.hpp"
#include "platform/touch_input.hpp"
#include "platform/trace.hpp"

namespace plat {
namespace {

struct Area {
    int x1, y1, x2, y2, code;
};

// What the screen shown now lets a finger type.
struct Setup {
    std::vector<uint8_t> pad;  // the characters of the pad's keys, in order
    bool letters = false;      // the pad begins with the alphabet
    std::vector<Area> areas;
    int tap = TOUCH_NOTHING;
    std::string note;
};

struct Finger {
    long long id = 0;
    uint64_t down_us = 0;
    int corner = -1;   // the corner it went down in, while it stays there
    int pad_key = -1;  // the pad's key it went down on, and what that key types
    Key pad_code;
    int area_code = 0;
    bool on_picture = false;
    bool mouse = false;     // drives the mouse's left button
    bool consumed = false;  // the gesture's tap: it gives nothing else
};

struct State {
    Setup setup;
    std::vector<Setup> saved;
    bool room = false;
    uint64_t version = 0;
    std::vector<Finger> fingers;
    int held_key = -1;  // the pad's key under a finger, shown pressed
    int armed_corner = -1;
    uint64_t armed_until = 0;
    uint32_t random = 1;
    bool seeded = false;
};
State g_touch;

constexpr uint64_t kHeld = ~uint64_t{0};  // armed for as long as the corner stays held

// The pad's share of the window, where the picture leaves less room than this.
constexpr double kPadShareTall = 0.4, kPadShareWide = 0.3;

bool inside(const Rect& r, double x, double y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// The largest 4:3 rectangle in the area, centred in it.
Rect fit_picture(int x, int y, int w, int h) {
    int dw = w, dh = w * 3 / 4;
    if (dh > h) dh = h, dw = h * 4 / 3;
    return Rect{x + (w - dw) / 2, y + (h - dh) / 2, dw, dh};
}

// The code a key gives without Shift: the small letter of a capital.
uint8_t typed_code(uint8_t c) {
    const int small = charset::from_unicode(charset::unicode_lower(charset::unicode(c)));
    return small > 0 ? static_cast<uint8_t>(small) : c;
}

Key key_of_char(uint8_t c) {
    switch (c) {
        case KEY_ENTER:
            return key_of(dos_key_code(DosKey::Enter, 0));
        case KEY_BACKSPACE:
            return key_of(dos_key_code(DosKey::Backspace, 0));
        case KEY_ESC:
            return key_of(dos_key_code(DosKey::Esc, 0));
        default:
            return key_char(typed_code(c));
    }
}

std::vector<uint8_t> label_of(uint8_t c) {
    auto text = [](const char* s) {
        return std::vector<uint8_t>(s, s + std::char_traits<char>::length(s));
    };
    switch (c) {
        case ' ':
            return text("SPACE");
        case KEY_ENTER:
            return text("ENTER");
        case KEY_BACKSPACE:
            return {27};  // the font's left arrow
        default:
            return {c};
    }
}

void changed() {
    if (g_touch.room) ++g_touch.version;
}

void set_setup(const Setup& s) {
    g_touch.setup = s;
    g_touch.held_key = -1;
    changed();
}

uint32_t next_random() {
    if (!g_touch.seeded) {
        const PlatformConfig& cfg = platform_config();
        g_touch.random = static_cast<uint32_t>(cfg.seed_given ? cfg.seed : g_backend->now_us());
        g_touch.random = g_touch.random * 2654435761u + 12345u;
        g_touch.seeded = true;
    }
    g_touch.random = g_touch.random * 1103515245u + 12345u;
    return g_touch.random >> 16;
}

int corner_of(double x, double y, int ow, int oh) {
    const int side = std::max(1, std::min(ow, oh) / kTouchCornerDiv);
    const bool left = x < side, right = x >= ow - side, top = y < side, bottom = y >= oh - side;
    if (top && left) return 0;
    if (top && right) return 1;
    if (bottom && right) return 2;
    if (bottom && left) return 3;
    return -1;
}

void give(const Key& k, const char* how) {
    trace_event(
        "touch_key",
        {{"code", k.extended ? 0 : k.ascii}, {"scan", k.extended ? k.scan : 0}, {"by", how}});
    key_push(k);
}

void screen_point(const TouchLayout& l, double x, double y, int& sx, int& sy) {
    pointer_to_screen(x, y, l.picture.x, l.picture.y, l.picture.w, l.picture.h, g_screen.w,
                      g_screen.h, sx, sy);
}

void set_held(int key) {
    if (g_touch.held_key == key) return;
    g_touch.held_key = key;
    changed();
}

void finger_down(long long id, double x, double y, int ow, int oh, uint64_t now) {
    const TouchLayout l = touch_layout(ow, oh);
    if (!g_touch.room) {
        // From the first touch on, the pad has its room, and the picture moves over for it.
        g_touch.room = true;
        changed();
    }
    Finger f;
    f.id = id;
    f.down_us = now;
    f.corner = corner_of(x, y, ow, oh);
    // A corner still held long enough, by another finger, arms the gesture as its lifting does.
    for (const Finger& o : g_touch.fingers)
        if (o.corner >= 0 && now - o.down_us >= kTouchHoldUs) {
            g_touch.armed_corner = o.corner;
            g_touch.armed_until = kHeld;
        }
    const bool answer = g_touch.armed_corner >= 0 && f.corner == (g_touch.armed_corner + 2) % 4 &&
                        now <= g_touch.armed_until;
    g_touch.armed_corner = -1;
    if (answer) {
        f.consumed = true;
        f.corner = -1;
        g_touch.fingers.push_back(f);
        give(key_of_char(KEY_ESC), "corners");
        return;
    }
    const std::vector<PadKey> keys = touch_pad_layout(l.pad.w, l.pad.h);
    for (size_t i = 0; i < keys.size(); ++i)
        if (inside(keys[i].r, x - l.pad.x, y - l.pad.y)) {
            f.pad_key = static_cast<int>(i);
            f.pad_code = keys[i].key;
        }
    if (f.pad_key >= 0) {
        set_held(f.pad_key);
    } else if (inside(l.picture, x, y)) {
        f.on_picture = true;
        int sx = 0, sy = 0;
        screen_point(l, x, y, sx, sy);
        for (const Area& a : g_touch.setup.areas)
            if (sx >= a.x1 && sx <= a.x2 && sy >= a.y1 && sy <= a.y2) f.area_code = a.code;
        const bool mouse_free = std::none_of(g_touch.fingers.begin(), g_touch.fingers.end(),
                                             [](const Finger& o) { return o.mouse; });
        if (mouse_free) {
            // As from a mouse: the pointer comes to the place, then the button goes down.
            f.mouse = true;
            mouse_input(sx, sy, 0);
            mouse_input(sx, sy, 1);
        }
    }
    g_touch.fingers.push_back(f);
}

void finger_moved(Finger& f, double x, double y, int ow, int oh) {
    if (f.corner >= 0 && corner_of(x, y, ow, oh) != f.corner) f.corner = -1;
    if (f.mouse) {
        int sx = 0, sy = 0;
        screen_point(touch_layout(ow, oh), x, y, sx, sy);
        mouse_input(sx, sy, 1);
    }
}

void finger_up(Finger f, bool cancelled, double x, double y, int ow, int oh, uint64_t now) {
    if (!cancelled && f.corner >= 0 && now - f.down_us >= kTouchHoldUs) {
        g_touch.armed_corner = f.corner;
        g_touch.armed_until = now + kTouchAnswerUs;
    }
    if (f.mouse) {
        int sx = 0, sy = 0;
        screen_point(touch_layout(ow, oh), x, y, sx, sy);
        mouse_input(sx, sy, 0);
    }
    if (f.pad_key >= 0 && g_touch.held_key == f.pad_key) set_held(-1);
    if (f.consumed || cancelled || now - f.down_us >= kTouchTapUs) return;
    // A tap: the pad's key, the picture's area, or what a tap anywhere gives.
    if (f.pad_key >= 0) {
        give(f.pad_code, "pad");  // the key it went down on, whatever the pad shows now
        return;
    }
    if (f.area_code) {
        give(key_of_char(static_cast<uint8_t>(f.area_code)), "area");
        return;
    }
    if (g_touch.setup.tap == TOUCH_ANY_LETTER) {
        const std::span<const uint8_t> abc = language_alphabet();
        if (!abc.empty()) give(key_of_char(abc[next_random() % abc.size()]), "any");
    } else if (g_touch.setup.tap > 0) {
        give(key_of_char(static_cast<uint8_t>(g_touch.setup.tap)), "any");
    }
}

// Draws text of the 8x8 font, each of its pixels k by k, its top left at (x, y).
void draw_text(uint32_t* out, int pitch, int w, int h, int x, int y, int k,
               const std::vector<uint8_t>& text, uint32_t ink) {
    for (size_t i = 0; i < text.size(); ++i) {
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = fontdata::bitmap8x8[text[i]][row];
            for (int col = 0; col < 8; ++col) {
                if (!(bits & (0x80 >> col))) continue;
                for (int dy = 0; dy < k; ++dy) {
                    const int py = y + row * k + dy;
                    if (py < 0 || py >= h) continue;
                    for (int dx = 0; dx < k; ++dx) {
                        const int px = x + (static_cast<int>(i) * 8 + col) * k + dx;
                        if (px >= 0 && px < w) out[static_cast<size_t>(py) * pitch + px] = ink;
                    }
                }
            }
        }
    }
}

void fill(uint32_t* out, int pitch, int w, int h, Rect r, uint32_t c) {
    const int x1 = std::max(r.x, 0), y1 = std::max(r.y, 0);
    const int x2 = std::min(r.x + r.w, w), y2 = std::min(r.y + r.h, h);
    for (int y = y1; y < y2; ++y)
        std::fill(out + static_cast<size_t>(y) * pitch + x1,
                  out + static_cast<size_t>(y) * pitch + x2, c);
}

// The note's words in lines of at most `cols` characters.
std::vector<std::vector<uint8_t>> wrap(const std::string& text, size_t cols) {
    std::vector<std::vector<uint8_t>> lines(1);
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        // A number keeps to its unit: "3 s" is not broken.
        if (j < text.size() && j > i && text.find_first_not_of("0123456789", i) >= j)
            j = std::min(text.find(' ', j + 1), text.size());
        std::string word = text.substr(i, j - i);
        std::vector<uint8_t>& line = lines.back();
        if (!line.empty() && line.size() + 1 + word.size() > cols) lines.emplace_back();
        if (!lines.back().empty()) lines.back().push_back(' ');
        lines.back().insert(lines.back().end(), word.begin(), word.end());
        i = j + 1;
    }
    return lines;
}

}  // namespace

TouchLayout touch_layout_of(int ow, int oh, bool room) {
    TouchLayout l;
    if (!room) {
        l.picture = fit_picture(0, 0, ow, oh);
        return l;
    }
    const int below = oh - ow * 3 / 4, beside = ow - oh * 4 / 3;
    // A tie is a 4:3 window: a landscape screen has its pad beside the picture.
    if (below > beside || (below == beside && oh > ow)) {
        const int pad_h = std::max(below, static_cast<int>(oh * kPadShareTall));
        l.picture = fit_picture(0, 0, ow, oh - pad_h);
        l.picture.y = 0;  // against the top, the pad right under it
        l.pad = Rect{0, l.picture.h, ow, oh - l.picture.h};
    } else {
        const int pad_w = std::max(beside, static_cast<int>(ow * kPadShareWide));
        l.picture = fit_picture(0, 0, ow - pad_w, oh);
        l.pad = Rect{l.picture.w, 0, ow - l.picture.w, oh};
    }
    return l;
}

TouchLayout touch_layout(int ow, int oh) {
    return touch_layout_of(ow, oh, g_touch.room);
}

bool touch_room() {
    return g_touch.room;
}

uint64_t touch_version() {
    return g_touch.version;
}

std::vector<PadKey> touch_pad_layout(int w, int h) {
    std::vector<PadKey> keys;
    const Setup& s = g_touch.setup;
    std::vector<uint8_t> grid, extra;
    if (s.letters) {
        const std::span<const uint8_t> abc = language_alphabet();
        grid.assign(abc.begin(), abc.end());
        extra = s.pad;  // Space, Backspace, Enter: a row of their own below the letters
    } else {
        grid = s.pad;
    }
    if (w <= 0 || h <= 0 || (grid.empty() && extra.empty())) return keys;
    const int n = static_cast<int>(grid.size());
    // The number of columns that makes the keys largest.
    int best_cols = 1, best = -1;
    for (int cols = 1; cols <= std::max(n, 1); ++cols) {
        const int rows = (n + cols - 1) / cols + (extra.empty() ? 0 : 1);
        const int size = std::min(w / cols, h / std::max(rows, 1));
        if (size > best) best = size, best_cols = cols;
    }
    const int rows = (n + best_cols - 1) / best_cols + (extra.empty() ? 0 : 1);
    const int cw = w / best_cols, ch = h / std::max(rows, 1);
    for (int i = 0; i < n; ++i)
        keys.push_back({Rect{(i % best_cols) * cw, (i / best_cols) * ch, cw, ch},
                        key_of_char(grid[i]), label_of(grid[i])});
    if (!extra.empty()) {
        const int ew = w / static_cast<int>(extra.size()), y = (rows - 1) * ch;
        for (size_t i = 0; i < extra.size(); ++i)
            keys.push_back({Rect{static_cast<int>(i) * ew, y, ew, ch}, key_of_char(extra[i]),
                            label_of(extra[i])});
    }
    return keys;
}

void touch_input(TouchPhase phase, long long finger, double x, double y, int ow, int oh,
                 uint64_t now_us) {
    if (ow <= 0 || oh <= 0) return;
    auto it = std::find_if(g_touch.fingers.begin(), g_touch.fingers.end(),
                           [&](const Finger& f) { return f.id == finger; });
    if (phase == TouchPhase::Down) {
        if (it != g_touch.fingers.end()) g_touch.fingers.erase(it);  // its lifting was lost
        finger_down(finger, x, y, ow, oh, now_us);
        return;
    }
    if (it == g_touch.fingers.end()) return;
    if (phase == TouchPhase::Move) {
        finger_moved(*it, x, y, ow, oh);
        return;
    }
    Finger f = *it;
    g_touch.fingers.erase(it);
    finger_up(f, phase == TouchPhase::Cancel, x, y, ow, oh, now_us);
}

void touch_draw_pad(uint32_t* out, int pitch, int w, int h, bool swap_red_blue) {
    auto colour = [&](int c) {
        uint32_t v = kPalette[c];
        if (g_screen.two_colour) v = c == 0 ? 0 : 0xFFFFFF;
        return swap_red_blue ? ((v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF)) : v;
    };
    fill(out, pitch, w, h, Rect{0, 0, w, h}, colour(0));
    const std::vector<PadKey> keys = touch_pad_layout(w, h);
    if (keys.empty()) {
        // A screen without a pad: the parent's note, as large as it fits.
        const std::string& note = g_touch.setup.note;
        if (note.empty()) return;
        for (int k = 4; k >= 1; --k) {
            const int cols = (w - 16) / (8 * k);
            if (cols < 12 && k > 1) continue;
            const auto lines = wrap(note, static_cast<size_t>(std::max(cols, 1)));
            const int line_h = 10 * k;
            if (static_cast<int>(lines.size()) * line_h > h - 16 && k > 1) continue;
            int y = (h - static_cast<int>(lines.size()) * line_h) / 2;
            for (const auto& line : lines) {
                draw_text(out, pitch, w, h, (w - static_cast<int>(line.size()) * 8 * k) / 2, y, k,
                          line, colour(14));
                y += line_h;
            }
            return;
        }
        return;
    }
    // Keys as the menu's buttons: light grey faces, a bevel, red letters; pressed, red with
    // white letters.
    for (size_t i = 0; i < keys.size(); ++i) {
        const PadKey& key = keys[i];
        const bool held = static_cast<int>(i) == g_touch.held_key;
        const int gap = std::max(1, std::min(key.r.w, key.r.h) / 16);
        const int bevel = std::max(1, std::min(key.r.w, key.r.h) / 24);
        Rect face{key.r.x + gap, key.r.y + gap, key.r.w - 2 * gap, key.r.h - 2 * gap};
        fill(out, pitch, w, h, face, colour(8));
        fill(out, pitch, w, h, Rect{face.x, face.y, face.w - bevel, face.h - bevel}, colour(15));
        Rect inner{face.x + bevel, face.y + bevel, face.w - 2 * bevel, face.h - 2 * bevel};
        fill(out, pitch, w, h, inner, colour(held ? 4 : 7));
        const int len = static_cast<int>(key.label.size());
        int k = std::max(1, std::min(inner.h * 3 / 5 / 8, inner.w * 4 / 5 / (8 * len)));
        draw_text(out, pitch, w, h, inner.x + (inner.w - len * 8 * k) / 2,
                  inner.y + (inner.h - 8 * k) / 2, k, key.label,
                  g_screen.two_colour ? colour(held ? 15 : 0) : colour(held ? 15 : 4));
    }
}

void touch_window_image(const Screen& s, int ow, int oh, std::vector<uint32_t>& out) {
    out.assign(static_cast<size_t>(ow) * oh, 0);
    const TouchLayout l = touch_layout(ow, oh);
    std::vector<uint32_t> rgb;
    screen_to_rgb(s, rgb);
    if (l.picture.w > 0 && l.picture.h > 0) {
        SharpScaler scaler;
        scaler.scale(rgb, s.w, s.h, Rect{0, 0, s.w, s.h},
                     out.data() + static_cast<size_t>(l.picture.y) * ow + l.picture.x, ow,
                     l.picture.w, l.picture.h, false);
    }
    if (l.pad.w > 0 && l.pad.h > 0)
        touch_draw_pad(out.data() + static_cast<size_t>(l.pad.y) * ow + l.pad.x, ow, l.pad.w,
                       l.pad.h, false);
}

void touch_reset_state() {
    g_touch = State{};
}

}  // namespace plat

using namespace plat;

void touch_clear() {
    set_setup(Setup{});
}

void touch_pad(int keys) {
    Setup s;  // a new screen: what it also takes (areas, taps) follows
    s.letters = (keys & TOUCH_LETTERS) != 0;
    s.pad.clear();
    if (keys & TOUCH_SPACE) s.pad.push_back(' ');
    if (keys & TOUCH_BACKSPACE) s.pad.push_back(KEY_BACKSPACE);
    if (keys & TOUCH_ENTER) s.pad.push_back(KEY_ENTER);
    set_setup(s);
}

void touch_pad_chars(const char* chars) {
    Setup s;
    s.pad.assign(chars, chars + std::char_traits<char>::length(chars));
    set_setup(s);
}

void touch_area(int x1, int y1, int x2, int y2, int code) {
    g_touch.setup.areas.push_back(
        {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), code});
}

void touch_tap(int code) {
    g_touch.setup.tap = code;
}

void touch_note(const char* text) {
    g_touch.setup.note = text;
    changed();
}

void touch_push() {
    g_touch.saved.push_back(g_touch.setup);
    set_setup(Setup{});
}

void touch_pop() {
    if (g_touch.saved.empty()) return;
    Setup s = g_touch.saved.back();
    g_touch.saved.pop_back();
    set_setup(s);
}
