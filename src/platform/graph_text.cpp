// SPDX-License-Identifier: GPL-3.0-or-later
// Text in the two fonts: the 8x8 bitmap font of the PC character set and the stroked triplex.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/charset.hpp"
#include "platform/cp437.hpp"
#include "platform/font_data.hpp"
#include "platform/graph_state.hpp"
#include "platform/graphics.hpp"

namespace plat {
namespace {

// The stroked font's scale at its natural size (4), in pixels per Hershey unit. Chosen so that
// at size 7 a capital stands about 45 pixels tall and about 36 wide, as the letter rows and
// the spelling dashes (60 and 40 pixels apart) were laid out for.
constexpr double kStrokeScaleX = 1.03;
constexpr double kStrokeScaleY = 1.22;
constexpr int kCapTop = -12;  // Hershey y of the top of the capitals
constexpr int kBaseline = 9;  // Hershey y of the baseline

double stroke_sx() {
    return kStrokeScaleX * g_gs.charsize / 4.0;
}
double stroke_sy() {
    return kStrokeScaleY * g_gs.charsize / 4.0;
}

const fontdata::StrokeGlyph* stroke_glyph(unsigned char c) {
    int i = c - fontdata::STROKE_FIRST;
    if (i < 0 || i >= fontdata::STROKE_COUNT) return nullptr;
    return &fontdata::stroke_glyphs[i];
}

// The stroked font has the ASCII characters only. An accented letter, of the PC character set
// or added by a language, is drawn as its base letter with the mark made of strokes (the
// capitals' marks above the capitals, the small letters' above the x-height, the cedilla and
// ogonek under the baseline); ae and oe are the two letters joined. Anything else it lacks
// (the Greek letters, sharp s, the signs and box pieces) is the bitmap font's glyph drawn in
// blocks at the stroked size. Keyed by Unicode, so that a letter looks the same in whichever
// code the character set gives it.
enum class Accent {
    acute,
    grave,
    circumflex,
    diaeresis,
    ring,
    tilde,
    cedilla,
    ogonek,
    dot,
    breve,
    caron,
    macron,
    double_acute,
    slash,  // through the whole letter (O stroke)
    bar,    // across the letter's stem (L stroke)
    none,   // the base alone: the dotless i
};
struct Composed {
    uint16_t unicode;
    char base;
    Accent accent;
};
constexpr Composed kComposed[] = {
    {0x00C0, 'A', Accent::grave},         // À
    {0x00C1, 'A', Accent::acute},         // Á
    {0x00C2, 'A', Accent::circumflex},    // Â
    {0x00C3, 'A', Accent::tilde},         // Ã
    {0x00C4, 'A', Accent::diaeresis},     // Ä
    {0x00C5, 'A', Accent::ring},          // Å
    {0x00C7, 'C', Accent::cedilla},       // Ç
    {0x00C8, 'E', Accent::grave},         // È
    {0x00C9, 'E', Accent::acute},         // É
    {0x00CA, 'E', Accent::circumflex},    // Ê
    {0x00CB, 'E', Accent::diaeresis},     // Ë
    {0x00CC, 'I', Accent::grave},         // Ì
    {0x00CD, 'I', Accent::acute},         // Í
    {0x00CE, 'I', Accent::circumflex},    // Î
    {0x00CF, 'I', Accent::diaeresis},     // Ï
    {0x00D1, 'N', Accent::tilde},         // Ñ
    {0x00D2, 'O', Accent::grave},         // Ò
    {0x00D3, 'O', Accent::acute},         // Ó
    {0x00D4, 'O', Accent::circumflex},    // Ô
    {0x00D5, 'O', Accent::tilde},         // Õ
    {0x00D6, 'O', Accent::diaeresis},     // Ö
    {0x00D9, 'U', Accent::grave},         // Ù
    {0x00DA, 'U', Accent::acute},         // Ú
    {0x00DB, 'U', Accent::circumflex},    // Û
    {0x00DC, 'U', Accent::diaeresis},     // Ü
    {0x00DD, 'Y', Accent::acute},         // Ý
    {0x00E0, 'a', Accent::grave},         // à
    {0x00E1, 'a', Accent::acute},         // á
    {0x00E2, 'a', Accent::circumflex},    // â
    {0x00E3, 'a', Accent::tilde},         // ã
    {0x00E4, 'a', Accent::diaeresis},     // ä
    {0x00E5, 'a', Accent::ring},          // å
    {0x00E7, 'c', Accent::cedilla},       // ç
    {0x00E8, 'e', Accent::grave},         // è
    {0x00E9, 'e', Accent::acute},         // é
    {0x00EA, 'e', Accent::circumflex},    // ê
    {0x00EB, 'e', Accent::diaeresis},     // ë
    {0x00EC, 'i', Accent::grave},         // ì
    {0x00ED, 'i', Accent::acute},         // í
    {0x00EE, 'i', Accent::circumflex},    // î
    {0x00EF, 'i', Accent::diaeresis},     // ï
    {0x00F1, 'n', Accent::tilde},         // ñ
    {0x00F2, 'o', Accent::grave},         // ò
    {0x00F3, 'o', Accent::acute},         // ó
    {0x00F4, 'o', Accent::circumflex},    // ô
    {0x00F5, 'o', Accent::tilde},         // õ
    {0x00F6, 'o', Accent::diaeresis},     // ö
    {0x00F9, 'u', Accent::grave},         // ù
    {0x00FA, 'u', Accent::acute},         // ú
    {0x00FB, 'u', Accent::circumflex},    // û
    {0x00FC, 'u', Accent::diaeresis},     // ü
    {0x00FD, 'y', Accent::acute},         // ý
    {0x00FF, 'y', Accent::diaeresis},     // ÿ
    {0x0100, 'A', Accent::macron},        // Ā
    {0x0101, 'a', Accent::macron},        // ā
    {0x0102, 'A', Accent::breve},         // Ă
    {0x0103, 'a', Accent::breve},         // ă
    {0x0104, 'A', Accent::ogonek},        // Ą
    {0x0105, 'a', Accent::ogonek},        // ą
    {0x0106, 'C', Accent::acute},         // Ć
    {0x0107, 'c', Accent::acute},         // ć
    {0x0108, 'C', Accent::circumflex},    // Ĉ
    {0x0109, 'c', Accent::circumflex},    // ĉ
    {0x010A, 'C', Accent::dot},           // Ċ
    {0x010B, 'c', Accent::dot},           // ċ
    {0x010C, 'C', Accent::caron},         // Č
    {0x010D, 'c', Accent::caron},         // č
    {0x010E, 'D', Accent::caron},         // Ď
    {0x0112, 'E', Accent::macron},        // Ē
    {0x0113, 'e', Accent::macron},        // ē
    {0x0114, 'E', Accent::breve},         // Ĕ
    {0x0115, 'e', Accent::breve},         // ĕ
    {0x0116, 'E', Accent::dot},           // Ė
    {0x0117, 'e', Accent::dot},           // ė
    {0x0118, 'E', Accent::ogonek},        // Ę
    {0x0119, 'e', Accent::ogonek},        // ę
    {0x011A, 'E', Accent::caron},         // Ě
    {0x011B, 'e', Accent::caron},         // ě
    {0x011C, 'G', Accent::circumflex},    // Ĝ
    {0x011D, 'g', Accent::circumflex},    // ĝ
    {0x011E, 'G', Accent::breve},         // Ğ
    {0x011F, 'g', Accent::breve},         // ğ
    {0x0120, 'G', Accent::dot},           // Ġ
    {0x0121, 'g', Accent::dot},           // ġ
    {0x0122, 'G', Accent::cedilla},       // Ģ
    {0x0124, 'H', Accent::circumflex},    // Ĥ
    {0x0125, 'h', Accent::circumflex},    // ĥ
    {0x0128, 'I', Accent::tilde},         // Ĩ
    {0x0129, 'i', Accent::tilde},         // ĩ
    {0x012A, 'I', Accent::macron},        // Ī
    {0x012B, 'i', Accent::macron},        // ī
    {0x012C, 'I', Accent::breve},         // Ĭ
    {0x012D, 'i', Accent::breve},         // ĭ
    {0x012E, 'I', Accent::ogonek},        // Į
    {0x012F, 'i', Accent::ogonek},        // į
    {0x0130, 'I', Accent::dot},           // İ
    {0x0134, 'J', Accent::circumflex},    // Ĵ
    {0x0135, 'j', Accent::circumflex},    // ĵ
    {0x0136, 'K', Accent::cedilla},       // Ķ
    {0x0137, 'k', Accent::cedilla},       // ķ
    {0x0139, 'L', Accent::acute},         // Ĺ
    {0x013A, 'l', Accent::acute},         // ĺ
    {0x013B, 'L', Accent::cedilla},       // Ļ
    {0x013C, 'l', Accent::cedilla},       // ļ
    {0x0143, 'N', Accent::acute},         // Ń
    {0x0144, 'n', Accent::acute},         // ń
    {0x0145, 'N', Accent::cedilla},       // Ņ
    {0x0146, 'n', Accent::cedilla},       // ņ
    {0x0147, 'N', Accent::caron},         // Ň
    {0x0148, 'n', Accent::caron},         // ň
    {0x014C, 'O', Accent::macron},        // Ō
    {0x014D, 'o', Accent::macron},        // ō
    {0x014E, 'O', Accent::breve},         // Ŏ
    {0x014F, 'o', Accent::breve},         // ŏ
    {0x0150, 'O', Accent::double_acute},  // Ő
    {0x0151, 'o', Accent::double_acute},  // ő
    {0x0154, 'R', Accent::acute},         // Ŕ
    {0x0155, 'r', Accent::acute},         // ŕ
    {0x0156, 'R', Accent::cedilla},       // Ŗ
    {0x0157, 'r', Accent::cedilla},       // ŗ
    {0x0158, 'R', Accent::caron},         // Ř
    {0x0159, 'r', Accent::caron},         // ř
    {0x015A, 'S', Accent::acute},         // Ś
    {0x015B, 's', Accent::acute},         // ś
    {0x015C, 'S', Accent::circumflex},    // Ŝ
    {0x015D, 's', Accent::circumflex},    // ŝ
    {0x015E, 'S', Accent::cedilla},       // Ş
    {0x015F, 's', Accent::cedilla},       // ş
    {0x0160, 'S', Accent::caron},         // Š
    {0x0161, 's', Accent::caron},         // š
    {0x0162, 'T', Accent::cedilla},       // Ţ
    {0x0163, 't', Accent::cedilla},       // ţ
    {0x0164, 'T', Accent::caron},         // Ť
    {0x0168, 'U', Accent::tilde},         // Ũ
    {0x0169, 'u', Accent::tilde},         // ũ
    {0x016A, 'U', Accent::macron},        // Ū
    {0x016B, 'u', Accent::macron},        // ū
    {0x016C, 'U', Accent::breve},         // Ŭ
    {0x016D, 'u', Accent::breve},         // ŭ
    {0x016E, 'U', Accent::ring},          // Ů
    {0x016F, 'u', Accent::ring},          // ů
    {0x0170, 'U', Accent::double_acute},  // Ű
    {0x0171, 'u', Accent::double_acute},  // ű
    {0x0172, 'U', Accent::ogonek},        // Ų
    {0x0173, 'u', Accent::ogonek},        // ų
    {0x0174, 'W', Accent::circumflex},    // Ŵ
    {0x0175, 'w', Accent::circumflex},    // ŵ
    {0x0176, 'Y', Accent::circumflex},    // Ŷ
    {0x0177, 'y', Accent::circumflex},    // ŷ
    {0x0178, 'Y', Accent::diaeresis},     // Ÿ
    {0x0179, 'Z', Accent::acute},         // Ź
    {0x017A, 'z', Accent::acute},         // ź
    {0x017B, 'Z', Accent::dot},           // Ż
    {0x017C, 'z', Accent::dot},           // ż
    {0x017D, 'Z', Accent::caron},         // Ž
    {0x017E, 'z', Accent::caron},         // ž
    {0x00D8, 'O', Accent::slash},         // Ø
    {0x00F8, 'o', Accent::slash},         // ø
    {0x0131, 'i', Accent::none},          // ı
    {0x0141, 'L', Accent::bar},           // Ł
    {0x0142, 'l', Accent::bar},           // ł
};
// The joined letters: the second drawn this many units into the first.
struct Ligature {
    uint16_t unicode;
    char first, second;
    int overlap;
};
constexpr Ligature kLigatures[] = {
    {0x00E6, 'a', 'e', 7},   // æ
    {0x00C6, 'A', 'E', 7},   // Æ
    {0x0153, 'o', 'e', 6},   // œ: the bowls share a side
    {0x0152, 'O', 'E', 10},  // Œ: the E's stem is the O's right side
};
// The bitmap glyph in blocks: 2.5 units a column, 3 a row, its seventh row on the baseline.
constexpr double kBlockW = 2.5, kBlockH = 3.0;

const Composed* composed(uint32_t cp) {
    for (const Composed& k : kComposed)
        if (k.unicode == cp) return &k;
    return nullptr;
}

const Ligature* ligature(uint32_t cp) {
    for (const Ligature& l : kLigatures)
        if (l.unicode == cp) return &l;
    return nullptr;
}

// The 8x8 glyph of a code: code page 437's own for its own characters (so the PC's pictures
// and box pieces are as they were), else the console font's glyph of the added letter.
const uint8_t* bitmap_rows(unsigned char c) {
    const uint32_t cp = charset::unicode(c);
    if (c < 0x80 || cp == cp437::unicode[c]) return fontdata::bitmap8x8[c];
    const fontdata::LatinGlyph* end = fontdata::latin_glyphs + fontdata::LATIN_GLYPH_COUNT;
    const fontdata::LatinGlyph* g =
        std::lower_bound(fontdata::latin_glyphs, end, cp,
                         [](const fontdata::LatinGlyph& a, uint32_t u) { return a.unicode < u; });
    if (g != end && g->unicode == cp) return g->rows;
    // A letter the console font lacks (fontgen refuses a font without the languages' own).
    return fontdata::bitmap8x8[static_cast<unsigned char>('?')];
}

// A character drawn as a blank: the space, the zero and the no-break space.
bool blank_code(unsigned char c) {
    return c == ' ' || c == 0xFF;
}

double advance(const fontdata::StrokeGlyph* g) {
    return g ? g->right - g->left : 0;
}

// How far a character moves the pen, in Hershey units.
double char_units(unsigned char c) {
    if (blank_code(c)) return advance(stroke_glyph(' '));
    if (c >= fontdata::STROKE_FIRST && c < 0x7F) return advance(stroke_glyph(c));
    const uint32_t cp = charset::unicode(c);
    if (const Composed* k = composed(cp)) return advance(stroke_glyph(k->base));
    if (const Ligature* l = ligature(cp))
        return advance(stroke_glyph(l->first)) + advance(stroke_glyph(l->second)) - l->overlap;
    return 8 * kBlockW;
}

double stroke_width_units(const char* s) {
    double w = 0;
    for (; *s; ++s) w += char_units(static_cast<unsigned char>(*s));
    return w;
}

int text_w(const char* s) {
    if (g_gs.font == 0) return 8 * g_gs.charsize * static_cast<int>(std::strlen(s));
    return static_cast<int>(std::lround(stroke_width_units(s) * stroke_sx()));
}

int text_h() {
    if (g_gs.font == 0) return 8 * g_gs.charsize;
    return static_cast<int>(std::lround((kBaseline - kCapTop) * stroke_sy()));
}

// The top-left corner of the text box in screen pixels, after justification.
void text_origin(int x, int y, int w, int h, int& ox, int& oy) {
    ox = g_gs.vl + x;
    oy = g_gs.vt + y;
    if (g_gs.horiz == CENTER_TEXT) ox -= w / 2;
    if (g_gs.horiz == RIGHT_TEXT) ox -= w;
    if (g_gs.vert == CENTER_TEXT) oy -= h / 2;
    if (g_gs.vert == BOTTOM_TEXT) oy -= h;
}

long long draw_bitmap_text(int ox, int oy, const char* s) {
    long long n = 0;
    int k = g_gs.charsize, cell = 8 * k;
    int c = g_gs.color;
    for (; *s; ++s, ox += cell) {
        // A character that would not fit whole in the viewport is left out, as the old
        // library did with its bitmap font.
        if (ox < g_gs.cl || oy < g_gs.ct || ox + cell - 1 > g_gs.cr || oy + cell - 1 > g_gs.cb)
            continue;
        const uint8_t* rows = bitmap_rows(static_cast<unsigned char>(*s));
        for (int r = 0; r < 8; ++r) {
            uint8_t bits = rows[r];
            if (!bits) continue;
            for (int b = 0; b < 8; ++b) {
                if (!(bits & (0x80 >> b))) continue;
                for (int yy = 0; yy < k; ++yy) {
                    uint8_t* p =
                        &g_screen
                             .px[static_cast<size_t>(oy + r * k + yy) * g_screen.w + ox + b * k];
                    std::memset(p, c, static_cast<size_t>(k));
                }
                n += static_cast<long long>(k) * k;
            }
        }
    }
    return n;
}

// Draws a glyph's strokes with its left edge at pen (screen x), moved dx units to the right.
// Without its dot (for the dotless i under an accent), strokes wholly above the x-height are
// left out.
long long draw_glyph(const fontdata::StrokeGlyph* g, double pen, int oy, double dx,
                     bool without_dot = false) {
    if (!g) return 0;
    long long n = 0;
    const double sx = stroke_sx(), sy = stroke_sy();
    for (int i = 0; i < g->count;) {
        // One stroke: the points up to the next pen-up.
        int end = i;
        bool above = true;
        while (end < g->count && fontdata::stroke_points[g->first + end][0] != fontdata::PEN_UP) {
            above &= fontdata::stroke_points[g->first + end][1] < -7;
            ++end;
        }
        if (!(without_dot && above)) {
            int lx = 0, ly = 0;
            for (int k = i; k < end; ++k) {
                const int8_t* p = fontdata::stroke_points[g->first + k];
                int px = static_cast<int>(std::lround(pen + (p[0] - g->left + dx) * sx));
                int py = oy + static_cast<int>(std::lround((p[1] - kCapTop) * sy));
                if (k > i)
                    n += draw_line_abs(lx, ly, px, py, g_gs.color);
                else if (k + 1 == end)
                    n += plot(px, py, g_gs.color);  // a lone point (a dot)
                lx = px, ly = py;
            }
        }
        i = end + 1;
    }
    return n;
}

// A line through points given in Hershey units relative to the glyph's origin, drawn three
// times side by side for the triplex's weight.
long long draw_units_line(double pen, int oy, double left,
                          std::initializer_list<std::pair<double, double>> pts, double dy = 0) {
    long long n = 0;
    const double sx = stroke_sx(), sy = stroke_sy();
    for (double shift : {-0.6, 0.0, 0.6}) {
        int lx = 0, ly = 0;
        bool first = true;
        for (auto [x, y] : pts) {
            int px = static_cast<int>(std::lround(pen + (x - left + shift) * sx));
            int py = oy + static_cast<int>(std::lround((y + dy - kCapTop) * sy));
            if (!first) n += draw_line_abs(lx, ly, px, py, g_gs.color);
            lx = px, ly = py, first = false;
        }
    }
    return n;
}

// A filled dot of the triplex's weight centred on (x, y) in Hershey units.
long long draw_dot(double pen, int oy, double left, double x, double y) {
    const double sx = stroke_sx(), sy = stroke_sy(), r = 1.5;
    const double px = pen + (x - left) * sx, py = oy + (y - kCapTop) * sy;
    const double rx = std::max(r * sx, 0.5), ry = std::max(r * sy, 0.5);
    long long n = 0;
    for (int yy = static_cast<int>(std::floor(py - ry)); yy <= static_cast<int>(std::ceil(py + ry));
         ++yy)
        for (int xx = static_cast<int>(std::floor(px - rx));
             xx <= static_cast<int>(std::ceil(px + rx)); ++xx) {
            const double dx = (xx - px) / rx, dy = (yy - py) / ry;
            if (dx * dx + dy * dy <= 1.0) n += plot(xx, yy, g_gs.color);
        }
    return n;
}

// The x of a glyph's stem: the middle of its upright strokes that run from its top to the
// baseline (the L's and the l's), or its middle when it has none.
double stem_x(const fontdata::StrokeGlyph* g, double middle) {
    double sum = 0;
    int n = 0;
    for (int i = 0; i < g->count;) {
        int end = i;
        int x = 0, y0 = 127, y1 = -127;
        bool upright = true;
        for (; end < g->count && fontdata::stroke_points[g->first + end][0] != fontdata::PEN_UP;
             ++end) {
            const int8_t* p = fontdata::stroke_points[g->first + end];
            if (end > i && p[0] != x) upright = false;
            x = p[0], y0 = std::min<int>(y0, p[1]), y1 = std::max<int>(y1, p[1]);
        }
        if (upright && end > i + 1 && y1 - y0 >= 15) sum += x, ++n;
        i = end + 1;
    }
    return n ? sum / n : middle;
}

// The mark of an accented letter on its base glyph, whose left edge is at pen.
long long draw_accent(Accent a, const fontdata::StrokeGlyph* base, char base_char, double pen,
                      int oy) {
    // The base's middle, and the band a mark above takes: above the capitals (and the small
    // letters as tall, h and l), else above the x-height.
    int lo = 127, hi = -127;
    for (int i = 0; i < base->count; ++i) {
        const int8_t* p = fontdata::stroke_points[base->first + i];
        if (p[0] == fontdata::PEN_UP) continue;
        lo = std::min<int>(lo, p[0]), hi = std::max<int>(hi, p[0]);
    }
    const bool capital = base_char >= 'A' && base_char <= 'Z';
    const bool tall = capital || base_char == 'h' || base_char == 'l';
    const double cx = (lo + hi) / 2.0, left = base->left;
    const double top = tall ? -19 : -12, bottom = tall ? -15 : -8, mid = (top + bottom) / 2;
    switch (a) {
        case Accent::acute:
            return draw_units_line(pen, oy, left, {{cx - 1.5, bottom}, {cx + 2.5, top}});
        case Accent::grave:
            return draw_units_line(pen, oy, left, {{cx + 1.5, bottom}, {cx - 2.5, top}});
        case Accent::double_acute:
            return draw_units_line(pen, oy, left, {{cx - 3.5, bottom}, {cx - 0.5, top}}) +
                   draw_units_line(pen, oy, left, {{cx + 1, bottom}, {cx + 4, top}});
        case Accent::circumflex:
            return draw_units_line(pen, oy, left, {{cx - 4, bottom}, {cx, top}, {cx + 4, bottom}});
        case Accent::caron:
            return draw_units_line(pen, oy, left, {{cx - 4, top}, {cx, bottom}, {cx + 4, top}});
        case Accent::breve:
            return draw_units_line(pen, oy, left,
                                   {{cx - 4, top},
                                    {cx - 3, mid + 1},
                                    {cx - 1.5, bottom},
                                    {cx + 1.5, bottom},
                                    {cx + 3, mid + 1},
                                    {cx + 4, top}});
        case Accent::macron:
            return draw_units_line(pen, oy, left, {{cx - 4.5, mid}, {cx + 4.5, mid}});
        case Accent::tilde:
            return draw_units_line(pen, oy, left,
                                   {{cx - 5, mid + 1},
                                    {cx - 3.5, mid - 1},
                                    {cx - 1.5, mid - 1},
                                    {cx + 1.5, mid + 1},
                                    {cx + 3.5, mid + 1},
                                    {cx + 5, mid - 1}});
        case Accent::diaeresis:
            return draw_dot(pen, oy, left, cx - 4, mid) + draw_dot(pen, oy, left, cx + 4, mid);
        case Accent::dot:
            return draw_dot(pen, oy, left, cx, mid);
        case Accent::ring: {
            long long n = 0;
            for (double r : {2.0, 2.8}) {
                const double pi = 3.14159265358979;
                auto at = [&](int k) {
                    return std::pair<double, double>(cx + r * std::cos(k * pi / 6),
                                                     mid + r * std::sin(k * pi / 6));
                };
                n += draw_units_line(pen, oy, left,
                                     {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8),
                                      at(9), at(10), at(11), at(12)});
            }
            return n;
        }
        case Accent::cedilla:
            return draw_units_line(
                pen, oy, left,
                {{cx, 9}, {cx + 1, 11}, {cx + 3, 12.5}, {cx + 2, 14.5}, {cx - 1.5, 15}});
        case Accent::ogonek: {
            // Hung from the right of the letter's foot, its tail curling to the right.
            const double ax = cx + (hi - cx) / 2, ay = kBaseline;
            return draw_units_line(pen, oy, left,
                                   {{ax, ay - 0.5},
                                    {ax - 2, ay + 1.5},
                                    {ax - 2.5, ay + 3.5},
                                    {ax - 1.5, ay + 5},
                                    {ax + 1, ay + 5.5},
                                    {ax + 2, ay + 5}});
        }
        case Accent::slash: {
            // Corner to corner, a little beyond the letter.
            const double letter_top = capital ? kCapTop : -5;
            return draw_units_line(pen, oy, left,
                                   {{lo - 1.0, kBaseline + 1.0}, {hi + 1.0, letter_top - 1}});
        }
        case Accent::bar: {
            // Rising to the right across the stem, halfway up it.
            const double sx = stem_x(base, cx), sy = (kCapTop + kBaseline) / 2.0;
            return draw_units_line(pen, oy, left, {{sx - 3.5, sy + 2.5}, {sx + 4, sy - 2.5}});
        }
        case Accent::none:
            return 0;
    }
    return 0;
}

// The bitmap font's glyph in blocks at the stroked size.
long long draw_blocks(unsigned char c, double pen, int oy) {
    long long n = 0;
    const double sx = stroke_sx(), sy = stroke_sy();
    const uint8_t* rows = bitmap_rows(c);
    for (int r = 0; r < 8; ++r) {
        const int y0 = oy + static_cast<int>(std::lround(r * kBlockH * sy));
        const int y1 = oy + static_cast<int>(std::lround((r + 1) * kBlockH * sy)) - 1;
        for (int b = 0; b < 8; ++b) {
            if (!(rows[r] & (0x80 >> b))) continue;
            const int x0 = static_cast<int>(std::lround(pen + b * kBlockW * sx));
            const int x1 = static_cast<int>(std::lround(pen + (b + 1) * kBlockW * sx)) - 1;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) n += plot(x, y, g_gs.color);
        }
    }
    return n;
}

