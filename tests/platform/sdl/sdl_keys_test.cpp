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

// What only the window's keyboard does; every key with its modifiers is in dos_keys_test.cpp.
TEST(SdlKeys, KeyPressesGiveTheDosCodes) {
    struct Case {
        // Printed with a failed check, since the cases share one loop and a line number would not
        // tell them apart.
        const char* what;
        SDL_Keycode sym;
        // Modifier bits name one side only: KMOD_RCTRL comes without KMOD_LCTRL, so a conversion
        // that tested just the left keys would fail the right Shift and right Ctrl cases.
        Uint16 mod;
        // An extended key counts as two codes, 0 and then its own: keypad 8 as a cursor key is {0,
        // 72}, while right Ctrl+z is the single code 26.
        std::vector<int> codes;
        // Tells apart two cases that both give no codes: true means the key is used up and types
        // nothing, false that it is left alone, for instance to text input.
        bool taken;
    };
    const Case cases[] = {
        {"keypad Enter", SDLK_KP_ENTER, 0, {13}, true},
        {"keypad Enter with Ctrl", SDLK_KP_ENTER, KMOD_RCTRL, {10}, true},
        {"right Shift", SDLK_F1, KMOD_RSHIFT, {0, 84}, true},
        {"right Ctrl", SDLK_z, KMOD_RCTRL, {26}, true},
        {"keypad 8 without Num Lock", SDLK_KP_8, 0, {0, 72}, true},
        {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, {}, false},
        {"keypad . without Num Lock", SDLK_KP_PERIOD, KMOD_LCTRL, {0, 147}, true},
        {"keypad 5 has no cursor key", SDLK_KP_5, 0, {}, false},
        {"Num Lock leaves the cursor keys", SDLK_HOME, KMOD_NUM, {0, 71}, true},
        {"Ctrl+Alt with punctuation types nothing",
         SDLK_LEFTBRACKET,
         KMOD_LCTRL | KMOD_LALT,
         {},
         true},
        {"Ctrl with another key types nothing", SDLK_PERIOD, KMOD_LCTRL, {}, true},
        {"Alt with another key types nothing", SDLK_SPACE, KMOD_LALT, {}, true},
        {"F13 is no key of the PC", SDLK_F13, 0, {}, false},
        {"a letter is left to text input", SDLK_a, 0, {}, false},
        {"Shift+letter is left to text input", SDLK_a, KMOD_LSHIFT, {}, false},
        {"AltGr with a letter is left to text input", SDLK_q, KMOD_RALT, {}, false},
        {"Shift+digit is left to text input", SDLK_2, KMOD_LSHIFT, {}, false},
        {"punctuation is left to text input", SDLK_LEFTBRACKET, 0, {}, false},
    };
    for (const Case& c : cases) {
        SDL_Keysym ks{};
        ks.sym = c.sym;
        ks.mod = c.mod;
        // A new list for each case, so no code can carry over into the next comparison.
        std::vector<Key> keys;
        bool taken = plat::sdl_key_to_dos(ks, keys);
        EXPECT_EQ(codes(keys), c.codes) << c.what;
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

// The text is UTF-8 and may hold several characters: bytes C3 A9 make 3 * 64 + 41 = 233, U+00E9,
// which has code 130 in the PC's set.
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
