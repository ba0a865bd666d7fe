// SPDX-License-Identifier: GPL-3.0-or-later
// Every key the program can see, with its modifiers, as the codes getch gives, through both
// keyboards: the window's (SDL key presses) and the page's (the browser's key names).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_keys.hpp"
#include "platform/key_codes.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/web/web_keys.hpp"

namespace {

using plat::DosKey;
using plat::Key;

// Bits, so that a row can hold several at once. CTRL | SHIFT is an int in C++, not a Mods, which
// is why Row keeps its modifiers as an int.
enum Mods { NONE = 0, SHIFT = 1, CTRL = 2, ALT = 4 };

// One key press and what it must type. Each row is played through both keyboards, so a single list
// of codes holds the window and the page to the same answer.
struct Row {
    const char* name;  // the test's name
    DosKey key;
    int mods;
    // An extended key takes two entries, 0 and then its scan code. An empty list still means that
    // the press is taken by the converter: it types nothing, but it is not passed on.
    std::vector<int> codes;  // what getch gives, in order; none when the key types nothing
};

// gtest shows a row by its name, not its bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

// Counts from 1, as the keys are labelled: F(1) is DosKey::F1.
DosKey F(int n) {
    return plat::dos_fkey(n);
}
// Takes capitals only, as the index is the distance from 'A': 'A' gives 0 and 'Z' gives 25. A
// small 'a' would give 32, past the last letter.
DosKey letter(char c) {
    return plat::dos_letter(c - 'A');
}
// Takes the number on the key, so 0 is DosKey::Digit0, although Alt+0 comes after Alt+9 in the
// codes (129 after 128).
DosKey digit(int n) {
    return plat::dos_digit(n);
}

// Letters, digits and signs appear only with Ctrl or Alt, since both tests demand that the
// converter takes the press. With two modifiers, Alt wins over Ctrl and Ctrl over Shift on
// function keys (Ctrl+Alt+F3 is 106, as Alt+F3), but Ctrl wins on the arrows (Ctrl+Alt+Up is 141).
// F1 to F10 run on from 59, 84, 94 and 104 for plain, Shift, Ctrl and Alt, so Ctrl+F5 is 94 + 4 =
// 98; F11 and F12 go in pairs from 133. Names become test names: keep them unique, in letters,
// digits and underscores.
const Row kRows[] = {
    {"Esc", DosKey::Esc, NONE, {27}},
    {"Shift_Esc", DosKey::Esc, SHIFT, {27}},
    {"Enter", DosKey::Enter, NONE, {13}},
    {"Shift_Enter", DosKey::Enter, SHIFT, {13}},
    {"Ctrl_Enter", DosKey::Enter, CTRL, {10}},
    {"Alt_Enter", DosKey::Enter, ALT, {13}},
    {"Backspace", DosKey::Backspace, NONE, {8}},
    {"Ctrl_Backspace", DosKey::Backspace, CTRL, {127}},
    {"Alt_Backspace", DosKey::Backspace, ALT, {8}},
    {"Tab", DosKey::Tab, NONE, {9}},
    {"Shift_Tab", DosKey::Tab, SHIFT, {0, 15}},
    {"Ctrl_Tab", DosKey::Tab, CTRL, {9}},
    {"Ctrl_Shift_Tab", DosKey::Tab, CTRL | SHIFT, {0, 15}},
    {"Alt_Tab", DosKey::Tab, ALT, {0, 165}},
    {"Ctrl_Alt_Tab", DosKey::Tab, CTRL | ALT, {0, 165}},
    {"Pause", DosKey::Pause, NONE, {}},
    {"Ctrl_Break", DosKey::Pause, CTRL, {}},

    {"F1", F(1), NONE, {0, 59}},
    {"F2", F(2), NONE, {0, 60}},
    {"F3", F(3), NONE, {0, 61}},
    {"F4", F(4), NONE, {0, 62}},
    {"F5", F(5), NONE, {0, 63}},
    {"F6", F(6), NONE, {0, 64}},
    {"F7", F(7), NONE, {0, 65}},
    {"F8", F(8), NONE, {0, 66}},
    {"F9", F(9), NONE, {0, 67}},
    {"F10", F(10), NONE, {0, 68}},
    {"F11", F(11), NONE, {0, 133}},
    {"F12", F(12), NONE, {0, 134}},
    {"Shift_F1", F(1), SHIFT, {0, 84}},
    {"Shift_F5", F(5), SHIFT, {0, 88}},
    {"Shift_F10", F(10), SHIFT, {0, 93}},
    {"Shift_F11", F(11), SHIFT, {0, 135}},
    {"Shift_F12", F(12), SHIFT, {0, 136}},
    {"Ctrl_F1", F(1), CTRL, {0, 94}},
    {"Ctrl_F5", F(5), CTRL, {0, 98}},
    {"Ctrl_F10", F(10), CTRL, {0, 103}},
    {"Ctrl_F11", F(11), CTRL, {0, 137}},
    {"Ctrl_F12", F(12), CTRL, {0, 138}},
    {"Alt_F1", F(1), ALT, {0, 104}},
    {"Alt_F4", F(4), ALT, {0, 107}},
    {"Alt_F10", F(10), ALT, {0, 113}},
    {"Alt_F11", F(11), ALT, {0, 139}},
    {"Alt_F12", F(12), ALT, {0, 140}},
    {"Ctrl_Shift_F1", F(1), CTRL | SHIFT, {0, 94}},
    {"Alt_Shift_F2", F(2), ALT | SHIFT, {0, 105}},
    {"Ctrl_Alt_F3", F(3), CTRL | ALT, {0, 106}},
    {"Ctrl_Alt_F12", F(12), CTRL | ALT, {0, 140}},

    {"Up", DosKey::Up, NONE, {0, 72}},
    {"Down", DosKey::Down, NONE, {0, 80}},
    {"Left", DosKey::Left, NONE, {0, 75}},
    {"Right", DosKey::Right, NONE, {0, 77}},
    {"Home", DosKey::Home, NONE, {0, 71}},
    {"End", DosKey::End, NONE, {0, 79}},
    {"PgUp", DosKey::PgUp, NONE, {0, 73}},
    {"PgDn", DosKey::PgDn, NONE, {0, 81}},
    {"Ins", DosKey::Ins, NONE, {0, 82}},
    {"Del", DosKey::Del, NONE, {0, 83}},
    {"Ctrl_Up", DosKey::Up, CTRL, {0, 141}},
    {"Ctrl_Down", DosKey::Down, CTRL, {0, 145}},
    {"Ctrl_Left", DosKey::Left, CTRL, {0, 115}},
    {"Ctrl_Right", DosKey::Right, CTRL, {0, 116}},
    {"Ctrl_Home", DosKey::Home, CTRL, {0, 119}},
    {"Ctrl_End", DosKey::End, CTRL, {0, 117}},
    {"Ctrl_PgUp", DosKey::PgUp, CTRL, {0, 132}},
    {"Ctrl_PgDn", DosKey::PgDn, CTRL, {0, 118}},
    {"Ctrl_Ins", DosKey::Ins, CTRL, {0, 146}},
    {"Ctrl_Del", DosKey::Del, CTRL, {0, 147}},
    {"Shift_Up", DosKey::Up, SHIFT, {0, 72}},
    {"Shift_Del", DosKey::Del, SHIFT, {0, 83}},
    {"Alt_Left", DosKey::Left, ALT, {0, 75}},
    {"Ctrl_Alt_Up", DosKey::Up, CTRL | ALT, {0, 141}},

    {"Ctrl_A", letter('A'), CTRL, {1}},
    {"Ctrl_B", letter('B'), CTRL, {2}},
    {"Ctrl_C", letter('C'), CTRL, {3}},
    {"Ctrl_D", letter('D'), CTRL, {4}},
    {"Ctrl_E", letter('E'), CTRL, {5}},
    {"Ctrl_F", letter('F'), CTRL, {6}},
    {"Ctrl_G", letter('G'), CTRL, {7}},
    {"Ctrl_H", letter('H'), CTRL, {8}},
    {"Ctrl_I", letter('I'), CTRL, {9}},
    {"Ctrl_J", letter('J'), CTRL, {10}},
    {"Ctrl_K", letter('K'), CTRL, {11}},
    {"Ctrl_L", letter('L'), CTRL, {12}},
    {"Ctrl_M", letter('M'), CTRL, {13}},
    {"Ctrl_N", letter('N'), CTRL, {14}},
    {"Ctrl_O", letter('O'), CTRL, {15}},
    {"Ctrl_P", letter('P'), CTRL, {16}},
    {"Ctrl_Q", letter('Q'), CTRL, {17}},
    {"Ctrl_R", letter('R'), CTRL, {18}},
    {"Ctrl_S", letter('S'), CTRL, {19}},
    {"Ctrl_T", letter('T'), CTRL, {20}},
    {"Ctrl_U", letter('U'), CTRL, {21}},
    {"Ctrl_V", letter('V'), CTRL, {22}},
    {"Ctrl_W", letter('W'), CTRL, {23}},
    {"Ctrl_X", letter('X'), CTRL, {24}},
    {"Ctrl_Y", letter('Y'), CTRL, {25}},
    {"Ctrl_Z", letter('Z'), CTRL, {26}},
    {"Ctrl_Shift_Z", letter('Z'), CTRL | SHIFT, {26}},
    {"Alt_A", letter('A'), ALT, {0, 30}},
    {"Alt_B", letter('B'), ALT, {0, 48}},
    {"Alt_C", letter('C'), ALT, {0, 46}},
    {"Alt_D", letter('D'), ALT, {0, 32}},
    {"Alt_E", letter('E'), ALT, {0, 18}},
    {"Alt_F", letter('F'), ALT, {0, 33}},
    {"Alt_G", letter('G'), ALT, {0, 34}},
    {"Alt_H", letter('H'), ALT, {0, 35}},
    {"Alt_I", letter('I'), ALT, {0, 23}},
    {"Alt_J", letter('J'), ALT, {0, 36}},
    {"Alt_K", letter('K'), ALT, {0, 37}},
    {"Alt_L", letter('L'), ALT, {0, 38}},
    {"Alt_M", letter('M'), ALT, {0, 50}},
    {"Alt_N", letter('N'), ALT, {0, 49}},
    {"Alt_O", letter('O'), ALT, {0, 24}},
    {"Alt_P", letter('P'), ALT, {0, 25}},
    {"Alt_Q", letter('Q'), ALT, {0, 16}},
    {"Alt_R", letter('R'), ALT, {0, 19}},
    {"Alt_S", letter('S'), ALT, {0, 31}},
    {"Alt_T", letter('T'), ALT, {0, 20}},
    {"Alt_U", letter('U'), ALT, {0, 22}},
    {"Alt_V", letter('V'), ALT, {0, 47}},
    {"Alt_W", letter('W'), ALT, {0, 17}},
    {"Alt_X", letter('X'), ALT, {0, 45}},
    {"Alt_Y", letter('Y'), ALT, {0, 21}},
    {"Alt_Z", letter('Z'), ALT, {0, 44}},
    {"Alt_Shift_Q", letter('Q'), ALT | SHIFT, {0, 16}},
    {"Ctrl_Alt_A", letter('A'), CTRL | ALT, {0, 30}},

    {"Alt_1", digit(1), ALT, {0, 120}},
    {"Alt_2", digit(2), ALT, {0, 121}},
    {"Alt_3", digit(3), ALT, {0, 122}},
    {"Alt_4", digit(4), ALT, {0, 123}},
    {"Alt_5", digit(5), ALT, {0, 124}},
    {"Alt_6", digit(6), ALT, {0, 125}},
    {"Alt_7", digit(7), ALT, {0, 126}},
    {"Alt_8", digit(8), ALT, {0, 127}},
    {"Alt_9", digit(9), ALT, {0, 128}},
    {"Alt_0", digit(0), ALT, {0, 129}},
    {"Ctrl_Alt_2", digit(2), CTRL | ALT, {0, 121}},
    {"Ctrl_2", digit(2), CTRL, {0, 3}},
    {"Ctrl_6", digit(6), CTRL, {30}},
    {"Ctrl_1_types_nothing", digit(1), CTRL, {}},
    {"Ctrl_LeftBracket", DosKey::LeftBracket, CTRL, {27}},
    {"Ctrl_Backslash", DosKey::Backslash, CTRL, {28}},
    {"Ctrl_RightBracket", DosKey::RightBracket, CTRL, {29}},
    {"Ctrl_Minus", DosKey::Minus, CTRL, {31}},
    {"Alt_LeftBracket_types_nothing", DosKey::LeftBracket, ALT, {}},
    {"Alt_Minus_types_nothing", DosKey::Minus, ALT, {}},
};

// The window's name for each key: written out here, not taken from the backend.
SDL_Keycode sdl_sym(DosKey k) {
    // The range checks below work on numbers and need F1 to F12, A to Z and Digit0 to Digit9 to
    // stand in unbroken order in DosKey.
    const int i = static_cast<int>(k);
    if (i >= static_cast<int>(DosKey::F1) && i <= static_cast<int>(DosKey::F12))
        return SDLK_F1 + (i - static_cast<int>(DosKey::F1));
    // SDL names a letter key by its small letter whether or not Shift is held, so the modifiers
    // play no part here. For C the distance from A is 2, and SDLK_a + 2 is SDLK_c.
    if (i >= static_cast<int>(DosKey::A) && i <= static_cast<int>(DosKey::Z))
        return SDLK_a + (i - static_cast<int>(DosKey::A));
    // SDL's digit keycodes are the ASCII digits, which run from 0 to 9 in order, so Digit0 comes
    // first here too.
    if (i >= static_cast<int>(DosKey::Digit0) && i <= static_cast<int>(DosKey::Digit9))
        return SDLK_0 + (i - static_cast<int>(DosKey::Digit0));
    // The rest have no common order in SDL and are paired one by one. A key newly used in a row
    // needs a case here and in web_name.
    switch (k) {
        case DosKey::Esc:
            return SDLK_ESCAPE;
        // The main Enter key; SDL gives the one on the number pad a keycode of its own.
        case DosKey::Enter:
            return SDLK_RETURN;
        case DosKey::Backspace:
            return SDLK_BACKSPACE;
        case DosKey::Tab:
            return SDLK_TAB;
        case DosKey::Pause:
            return SDLK_PAUSE;
        case DosKey::Up:
            return SDLK_UP;
        case DosKey::Down:
            return SDLK_DOWN;
        case DosKey::Left:
            return SDLK_LEFT;
        case DosKey::Right:
            return SDLK_RIGHT;
        case DosKey::Home:
            return SDLK_HOME;
        case DosKey::End:
            return SDLK_END;
        case DosKey::PgUp:
            return SDLK_PAGEUP;
        case DosKey::PgDn:
            return SDLK_PAGEDOWN;
        case DosKey::Ins:
            return SDLK_INSERT;
        case DosKey::Del:
            return SDLK_DELETE;
        case DosKey::LeftBracket:
            return SDLK_LEFTBRACKET;
        case DosKey::Backslash:
            return SDLK_BACKSLASH;
        case DosKey::RightBracket:
            return SDLK_RIGHTBRACKET;
        case DosKey::Minus:
            return SDLK_MINUS;
        default:
            break;
    }
    // ADD_FAILURE marks the test as failed without leaving the function, so it can be used where a
    // value must be returned.
    ADD_FAILURE() << "no SDL key for named key " << i;
    return SDLK_UNKNOWN;
}

// The browser's key and code for each key on a US layout: written out here too.
struct WebName {
    // In the browser's events, key is what the press types and code is the place on the keyboard.
    // Shift changes the first but not the second: "z" and "Z" both come with "KeyZ".
    std::string key, code;
};
// Only Shift is passed in, because it alone changes a name here; Ctrl and Alt reach the converter
// as flags of the event.
WebName web_name(DosKey k, bool shift) {
    const int i = static_cast<int>(k);
    if (i >= static_cast<int>(DosKey::F1) && i <= static_cast<int>(DosKey::F12)) {
        // The distance from F1 starts at 0 and the label at 1: F5 is 4 away, so it gives "F5".
        std::string f = "F" + std::to_string(i - static_cast<int>(DosKey::F1) + 1);
        return {f, f};
    }
    if (i >= static_cast<int>(DosKey::A) && i <= static_cast<int>(DosKey::Z)) {
        // The code is built from the capital in either case, while the key follows Shift:
        // letter('Q') gives "q" and "KeyQ", or "Q" and "KeyQ" with Shift.
        const char upper = static_cast<char>('A' + i - static_cast<int>(DosKey::A));
        const char typed = shift ? upper : static_cast<char>(upper - 'A' + 'a');
        return {std::string(1, typed), std::string("Key") + upper};
    }
    // Shift is not looked at: with it a US layout types a sign, such as @ for 2, and no row has a
    // digit with Shift. Such a row would need the sign as its key.
    if (i >= static_cast<int>(DosKey::Digit0) && i <= static_cast<int>(DosKey::Digit9)) {
        const char d = static_cast<char>('0' + i - static_cast<int>(DosKey::Digit0));
        return {std::string(1, d), std::string("Digit") + d};
    }
    switch (k) {
        case DosKey::Esc:
            return {"Escape", "Escape"};
        case DosKey::Enter:
            return {"Enter", "Enter"};
        case DosKey::Backspace:
            return {"Backspace", "Backspace"};
        case DosKey::Tab:
            return {"Tab", "Tab"};
        // Ctrl+Pause goes in under this name as well, told apart only by the event's Ctrl flag.
        case DosKey::Pause:
            return {"Pause", "Pause"};
        case DosKey::Up:
            return {"ArrowUp", "ArrowUp"};
        case DosKey::Down:
            return {"ArrowDown", "ArrowDown"};
        case DosKey::Left:
            return {"ArrowLeft", "ArrowLeft"};
        case DosKey::Right:
            return {"ArrowRight", "ArrowRight"};
        case DosKey::Home:
            return {"Home", "Home"};
        case DosKey::End:
            return {"End", "End"};
        case DosKey::PgUp:
            return {"PageUp", "PageUp"};
        case DosKey::PgDn:
            return {"PageDown", "PageDown"};
        case DosKey::Ins:
            return {"Insert", "Insert"};
        case DosKey::Del:
            return {"Delete", "Delete"};
        // The four signs below are given as typed without Shift, which is how the rows use them;
        // with it, this one would be "{".
        case DosKey::LeftBracket:
            return {"[", "BracketLeft"};
        case DosKey::Backslash:
            return {"\\", "Backslash"};
        case DosKey::RightBracket:
            return {"]", "BracketRight"};
        case DosKey::Minus:
            return {"-", "Minus"};
        default:
            break;
    }
    // The empty names returned after this keep the test running to its own checks, but it has
    // already failed.
    ADD_FAILURE() << "no browser name for named key " << i;
    return {};
}

// Holds no state: it only ties the two tests below to Row, so that each runs once for each row of
// the table.
class EveryKey : public testing::TestWithParam<Row> {};

TEST_P(EveryKey, TheWindowGivesTheDosCodes) {
    const Row& r = GetParam();
    // Zeroed first, so the scan code and the other fields stay 0 and the converter has only the
    // keycode and the modifiers to go by.
    SDL_Keysym ks{};
    ks.sym = sdl_sym(r.key);
    // The left-hand modifier keys stand for each pair. The cast is there because joining the flags
    // gives an int, while SDL keeps them in 16 bits.
    ks.mod =
        static_cast<Uint16>(((r.mods & SHIFT) ? KMOD_LSHIFT : 0) |
                            ((r.mods & CTRL) ? KMOD_LCTRL : 0) | ((r.mods & ALT) ? KMOD_LALT : 0));
    std::vector<Key> keys;
    // Expected even of rows with no codes: Ctrl+1 must be taken and type nothing, which differs
    // from not being taken. The codes are then compared in a check of their own.
    EXPECT_TRUE(plat::sdl_key_to_dos(ks, keys)) << "the press is left to text input";
    EXPECT_EQ(keytest::codes(keys), r.codes);
}

TEST_P(EveryKey, ThePageGivesTheDosCodes) {
    const Row& r = GetParam();
    const WebName n = web_name(r.key, r.mods & SHIFT);
    // The flags go in by position as Ctrl, Shift, Alt, and swapping two would still compile. The
    // comparisons with 0 are needed, as braces refuse to narrow an int to a bool.
    plat::WebKeyEvent e{
        n.key, n.code, (r.mods & CTRL) != 0, (r.mods & SHIFT) != 0, (r.mods & ALT) != 0, false};
    std::vector<Key> keys;
    EXPECT_TRUE(plat::web_key_to_dos(e, keys)) << "the press is left to the browser";
    EXPECT_EQ(keytest::codes(keys), r.codes);
}

// Gives each row two tests, with names such as Keys/EveryKey.TheWindowGivesTheDosCodes/Ctrl_F5.
INSTANTIATE_TEST_SUITE_P(Keys, EveryKey, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             // Without this gtest would number the rows, and a failure would not
                             // say which key it was about.
                             return std::string(info.param.name);
                         });

}  // namespace
