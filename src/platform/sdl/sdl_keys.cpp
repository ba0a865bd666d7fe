// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard translation of the sdl backend: control and extended keys from key presses,
// characters from text input.
#include "platform/sdl/sdl_keys.hpp"

#include "platform/charset.hpp"
#include "platform/cp437.hpp"

namespace plat {
namespace {

struct Named {
    SDL_Keycode sym;
    DosKey key;
};
const Named kNamed[] = {
    {SDLK_ESCAPE, DosKey::Esc},
    {SDLK_RETURN, DosKey::Enter},
    {SDLK_KP_ENTER, DosKey::Enter},
    {SDLK_BACKSPACE, DosKey::Backspace},
    {SDLK_TAB, DosKey::Tab},
    {SDLK_PAUSE, DosKey::Pause},
    {SDLK_UP, DosKey::Up},
    {SDLK_DOWN, DosKey::Down},
    {SDLK_LEFT, DosKey::Left},
    {SDLK_RIGHT, DosKey::Right},
    {SDLK_HOME, DosKey::Home},
    {SDLK_END, DosKey::End},
    {SDLK_PAGEUP, DosKey::PgUp},
    {SDLK_PAGEDOWN, DosKey::PgDn},
    {SDLK_INSERT, DosKey::Ins},
    {SDLK_DELETE, DosKey::Del},
    {SDLK_LEFTBRACKET, DosKey::LeftBracket},
    {SDLK_BACKSLASH, DosKey::Backslash},
    {SDLK_RIGHTBRACKET, DosKey::RightBracket},
    {SDLK_MINUS, DosKey::Minus},
};
// The keypad's keys that mean the cursor keys when Num Lock is off; with it on they type digits.
const Named kKeypad[] = {
    {SDLK_KP_8, DosKey::Up},       {SDLK_KP_2, DosKey::Down}, {SDLK_KP_4, DosKey::Left},
    {SDLK_KP_6, DosKey::Right},    {SDLK_KP_7, DosKey::Home}, {SDLK_KP_1, DosKey::End},
    {SDLK_KP_9, DosKey::PgUp},     {SDLK_KP_3, DosKey::PgDn}, {SDLK_KP_0, DosKey::Ins},
    {SDLK_KP_PERIOD, DosKey::Del},
};

// The PC key that an SDL key is; false for a key the PC's table does not name.
bool named_key(SDL_Keycode k, bool numlock, DosKey& out) {
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        out = dos_fkey(static_cast<int>(k - SDLK_F1) + 1);
        return true;
    }
    if (k >= SDLK_a && k <= SDLK_z) {
        out = dos_letter(static_cast<int>(k - SDLK_a));
        return true;
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        out = dos_digit(static_cast<int>(k - SDLK_0));
        return true;
    }
    for (const Named& n : kNamed) {
        if (k == n.sym) {
            out = n.key;
            return true;
        }
    }
    if (numlock) return false;
    for (const Named& n : kKeypad) {
        if (k == n.sym) {
            out = n.key;
            return true;
        }
    }
    return false;
}

}  // namespace

bool sdl_key_to_dos(const SDL_Keysym& ks, std::vector<Key>& out) {
    const bool ctrl = ks.mod & KMOD_CTRL, shift = ks.mod & KMOD_SHIFT;
    const bool alt = ks.mod & KMOD_LALT;  // AltGr types characters: it is not Alt here
    DosKey key;
    // Alt or Ctrl with a key the table lacks types nothing; without them, text input types it.
    if (!named_key(ks.sym, ks.mod & KMOD_NUM, key)) return alt || ctrl;
    const DosCode c =
        dos_key_code(key, (shift ? MOD_SHIFT : 0u) | (ctrl ? MOD_CTRL : 0u) | (alt ? MOD_ALT : 0u));
    if (c.gives_key()) out.push_back(key_of(c));
    return c.kind != DosCode::Typed;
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
        int code = charset::from_unicode(cp);
        if (code > 0) out.push_back(key_char(static_cast<uint8_t>(code)));
    }
}

}  // namespace plat
