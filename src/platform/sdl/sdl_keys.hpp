// SPDX-License-Identifier: GPL-3.0-or-later
// How the window's keyboard events become the keys a DOS program saw.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/internal.hpp"

namespace plat {

// The keys a key press types, appended to out. Returns true when the press was taken here, so
// that the text input SDL may send for the same press is to be ignored; false leaves the press
// to text input (printable characters, which follow the keyboard layout and Shift).
bool sdl_key_to_dos(const SDL_Keysym& ks, std::vector<Key>& out);

// The keys that a piece of typed text (UTF-8) gives: one a character of the PC character set;
// characters it lacks are dropped.
void sdl_text_to_dos(const char* utf8, std::vector<Key>& out);

}  // namespace plat
