// The word list of the two word activities.
#pragma once

#include <cstdint>

inline constexpr int WORD_COUNT = 38;
inline constexpr int WORD_SLOT_SIZE = 20;

extern char word_list[WORD_COUNT][WORD_SLOT_SIZE];
extern int16_t word_index;
extern const char* const word_speech_keys[WORD_COUNT];

void load_word_list();
void say_word();

// The screen head of the two word activities: the frame, the title, a rule under it and one
// above the footer line; the play area is left as the viewport.
void draw_word_screen(const char* title);
