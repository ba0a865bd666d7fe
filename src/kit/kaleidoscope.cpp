// SPDX-License-Identifier: GPL-3.0-or-later
// The kaleidoscope reward screens: items that travel along swirling paths, each drawn at four
// points mirrored about the screen centre, leaving symmetric coloured trails. No waits: the
// length of a screen is the time its drawing takes.
#include "kit/kaleidoscope.hpp"

#include <cstdint>

#include "kit/base/state.hpp"
#include "kit/kit.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/trace.hpp"
#include "speech/speech.hpp"

namespace {

bool two_colour_display() {
    return gfx_driver == HERCMONO || gfx_driver == CGA;
}

// What one screen draws at each of the four points, and how.
struct ItemKind {
    void (*prepare)();  // once a step, before the four points; may be null
    void (*draw)(int16_t x, int16_t y);
    int16_t steps;             // steps of each item
    int16_t two_colour_limit;  // on two-colour displays a colour above this draws as 0
    bool discard_keys;         // the shape screen discards further keys after the one it read
};

const char* g_word = "";

// The item set-up and the steps, in the order of rand calls the screens always had. Returns
// when the screen is done or a key has cut it short.
void run_items(const ItemKind& kind, int16_t base_items, int16_t items_range) {
    swirl_rule = static_cast<uint16_t>(rand_scaled(5));
    swirl_items = static_cast<int16_t>(rand_scaled(items_range) + base_items);
    if (two_colour_display()) swirl_items = static_cast<int16_t>(rand_scaled(20) + 15);
    // Marks for measuring a screen's length on the clock.
    trace_event("kaleidoscope", {{"rule", unsigned(swirl_rule)}, {"items", int(swirl_items)}});

    for (int item = 0; item < swirl_items; ++item) {
        letter_color = static_cast<int16_t>(rand_scaled(15) + 1);
        if (two_colour_display() && letter_color > kind.two_colour_limit) letter_color = 0;
        swirl_x = static_cast<uint16_t>(rand_scaled(35535) + 100);
        swirl_y = static_cast<uint16_t>(rand_scaled(35535) + 100);
        swirl_steps = kind.steps;
        for (int step = 0; step < swirl_steps; ++step) {
            int dx = swirl_x >> 7, dy = swirl_y >> 7;
            bool cut_short = false;
            if (kbhit()) {
                // Left as typed: the callers compare it with Esc themselves.
                last_key = static_cast<signed char>(getch());
                if (kind.discard_keys)
                    while (kbhit()) getch();
                cut_short = true;
            }
            if (kind.prepare) kind.prepare();
            kind.draw(static_cast<int16_t>(center_x + dx), static_cast<int16_t>(center_y + dy));
            kind.draw(static_cast<int16_t>(center_x + dx), static_cast<int16_t>(center_y - dy));
            kind.draw(static_cast<int16_t>(center_x - dx), static_cast<int16_t>(center_y + dy));
            kind.draw(static_cast<int16_t>(center_x - dx), static_cast<int16_t>(center_y - dy));
            swirl_step();
            if (cut_short) {
                trace_event("kaleidoscope_end", {{"cut_short", true}});
                return;
            }
        }
    }
    trace_event("kaleidoscope_end", {{"cut_short", false}});
}

void letter_style() {
    settextstyle(DEFAULT_FONT, 0, 3);
    setcolor(letter_color);
}
void draw_letter(int16_t x, int16_t y) {
    gprintf(&x, &y, "%c", current_letter);
}

void word_style() {
    settextstyle(DEFAULT_FONT, 0, 2);
    setcolor(letter_color);
}
void draw_word(int16_t x, int16_t y) {
    gprintf(&x, &y, "%s", g_word);
}

// Shape kinds 1 to 10.
void draw_pixel(int16_t x, int16_t y) {
    putpixel(x, y, letter_color);
    // The pixel screens always had 200 items, whatever the set-up drew.
    swirl_items = 200;
}
void draw_line_to_centre(int16_t x, int16_t y) {
    setcolor(letter_color);
    line(x, y, center_x, center_y);
}
void draw_line_to_corner(int16_t x, int16_t y) {
    setcolor(letter_color);
    line(x, y, 0, 0);
}
void draw_rectangle(int16_t x, int16_t y) {
    setcolor(letter_color);
    rectangle(center_x, center_y, x, y);
}
void draw_circle(int16_t x, int16_t y) {
    setcolor(letter_color);
    circle(x, y, 20);
}
void draw_face(int16_t x, int16_t y) {
    settextstyle(DEFAULT_FONT, 0, 2);
    setcolor(letter_color);
    outtextxy(x, y, "\x01");
}
void draw_heart(int16_t x, int16_t y) {
    settextstyle(DEFAULT_FONT, 0, 2);
    setcolor(letter_color);
    outtextxy(x, y, "\x03");
}
void draw_ellipse(int16_t x, int16_t y) {
    setcolor(letter_color);
    setfillstyle(SOLID_FILL, letter_color);
    fillellipse(x, y, 30, 15);
}
void draw_nothing(int16_t, int16_t) {}

// Indexed by picture_kind - 1.
const ItemKind kShapeKinds[10] = {
    {nullptr, draw_pixel, 400, 12, true},          {nullptr, draw_line_to_centre, 400, 12, true},
    {nullptr, draw_line_to_corner, 400, 12, true}, {nullptr, draw_rectangle, 300, 12, true},
    {nullptr, draw_circle, 200, 12, true},         {nullptr, draw_face, 450, 12, true},
    {nullptr, draw_heart, 450, 12, true},          {nullptr, draw_ellipse, 80, 12, true},
    {nullptr, draw_pixel, 400, 12, true},          {nullptr, draw_nothing, 100, 12, true},
};

const ItemKind kLetterItems = {letter_style, draw_letter, 300, 11, false};
const ItemKind kWordItems = {word_style, draw_word, 300, 11, false};

}  // namespace

