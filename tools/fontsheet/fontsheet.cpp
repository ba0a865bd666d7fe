// SPDX-License-Identifier: GPL-3.0-or-later
// fontsheet: every Latin letter from U+00C0 to U+017F in both fonts, drawn by the program's own
// calls on the headless screen, on one sheet to look at: each cell the 8x8 font at size 3 above
// the stroked font at size 7, with the stroked font's capital height and baseline in grey. A
// letter that the PC's set lacks is given a code as a language would give it. Fails when a
// letter draws nothing in either font. Given LETTERS (UTF-8), the sheet holds those alone.
//
//   fontsheet OUT.png [LETTERS]
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/charset.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/platform.hpp"

namespace {

constexpr int kCellW = 64, kCellH = 112, kColumns = 12;
constexpr int kStrokeTop = 48;  // the stroked text's box in the cell, below its marks' room
constexpr int kGuide = 8, kInk = 15;

bool is_letter(uint32_t cp) {
    return cp != 0xD7 && cp != 0xF7;
}

// Draws the code in both fonts at the screen's top left; the number of pixels each lit.
void draw_cell(unsigned char code, int& bitmap_lit, int& stroke_lit) {
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    clearviewport();
    const char text[2] = {static_cast<char>(code), '\0'};
    settextjustify(LEFT_TEXT, TOP_TEXT);
    auto lit = [] {
        int n = 0;
        for (uint8_t v : plat::g_screen.px) n += v == kInk;
        return n;
    };
    setcolor(kInk);
    settextstyle(DEFAULT_FONT, 0, 3);
    outtextxy(4, 4, text);
    bitmap_lit = lit();
    settextstyle(TRIPLEX_FONT, 0, 7);
    setcolor(kGuide);
    const int h = textheight("H");
    // The capital height and the baseline: 12 and 9 units of the font's 21 from the top.
    line(0, kStrokeTop, kCellW - 1, kStrokeTop);
    line(0, kStrokeTop + h * 12 / 21, kCellW - 1, kStrokeTop + h * 12 / 21);
    setcolor(kInk);
    outtextxy(4, kStrokeTop, text);
    stroke_lit = lit() - bitmap_lit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: fontsheet OUT.png [LETTERS]\n");
        return 2;
    }
    PlatformConfig cfg;
    cfg.headless = true;
    if (!platform_begin(cfg)) return 1;
    registerfarbgidriver(EGAVGA_driver_far);
    registerfarbgifont(triplex_font_far);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
        std::fprintf(stderr, "fontsheet: the screen did not open\n");
        platform_end(1, "fontsheet");
        return 1;
    }
    std::vector<uint32_t> letters;
    if (argc == 3) {
        // UTF-8 of one to three bytes a character: the Latin letters are two.
        const std::string wanted = argv[2];
        for (size_t i = 0; i < wanted.size();) {
            const auto c = static_cast<unsigned char>(wanted[i]);
            const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
            uint32_t cp = n == 1 ? c : c & (n == 2 ? 0x1F : 0x0F);
            for (size_t k = 1; k < n && i + k < wanted.size(); ++k)
                cp = cp << 6 | (static_cast<unsigned char>(wanted[i + k]) & 0x3F);
            letters.push_back(cp);
            i += n;
        }
    } else {
        for (uint32_t cp = 0xC0; cp <= 0x17F; ++cp)
            if (is_letter(cp)) letters.push_back(cp);
    }
    const int rows = (static_cast<int>(letters.size()) + kColumns - 1) / kColumns;
    plat::Screen sheet;
    sheet.w = kColumns * kCellW;
    sheet.h = rows * kCellH;
    sheet.px.assign(static_cast<size_t>(sheet.w) * sheet.h, 0);
    sheet.open = true;
    int rc = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        // The PC's own letters keep their code; any other is the first added letter.
        charset::select_pc();
        if (charset::from_unicode(letters[i]) < 0)
            charset::select(std::span<const uint32_t>(&letters[i], 1), {});
        const int code = charset::from_unicode(letters[i]);
        int bitmap_lit = 0, stroke_lit = 0;
        draw_cell(static_cast<unsigned char>(code > 0 ? code : '?'), bitmap_lit, stroke_lit);
        if (code <= 0 || bitmap_lit == 0 || stroke_lit == 0) {
            std::fprintf(stderr, "fontsheet: U+%04X draws nothing in %s\n",
                         static_cast<unsigned>(letters[i]),
                         code <= 0    ? "either font"
                         : bitmap_lit ? "the stroked font"
                                      : "the bitmap font");
            rc = 1;
        }
        const int x0 = static_cast<int>(i % kColumns) * kCellW;
        const int y0 = static_cast<int>(i / kColumns) * kCellH;
        for (int y = 0; y < kCellH; ++y)
            for (int x = 0; x < kCellW; ++x)
                sheet.px[static_cast<size_t>(y0 + y) * sheet.w + x0 + x] =
                    plat::g_screen.px[static_cast<size_t>(y) * plat::g_screen.w + x];
    }
    charset::select_pc();
    if (!plat::screen_write_png(sheet, argv[1])) {
        std::fprintf(stderr, "fontsheet: cannot write %s\n", argv[1]);
        rc = 1;
    }
    platform_end(rc, "fontsheet");
    return rc;
}
