// Text in the two fonts: the 8x8 bitmap font of the PC character set and the stroked triplex.
#include <cmath>
#include <cstring>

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

double stroke_width_units(const char* s) {
    double w = 0;
    for (; *s; ++s) {
        const fontdata::StrokeGlyph* g = stroke_glyph(static_cast<unsigned char>(*s));
        if (g) w += g->right - g->left;
    }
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

long long draw_stroke_text(int ox, int oy, const char* s) {
    long long n = 0;
    double sx = stroke_sx(), sy = stroke_sy();
    double pen = ox;
    for (; *s; ++s) {
        const fontdata::StrokeGlyph* g = stroke_glyph(static_cast<unsigned char>(*s));
        if (!g) continue;
        bool down = false;
        int lx = 0, ly = 0;
        for (int i = 0; i < g->count; ++i) {
            const int8_t* p = fontdata::stroke_points[g->first + i];
            if (p[0] == fontdata::PEN_UP) {
                down = false;
                continue;
            }
            int px = static_cast<int>(std::lround(pen + (p[0] - g->left) * sx));
            int py = oy + static_cast<int>(std::lround((p[1] - kCapTop) * sy));
            if (down)
                n += draw_line_abs(lx, ly, px, py, g_gs.color);
            else if (i + 1 >= g->count ||
                     fontdata::stroke_points[g->first + i + 1][0] == fontdata::PEN_UP)
                n += plot(px, py, g_gs.color);  // a lone point (a dot)
            lx = px, ly = py;
            down = true;
        }
        pen += (g->right - g->left) * sx;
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
