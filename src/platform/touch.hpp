// SPDX-License-Identifier: GPL-3.0-or-later
// A touch screen: what a tap gives on the screen the program shows now. Each screen says what
// its keys are; a finger then types them, from a pad of keys beside or below the picture, from
// areas of the picture (a menu line), or from any tap at all. Nothing of it is seen until a
// finger first touches the window, so a keyboard user's screens stay as they always were.
//
// A parent's way out, which a child does not find by chance: a press held 3 s on one corner of
// the window, then within 2 s a tap on the diagonally opposite corner, types Esc.
#pragma once

#include "platform/dos_keys.hpp"

// The keys of a pad: the letters of the language's alphabet, and the keys beside them that the
// screen reads.
enum touch_pad_keys { TOUCH_LETTERS = 1, TOUCH_SPACE = 2, TOUCH_BACKSPACE = 4, TOUCH_ENTER = 8 };

// What a tap elsewhere gives: a random letter of the alphabet, or nothing.
constexpr int TOUCH_ANY_LETTER = -1;
constexpr int TOUCH_NOTHING = 0;

// Nothing for a finger to type: no pad, no areas, taps give nothing.
void touch_clear();
// A new screen's pad: the alphabet and these keys (touch_pad_keys), or no pad for 0; or the
// keys that type these characters, in order ("YN"). The screen's areas and taps follow.
void touch_pad(int keys);
void touch_pad_chars(const char* chars);
// A tap inside the rectangle, in screen pixels, types the character `code`.
void touch_area(int x1, int y1, int x2, int y2, int code);
// What a tap on the picture or the bars gives where it hits no area: a character, a random
// letter (TOUCH_ANY_LETTER) or nothing.
void touch_tap(int code);
// A line for the parent, shown in the pad's room while the screen has no pad.
void touch_note(const char* text);
// Keeps what the screen below set up and starts a blank one, for a question over it; and puts
// it back.
void touch_push();
void touch_pop();