long long draw_stroke_char(unsigned char c, double pen, int oy) {
    if (blank_code(c)) return 0;
    if (c >= fontdata::STROKE_FIRST && c < 0x7F) return draw_glyph(stroke_glyph(c), pen, oy, 0);
    const uint32_t cp = charset::unicode(c);
    if (const Composed* k = composed(cp)) {
        const fontdata::StrokeGlyph* base = stroke_glyph(k->base);
        // The i and j lose their dot under a mark above them.
        const bool below = k->accent == Accent::cedilla || k->accent == Accent::ogonek;
        const bool dotless = (k->base == 'i' || k->base == 'j') && !below;
        return draw_glyph(base, pen, oy, 0, dotless) +
               draw_accent(k->accent, base, k->base, pen, oy);
    }
    if (const Ligature* l = ligature(cp)) {
        const fontdata::StrokeGlyph* first = stroke_glyph(l->first);
        return draw_glyph(first, pen, oy, 0) +
               draw_glyph(stroke_glyph(l->second),
                          pen + (advance(first) - l->overlap) * stroke_sx(), oy, 0);
    }
    return draw_blocks(c, pen, oy);
}

long long draw_stroke_text(int ox, int oy, const char* s) {
    long long n = 0;
    double pen = ox;
    for (; *s; ++s) {
        const auto c = static_cast<unsigned char>(*s);
        n += draw_stroke_char(c, pen, oy);
        pen += char_units(c) * stroke_sx();
    }
    return n;
}

}  // namespace
}  // namespace plat

