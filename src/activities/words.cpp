// SPDX-License-Identifier: GPL-3.0-or-later
// What the two word activities share: their opening, the saying of a word by its own text, the
// naming of a letter as they spell it, and their screen head.
#include "activities/words.hpp"

#include <strings.h>

#include <string>

#include "kit/base/state.hpp"
#include "kit/kit.hpp"
#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/conio.hpp"
#include "platform/cp437.hpp"
#include "platform/graphics.hpp"
#include "platform/language.hpp"
#include "platform/touch.hpp"
#include "speech/speech.hpp"
#include "speech/word_voice.hpp"

// The word that is said is the word that is shown. The default word of a slot is said by its
// recording, as it always was; any other word by a recording of its own text (the parent's
// words.slb), by the voice's recording of that word where it is a default word of another
// slot, or as the speech synthesiser makes it. Another language's words are all the list's
// own: the parent's recording, else its voice's (keyed by the word), else made.
void say_word() {
    if (word_index < 0 || word_index >= WORD_COUNT) return;
    const char* word = word_list[word_index];
    const char* key = word_speech_keys[word_index];
    if (word[0] == '\0') return;
    if (&language() != &languages()[0]) {
        if (speech_say_from_words(word)) return;
        // By the word as the list holds it: the screen's FUSS is the voice's FUß.
        if (speech_say_if_held(word_list_keys[word_index].c_str())) return;
        speech_say_made(word);
        return;
    }
    if (::strcasecmp(word, key) == 0) {
        speech_say(key);
        return;
    }
    if (speech_say_from_words(word)) return;
    for (const char* other : word_speech_keys)
        if (::strcasecmp(word, other) == 0 && speech_say_if_held(other)) return;
    speech_say_made(word);
}

bool say_word_letter() {
    const auto c = static_cast<uint8_t>(current_letter);
    if (alphabet_position(current_letter) >= 0) {
        say_letter();
        return true;
    }
    if (!charset::is_letter(c)) return false;
    // A letter beyond the alphabet (Ä in English): a recording of it in the open library (keyed by
    // the letter, as a capital or small), in the parent's words.slb, or as the synthesiser names
    // it.
    const char text[2] = {static_cast<char>(c), '\0'};
    const std::string capital = charset::to_utf8(text);
    std::string small;
    cp437::append_utf8(charset::unicode_lower(c < 0x80 ? c : charset::unicode(c)), small);
    if (speech_say_if_held(capital.c_str())) return true;
    if (small != capital && speech_say_if_held(small.c_str())) return true;
    if (speech_say_from_words(text)) return true;
    return speech_say_made(text) > 0;
}

void load_words() {
    load_word_list();
    // Where the list's own message would be: a parent who wonders why their recordings are not
    // heard sees why at once (the reason itself goes to the standard output and the log).
    if (last_word_slot() >= 0 && !words_library_problem().empty())
        // TRANSLATORS: file names stay as they are.
        show_word_list_message(tr("CAN NOT READ WORDS.SLB FILE  "));
}

void start_word_activity() {
    touch_pad(TOUCH_LETTERS | TOUCH_SPACE);
    if (voice_on == 1) speech_open("alphabet.slb");
    clearviewport();
    last_key = 'A';
    current_letter = 'A';
    load_words();  // its message, if any, stays up until the first turn ends
}

void draw_word_screen(const char* title) {
    setbkcolor(0);
    setviewport(0, 0, max_x, max_y, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(14);
    rectangle(10, 24, max_x - 10, 25);
    rectangle(10, max_y - 24, max_x - 10, max_y - 25);
    draw_activity_frame(10, 5, static_cast<int16_t>(max_x - 10), static_cast<int16_t>(max_y - 5), 8,
                        15);
    setcolor(14);
    outtextxy(20, 14, title);
    outtextxy(20, max_y - 20,
              // TRANSLATORS: a sound board was the old PC's sound card; give the nearest sense
              // (a parent can record these words).
              tr("         * * * With a SOUND BOARD you can change these words. * * *"));
    setviewport(15, 26, max_x - 15, max_y - 10, 1);
}

void show_empty_list(const char* title) {
    draw_word_screen(title);
    setbkcolor(1);
    while (kbhit()) getch();
    getch();
    clearviewport();
}
