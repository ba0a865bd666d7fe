// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item A, the keyboard banger: a swirling four-fold pattern that any key stops with a big
// framed baby word, said aloud, and a closing figure before the next turn.
#include <climits>
#include <cstdint>

#include "activities/activities.hpp"
#include "kit/base/state.hpp"
#include "kit/base/widgets.hpp"
#include "kit/kaleidoscope.hpp"
#include "kit/kit.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/trace.hpp"
#include "speech/speech.hpp"

namespace {

constexpr signed char ESC = 27;
constexpr int LAST_KIND = 18;  // the "nothing" kind, drawn by rand_scaled(18) once in 32768

enum StampShape {
    STAMP_TEXT,            // the kind's text at each point, centred on it
    STAMP_PIXEL,           // one pixel at each point
    STAMP_LINE_TO_CENTRE,  // a line from the point to the centre
    STAMP_BOX_TO_CENTRE,   // a rectangle from the centre to the point
    STAMP_ELLIPSE,         // a filled ellipse 30 by 15 around the point
    STAMP_LINE_TO_CORNER,  // a line from the point to the play area's top-left corner
    STAMP_CIRCLE,          // a circle of radius 15 around the point
    STAMP_NOTHING,
};

// The stamp of one picture kind, drawn at the four mirrored points of every step.
struct BangerPicture {
    StampShape shape;
    const char* text[4];  // STAMP_TEXT: the text at P1, P2, P3, P4
    int16_t text_size;
    int16_t steps;  // what swirl_steps becomes when the stamp is drawn; 0 leaves it
    int16_t items;  // what swirl_items becomes when the stamp is drawn; 0 leaves it
};

// Character codes 3, 24, 16 and 1 are the PC's heart, up arrow, right triangle and smiling face.
const BangerPicture banger_pictures[LAST_KIND + 1] = {
    {STAMP_TEXT, {"*", "*", "*", "*"}, 1, 400, 0},
    {STAMP_TEXT, {"*", "*", "*", "*"}, 1, 400, 0},
    {STAMP_TEXT, {"DA", "DA", "DA", "DA"}, 3, 250, 0},
    {STAMP_TEXT, {"MOM", "MOM", "MOM", "MOM"}, 2, 200, 0},
    {STAMP_TEXT, {"\x03", "\x03", "\x03", "\x03"}, 2, 450, 0},
    {STAMP_PIXEL, {}, 0, 400, 200},
    {STAMP_LINE_TO_CENTRE, {}, 0, 400, 0},
    {STAMP_BOX_TO_CENTRE, {}, 0, 300, 0},
    {STAMP_TEXT, {"\x18", "\x18", "\x18", "\x18"}, 2, 450, 0},
    {STAMP_PIXEL, {}, 0, 400, 200},
    {STAMP_ELLIPSE, {}, 0, 60, 0},
    {STAMP_TEXT, {"\x10", "\x10", "\x10", "\x10"}, 2, 450, 0},
    {STAMP_LINE_TO_CORNER, {}, 0, 400, 0},
    {STAMP_TEXT, {"A", "A", "A", "A"}, 3, 300, 0},
    {STAMP_CIRCLE, {}, 0, 200, 0},
    {STAMP_TEXT, {"D", "B", "C", "A"}, 3, 300, 0},
    {STAMP_TEXT, {"\x01", "\x01", "\x01", "\x01"}, 2, 450, 0},
    {STAMP_TEXT, {"/", "/", "/", "/"}, 2, 300, 0},
    {STAMP_NOTHING, {}, 0, 0, 0},
};

// A range of turn numbers, both ends excluded.
struct TurnWindow {
    int after, before;
    bool holds(int turn) const { return after < turn && turn < before; }
};
constexpr TurnWindow EVERY_TURN = {INT_MIN, INT_MAX};

struct SpokenWord {
    const char* key;  // null: no further word
    TurnWindow when;
};

// The word of one picture kind: an optional "yousay" with its pause before the box, the box,
// and up to three recordings after it.
struct BangerWord {
    TurnWindow yousay_when;
    int16_t yousay_wait;   // 0: this kind never says "yousay"
    const char* box_text;  // null: nothing is shown or said
    int16_t box_x;         // centres the word on a 640-pixel play area
    SpokenWord said[3];
};

const BangerWord banger_words[LAST_KIND + 1] = {
    {{}, 0, "HI", 270, {{"hi", EVERY_TURN}, {"dada", {14, 28}}, {"mama", {28, 64}}}},
    {{0, 8}, 800, "HI", 270, {{"hi", EVERY_TURN}, {"mama", {14, 28}}, {"dada", {28, 64}}}},
    {{}, 0, "DADDY", 210, {{"bye", {14, 58}}, {"dada", EVERY_TURN}}},
    {{}, 0, "MOMMY", 210, {{"mama", EVERY_TURN}, {"iloveu", {12, 58}}}},
    {{}, 0, "I LOVE YOU", 110, {{"iloveu", EVERY_TURN}, {"mama", {14, 38}}, {"dada", {38, 64}}}},
    {{}, 0, "BYE", 250, {{"BYE", EVERY_TURN}, {"BYE", {0, 18}}, {"dada", {18, 58}}}},
    {{0, 8}, 700, "THANK YOU", 130, {{"thankyou", EVERY_TURN}}},
    {{}, 0, "PLEASE", 190, {{"please", EVERY_TURN}}},
    {{}, 0, "UP", 270, {{"up", EVERY_TURN}, {"please", {18, 64}}}},
    {{0, 12}, 700, "DRINK", 210, {{"drink", EVERY_TURN}, {"please", {14, 66}}}},
    {{12, 38}, 600, "BALL", 230, {{"ball", EVERY_TURN}}},
    {{12, 38}, 600, "NOSE", 230, {{"nose", EVERY_TURN}}},
    {{}, 0, "SUPER", 210, {{"super", EVERY_TURN}}},
    {{}, 0, "A", 290, {{"a", EVERY_TURN}}},
    {{}, 0, "HUG", 250, {{"hug", EVERY_TURN}}},
    {{}, 0, "ABCD", 230, {{"abcd", EVERY_TURN}}},
    {{}, 0, "HAPPY", 210, {{"happy", EVERY_TURN}}},
    {{}, 0, "GREAT", 210, {{"great", EVERY_TURN}}},
    {{}, 0, nullptr, 0, {}},
};

// A kind outside the tables (reachable only after the turn counter wraps at 32767 turns, when
// the kinds count on past 18) draws and says nothing, as kind 18 does.
int table_row(int kind) {
    return kind >= 0 && kind <= LAST_KIND ? kind : LAST_KIND;
}

bool two_colour() {
    return gfx_driver == HERCMONO || gfx_driver == CGA;
}

void drop_waiting_keys() {
    while (kbhit()) getch();
}

void banger_screen() {
    clearviewport();
    setcolor(15);
    // The closing figure's colour of the turn before becomes this turn's background.
    setbkcolor(letter_color);
    setviewport(0, 0, max_x - 1, max_y, 1);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    outtextxy(max_x / 2, 5,
              "KEYBOARD BANGER for EARLY WORDS and LETTERS               Press  Esc  to EXIT");
    setviewport(1, 9, max_x - 1, max_y, 1);
}

// One stamp of the turn's picture at the four points mirrored about the centre.
void stamp_picture(const BangerPicture& p, int o_x, int o_y) {
    if (p.shape == STAMP_NOTHING) return;
    const int x[4] = {center_x + o_x, center_x + o_x, center_x - o_x, center_x - o_x};
    const int y[4] = {center_y + o_y, center_y - o_y, center_y + o_y, center_y - o_y};
    setcolor(letter_color);
    if (p.shape == STAMP_TEXT) settextstyle(DEFAULT_FONT, 0, p.text_size);
    if (p.shape == STAMP_ELLIPSE) setfillstyle(SOLID_FILL, letter_color);
    for (int i = 0; i < 4; ++i) {
        switch (p.shape) {
            case STAMP_TEXT:
                outtextxy(x[i], y[i], p.text[i]);
                break;
            case STAMP_PIXEL:
                putpixel(x[i], y[i], letter_color);
                break;
            case STAMP_LINE_TO_CENTRE:
                line(x[i], y[i], center_x, center_y);
                break;
            case STAMP_BOX_TO_CENTRE:
                rectangle(center_x, center_y, x[i], y[i]);
                break;
            case STAMP_ELLIPSE:
                fillellipse(x[i], y[i], 30, 15);
                break;
            case STAMP_LINE_TO_CORNER:
                line(x[i], y[i], 0, 0);
                break;
            case STAMP_CIRCLE:
                circle(x[i], y[i], 15);
                break;
            case STAMP_NOTHING:
                break;
        }
    }
    if (p.steps) swirl_steps = p.steps;
    if (p.items) swirl_items = p.items;
}

// The burst: swirl_items items of swirl_steps steps, both re-read at every test since the
// pixel stamps raise them. A key ends it after the step in which it is read.
void banger_burst() {
    const BangerPicture& picture = banger_pictures[table_row(picture_kind)];
    trace_event("banger_turn", {{"turn", int(scratch_value)},
                                {"kind", int(picture_kind)},
                                {"rule", unsigned(swirl_rule)},
                                {"items", int(swirl_items)}});
    int16_t item_number = 0;
    int last_step = -1;
    bool over = false;
    for (int item = 0; item < swirl_items; ++item) {
        ++item_number;
        letter_color = static_cast<int16_t>(rand_scaled(15) + 1);
        if (two_colour()) {
            if (letter_color > 11) letter_color = 0;
            if (item_number <= 2) letter_color = 15;
        }
        swirl_x = static_cast<uint16_t>(rand_scaled(35535) + 100);
        swirl_y = static_cast<uint16_t>(rand_scaled(35535) + 100);
        swirl_steps = 100;
        for (int step = 0; step < swirl_steps; ++step) {
            last_step = step;
            const int o_x = swirl_x >> 7, o_y = swirl_y >> 7;
            // Settling time: keys banged on right after the word are swallowed for the first
            // steps of a burst, so one burst is not cut short by the same fit of banging.
            if (item_number == 1 && step <= 20 && kbhit()) {
                last_key = static_cast<signed char>(getch());
                if (last_key == ESC) over = true;
                drop_waiting_keys();
            }
            if (kbhit()) {
                over = true;
                last_key = static_cast<signed char>(getch());
                drop_waiting_keys();
            }
            stamp_picture(picture, o_x, o_y);
            swirl_step();
            if (over) break;
        }
        if (over) break;
    }
    trace_event("banger_burst_end", {{"interrupted", over},
                                     {"item", int(item_number)},
                                     {"step", last_step},
                                     {"key", int(last_key)}});
}

// The word of the turn's picture kind, with the extra words of the turn's windows.
void say_banger_word(int turn) {
    const BangerWord& w = banger_words[table_row(picture_kind)];
    if (!w.box_text) return;
    if (w.yousay_wait && w.yousay_when.holds(turn) && voice_on == 1) {
        speech_say("yousay");
        delay(static_cast<unsigned>(w.yousay_wait));
    }
    const int16_t ink = two_colour() ? 0 : 4;
    const char* shown = w.box_text;
    draw_text_box(static_cast<int16_t>(herc_shift + centred_box_x(shown, w.box_text, w.box_x)),
                  static_cast<int16_t>(center_y - 30), shown, 3, ink, 8, 15);
    for (const SpokenWord& s : w.said)
        if (s.key && s.when.holds(turn) && voice_on == 1) speech_say(s.key);
}

// The closing figure of a turn: growing squares or a fan of lines, each loop stopping before
// its next line once Esc has been read. Only some loops poll, as they always did, so an Esc
// typed during the fan's last side is left for the end of the turn.
void banger_finale() {
    const int choice = rand_scaled(2) + 1;
    letter_color = static_cast<int16_t>(rand_scaled(15));
    trace_event("banger_finale", {{"choice", choice}, {"colour", int(letter_color)}});
    setcolor(letter_color);
    if (choice == 1) {
        for (float f = 1; f < max_y && last_key != ESC; f += 1.5f) {
            rectangle(static_cast<int>(center_x + f), static_cast<int>(center_y + f),
                      static_cast<int>(center_x - f), static_cast<int>(center_y - f));
            poll_key();
        }
    } else if (choice == 2) {
        trace_event("banger_fan", {{"side", "top"}});
        for (int x = 0; x < max_x && last_key != ESC; x += 3) {
            line(x, 0, center_x, center_y);
            poll_key();
        }
        trace_event("banger_fan", {{"side", "right"}});
        for (int y = 0; y < max_y && last_key != ESC; y += 2) line(max_x, y, center_x, center_y);
        trace_event("banger_fan", {{"side", "bottom"}});
        for (int x = max_x; x > 1 && last_key != ESC; x -= 3) {
            line(x, max_y, center_x, center_y);
            poll_key();
        }
        trace_event("banger_fan", {{"side", "left"}});
        for (int y = max_y; y > 1 && last_key != ESC; y -= 2) line(1, y, center_x, center_y);
    }
}

}  // namespace

