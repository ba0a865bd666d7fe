// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item G, the spelling test: one dash a letter of a word, the word asked for and said
// twice, and the child types its letters. A wrong letter gets a regret word and is erased; the
// third miss at one place shows the right letter. A word spelled without help scores 10 points,
// a praise word and the shapes kaleidoscope. Space says the word again; Esc ends the activity.
#include <cstdint>
#include <cstring>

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
#include "platform/language.hpp"
#include "platform/touch.hpp"
#include "platform/trace.hpp"
#include "speech/speech.hpp"

namespace {

const char* const kTitle =
    tr_mark("  SPELLING TEST       PRESS SPACE-BAR TO SAY WORD        PRESS Esc TO EXIT");

// Index 0 is unused; the draws give 1 to 4 or 1 to 10 and, once in 32768, the number after,
// which says nothing.
const char* const kWrongTry[6] = {nullptr, "tryagain", "almost", "oops", "nexttime", nullptr};
const char* const kPraise[12] = {nullptr,     "good",  "great",   "waytogo", "thatit",  "yougotit",
                                 "excellent", "super", "correct", "perfect", "alright", nullptr};

int16_t score;
int16_t turn_counter;
int16_t miss_count;
bool letter_shown;  // a letter had to be shown after three misses in this word

void flush_keys() {
    while (kbhit()) getch();
}

void say(const char* key) {
    if (voice_on == 1 && key) speech_say(key);
}

// The first pass takes the words after the starting one in list order up to the last; from
// then on every word is drawn at random. Slots without a word are never taken: in the first
// pass the counter moves on with the index past them.
void next_word() {
    // Held at its top rather than wrapping to a negative count, which would take the list
    // order again and walk past the last slot.
    if (turn_counter < INT16_MAX) turn_counter += 1;
    word_index += 1;
    if (turn_counter < WORD_COUNT) {
        while (word_index < WORD_COUNT && word_list[word_index][0] == '\0') ++word_index;
        turn_counter = word_index;
    }
    if (turn_counter >= WORD_COUNT) {
        // The draw gives 38 once in 32768, and there is no slot 38: draw again, as for a slot
        // without a word (the list has one, or the activity would not have started).
        do {
            word_index = static_cast<int16_t>(rand_scaled(WORD_COUNT));
        } while (word_index >= WORD_COUNT || word_list[word_index][0] == '\0');
    }
}

// A key as the test compares it: in capitals, the accented letters too.
signed char read_key() {
    return static_cast<signed char>(charset::to_upper(static_cast<uint8_t>(getch())));
}

// How many of the word's letters from `rest` on a typed key spells: 1 for the letter itself,
// 2 for ß where the word has SS (ß in capitals, as the list writes it), else 0.
int letters_typed(const char* rest, signed char key) {
    if (static_cast<unsigned char>(rest[0]) == static_cast<unsigned char>(key)) return 1;
    if (language().sharp_s_capital_ss && charset::unicode(static_cast<uint8_t>(key)) == 0xDF &&
        rest[0] == 'S' && rest[1] == 'S')
        return 2;
    return 0;
}

// A typed or shown letter named; digits and signs have no name.
void name_letter() {
    if (voice_on == 1) say_word_letter();
}

void ask_for_word() {
    if (word_index == 1 || word_index == 2 || word_index == 5 || word_index == 10) say("please");
    say("spell");
    delay(700);
    flush_keys();
    if (voice_on == 1) say_word();
    delay(1000);
    if (voice_on == 1) say_word();
}

// A key at a letter prompt: Space says the word again and does not count as a try.
void read_letter_key() {
    for (;;) {
        last_key = read_key();
        if (last_key != ' ') return;
        if (voice_on == 1) say_word();
    }
}

// The child types the letters of the word; the typed letters stand 40 pixels above the dashes.
void spell_letters(const char* word, int n, int16_t x0) {
    int16_t x = x0;
    const int16_t y = static_cast<int16_t>(center_y - 40);
    int k = 0;
    while (k < n) {
        read_letter_key();
        if (last_key == 27) return;
        current_letter = last_key;
        gprintf(&x, &y, "%c", last_key);
        name_letter();
        settextstyle(TRIPLEX_FONT, 0, 7);
        // Compared as they are: the list's words are in capitals, like the keys; digits and
        // signs are typed as themselves.
        if (const int matched = letters_typed(word + k, last_key)) {
            if (matched == 2) {
                // ß for the word's SS: the two capitals stand where it was typed.
                setcolor(0);
                gprintf(&x, &y, "%c", last_key);
                setcolor(letter_color);
                const int16_t x2 = static_cast<int16_t>(x + 40);
                gprintf(&x, &y, "%c", 'S');
                gprintf(&x2, &y, "%c", 'S');
            }
            x = static_cast<int16_t>(x + 40 * matched);
            miss_count = 0;
            k += matched;
        } else {
            miss_count += 1;
            // The number is drawn only when it is to be said.
            if (voice_on == 1) say(kWrongTry[rand_scaled(4) + 1]);
            setcolor(0);
            gprintf(&x, &y, "%c", last_key);
            setcolor(letter_color);
            if (miss_count == 3) {
                miss_count = 0;
                letter_shown = true;
                last_key = static_cast<signed char>(word[k]);
                gprintf(&x, &y, "%c", last_key);
                say("thecorrect");
                current_letter = static_cast<signed char>(word[k]);
                name_letter();
                x += 40;
                k += 1;
            }
            // Drops the second code of a function or arrow key, and keys typed meanwhile.
            flush_keys();
        }
    }
}

}  // namespace

