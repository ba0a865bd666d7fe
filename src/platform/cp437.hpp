// SPDX-License-Identifier: GPL-3.0-or-later
// The PC character set (code page 437): which Unicode character each of its 256 codes shows.
// Used at build time to pick the bitmap glyphs from a Unicode console font, and at run time
// to turn typed text into the codes a DOS program saw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cp437 {

// Code 0 and 255 show as blanks; 255 is the no-break space.
inline constexpr uint16_t unicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The code that shows a Unicode character, or -1 when the PC character set lacks it.
inline int from_unicode(uint32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
    for (int i = 1; i < 256; ++i)
        if (unicode[i] == cp) return i;
    return -1;
}

// The small letters of the upper half whose capitals it holds, and those capitals: u, e acute,
// a and o diaeresis, a ring, c cedilla, ae, n tilde, sigma, phi.
inline constexpr uint8_t small_capital_pairs[][2] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80},
    {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}, {0xE5, 0xE4}, {0xED, 0xE8},
};

// The capital of a letter where the character set has one; any other code as it is (the
// accented small letters without a capital here, such as a grave, stay small).
inline uint8_t to_upper(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
    for (const auto& p : small_capital_pairs)
        if (p[0] == c) return p[1];
    return c;
}

// Letters: A to Z, a to z, the accented letters of the upper half and its Greek letters. The
// signs among them (cent, pound, yen, peseta, florin, the ordinals) and digits are not.
inline bool is_letter(uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return (c >= 0x80 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5) || (c >= 0xE0 && c <= 0xEB) ||
           c == 0xED || c == 0xEE;
}

// The small letter of a character, in Unicode: the Latin-1 and Greek capitals, and A to Z.
inline uint32_t unicode_lower(uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
    return cp;
}

inline void append_utf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Text in one-byte codes as UTF-8, each code shown as `unicode_of` says (code 0 ends it): the
// PC character set's way, and the program's set's with its added letters.
template <typename UnicodeOf>
std::string to_utf8_by(const std::string& text, UnicodeOf unicode_of) {
    std::string out;
    for (unsigned char c : text) {
        if (!c) break;
        append_utf8(unicode_of(c), out);
    }
    return out;
}

// Text in the PC character set as UTF-8 (code 0 ends it).
inline std::string to_utf8(const std::string& text) {
    return to_utf8_by(text, [](unsigned char c) -> uint32_t { return c < 0x80 ? c : unicode[c]; });
}

// One character of UTF-8 at s[i], strictly: no overlong forms, no surrogates, nothing past
// U+10FFFF. Returns its length (i moves on by it), or 0 for bytes that are not UTF-8.
inline size_t utf8_decode(const std::string& s, size_t i, uint32_t& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return cp = c, 1;
    size_t len = c >= 0xC2 && c <= 0xDF   ? 2
                 : c >= 0xE0 && c <= 0xEF ? 3
                 : c >= 0xF0 && c <= 0xF4 ? 4
                                          : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = c & (0x7Fu >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// UTF-8 text in one-byte codes, each character by the code `code_of` gives it (-1: none);
// bytes that are not UTF-8, or a character without a code, are kept as they are.
template <typename CodeOf>
std::string from_utf8_by(const std::string& text, CodeOf code_of) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = utf8_decode(text, i, cp);
        const int code = n ? code_of(cp) : -1;
        if (code > 0) {
            out += static_cast<char>(code);
            i += n;
        } else {
            out += text[i];
            i += 1;
        }
    }
    return out;
}

// UTF-8 text in the PC character set: each character by its code; bytes that are not UTF-8, or
// a character that the set lacks, are kept as they are.
inline std::string from_utf8(const std::string& text) {
    return from_utf8_by(text, from_unicode);
}

}  // namespace cp437
