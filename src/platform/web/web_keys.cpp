// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard translation of the web backend. The browser gives each press both its meaning
// under the keyboard layout (key) and the physical key (code): characters follow the layout,
// as typed text does in the window; Ctrl and Alt with a letter or digit fall back on the
// physical key where the layout gives something else (Alt+letter on a Mac types a symbol).
#include "platform/web/web_keys.hpp"

#include <cstdint>
#include <string_view>

#include "platform/charset.hpp"
#include "platform/cp437.hpp"

namespace plat {
namespace {

// The one Unicode character that s holds, or -1 when it holds none or more than one.
long single_char(std::string_view s) {
    if (s.empty()) return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    uint32_t cp = p[0];
    size_t len = cp < 0x80 ? 1 : cp >= 0xF0 ? 4 : cp >= 0xE0 ? 3 : cp >= 0xC0 ? 2 : 0;
    if (len == 0 || len != s.size()) return -1;
    if (len > 1) cp &= 0x7Fu >> len;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return static_cast<long>(cp);
}

// The letter a-z that the press means, from the layout or else from the physical key; 0 if none.
char letter_of(const WebKeyEvent& e) {
    long c = single_char(e.key);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (e.code.size() == 4 && e.code.substr(0, 3) == "Key" && e.code[3] >= 'A' && e.code[3] <= 'Z')
        return static_cast<char>(e.code[3] - 'A' + 'a');
    return 0;
}

// The digit key pressed (the row above the letters), or -1.
int digit_of(const WebKeyEvent& e) {
    if (e.code.size() == 6 && e.code.substr(0, 5) == "Digit" && e.code[5] >= '0' &&
        e.code[5] <= '9')
        return e.code[5] - '0';
    long c = single_char(e.key);
    if (c >= '0' && c <= '9' && e.code.substr(0, 6) != "Numpad") return static_cast<int>(c - '0');
    return -1;
}

struct Named {
    std::string_view key;
    DosKey dos;
};
// The keypad's keys without Num Lock report these same names.
const Named kNamed[] = {
    {"Escape", DosKey::Esc},
    {"Enter", DosKey::Enter},
    {"Backspace", DosKey::Backspace},
    {"Tab", DosKey::Tab},
    {"Pause", DosKey::Pause},
    {"Cancel", DosKey::Pause},
    {"F1", DosKey::F1},
    {"F2", DosKey::F2},
    {"F3", DosKey::F3},
    {"F4", DosKey::F4},
    {"F5", DosKey::F5},
    {"F6", DosKey::F6},
    {"F7", DosKey::F7},
    {"F8", DosKey::F8},
    {"F9", DosKey::F9},
    {"F10", DosKey::F10},
    {"F11", DosKey::F11},
    {"F12", DosKey::F12},
    {"ArrowUp", DosKey::Up},
    {"ArrowDown", DosKey::Down},
    {"ArrowLeft", DosKey::Left},
    {"ArrowRight", DosKey::Right},
    {"Home", DosKey::Home},
    {"End", DosKey::End},
    {"PageUp", DosKey::PgUp},
    {"PageDown", DosKey::PgDn},
    {"Insert", DosKey::Ins},
    {"Delete", DosKey::Del},
};

// The named key the press means on its own, whatever the modifiers.
bool named_key(std::string_view key, DosKey& out) {
    for (const Named& n : kNamed) {
        if (key == n.key) {
            out = n.dos;
            return true;
        }
    }
    return false;
}

// The key that a press with Ctrl or Alt means: a letter, a digit for Alt, and for Ctrl the
// punctuation with control codes of their own, found by what the layout types or by the key.
bool modified_key(const WebKeyEvent& e, bool alt, DosKey& out) {
    if (char letter = letter_of(e)) {
        out = dos_letter(letter - 'a');
        return true;
    }
    if (alt) {
        int digit = digit_of(e);
        if (digit >= 0) out = dos_digit(digit);
        return digit >= 0;
    }
    struct Punct {
        std::string_view key, code;
        DosKey dos;
    };
    const Punct table[] = {
        {"[", "BracketLeft", DosKey::LeftBracket},
        {"\\", "Backslash", DosKey::Backslash},
        {"]", "BracketRight", DosKey::RightBracket},
        {"6", "Digit6", dos_digit(6)},
        {"-", "Minus", DosKey::Minus},
        {"2", "Digit2", dos_digit(2)},
    };
    for (const Punct& p : table) {
        if (e.key == p.key || e.code == p.code) {
            out = p.dos;
            return true;
        }
    }
    return false;
}

}  // namespace

bool web_key_to_dos(const WebKeyEvent& e, std::vector<Key>& out) {
    if (e.meta) return false;
    const long ch = single_char(e.key);
    // AltGr reaches the page as Ctrl+Alt on some systems; what it types is a character.
    const bool alnum =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    const bool altgr = e.ctrl && e.alt && ch >= 0 && !alnum;
    const bool ctrl = e.ctrl && !altgr, alt = e.alt && !altgr;
    const unsigned mods =
        (e.shift ? MOD_SHIFT : 0u) | (ctrl ? MOD_CTRL : 0u) | (alt ? MOD_ALT : 0u);

    // The PC's keyboard stopped at F12: F13 and beyond are left to the browser below.
    DosKey key;
    if (named_key(e.key, key)) {
        const DosCode c = dos_key_code(key, mods);
        if (c.gives_key()) out.push_back(key_of(c));
        return true;
    }
    if (e.key == "Dead") return true;  // the accent waits for its letter

    if (alt || ctrl) {
        if (modified_key(e, alt, key)) {
            const DosCode c = dos_key_code(key, mods);
            if (c.gives_key()) {
                out.push_back(key_of(c));
                return true;
            }
        }
        // Alt or Ctrl with anything else types nothing, but the press is still the program's.
        return ch >= 0;
    }
    if (ch >= 0) {
        int code = charset::from_unicode(static_cast<uint32_t>(ch));
        if (code > 0) out.push_back(key_char(static_cast<uint8_t>(code)));
        return true;
    }
    return false;  // Shift, Control, Caps Lock and the other keys that name no character
}

}  // namespace plat
