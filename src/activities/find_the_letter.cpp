// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item E, find the letter: a random letter flies in, is shown and named, and the child has
// two tries to press its key. Found letters rise and are collected in rows at the top, missed
// ones sink to a row at the bottom; after the 41st found letter a praise burst clears both.
#include <span>

#include "activities/activities.hpp"
#include "kit/base/state.hpp"
#include "kit/kit.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/language.hpp"
#include "speech/speech.hpp"

namespace {

const char kTitle[] = "  PRESS THE LETTER GAME                               PRESS  Esc  TO EXIT";

// Index 0 is unused; the draws give 1 to 10 and, once in 32768, 11, which says nothing.
const char* const kPraise[12] = {nullptr,     "good",  "great",   "waytogo", "thatit",  "yougotit",
                                 "excellent", "super", "correct", "perfect", "alright", nullptr};
// "oops" stands twice, so it comes half of the time; 5 (rare) says nothing.
const char* const kRegret[6] = {nullptr, "oops", "almost", "oops", "nexttime", nullptr};

// Counts since the start or the last praise burst, and turns since the start.
int16_t found_count, missed_count, turn_number;

// On the two-colour and Hercules screens the collected rows lie where the big letters' rows
// and the rising or sinking letter pass (their fixed places were made for the EGA's 350
// lines), and erasing those, by drawing them again in colour 0, would take pieces out of the
// collected letters. There the collected letters are kept, and those an erasure touched are
// drawn again; elsewhere nothing changes.
struct CollectedLetter {
    int16_t x, y;  // centre, in the play area
    int16_t size;  // of the bitmap font
    int16_t color;
    signed char letter;
};
constexpr int MAX_COLLECTED = 64;  // the found rows and the missed row's places on screen
CollectedLetter collected[MAX_COLLECTED];
int collected_count;

// The size of the bitmap font in force.
int16_t letter_size_now() {
    textsettingstype style;
    gettextsettings(&style);
    return static_cast<int16_t>(style.charsize);
}

bool rows_overlap_collections() {
    return gfx_driver == HERCMONO || gfx_driver == CGA;
}

void collect_letter(int16_t x, int16_t y) {
    if (!rows_overlap_collections() || collected_count >= MAX_COLLECTED) return;
    // Beyond the play area's right edge a letter is clipped away: nothing to keep.
    if (x - 4 * letter_size_now() > max_x - 30) return;
    collected[collected_count++] = {x, y, letter_size_now(), letter_color, current_letter};
}

// The collected letters whose cells meet the box (play area coordinates, inclusive) are drawn
// again; the text style and the colour in force are kept.
void redraw_collected(int left, int top, int right, int bottom, int color_after) {
    if (!rows_overlap_collections()) return;
    textsettingstype style;
    gettextsettings(&style);
    for (int i = 0; i < collected_count; ++i) {
        const CollectedLetter& c = collected[i];
        const int half = 4 * c.size;
        if (c.x + half <= left || c.x - half > right || c.y + half <= top || c.y - half > bottom)
            continue;
        settextstyle(DEFAULT_FONT, 0, c.size);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        setcolor(c.color);
        gprintf(&c.x, &c.y, "%c", c.letter);
    }
    settextstyle(style.font, style.direction, style.charsize);
    settextjustify(style.horiz, style.vert);
    setcolor(color_after);
}

void flush_keys() {
    while (kbhit()) getch();
}

// A praise or regret word; the rare top draw has none.
void say_word_of(const char* key) {
    if (key) speech_say(key);
}

void tone_pair(int16_t s, unsigned first_wait, unsigned second_wait) {
    if (voice_on == 1) sound(static_cast<unsigned>((s + 60) * s));
    delay(first_wait);
    if (voice_on == 1) sound(static_cast<unsigned>((s + 80) * s));
    delay(second_wait);
}

// The fly-in's size-10 letter and both rows go; the style of the rows is left in force.
void clear_shown_letter() {
    setcolor(0);
    gprintf(&zoom_x, &zoom_y, "%c", current_letter);
    erase_letter_rows(ROWS_INNER);
    // The big letters cover the play area's width from the upper row's top down.
    redraw_collected(0, 40, max_x, max_y, letter_color);
}

// The letter rises (direction -1) or sinks (+1) from the centre while it shrinks from size 7.
// A key read on the way is kept, so that Esc ends the game after this turn.
void rise_or_sink(int direction) {
    int t = 7;
    for (int16_t s = 1; s <= 5 && last_key != 27; ++s) {
        letter_size = s;
        settextstyle(DEFAULT_FONT, 0, t);
        t -= 1;
        setcolor(letter_color);
        const int16_t x = center_x;
        const int16_t y = static_cast<int16_t>(center_y + direction * (s + 15) * s);
        gprintf(&x, &y, "%c", current_letter);
        setcolor(0);
        tone_pair(s, 15, 10);
        gprintf(&x, &y, "%c", current_letter);
        const int half = 4 * (t + 1);
        redraw_collected(x - half, y - half, x + half, y + half, 0);
        if (kbhit()) last_key = key_upper(getch());
    }
}

void letter_found() {
    found_count += 1;
    if (voice_on == 1) say_word_of(kPraise[rand_scaled(10) + 1]);
    clear_shown_letter();
    rise_or_sink(-1);

    // Three rows of 19 at the top; the third only where the screen is tall enough for it.
    // Elsewhere letters 39 to 41 run on along the second row and are clipped at the edge.
    const int n = found_count;
    const bool herc = gfx_driver == HERCMONO;
    int16_t x = static_cast<int16_t>(30 * n);
    int16_t y = herc ? 20 : 15;
    if (n >= 20) {
        x = static_cast<int16_t>(30 * (n - 19));
        y = herc ? 50 : 40;
    }
    if (n >= 39 && gfx_driver != CGA && gfx_driver != EGA64 && gfx_driver != HERCMONO) {
        x = static_cast<int16_t>(30 * (n - 38));
        y = 65;
    }
    setcolor(letter_color);
    gprintf(&x, &y, "%c", current_letter);
    collect_letter(x, y);
}

void letter_missed() {
    missed_count += 1;
    if (last_key != 27 && voice_on == 1) say_word_of(kRegret[rand_scaled(4) + 1]);
    clear_shown_letter();
    rise_or_sink(+1);
    // One row that does not wrap: places beyond the right edge are clipped.
    const int16_t x = static_cast<int16_t>(30 * missed_count);
    const int16_t y = static_cast<int16_t>(gfx_driver == HERCMONO ? max_y - 60 : max_y - 50);
    setcolor(letter_color);
    gprintf(&x, &y, "%c", current_letter);
    collect_letter(x, y);
}

}  // namespace