using namespace plat;

void settextstyle(int font, int direction, int charsize) {
    if (font != DEFAULT_FONT && font != TRIPLEX_FONT) {
        g_gs.result = grFontNotFound;
        return;
    }
    g_gs.font = font;
    g_gs.direction = direction;
    // Size 0 asks for the user's own size on a stroked font; it is the natural size here.
    if (charsize <= 0) charsize = font == TRIPLEX_FONT ? 4 : 1;
    g_gs.charsize = charsize > 32 ? 32 : charsize;
}

void settextjustify(int horiz, int vert) {
    if (horiz < 0 || horiz > 2 || vert < 0 || vert > 2) {
        g_gs.result = grError;
        return;
    }
    g_gs.horiz = horiz;
    g_gs.vert = vert;
}

void gettextsettings(textsettingstype* t) {
    if (!t) return;
    t->font = g_gs.font;
    t->direction = g_gs.direction;
    t->charsize = g_gs.charsize;
    t->horiz = g_gs.horiz;
    t->vert = g_gs.vert;
}

int textwidth(const char* s) {
    return s ? text_w(s) : 0;
}
int textheight(const char* s) {
    return s ? text_h() : 0;
}

void outtextxy(int x, int y, const char* s) {
    if (!s || !g_screen.open) return;
    int ox, oy;
    text_origin(x, y, text_w(s), text_h(), ox, oy);
    long long n = g_gs.font == 0 ? draw_bitmap_text(ox, oy, s) : draw_stroke_text(ox, oy, s);
    touch();
    pace_charge(PaceOp::Text, n, static_cast<int>(std::strlen(s)));
}
