// SPDX-License-Identifier: GPL-3.0-or-later
// What the two word activities share; the word list itself is speech/word_list.hpp.
#pragma once

#include "speech/word_list.hpp"

void say_word();
// Names current_letter as the word activities spell it: A to Z by their recordings, a letter
// beyond them by its text (see say_word). False when nothing was said: a digit or a sign, or a
// letter that no recording has and that cannot be made.
bool say_word_letter();

// Loads the word list and shows its message (load_word_list), or, for a list with words, that
// the parent's words.slb cannot be read in full, at the same place.
void load_words();

// How both word activities begin: the touch pad's letters and space, the alphabet's recordings
// when the voice is on, a clear screen, A as the last key and the letter, and the word list
// loaded (load_words).
void start_word_activity();

// The screen head of the two word activities: the frame, the title, a rule under it and one
// above the footer line; the play area is left as the viewport.
void draw_word_screen(const char* title);
// For a list with no word: the screen head under `title` with the loader's message still up,
// and a wait for a key, after which the activity leaves to the menu.
void show_empty_list(const char* title);
