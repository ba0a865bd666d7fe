// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard translation of the web backend. The browser gives each press both its meaning
// under the keyboard layout (key) and the physical key (code): characters follow the layout,
// as typed text does in the window; Ctrl and Alt with a letter or digit fall back on the
// physical key where the layout gives something else (Alt+letter on a Mac types a symbol).
#include "platform/web/web_keys.hpp"

#include <cstdint>
#include <string_view>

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

// PC scan codes of the letters, for Alt+letter, which DOS gave as 0 and the scan code.
uint8_t letter_scan(char letter) {
    static const uint8_t scans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return scans[letter - 'a'];
}

struct Ext {
    std::string_view key;
    uint8_t scan, ctrl_scan;
};
// The keypad's keys without Num Lock report these same names.
const Ext kExtended[] = {
    {"ArrowUp", 72, 141}, {"ArrowDown", 80, 145}, {"ArrowLeft", 75, 115}, {"ArrowRight", 77, 116},
    {"Home", 71, 119},    {"End", 79, 117},       {"PageUp", 73, 132},    {"PageDown", 81, 118},
    {"Insert", 82, 146},  {"Delete", 83, 147},
};

// Ctrl with a punctuation key: the control codes 27 to 31, and Ctrl+2 as the extended 3.
bool ctrl_punctuation(const WebKeyEvent& e, std::vector<Key>& out) {
    struct Punct {
        std::string_view key, code;
        Key typed;
    };
    const Punct table[] = {
        {"[", "BracketLeft", key_char(27)},  {"\\", "Backslash", key_char(28)},
        {"]", "BracketRight", key_char(29)}, {"6", "Digit6", key_char(30)},
        {"-", "Minus", key_char(31)},        {"2", "Digit2", key_ext(3)},
    };
    for (const Punct& p : table) {
        if (e.key == p.key || e.code == p.code) {
            out.push_back(p.typed);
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
    const bool ctrl = e.ctrl && !altgr, alt = e.alt && !altgr, shift = e.shift;

    if (e.key.size() >= 2 && e.key[0] == 'F' && e.key.size() <= 3) {
        int n = 0;
        for (char c : e.key.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -1000;
        if (n >= 1 && n <= 10) {
            out.push_back(key_ext(static_cast<uint8_t>((alt     ? 104
                                                        : ctrl  ? 94
                                                        : shift ? 84
                                                                : 59) +
                                                       n - 1)));
            return true;
        }
        if (n == 11 || n == 12) {
            out.push_back(key_ext(static_cast<uint8_t>((alt     ? 139
                                                        : ctrl  ? 137
                                                        : shift ? 135
                                                                : 133) +
                                                       (n - 11))));
            return true;
        }
        if (n > 12) return false;  // the PC's keyboard stopped at F12
    }
    for (const Ext& x : kExtended) {
        if (e.key == x.key) {
            out.push_back(key_ext(ctrl ? x.ctrl_scan : x.scan));
            return true;
        }
    }
    if (e.key == "Escape") {
        out.push_back(key_char(27));
        return true;
    }
    if (e.key == "Enter") {
        out.push_back(key_char(ctrl ? 10 : 13));
        return true;
    }
    if (e.key == "Backspace") {
        out.push_back(key_char(ctrl ? 127 : 8));
        return true;
    }
    if (e.key == "Tab") {
        out.push_back(alt ? key_ext(165) : shift ? key_ext(15) : key_char(9));
        return true;
    }
    if (e.key == "Pause" || e.key == "Cancel") return true;  // Ctrl-Break does nothing
    if (e.key == "Dead") return true;                        // the accent waits for its letter

    if (alt || ctrl) {
        if (char letter = letter_of(e)) {
            out.push_back(alt ? key_ext(letter_scan(letter))
                              : key_char(static_cast<uint8_t>(letter - 'a' + 1)));
            return true;
        }
        int digit = digit_of(e);
        if (alt && digit >= 0) {
            out.push_back(key_ext(static_cast<uint8_t>(digit == 0 ? 129 : 119 + digit)));
            return true;
        }
        if (ctrl && !alt && ctrl_punctuation(e, out)) return true;
        // Alt or Ctrl with anything else types nothing, but the press is still the program's.
        return ch >= 0;
    }
    if (ch >= 0) {
        int code = cp437::from_unicode(static_cast<uint32_t>(ch));
        if (code > 0) out.push_back(key_char(static_cast<uint8_t>(code)));
        return true;
    }
    return false;  // Shift, Control, Caps Lock and the other keys that name no character
}

}  // namespace plat
