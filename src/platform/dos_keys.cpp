// SPDX-License-Identifier: GPL-3.0-or-later
// The PC keyboard's codes as the BIOS gave them to DOS programs: each key's code alone and with
// Shift, Ctrl or Alt.
#include "platform/dos_keys.hpp"

#include <array>
#include <cstddef>

namespace plat {
namespace {

// What one modifier makes of a key; `same` leaves the key as it is without that modifier
// (Alt+Up was plain Up to the BIOS).
struct Entry {
    bool same = false;
    DosCode code;
};
constexpr Entry SAME{true, {}};
constexpr Entry TYPED{false, {DosCode::Typed, 0}};
constexpr Entry NOTHING{false, {DosCode::Nothing, 0}};
constexpr Entry chr(int c) {
    return {false, {DosCode::Char, static_cast<uint8_t>(c)}};
}
constexpr Entry ext(int scan) {
    return {false, {DosCode::Extended, static_cast<uint8_t>(scan)}};
}

struct KeyCodes {
    Entry plain, shift, ctrl, alt;
};

// PC scan codes of the letters, for Alt+letter.
constexpr uint8_t kLetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr size_t index_of(DosKey k) {
    return static_cast<size_t>(k);
}

constexpr std::array<KeyCodes, index_of(DosKey::Count)> make_table() {
    std::array<KeyCodes, index_of(DosKey::Count)> t{};
    auto set = [&t](DosKey k, KeyCodes c) { t[index_of(k)] = c; };
    set(DosKey::Esc, {chr(KEY_ESC), SAME, SAME, SAME});
    set(DosKey::Enter, {chr(KEY_ENTER), SAME, chr(10), SAME});
    set(DosKey::Backspace, {chr(KEY_BACKSPACE), SAME, chr(127), SAME});
    set(DosKey::Tab, {chr(KEY_TAB), ext(15), SAME, ext(165)});
    set(DosKey::Pause, {NOTHING, SAME, SAME, SAME});  // Ctrl-Break does nothing
    // Each modifier's function keys run on from a base: F1-F10 from one, F11-F12 from another.
    for (int n = 0; n < 10; ++n)
        set(dos_fkey(n + 1), {ext(SCAN_F1 + n), ext(84 + n), ext(94 + n), ext(104 + n)});
    for (int n = 0; n < 2; ++n)
        set(dos_fkey(11 + n), {ext(SCAN_F11 + n), ext(135 + n), ext(137 + n), ext(139 + n)});
    // Shift and Alt leave the cursor keys as they are; Ctrl gives codes of its own.
    set(DosKey::Up, {ext(SCAN_UP), SAME, ext(141), SAME});
    set(DosKey::Down, {ext(SCAN_DOWN), SAME, ext(145), SAME});
    set(DosKey::Left, {ext(SCAN_LEFT), SAME, ext(115), SAME});
    set(DosKey::Right, {ext(SCAN_RIGHT), SAME, ext(116), SAME});
    set(DosKey::Home, {ext(SCAN_HOME), SAME, ext(119), SAME});
    set(DosKey::End, {ext(SCAN_END), SAME, ext(117), SAME});
    set(DosKey::PgUp, {ext(SCAN_PGUP), SAME, ext(132), SAME});
    set(DosKey::PgDn, {ext(SCAN_PGDN), SAME, ext(118), SAME});
    set(DosKey::Ins, {ext(SCAN_INS), SAME, ext(146), SAME});
    set(DosKey::Del, {ext(SCAN_DEL), SAME, ext(147), SAME});
    // Ctrl+letter is the control character 1 to 26, Alt+letter 0 and the letter's scan code.
    for (int n = 0; n < 26; ++n)
        set(dos_letter(n), {TYPED, SAME, chr(n + 1), ext(kLetterScans[n])});
    // Alt+1 to Alt+9 are 120 to 128 and Alt+0 is 129, the digits' order on the keyboard.
    for (int n = 0; n < 10; ++n)
        set(dos_digit(n), {TYPED, SAME, NOTHING, ext(n == 0 ? 129 : 119 + n)});
    // Ctrl+2 is the NUL character, which getch gives as 0 and 3; Ctrl+6 is the control
    // character 30, as Ctrl+^ is.
    t[index_of(dos_digit(2))].ctrl = ext(3);
    t[index_of(dos_digit(6))].ctrl = chr(30);
    set(DosKey::LeftBracket, {TYPED, SAME, chr(27), NOTHING});
    set(DosKey::Backslash, {TYPED, SAME, chr(28), NOTHING});
    set(DosKey::RightBracket, {TYPED, SAME, chr(29), NOTHING});
    set(DosKey::Minus, {TYPED, SAME, chr(31), NOTHING});
    return t;
}
constexpr auto kTable = make_table();

}  // namespace

DosCode dos_key_code(DosKey key, unsigned mods) {
    if (index_of(key) >= kTable.size()) return {};
    const KeyCodes& c = kTable[index_of(key)];
    // The first modifier held, from Alt down to Shift, that changes the key decides.
    if ((mods & MOD_ALT) && !c.alt.same) return c.alt.code;
    if ((mods & MOD_CTRL) && !c.ctrl.same) return c.ctrl.code;
    if ((mods & MOD_SHIFT) && !c.shift.same) return c.shift.code;
    return c.plain.code;
}

}  // namespace plat