void spelling_test() {
    start_word_activity();
    miss_count = 0;
    // Starting at word 0 to 4, the first word is one of words 1 to 5 (6 on the rare top draw).
    word_index = static_cast<int16_t>(rand_scaled(5));
    turn_counter = word_index;
    score = 0;

    // A list with no word at all: its message, a key, and back to the menu. (Turns on empty
    // words used to go straight to the scoring: 10 points for a key.)
    if (last_word_slot() < 0) {
        show_empty_list(tr(kTitle));
        last_key = 27;
    }

    while (last_key != 27) {
        draw_word_screen(tr(kTitle));
        // Blue or red, and cyan on the rare top draw.
        int16_t background = static_cast<int16_t>(rand_scaled(2) + 1);
        if (background == 2) background = 4;
        setbkcolor(background);
        letter_color = static_cast<int16_t>(12 + rand_scaled(4));
        setcolor(letter_color);
        next_word();

        // Cleared at the start of each word, so that a letter shown anywhere in the word
        // withholds the points, the praise and the reward.
        letter_shown = false;
        const char* word = word_list[word_index];
        const int n = static_cast<int>(std::strlen(word));
        trace_event("word", {{"index", static_cast<int>(word_index)},
                             {"word", pc_text(word)},
                             {"turn", static_cast<int>(turn_counter)},
                             {"score", static_cast<int>(score)}});

        settextjustify(CENTER_TEXT, CENTER_TEXT);
        settextstyle(TRIPLEX_FONT, 0, 7);
        const int16_t x0 = static_cast<int16_t>(center_x - (n - 1) * 20);
        for (int i = 0; i < n; ++i) outtextxy(x0 + 40 * i, center_y, "-");

        settextstyle(TRIPLEX_FONT, 0, 4);
        const int16_t score_y = static_cast<int16_t>(center_y - 120);
        gprintf(&center_x, &score_y, tr("SCORE = %d "), score);
        settextstyle(TRIPLEX_FONT, 0, 7);

        ask_for_word();
        spell_letters(word, n, x0);

        if (!letter_shown && last_key != 27) {
            delay(500);
            score += 10;
            if (voice_on == 1) say(kPraise[rand_scaled(10) + 1]);
            flush_keys();
        }
        if (last_key != 27) delay(500);
        // At most twice an entry, at the 24th and the last word of the first pass; also after
        // Esc or a shown letter.
        if (turn_counter == 23 || turn_counter == last_word_slot()) praise_burst();
        if (!letter_shown && last_key != 27 && reward_on == 1) kaleidoscope_shapes();
        flush_keys();
        nosound();
        clearviewport();
    }

    flush_keys();
    nosound();
    if (voice_on == 1) speech_close();
}