void keyboard_banger() {
    scratch_value = 0;  // the turn number
    picture_kind = 0;
    if (voice_on == 1) speech_open("banger.slb");
    last_key = 'a';
    letter_color = static_cast<int16_t>(rand_scaled(15));

    while (last_key != ESC) {
        banger_screen();
        ++scratch_value;
        ++picture_kind;
        settextstyle(DEFAULT_FONT, 0, 2);
        // The first 17 turns show the kinds in order; then the kind is drawn afresh each turn.
        if (scratch_value >= 18) picture_kind = static_cast<int16_t>(rand_scaled(LAST_KIND));
        if (scratch_value == 18 || scratch_value == 36 || scratch_value == 56) praise_burst();
        swirl_rule = static_cast<uint16_t>(rand_scaled(5));
        swirl_items = static_cast<int16_t>(rand_scaled(40) + 20);
        if (two_colour()) swirl_items = static_cast<int16_t>(rand_scaled(20) + 15);
        last_key = 'a';
        banger_burst();
        if (last_key != ESC) {
            settextjustify(LEFT_TEXT, TOP_TEXT);
            settextstyle(DEFAULT_FONT, 0, 5);
            say_banger_word(scratch_value);
            delay(700);
        }
        banger_finale();
        if (last_key == ESC) confirm_exit();
        // The last key waiting wins, as typed: an Esc here ends the activity without a question.
        while (kbhit()) last_key = static_cast<signed char>(getch());
    }

    nosound();
    clearviewport();
    drop_waiting_keys();
    // banger.slb stays open: the next speech_open replaces it.
}
