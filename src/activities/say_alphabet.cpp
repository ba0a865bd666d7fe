// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item C, say the alphabet: the language's letters in turn (A to Z in English), each flown
// in, shown big in two rows and named; a key names it again and flies it out, a kaleidoscope of
// it follows, and after the last letter a praise burst, then the first again.
#include <cctype>
#include <span>

#include "activities/activities.hpp"
#include "kit/base/state.hpp"
#include "kit/base/widgets.hpp"
#include "kit/kaleidoscope.hpp"
#include "kit/kit.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/language.hpp"
#include "speech/speech.hpp"

namespace {

const char kTitle[] = "  SAY THE LETTER                                      PRESS  Esc  TO EXIT";
const char kPrompt[] = "PRESS ANY KEY TO CONTINUE";

}  // namespace

void say_alphabet() {
    if (voice_on == 1) speech_open("ALPHABET.slb");
    clearviewport();
    const std::span<const uint8_t> letters = language_alphabet();
    last_key = 'A';
    current_letter = static_cast<signed char>(letters[0]);
    setbkcolor(0);

    while (last_key != 27) {
        open_activity_screen(kTitle, 14, 8, 15, 14);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        settextstyle(DEFAULT_FONT, 0, 1);
        // Black or blue behind each letter (green once in a long while, as it always was).
        scratch_value = static_cast<int16_t>(rand_scaled(2));
        setbkcolor(scratch_value);
        letter_color = static_cast<int16_t>(rand_scaled(4) + 12);
        setcolor(letter_color);

        // Keys typed during the fly-in are read and dropped; only Esc stops it.
        zoom_in_letter(true);
        draw_letter_rows(ROWS_BIG);
        if (voice_on == 1 && last_key != 27) say_letter();

        setcolor(14);
        settextstyle(DEFAULT_FONT, 0, 1);
        outtextxy(center_x, max_y - 40, kPrompt);
        // The child says the letter, then presses a key.
        if (last_key != 27) last_key = static_cast<signed char>(std::toupper(getch()));
        setcolor(0);
        outtextxy(center_x, max_y - 40, kPrompt);

        settextstyle(DEFAULT_FONT, 0, 10);
        if (voice_on == 1 && last_key != 27) say_letter();
        // The size-10 letter the fly-in left, erased in colour 0.
        if (last_key != 27) gprintf(&zoom_x, &zoom_y, "%c", current_letter);

        // Fly-out to the left, shrinking, the tones falling with the size.
        const char letter[2] = {current_letter, 0};
        letter_size = 9;
        while (letter_size >= 1 && last_key != 27) {
            zoom_style(23);
            zoom_show(letter, 15);
            delay(10);
            gprintf(&zoom_x, &zoom_y, "%c", current_letter);
            poll_key();
            letter_size -= 1;
        }
        nosound();

        setviewport(0, 0, max_x, max_y, 1);
        if (last_key != 27) {
            clearviewport();
            if (reward_on == 1) kaleidoscope_letter();
        }
        // The letter moves on even when Esc ended the turn, so N goes on with the next one.
        const size_t next = static_cast<size_t>(alphabet_position(current_letter) + 1);
        if (next < letters.size()) {
            current_letter = static_cast<signed char>(letters[next]);
        } else {
            current_letter = static_cast<signed char>(letters[0]);
            praise_burst();
        }
        if (last_key == 27) confirm_exit();
        clearviewport();
    }

    if (voice_on == 1) speech_close();
}
