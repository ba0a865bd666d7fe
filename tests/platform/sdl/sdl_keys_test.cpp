// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys as the DOS codes the program reads.
#include "platform/sdl/sdl_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.hpp"

namespace {

using plat::Key;

using keytest::codes;

TEST(SdlKeys, KeyPressesGiveTheDosCodes) {
    struct Case {
        const char* what;
        SDL_Keycode sym;
        Uint16 mod;
        std::vector<int> codes;
        bool taken;
    };
    const Case cases[] = {
        {"Esc", SDLK_ESCAPE, 0, {27}, true},
        {"Enter", SDLK_RETURN, 0, {13}, true},
        {"keypad Enter", SDLK_KP_ENTER, 0, {13}, true},
        {"Backspace", SDLK_BACKSPACE, 0, {8}, true},
        {"Tab", SDLK_TAB, 0, {9}, true},
        {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, {0, 15}, true},
        {"Alt+Tab", SDLK_TAB, KMOD_LALT, {0, 165}, true},
        {"F1", SDLK_F1, 0, {0, 59}, true},
        {"F10", SDLK_F10, 0, {0, 68}, true},
        {"Shift+F1", SDLK_F1, KMOD_RSHIFT, {0, 84}, true},
        {"Ctrl+F1", SDLK_F1, KMOD_LCTRL, {0, 94}, true},
        {"Alt+F4", SDLK_F4, KMOD_LALT, {0, 107}, true},
        {"Up", SDLK_UP, 0, {0, 72}, true},
        {"Down", SDLK_DOWN, 0, {0, 80}, true},
        {"Left", SDLK_LEFT, 0, {0, 75}, true},
        {"Right", SDLK_RIGHT, 0, {0, 77}, true},
        {"Home", SDLK_HOME, 0, {0, 71}, true},
        {"End", SDLK_END, 0, {0, 79}, true},
        {"PgUp", SDLK_PAGEUP, 0, {0, 73}, true},
        {"PgDn", SDLK_PAGEDOWN, 0, {0, 81}, true},
        {"Ins", SDLK_INSERT, 0, {0, 82}, true},
        {"Del", SDLK_DELETE, 0, {0, 83}, true},
        {"keypad 8 without Num Lock", SDLK_KP_8, 0, {0, 72}, true},
        {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, {}, false},
        {"Ctrl+A", SDLK_a, KMOD_LCTRL, {1}, true},
        {"Ctrl+Z", SDLK_z, KMOD_RCTRL, {26}, true},
        {"Ctrl+Y", SDLK_y, KMOD_LCTRL, {25}, true},
        {"Alt+A", SDLK_a, KMOD_LALT, {0, 30}, true},
        {"Alt+1", SDLK_1, KMOD_LALT, {0, 120}, true},
        {"Ctrl+Break", SDLK_PAUSE, KMOD_LCTRL, {}, true},
        {"a letter is left to text input", SDLK_a, 0, {}, false},
        {"AltGr with a letter is left to text input", SDLK_q, KMOD_RALT, {}, false},
        {"Shift+digit is left to text input", SDLK_2, KMOD_LSHIFT, {}, false},
    };
    for (const Case& c : cases) {
        SDL_Keysym ks{};
        ks.sym = c.sym;
        ks.mod = c.mod;
        std::vector<Key> keys;
        bool taken = plat::sdl_key_to_dos(ks, keys);
        EXPECT_EQ(codes(keys), c.codes) << c.what;
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

TEST(SdlKeys, TypedTextGivesThePcCharacterSetCodes) {
    struct Case {
        const char* text;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"a", {'a'}},
        {"A", {'A'}},
        {" ", {' '}},
        {"\xC3\xA9", {130}},   // e acute
        {"\xC3\x9C", {154}},   // U diaeresis
        {"\xE2\x82\xAC", {}},  // the euro sign is not in the character set
        {"ab\xC3\xA7", {'a', 'b', 135}},
        {"\xC3", {}},  // a cut character types nothing
    };
    for (const Case& c : cases) {
        std::vector<Key> keys;
        plat::sdl_text_to_dos(c.text, keys);
        EXPECT_EQ(codes(keys), c.codes) << c.text;
    }
}

}  // namespace
