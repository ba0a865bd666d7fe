// SPDX-License-Identifier: GPL-3.0-or-later
// The codes a DOS program read from getch for the keys of a PC keyboard, in one place: the
// window's and the page's keyboards and the headless script all type through this table.
#pragma once

#include <cstdint>

// Keys that getch gives as one character.
constexpr int KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESC = 27;
// Scan codes that getch gives after a 0, for the extended keys.
constexpr int SCAN_F1 = 59, SCAN_F10 = 68, SCAN_F11 = 133, SCAN_F12 = 134;
constexpr int SCAN_HOME = 71, SCAN_UP = 72, SCAN_PGUP = 73, SCAN_LEFT = 75, SCAN_RIGHT = 77,
              SCAN_END = 79, SCAN_DOWN = 80, SCAN_PGDN = 81, SCAN_INS = 82, SCAN_DEL = 83;

namespace plat {

// The keys of the PC keyboard that a backend names. Printable characters come as typed text,
// following the keyboard layout; the letters, digits and punctuation here are named only for
// what they give with Ctrl or Alt. The keypad's keys without Num Lock are the keys they mean.
enum class DosKey : uint8_t {
    Esc,
    Enter,
    Backspace,
    Tab,
    Pause,  // Ctrl-Break
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    A,
    Z = A + 25,
    Digit0,
    Digit9 = Digit0 + 9,
    LeftBracket,
    Backslash,
    RightBracket,
    Minus,
    Count
};

// The named key of the n-th function key (1 to 12), letter (0 for A) or digit.
constexpr DosKey dos_fkey(int n) {
    return static_cast<DosKey>(static_cast<int>(DosKey::F1) + n - 1);
}
constexpr DosKey dos_letter(int n) {
    return static_cast<DosKey>(static_cast<int>(DosKey::A) + n);
}
constexpr DosKey dos_digit(int n) {
    return static_cast<DosKey>(static_cast<int>(DosKey::Digit0) + n);
}

// The modifiers held with a key, as bits. AltGr is no Alt: it types characters.
enum DosMods : unsigned { MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4 };

// What a key gives: the character typed under the layout (text input has it), nothing, one
// character, or 0 followed by a scan code.
struct DosCode {
    enum Kind : uint8_t { Typed, Nothing, Char, Extended } kind = Nothing;
    uint8_t code = 0;
    bool gives_key() const { return kind == Char || kind == Extended; }
};

// The code of a named key with these modifiers, as DOS gave it.
DosCode dos_key_code(DosKey key, unsigned mods);

}  // namespace plat