void find_the_letter() {
    if (voice_on == 1) speech_open("alphabet.slb");
    clearviewport();
    setbkcolor(0);
    open_activity_screen(kTitle, 12, 9, 14, 15);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    last_key = 'A';
    turn_number = 0;
    found_count = 0;
    missed_count = 0;
    collected_count = 0;
    setbkcolor(4);
    const std::span<const uint8_t> letters = language_alphabet();

    while (last_key != 27) {
        turn_number += 1;
        // One of the language's letters; the rare top draw gives '[' (the character after Z),
        // shown but not named, and colour 16.
        const int drawn = rand_scaled(static_cast<int>(letters.size()));
        current_letter = static_cast<signed char>(
            drawn < static_cast<int>(letters.size()) ? letters[static_cast<size_t>(drawn)] : '[');
        letter_color = static_cast<int16_t>(9 + rand_scaled(7));
        setcolor(letter_color);
        flush_keys();
        zoom_in_letter(false);
        if (voice_on == 1 && (turn_number == 1 || turn_number == 2 || turn_number == 5))
            speech_say("find");
        flush_keys();
        draw_letter_rows(ROWS_INNER);
        if (voice_on == 1) say_letter();

        last_key = key_upper(getch());
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        settextstyle(DEFAULT_FONT, 0, 10);
        // Anything but a letter of the language is a wrong first try. The flush drops the
        // second code of a function or arrow key.
        if (alphabet_position(last_key) < 0) {
            if (last_key != 27) last_key = '*';
            flush_keys();
        }
        if (last_key == current_letter) {
            letter_found();
        } else {
            // The second try is taken as it comes, so '[' can be found only here.
            if (last_key != 27) {
                if (voice_on == 1) speech_say("tryagain");
                last_key = key_upper(getch());
            }
            flush_keys();
            if (last_key == current_letter)
                letter_found();
            else
                letter_missed();
        }
        nosound();

        if (found_count > 40) {
            praise_burst();
            found_count = 0;
            missed_count = 0;
            collected_count = 0;
            clearviewport();
        }
    }

    if (voice_on == 1) speech_close();
    flush_keys();
    clearviewport();
}
