// SPDX-License-Identifier: GPL-3.0-or-later
// Text in the two fonts: the 8x8 bitmap font of the PC character set and the stroked triplex.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/font_data.hpp"
#include "platform/graph_state.hpp"
#include "platform/graphics.hpp"
#include "platform/text_log.hpp"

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

// The stroked font has the ASCII characters only. The accented letters of the PC character
// set are drawn as their base letter with the accent made of strokes (the capitals' accents
// above the capitals, the small letters' above the x-height); ae is the two letters joined.
// Anything else it lacks (the Greek letters, sharp s, the signs and box pieces) is the bitmap
// font's glyph drawn in blocks at the stroked size.
enum class Accent { acute, grave, circumflex, diaeresis, ring, tilde, cedilla };
struct Composed {
    uint8_t code;
    char base;
    Accent accent;
};
constexpr Composed kComposed[] = {
    {0x80, 'C', Accent::cedilla},    {0x81, 'u', Accent::diaeresis},
    {0x82, 'e', Accent::acute},      {0x83, 'a', Accent::circumflex},
    {0x84, 'a', Accent::diaeresis},  {0x85, 'a', Accent::grave},
    {0x86, 'a', Accent::ring},       {0x87, 'c', Accent::cedilla},
    {0x88, 'e', Accent::circumflex}, {0x89, 'e', Accent::diaeresis},
    {0x8A, 'e', Accent::grave},      {0x8B, 'i', Accent::diaeresis},
    {0x8C, 'i', Accent::circumflex}, {0x8D, 'i', Accent::grave},
    {0x8E, 'A', Accent::diaeresis},  {0x8F, 'A', Accent::ring},
    {0x90, 'E', Accent::acute},      {0x93, 'o', Accent::circumflex},
    {0x94, 'o', Accent::diaeresis},  {0x95, 'o', Accent::grave},
    {0x96, 'u', Accent::circumflex}, {0x97, 'u', Accent::grave},
    {0x98, 'y', Accent::diaeresis},  {0x99, 'O', Accent::diaeresis},
    {0x9A, 'U', Accent::diaeresis},  {0xA0, 'a', Accent::acute},
    {0xA1, 'i', Accent::acute},      {0xA2, 'o', Accent::acute},
    {0xA3, 'u', Accent::acute},      {0xA4, 'n', Accent::tilde},
    {0xA5, 'N', Accent::tilde},
};
// ae and AE: the second letter drawn this many units into the first.
constexpr int kLigatureOverlap = 7;
// The bitmap glyph in blocks: 2.5 units a column, 3 a row, its seventh row on the baseline.
constexpr double kBlockW = 2.5, kBlockH = 3.0;

const Composed* composed(unsigned char c) {
    for (const Composed& k : kComposed)
        if (k.code == c) return &k;
    return nullptr;
}

bool ligature(unsigned char c, char& first, char& second) {
    if (c != 0x91 && c != 0x92) return false;
    first = c == 0x91 ? 'a' : 'A';
    second = c == 0x91 ? 'e' : 'E';
    return true;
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
    if (const Composed* k = composed(c)) return advance(stroke_glyph(k->base));
    char a, b;
    if (ligature(c, a, b))
        return advance(stroke_glyph(a)) + advance(stroke_glyph(b)) - kLigatureOverlap;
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
        const uint8_t* rows = fontdata::bitmap8x8[static_cast<unsigned char>(*s)];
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

// The accent over (or, the cedilla, under) a base glyph whose left edge is at pen.
long long draw_accent(Accent a, const fontdata::StrokeGlyph* base, bool capital, double pen,
                      int oy) {
    // The base's middle, and the band the accent takes: above the capitals or the x-height.
    int lo = 127, hi = -127;
    for (int i = 0; i < base->count; ++i) {
        const int8_t* p = fontdata::stroke_points[base->first + i];
        if (p[0] == fontdata::PEN_UP) continue;
        lo = std::min<int>(lo, p[0]), hi = std::max<int>(hi, p[0]);
    }
    const double cx = (lo + hi) / 2.0, left = base->left;
    const double top = capital ? -19 : -12, bottom = capital ? -15 : -8, mid = (top + bottom) / 2;
    switch (a) {
        case Accent::acute:
            return draw_units_line(pen, oy, left, {{cx - 1.5, bottom}, {cx + 2.5, top}});
        case Accent::grave:
            return draw_units_line(pen, oy, left, {{cx + 1.5, bottom}, {cx - 2.5, top}});
        case Accent::circumflex:
            return draw_units_line(pen, oy, left, {{cx - 4, bottom}, {cx, top}, {cx + 4, bottom}});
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
    }
    return 0;
}

// The bitmap font's glyph in blocks at the stroked size.
long long draw_blocks(unsigned char c, double pen, int oy) {
    long long n = 0;
    const double sx = stroke_sx(), sy = stroke_sy();
    const uint8_t* rows = fontdata::bitmap8x8[c];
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
    if (const Composed* k = composed(c)) {
        const fontdata::StrokeGlyph* base = stroke_glyph(k->base);
        const bool capital = k->base >= 'A' && k->base <= 'Z';
        return draw_glyph(base, pen, oy, 0, k->base == 'i') +
               draw_accent(k->accent, base, capital, pen, oy);
    }
    char a, b;
    if (ligature(c, a, b)) {
        const fontdata::StrokeGlyph* first = stroke_glyph(a);
        return draw_glyph(first, pen, oy, 0) +
               draw_glyph(stroke_glyph(b), pen + (advance(first) - kLigatureOverlap) * stroke_sx(),
                          oy, 0);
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
    const int w = text_w(s), h = text_h();
    text_origin(x, y, w, h, ox, oy);
    if (text_log_on() && std::strlen(s) > 1)
        text_log_text(ox, oy, ox + w - 1, oy + h - 1, g_gs.vl + x, g_gs.vt + y, s);
    long long n = g_gs.font == 0 ? draw_bitmap_text(ox, oy, s) : draw_stroke_text(ox, oy, s);
    touch();
    pace_charge(PaceOp::Text, n, static_cast<int>(std::strlen(s)));
}
