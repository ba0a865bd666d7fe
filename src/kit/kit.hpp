// SPDX-License-Identifier: GPL-3.0-or-later
// The activity kit: the operations every activity shares.
#pragma once

#include <cstdint>

// The letter-row layouts: seven copies of current_letter in each of two rows.
enum LetterRows { ROWS_BIG, ROWS_OUTER, ROWS_INNER };

extern int16_t zoom_x, zoom_y;  // where a zoom frame draws and erases its letter

int gprintf(const int16_t* x_ref, const int16_t* y_ref, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void draw_activity_frame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t shadow,
                         int16_t light);
void open_activity_screen(const char* title, int16_t rule, int16_t shadow, int16_t light,
                          int16_t title_colour);
// Names current_letter when it is a letter of the language's alphabet, by its recording (keyed
// by the capital, in UTF-8).
void say_letter();
// Where a character stands in the language's alphabet, or -1 when it is none of its letters.
int alphabet_position(signed char c);
// A key as the letter games take it: in capitals by the language's rules (Turkish i is İ);
// English's keys as they always were, ASCII letters alone made capitals.
signed char key_upper(int key);
// Where a framed text box starts so that it stands at the centre of a 640-pixel play area in
// the text style in force; English's own words keep the place they always had.
int16_t centred_box_x(const char* shown, const char* english, int16_t english_x);
void praise_burst();
void draw_letter_rows(LetterRows layout);
void erase_letter_rows(LetterRows layout);
int rand_scaled(int n);  // rand() * n / 32767, truncated: 0 to n
void poll_key();
void zoom_style(int16_t k);
void zoom_show(const char* text, int16_t wait);
void zoom_in_letter(bool poll);

// Loads the word list (speech/word_list.hpp) and shows its message, if any, at the screen's
// centre in the current colour and style.
void load_word_list();
// A message where the word list's own stands, in ink that shows on every display.
void show_word_list_message(const char* text);
