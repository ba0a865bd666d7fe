// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item F, see and spell: the words of the list in order, each flown in growing from the
// left, said, spelled letter by letter in two rows of big copies, said again, and on a key flown
// out shrinking to the right. Space repeats the saying and spelling; Esc ends the activity.
#include "activities/activities.hpp"
#include "activities/words.hpp"
#include "kit/base/state.hpp"
#include "kit/kaleidoscope.hpp"
#include "kit/kit.hpp"
#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/conio.hpp"
#include "platform/cp437.hpp"
#include "platform/graphics.hpp"
#include "platform/touch.hpp"
#include "platform/trace.hpp"
#include "speech/speech.hpp"

namespace {

const char* const kTitle =
    tr_mark("  SEE AND SPELL THE WORD                              PRESS  Esc  TO EXIT");
const char* const kPrompt = tr_mark("PRESS SPACE-BAR TO REPEAT WORD OR PRESS ANY KEY TO CONTINUE");

void flush_keys() {
    while (kbhit()) getch();
}

// A key as the activity compares it: in capitals, the accented letters too.
signed char read_key() {
    return static_cast<signed char>(charset::to_upper(static_cast<uint8_t>(getch())));
}

void tone_pair(int16_t s, unsigned first_wait, unsigned second_wait) {
    if (voice_on == 1) sound(static_cast<unsigned>((s + 60) * s));
    delay(first_wait);
    if (voice_on == 1) sound(static_cast<unsigned>((s + 80) * s));
    delay(second_wait);
}

const char* turn_word() {
    return word_list[word_index];
}

// The word of the turn at (x, y) in the current style and colour; drawn again in colour 0 it
// is erased.
void draw_word(int16_t x, int16_t y) {
    gprintf(&x, &y, "%s", turn_word());
}

// The word grows from the left in six steps, sizes 3 to 8; the last step stays on the screen.
// Keys are not looked at here.
void fly_in() {
    const int16_t y = static_cast<int16_t>(center_y - 25);
    for (int16_t s = 1; s <= 6; ++s) {
        settextstyle(TRIPLEX_FONT, 0, s + 2);
        setcolor(letter_color);
        const int16_t x = static_cast<int16_t>((s + 45) * s + 10);
        draw_word(x, y);
        setcolor(0);
        tone_pair(s, 20, 15);
        if (s != 6) draw_word(x, y);
    }
    nosound();
}

// The word said, each character shown in the two rows and named, and the word said again. An
// Esc read between letters stops the spelling; any other key read there is dropped.
void say_and_spell() {
    if (voice_on == 1) say_word();
    delay(500);
    const char* word = turn_word();
    for (int k = 0; word[k] != '\0' && last_key != 27; ++k) {
        setcolor(letter_color);
        current_letter = static_cast<signed char>(word[k]);
        draw_letter_rows(ROWS_OUTER);
        // A letter shows while its name is said; a digit or a sign, which has no name, shows
        // for as long as any character with the voice off. (It used to flash by unseen.)
        if (voice_on != 1 || !say_word_letter()) delay(700);
        setcolor(0);
        erase_letter_rows(ROWS_OUTER);
        if (kbhit()) last_key = read_key();
    }
    delay(500);
    if (last_key != 27 && voice_on == 1) say_word();
}

void draw_prompt() {
    outtextxy(center_x, max_y - 58, tr(kPrompt));
}

// The word shrinks away to the right, sizes 8 down to 3; the last step is erased too.
void fly_out() {
    const int16_t y = static_cast<int16_t>(center_y - 25);
    int t = 8;
    for (int16_t s = 1; s <= 6 && last_key != 27; ++s) {
        settextstyle(TRIPLEX_FONT, 0, t);
        t -= 1;
        setcolor(letter_color);
        const int16_t x = static_cast<int16_t>(center_x + (s + 45) * s);
        draw_word(x, y);
        setcolor(0);
        tone_pair(s, 15, 10);
        draw_word(x, y);
    }
}

}  // namespace

void see_and_spell() {
    start_word_activity();
    // The first word shown is one of words 1 to 4 (5 on the rare top draw), or the next word
    // after it that the list has.
    word_index = static_cast<int16_t>(rand_scaled(4));

    // A list with no word at all has nothing to show: its message, a key, and back to the
    // menu. (Turns on empty words used to run on, saying the table's words.)
    if (last_word_slot() < 0) {
        show_empty_list(tr(kTitle));
        last_key = 27;
    }

    while (last_key != 27) {
        draw_word_screen(tr(kTitle));
        setbkcolor(1);
        letter_color = static_cast<int16_t>(12 + rand_scaled(4));
        setcolor(letter_color);
        // The list in order, round from the last word to the first; slots without a word are
        // passed over.
        word_index = next_word_slot(word_index);
        trace_event("word",
                    {{"index", static_cast<int>(word_index)}, {"word", pc_text(turn_word())}});
        settextjustify(CENTER_TEXT, CENTER_TEXT);

        fly_in();

        // Space at the prompt says and spells the word again, as often as it is pressed.
        for (;;) {
            say_and_spell();
            setcolor(14);
            settextstyle(DEFAULT_FONT, 0, 1);
            draw_prompt();
            if (last_key == 27) break;
            last_key = read_key();
            if (last_key != ' ') break;
        }

        setcolor(0);
        draw_prompt();
        settextstyle(TRIPLEX_FONT, 0, 8);
        draw_word(316, static_cast<int16_t>(center_y - 25));  // the size-8 word of the fly-in

        fly_out();
        flush_keys();
        nosound();

        // The 24th and the last word earn a burst, even on a turn that ended with Esc.
        if (word_index == 23 || word_index == last_word_slot()) praise_burst();
        if (last_key != 27 && reward_on == 1) kaleidoscope_word(turn_word());
        clearviewport();
    }

    flush_keys();
    nosound();
    if (voice_on == 1) speech_close();
}
