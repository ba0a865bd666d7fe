// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard translation of the sdl backend: control and extended keys from key presses,
// characters from text input.
#include "platform/sdl/sdl_keys.hpp"

#include "platform/cp437.hpp"

namespace plat {
namespace {

// PC scan codes of the letters, for Alt+letter, which DOS gave as 0 and the scan code.
uint8_t letter_scan(SDL_Keycode k) {
    static const uint8_t scans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return scans[k - SDLK_a];
}

struct Ext {
    SDL_Keycode sym, keypad;  // the key, and the keypad key that means it without Num Lock
    uint8_t scan, ctrl_scan;
};
const Ext kExtended[] = {
    {SDLK_UP, SDLK_KP_8, 72, 141},     {SDLK_DOWN, SDLK_KP_2, 80, 145},
    {SDLK_LEFT, SDLK_KP_4, 75, 115},   {SDLK_RIGHT, SDLK_KP_6, 77, 116},
    {SDLK_HOME, SDLK_KP_7, 71, 119},   {SDLK_END, SDLK_KP_1, 79, 117},
    {SDLK_PAGEUP, SDLK_KP_9, 73, 132}, {SDLK_PAGEDOWN, SDLK_KP_3, 81, 118},
    {SDLK_INSERT, SDLK_KP_0, 82, 146}, {SDLK_DELETE, SDLK_KP_PERIOD, 83, 147},
};

}  // namespace

bool sdl_key_to_dos(const SDL_Keysym& ks, std::vector<Key>& out) {
    const bool ctrl = ks.mod & KMOD_CTRL, shift = ks.mod & KMOD_SHIFT;
    const bool alt = ks.mod & KMOD_LALT;  // AltGr types characters: it is not Alt here
    const bool numlock = ks.mod & KMOD_NUM;
    const SDL_Keycode k = ks.sym;
    if (k >= SDLK_F1 && k <= SDLK_F10) {
        int n = static_cast<int>(k - SDLK_F1);
        out.push_back(key_ext(static_cast<uint8_t>((alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n)));
        return true;
    }
    if (k == SDLK_F11 || k == SDLK_F12) {
        int n = k == SDLK_F12;
        out.push_back(key_ext(static_cast<uint8_t>((alt     ? 139
                                                    : ctrl  ? 137
                                                    : shift ? 135
                                                            : 133) +
                                                   n)));
        return true;
    }
    for (const Ext& x : kExtended) {
        if (k == x.sym || (k == x.keypad && !numlock)) {
            out.push_back(key_ext(ctrl ? x.ctrl_scan : x.scan));
            return true;
        }
    }
    switch (k) {
        case SDLK_ESCAPE:
            out.push_back(key_char(27));
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out.push_back(key_char(ctrl ? 10 : 13));
            return true;
        case SDLK_BACKSPACE:
            out.push_back(key_char(ctrl ? 127 : 8));
            return true;
        case SDLK_TAB:
            out.push_back(alt ? key_ext(165) : shift ? key_ext(15) : key_char(9));
            return true;
        case SDLK_PAUSE:
            return true;  // Ctrl-Break does nothing
        default:
            break;
    }
    if (k >= SDLK_a && k <= SDLK_z) {
        if (alt) {
            out.push_back(key_ext(letter_scan(k)));
            return true;
        }
        if (ctrl) {
            out.push_back(key_char(static_cast<uint8_t>(k - SDLK_a + 1)));
            return true;
        }
    }
    if (alt && k >= SDLK_0 && k <= SDLK_9) {
        out.push_back(key_ext(static_cast<uint8_t>(k == SDLK_0 ? 129 : 120 + (k - SDLK_1))));
        return true;
    }
    if (ctrl && !alt) {
        switch (k) {
            case SDLK_LEFTBRACKET:
                out.push_back(key_char(27));
                return true;
            case SDLK_BACKSLASH:
                out.push_back(key_char(28));
                return true;
            case SDLK_RIGHTBRACKET:
                out.push_back(key_char(29));
                return true;
            case SDLK_6:
                out.push_back(key_char(30));
                return true;
            case SDLK_MINUS:
                out.push_back(key_char(31));
                return true;
            case SDLK_2:
                out.push_back(key_ext(3));
                return true;
            default:
                break;
        }
    }
    // Alt or Ctrl with anything else types nothing; without them, text input types it.
    return alt || ctrl;
}

void sdl_text_to_dos(const char* utf8, std::vector<Key>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        uint32_t cp = *s;
        int len = cp < 0x80 ? 1 : cp >= 0xF0 ? 4 : cp >= 0xE0 ? 3 : cp >= 0xC0 ? 2 : 0;
        if (len == 0) return;  // not the start of a character
        if (len > 1) cp &= 0x7Fu >> len;
        for (int i = 1; i < len; ++i) {
            if ((s[i] & 0xC0) != 0x80) return;
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        s += len;
        int code = cp437::from_unicode(cp);
        if (code > 0) out.push_back(key_char(static_cast<uint8_t>(code)));
    }
}

}  // namespace plat