void swirl_step() {
    // Unsigned 16-bit throughout; each rule's second line uses the new x.
    uint16_t x = swirl_x, y = swirl_y;
    switch (swirl_rule) {
        case 0:
            x = static_cast<uint16_t>(x + (y >> 1));
            y = static_cast<uint16_t>(y - (x >> 1));
            break;
        case 1:
            x = static_cast<uint16_t>(x - (y >> 1));
            y = static_cast<uint16_t>(y + (x >> 2));
            break;
        case 2:
            x = static_cast<uint16_t>(x - y);
            y = static_cast<uint16_t>(y + (x >> 1));
            break;
        case 3:
            x = static_cast<uint16_t>(x - 2 * y);
            y = static_cast<uint16_t>(y + x / 3);
            break;
        case 4:
            x = static_cast<uint16_t>(x - 2 * y);
            y = static_cast<uint16_t>(y + 2 * x);
            break;
        default:  // rule 5: the item stays where it started
            break;
    }
    swirl_x = x;
    swirl_y = y;
}

void kaleidoscope_letter() {
    // The caller has cleared the screen and left a full-screen viewport.
    run_items(kLetterItems, 20, 40);
    setviewport(0, 0, max_x - 1, max_y, 1);
}

void kaleidoscope_word(const char* word) {
    setviewport(0, 0, max_x, max_y, 1);
    clearviewport();
    g_word = word ? word : "";
    run_items(kWordItems, 10, 30);
    g_word = "";
    setviewport(0, 0, max_x - 1, max_y, 1);
    clearviewport();
}

void kaleidoscope_shapes() {
    setviewport(0, 0, max_x, max_y, 1);
    clearviewport();
    while (kbhit()) getch();
    picture_kind = static_cast<int16_t>(rand_scaled(9) + 1);
    run_items(kShapeKinds[picture_kind - 1], 20, 40);
    // The picture and the full-screen viewport stay.
}
