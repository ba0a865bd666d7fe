// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item D, the talking keyboard: every letter typed flies in big, stands in two rows and is
// named, so that a child can spell a name key by key. A key that is not a letter is shown as
// '*' and answered with "oops" and "tryagain".
#include "activities/activities.hpp"
#include "kit/base/state.hpp"
#include "kit/base/widgets.hpp"
#include "kit/kit.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "speech/speech.hpp"

namespace {

const char kTitle[] = "  TALKING KEYBOARD GAME                               PRESS  Esc  TO EXIT";
const char kStart[] = "PRESS ANY LETTER TO START ";
const char kName[] = "TRY SPELLING YOUR NAME";
const char kPrompt[] = "PRESS ANY KEY TO CONTINUE - TRY SPELLING YOUR NAME";
const char kNotLetter[] = "THAT WAS NOT A LETTER ";

// Stands in last_key and current_letter for a key that is not a letter.
constexpr signed char NOT_A_LETTER = '*';

// Turns since the game started; the praise bursts come at the 20th and the 50th.
int16_t letters_shown;

void draw_start_prompt() {
    outtextxy(center_x, center_y - 40, kStart);
    outtextxy(center_x - 20, center_y - 10, kName);
}

// The head, drawn once for the whole game (each turn clears only the play area), and the
// start prompt until the first key, which goes into the first turn as it is, letter or not.
void start_game() {
    clearviewport();
    setbkcolor(0);
    open_activity_screen(kTitle, 14, 8, 15, 14);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    settextstyle(TRIPLEX_FONT, 0, 4);
    setcolor(14);
    draw_start_prompt();
    last_key = key_upper(getch());
    setcolor(0);
    draw_start_prompt();
    letters_shown = 0;
    settextstyle(DEFAULT_FONT, 0, 1);
}

// The turn's character flies in, stands in the rows and is named; one that is not a letter
// is answered.
void show_letter() {
    current_letter = last_key;
    scratch_value = static_cast<int16_t>(rand_scaled(2));
    setbkcolor(scratch_value);
    letter_color = static_cast<int16_t>(rand_scaled(4) + 12);
    setcolor(letter_color);
    if (voice_on == 1 && (letters_shown == 1 || letters_shown == 2 || letters_shown == 5))
        speech_say("touch");

    // No polling: keys typed during the fly-in wait in the buffer.
    zoom_in_letter(false);
    draw_letter_rows(ROWS_BIG);
    if (voice_on == 1) say_letter();
    if (current_letter == NOT_A_LETTER) {
        settextstyle(DEFAULT_FONT, 0, 2);
        setcolor(letter_color);
        outtextxy(center_x, max_y - 60, kNotLetter);
        if (voice_on == 1) {
            speech_say("oops");
            speech_say("tryagain");
        }
    }
}

// Waits for a key but leaves it in the buffer: the fly-out reads it.
void wait_for_next_key() {
    setcolor(14);
    settextstyle(DEFAULT_FONT, 0, 1);
    outtextxy(center_x, max_y - 40, kPrompt);
    while (!kbhit()) wait_for_input();
    setcolor(0);
    outtextxy(center_x, max_y - 40, kPrompt);
    settextstyle(DEFAULT_FONT, 0, 10);
    gprintf(&zoom_x, &zoom_y, "%c", current_letter);
}

// Fly-out to the right: the character shrinks while the tones rise. Each step reads at most
// one key, and the last one read is the next turn's character.
void fly_out() {
    int t = 9;
    for (int16_t s = 1; s <= 9 && last_key != 27; ++s) {
        settextstyle(DEFAULT_FONT, 0, t);
        t -= 1;
        setcolor(letter_color);
        zoom_x = static_cast<int16_t>(max_x / 2 + (s + 23) * s);
        zoom_y = center_y;
        gprintf(&zoom_x, &zoom_y, "%c", current_letter);
        setcolor(0);
        letter_size = s;
        if (voice_on == 1) sound(static_cast<unsigned>((s + 60) * s));
        delay(15);
        if (voice_on == 1) sound(static_cast<unsigned>((s + 80) * s));
        delay(10);
        gprintf(&zoom_x, &zoom_y, "%c", current_letter);
        if (kbhit()) {
            last_key = key_upper(getch());
            // Anything but a letter of the language (A to Z in English) is not a letter here.
            // The flush drops the second code of a function or arrow key.
            if (alphabet_position(last_key) < 0) {
                if (last_key != 27) last_key = NOT_A_LETTER;
                while (kbhit()) getch();
            }
        }
    }
}

}  // namespace

void talking_keyboard() {
    if (voice_on == 1) speech_open("alphabet.slb");
    start_game();
    while (last_key != 27) {
        letters_shown += 1;
        show_letter();
        wait_for_next_key();
        fly_out();
        if (letters_shown == 20 || letters_shown == 50) praise_burst();
        nosound();
        if (last_key == 27) confirm_exit();
        clearviewport();
    }
    if (voice_on == 1) speech_close();
}
