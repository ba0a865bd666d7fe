// SPDX-License-Identifier: GPL-3.0-or-later
// How the page's keyboard events become the keys a DOS program saw.
#pragma once

#include <string_view>
#include <vector>

#include "platform/internal.hpp"

namespace plat {

// A key press as the browser reports it.
struct WebKeyEvent {
    std::string_view key;   // what the key means: "a", "A", "é", "Enter", "ArrowUp", "Dead" ...
    std::string_view code;  // which key it is on a US keyboard: "KeyA", "Digit2", "Numpad8" ...
    bool ctrl = false, shift = false, alt = false, meta = false;
};

// The keys a press types, appended to out. Returns true when the press is the program's, so
// that the page keeps the browser from acting on it too (Backspace, F5, the space bar and
// '/' do things in a browser); false leaves it to the browser: modifier keys on their own,
// keys the PC had no code for, and presses with the system key (Cmd, Windows).
bool web_key_to_dos(const WebKeyEvent& e, std::vector<Key>& out);

}  // namespace plat
