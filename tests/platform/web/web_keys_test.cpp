// SPDX-License-Identifier: GPL-3.0-or-later
// The page's key presses as the DOS codes the program reads.
#include "platform/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_codes.hpp"

namespace {

using plat::Key;
using plat::WebKeyEvent;

using keytest::codes;

// Each value is its own bit, so a case can combine them: CTRL | ALT is 1 + 4 = 5, and the & tests
// below take the two apart again.
enum Mods { NONE = 0, CTRL = 1, SHIFT = 2, ALT = 4, META = 8 };

// What only the page's keyboard does; every key with its modifiers is in dos_keys_test.cpp.
TEST(WebKeys, KeyPressesGiveTheDosCodes) {
    // One press and what must come of it. `key` is what the layout types, in UTF-8, and `code`
    // names the physical key, so the two may disagree: "q" on KeyA is expected to give 'q'.
    struct Case {
        const char* what;
        const char* key;
        const char* code;
        int mods;
        // A key with no character gives two numbers, 0 and then its scan code: the keypad's 8
        // without Num Lock is {0, 72}.
        std::vector<int> codes;
        // Kept apart from `codes`, since a press can be taken and still type nothing: a dead key
        // has no codes but is taken, while F13 has none and is not.
        bool taken;
    };
    // With Ctrl or Alt the physical key can decide: Ctrl with a Cyrillic letter on KeyA gives 1,
    // as Ctrl+A does. Ctrl and Alt together give the typed character instead, so "@" on KeyQ stays
    // '@'.
    const Case cases[] = {
        {"keypad Enter", "Enter", "NumpadEnter", NONE, {13}, true},
        {"F13 is no key of the PC", "F13", "F13", NONE, {}, false},
        {"Ctrl+Break reported as Cancel does nothing", "Cancel", "Pause", CTRL, {}, true},
        {"keypad 8 without Num Lock", "ArrowUp", "Numpad8", NONE, {0, 72}, true},
        {"keypad 8 with Num Lock", "8", "Numpad8", NONE, {'8'}, true},
        {"Alt with the keypad's digit types nothing", "2", "Numpad2", ALT, {}, true},
        {"a letter as the layout types it", "q", "KeyA", NONE, {'q'}, true},
        {"a capital", "A", "KeyA", SHIFT, {'A'}, true},
        {"Shift+digit as the layout types it", "@", "Digit2", SHIFT, {'@'}, true},
        {"the space bar", " ", "Space", NONE, {' '}, true},
        {"an accented letter of the PC's set", "\xc3\xa9", "Digit2", NONE, {130}, true},
        {"a character the PC's set lacks types nothing", "\xe2\x82\xac", "KeyE", NONE, {}, true},
        {"a dead key waits for its letter", "Dead", "BracketLeft", NONE, {}, true},
        {"Ctrl+letter where the layout gives none", "\xd1\x84", "KeyA", CTRL, {1}, true},
        {"Alt+letter that types a symbol on a Mac", "\xc3\xa5", "KeyA", ALT, {0, 30}, true},
        {"Alt+digit where the layout types a symbol", "&", "Digit1", ALT, {0, 120}, true},
        {"Ctrl+6 where the layout types '-'", "-", "Digit6", CTRL, {30}, true},
        {"Ctrl with punctuation found by its key", "\xc3\x9f", "Minus", CTRL, {31}, true},
        {"Ctrl with another key types nothing", ".", "Period", CTRL, {}, true},
        {"AltGr reported as Ctrl+Alt types its character", "@", "KeyQ", CTRL | ALT, {'@'}, true},
        {"AltGr reported as Ctrl+Alt types punctuation", "[", "Digit5", CTRL | ALT, {'['}, true},
        {"the system key is the browser's", "r", "KeyR", META, {}, false},
        {"the system key with a named key", "F5", "F5", META, {}, false},
        {"Shift alone", "Shift", "ShiftLeft", SHIFT, {}, false},
        {"Caps Lock", "CapsLock", "CapsLock", NONE, {}, false},
        {"a key the browser cannot name", "Unidentified", "", NONE, {}, false},
        {"no key at all", "", "", NONE, {}, false},
        {"a broken character", "\xc3", "KeyA", NONE, {}, false},
    };
    for (const Case& c : cases) {
        // Filled by position: after the two strings come four flags in the order Ctrl, Shift, Alt,
        // Meta. The compiler would not notice two of them swapped.
        WebKeyEvent e{c.key,
                      c.code,
                      (c.mods & CTRL) != 0,
                      (c.mods & SHIFT) != 0,
                      (c.mods & ALT) != 0,
                      (c.mods & META) != 0};
        // New for each case, so codes from an earlier press cannot be counted in this one.
        std::vector<Key> keys;
        bool taken = plat::web_key_to_dos(e, keys);
        // An EXPECT lets the remaining cases run after a failure, and `what` tells which row
        // failed.
        EXPECT_EQ(codes(keys), c.codes) << c.what;
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

}  // namespace
