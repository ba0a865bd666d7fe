// SPDX-License-Identifier: GPL-3.0-or-later
// icongen: the program's icon, drawn by the program itself on the headless screen: a big "A" of
// the PC's 8x8 font in the menu's red, on a grey tile with the menu buttons' raised edge. Writes
// OUT/hicolor/NxN/apps/letravox.png for each size and OUT/hicolor/scalable/apps/letravox.svg,
// the largest size traced into rectangles (it is pixel art, so that is exact).
//
//   icongen OUT_DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files.hpp"
#include "platform/font_data.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/platform.hpp"
#include "shell/shell.hpp"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr char kLetter = 'A';
// The main menu's colours: grey buttons, red letters, dark grey shade and white light.
constexpr int kFill = 7, kInk = 4, kShade = 8, kLight = 15;

// The lit part of the glyph inside its 8x8 cell, so that the letter can be centred by its ink.
void glyph_box(unsigned char c, int& left, int& top, int& right, int& bottom) {
    left = 8, top = 8, right = -1, bottom = -1;
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
            if (fontdata::bitmap8x8[c][r] & (0x80 >> b)) {
                left = std::min(left, b), right = std::max(right, b);
                top = std::min(top, r), bottom = std::max(bottom, r);
            }
}

// Draws the icon at size s in the screen's top-left corner with the program's own calls.
void draw_icon(int s) {
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    setbkcolor(0);
    clearviewport();
    setfillstyle(SOLID_FILL, kFill);
    bar(0, 0, s - 1, s - 1);
    // The buttons' edge is three pixels; a big tile gets it thicker, nested, in proportion.
    for (int i = 0; i < std::max(1, s / 64); ++i)
        draw_frame3d(static_cast<int16_t>(3 * i), static_cast<int16_t>(3 * i),
                     static_cast<int16_t>(s - 1 - 3 * i), static_cast<int16_t>(s - 1 - 3 * i),
                     kShade, kLight);
    int k = s * 3 / 4 / 8;  // the font's magnification: the letter fills three quarters
    int left, top, right, bottom;
    glyph_box(static_cast<unsigned char>(kLetter), left, top, right, bottom);
    int ink_w = (right - left + 1) * k, ink_h = (bottom - top + 1) * k;
    const char text[2] = {kLetter, '\0'};
    settextstyle(DEFAULT_FONT, 0, k);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(kInk);
    outtextxy((s - ink_w) / 2 - left * k, (s - ink_h) / 2 - top * k, text);
}

// The top-left s by s pixels of the screen as a screen of their own.
plat::Screen tile(int s) {
    plat::Screen t;
    t.w = t.h = s;
    t.bk = plat::g_screen.bk;
    t.open = true;
    t.px.resize(static_cast<size_t>(s) * s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            t.px[static_cast<size_t>(y) * s + x] =
                plat::g_screen.px[static_cast<size_t>(y) * plat::g_screen.w + x];
    return t;
}

// The tile as SVG: runs of one colour in a row, merged downwards while the rows repeat.
std::string to_svg(const plat::Screen& t) {
    struct Rect {
        int x, y, w, h, colour;
    };
    std::vector<Rect> done;
    std::map<std::tuple<int, int, int>, Rect> open;  // (x, w, colour) of the row above
    for (int y = 0; y <= t.h; ++y) {
        std::map<std::tuple<int, int, int>, Rect> next;
        for (int x = 0; y < t.h && x < t.w;) {
            int c = plat::shown_colour(t, t.px[static_cast<size_t>(y) * t.w + x]);
            int x0 = x;
            while (x < t.w && plat::shown_colour(t, t.px[static_cast<size_t>(y) * t.w + x]) == c)
                ++x;
            auto key = std::make_tuple(x0, x - x0, c);
            auto it = open.find(key);
            if (it != open.end()) {
                Rect r = it->second;
                r.h += 1;
                next[key] = r;
                open.erase(it);
            } else {
                next[key] = Rect{x0, y, x - x0, 1, c};
            }
        }
        for (auto& [key, r] : open) done.push_back(r);
        open = std::move(next);
    }
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << t.w << "\" height=\"" << t.h
        << "\" viewBox=\"0 0 " << t.w << ' ' << t.h << "\" shape-rendering=\"crispEdges\">\n";
    for (const Rect& r : done) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06X", plat::kPalette[r.colour] & 0xFFFFFFu);
        svg << "<rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.w << "\" height=\""
            << r.h << "\" fill=\"" << colour << "\"/>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: icongen OUT_DIR\n");
        return 2;
    }
    std::string out = argv[1];
    PlatformConfig cfg;
    cfg.headless = true;
    if (!platform_begin(cfg)) return 1;
    registerfarbgidriver(EGAVGA_driver_far);
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    int rc = 0;
    std::string why;  // the message names the file that was not written
    if (graphresult() != grOk) {
        std::fprintf(stderr, "icongen: the screen did not open\n");
        rc = 1;
    }
    for (int s : kSizes) {
        if (rc) break;
        std::string dir = out + "/hicolor/" + std::to_string(s) + "x" + std::to_string(s) + "/apps";
        draw_icon(s);
        plat::Screen t = tile(s);
        if (!make_dirs(dir, 0755, why) || !plat::screen_write_png(t, dir + "/letravox.png")) {
            std::fprintf(stderr, "icongen: cannot write %s/letravox.png\n", dir.c_str());
            rc = 1;
        }
        if (s == kSizes[std::size(kSizes) - 1]) {
            std::string sdir = out + "/hicolor/scalable/apps";
            std::ofstream f;
            if (make_dirs(sdir, 0755, why)) f.open(sdir + "/letravox.svg", std::ios::binary);
            f << to_svg(t);
            if (!f.good()) {
                std::fprintf(stderr, "icongen: cannot write %s/letravox.svg\n", sdir.c_str());
                rc = 1;
            }
        }
    }
    platform_end(rc, "icons");
    return rc;
}
