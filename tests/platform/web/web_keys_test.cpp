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

enum Mods { NONE = 0, CTRL = 1, SHIFT = 2, ALT = 4, META = 8 };

TEST(WebKeys, KeyPressesGiveTheDosCodes) {
    struct Case {
        const char* what;
        const char* key;
        const char* code;
        int mods;
        std::vector<int> codes;
        bool taken;
    };
    const Case cases[] = {
        {"Esc", "Escape", "Escape", NONE, {27}, true},
        {"Enter", "Enter", "Enter", NONE, {13}, true},
        {"keypad Enter", "Enter", "NumpadEnter", NONE, {13}, true},
        {"Ctrl+Enter", "Enter", "Enter", CTRL, {10}, true},
        {"Backspace", "Backspace", "Backspace", NONE, {8}, true},
        {"Ctrl+Backspace", "Backspace", "Backspace", CTRL, {127}, true},
        {"Tab", "Tab", "Tab", NONE, {9}, true},
        {"Shift+Tab", "Tab", "Tab", SHIFT, {0, 15}, true},
        {"F1", "F1", "F1", NONE, {0, 59}, true},
        {"F10", "F10", "F10", NONE, {0, 68}, true},
        {"Shift+F1", "F1", "F1", SHIFT, {0, 84}, true},
        {"Ctrl+F1", "F1", "F1", CTRL, {0, 94}, true},
        {"Alt+F4", "F4", "F4", ALT, {0, 107}, true},
        {"F11", "F11", "F11", NONE, {0, 133}, true},
        {"Shift+F12", "F12", "F12", SHIFT, {0, 136}, true},
        {"F13 is no key of the PC", "F13", "F13", NONE, {}, false},
        {"Up", "ArrowUp", "ArrowUp", NONE, {0, 72}, true},
        {"Ctrl+Up", "ArrowUp", "ArrowUp", CTRL, {0, 141}, true},
        {"Down", "ArrowDown", "ArrowDown", NONE, {0, 80}, true},
        {"Left", "ArrowLeft", "ArrowLeft", NONE, {0, 75}, true},
        {"Right", "ArrowRight", "ArrowRight", NONE, {0, 77}, true},
        {"Home", "Home", "Home", NONE, {0, 71}, true},
        {"End", "End", "End", NONE, {0, 79}, true},
        {"PgUp", "PageUp", "PageUp", NONE, {0, 73}, true},
        {"PgDn", "PageDown", "PageDown", NONE, {0, 81}, true},
        {"Ins", "Insert", "Insert", NONE, {0, 82}, true},
        {"Del", "Delete", "Delete", NONE, {0, 83}, true},
        {"keypad 8 without Num Lock", "ArrowUp", "Numpad8", NONE, {0, 72}, true},
        {"keypad 8 with Num Lock", "8", "Numpad8", NONE, {'8'}, true},
        {"a letter as the layout types it", "q", "KeyA", NONE, {'q'}, true},
        {"a capital", "A", "KeyA", SHIFT, {'A'}, true},
        {"Shift+digit as the layout types it", "@", "Digit2", SHIFT, {'@'}, true},
        {"the space bar", " ", "Space", NONE, {' '}, true},
        {"an accented letter of the PC's set", "\xc3\xa9", "Digit2", NONE, {130}, true},
        {"a character the PC's set lacks types nothing", "\xe2\x82\xac", "KeyE", NONE, {}, true},
        {"a dead key waits for its letter", "Dead", "BracketLeft", NONE, {}, true},
        {"Ctrl+A", "a", "KeyA", CTRL, {1}, true},
        {"Ctrl+Shift+Z", "Z", "KeyZ", CTRL | SHIFT, {26}, true},
        {"Ctrl+letter where the layout gives none", "\xd1\x84", "KeyA", CTRL, {1}, true},
        {"Alt+A", "a", "KeyA", ALT, {0, 30}, true},
        {"Alt+letter that types a symbol on a Mac", "\xc3\xa5", "KeyA", ALT, {0, 30}, true},
        {"Alt+1", "1", "Digit1", ALT, {0, 120}, true},
        {"Alt+0", "0", "Digit0", ALT, {0, 129}, true},
        {"Ctrl+[", "[", "BracketLeft", CTRL, {27}, true},
        {"Ctrl+\\", "\\", "Backslash", CTRL, {28}, true},
        {"Ctrl+]", "]", "BracketRight", CTRL, {29}, true},
        {"Ctrl+6", "6", "Digit6", CTRL, {30}, true},
        {"Ctrl+-", "-", "Minus", CTRL, {31}, true},
        {"Ctrl+2", "2", "Digit2", CTRL, {0, 3}, true},
        {"Ctrl with another key types nothing", ".", "Period", CTRL, {}, true},
        {"AltGr reported as Ctrl+Alt types its character", "@", "KeyQ", CTRL | ALT, {'@'}, true},
        {"Ctrl+Break does nothing", "Pause", "Pause", CTRL, {}, true},
        {"the system key is the browser's", "r", "KeyR", META, {}, false},
        {"Shift alone", "Shift", "ShiftLeft", SHIFT, {}, false},
        {"Caps Lock", "CapsLock", "CapsLock", NONE, {}, false},
        {"a key the browser cannot name", "Unidentified", "", NONE, {}, false},
        {"no key at all", "", "", NONE, {}, false},
        {"a broken character", "\xc3", "KeyA", NONE, {}, false},
    };
    for (const Case& c : cases) {
        WebKeyEvent e{c.key,
                      c.code,
                      (c.mods & CTRL) != 0,
                      (c.mods & SHIFT) != 0,
                      (c.mods & ALT) != 0,
                      (c.mods & META) != 0};
        std::vector<Key> keys;
        bool taken = plat::web_key_to_dos(e, keys);
        EXPECT_EQ(codes(keys), c.codes) << c.what;
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

}  // namespace
