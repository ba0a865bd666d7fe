// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item H, easy draw: scribbling with the mouse, the right button stepping the pen colour,
// both buttons stepping the background, E to erase and Esc back to the menu. It is silent.
#include "draw/easy_draw.hpp"

#include <cctype>

#include "kit/base/state.hpp"
#include "platform/catalogue.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/mouse.hpp"
#include "platform/touch.hpp"
#include "speech/speech.hpp"

namespace {

const char* const kHeader =
    tr_mark("EASY DRAW II         Press E to ERASE SCREEN           Press  Esc  to EXIT");
const char* const kFooter =
    tr_mark("LEFT button = SCRIBBLE * BOTH buttons = BACKGROUND * RIGHT button =");
const char* const kHintGame = tr_mark("             Try playing TIC TAC TOE.");
const char* const kHintHouse = tr_mark("        Try DRAWING a picture of a HOUSE.");
const char* const kHintWild = tr_mark("Hold down both buttons while drawing, it's wild.");
const char* const kNoMouse = tr_mark("SORRY, NO MOUSE WAS DETECTED");

// The driver reports moves, left presses and releases, and right presses; right and middle
// releases and middle presses are left out.
constexpr int16_t DRAW_EVENT_MASK =
    MOUSE_MOVED | MOUSE_LEFT_DOWN | MOUSE_LEFT_UP | MOUSE_RIGHT_DOWN;

int16_t pen_color;
int16_t pen_up;
int16_t background_index;
signed char draw_key;

void flush_keys() {
    while (kbhit()) getch();
}

// The pen colour shown at the bottom right, eight lines in the current colour.
void draw_swatch() {
    for (int16_t y = max_y - 10; y <= max_y - 3; ++y) line(max_x - 80, y, max_x - 20, y);
}

void show_opening_hints(int color) {
    setcolor(color);
    outtextxy(120, 50, tr(kHintGame));
    outtextxy(120, 70, tr(kHintHouse));
    outtextxy(120, 90, tr(kHintWild));
}

void step_pen_color() {
    pen_color = pen_color == 15 ? 0 : pen_color + 1;
    setcolor(pen_color);
    draw_swatch();
    delay(200);
}

void erase_drawing() {
    easy_draw_screen();
    setcolor(13);
    outtextxy(120, 90, tr(kHintWild));
    delay(2000);
    setcolor(0);
    outtextxy(120, 90, tr(kHintWild));
    setcolor(14);
    pen_color = 14;
    draw_key = 'A';
}

void act_on_event() {
    switch (mouse_event) {
        case MOUSE_LEFT_DOWN:
            putpixel(mouse_x, mouse_y, pen_color);
            pen_up = 1;
            moveto(mouse_x, mouse_y);
            break;
        case MOUSE_LEFT_UP:
            pen_up = 1;
            moveto(mouse_x, mouse_y);
            break;
        case MOUSE_MOVED:
            if (mouse_buttons & 1) {
                // A stroke starts where the pointer first moves with the button held: the
                // stretch from the press point is not drawn.
                if (pen_up == 1) {
                    pen_up = 0;
                    moveto(mouse_x, mouse_y);
                } else {
                    mouse_hide();
                    lineto(mouse_x, mouse_y);
                    mouse_show();
                }
            } else if (mouse_buttons & 2) {
                step_pen_color();
            } else {
                pen_up = 1;
            }
            break;
        case MOUSE_RIGHT_DOWN:
            step_pen_color();
            break;
        default:
            // Several bits at once, or no event when the wait ended on Esc.
            break;
    }
}

}  // namespace

void easy_draw_screen() {
    clearviewport();
    if (mouse_reset() == 0) {
        setcolor(14);
        outtextxy(150, 100, tr(kNoMouse));
    }
    // The cursor, and so the drawing, stays between the title bar and the bottom bar and off
    // the side borders.
    mouse_set_x_range(3, max_x - 3);
    mouse_set_y_range(15, max_y - 15);
    mouse_show();
    mouse_event = 0;
    mouse_buttons = 0;
    mouse_set_handler(DRAW_EVENT_MASK, mouse_event_handler);
    setbkcolor(0);
    // A right button still held from before would step the pen colour at once.
    if (mouse_buttons & 2) {
        do mouse_read_status();
        while (mouse_buttons & 2);
    }
    mouse_buttons = 0;
    setcolor(14);
    outtextxy(20, 4, tr(kHeader));
    outtextxy(10, max_y - 10, tr(kFooter));
    setcolor(15);
    rectangle(0, 0, max_x - 1, max_y);
    rectangle(1, 0, max_x - 2, max_y);
    rectangle(0, 13, max_x - 1, max_y - 13);
    setcolor(14);
    draw_swatch();
    mouse_show();
    flush_keys();
}

void easy_draw() {
    touch_pad_chars("E");  // the finger draws; the pad erases
    pen_up = 1;
    background_index = 0;
    draw_key = 'A';
    easy_draw_screen();
    show_opening_hints(13);
    delay(2500);
    show_opening_hints(0);
    setcolor(14);
    pen_color = 14;

    while (draw_key != 27) {
        mouse_event = 0;  // an event that came before this point is dropped
        while (mouse_event == 0 && draw_key != 27) {
            if (kbhit()) draw_key = static_cast<signed char>(std::toupper(getch()));
            if (draw_key == 'E') erase_drawing();
            // Nothing to do until the child moves the mouse or types.
            if (mouse_event == 0 && draw_key != 27) wait_for_input();
        }
        act_on_event();
        if (mouse_buttons == 3) {
            background_index = background_index + 1 == 14 ? 0 : background_index + 1;
            setbkcolor(background_index);
            mouse_buttons = 0;
        }
        if (kbhit()) draw_key = static_cast<signed char>(std::toupper(getch()));
    }

    mouse_hide();
    mouse_reset();
    clearviewport();
}
