// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics calls against small hand-made expectations, on the headless backend in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/font_data.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/platform.hpp"
#include "support/screen.hpp"

namespace {

// Gives each test a freshly started headless platform with a "vga" display opened in the 640 by
// 350 EGA mode, and helpers that read back what was drawn. The drawing calls write colour numbers
// into the shared plat::g_screen; lit, bbox and px read that screen directly, so their coordinates
// are the screen's, whatever viewport is set. A test that needs another display must first end the
// platform and clear begun_, then begin again.
class Graphics : public ::testing::Test {
  protected:
    // An ASSERT here returns from this helper only, not from the test that called it. begun_ is
    // set between the two steps, so that the platform is still ended when it began but the
    // graphics mode did not open.
    void open(const char* display, int driver, int mode) {
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.display = display;
        ASSERT_TRUE(platform_begin(cfg));
        begun_ = true;
        ASSERT_EQ(testsupport::open_graphics(driver, mode), grOk);
    }
    void SetUp() override { open("vga", EGA, EGAHI); }
    // GoogleTest calls this even after a fatal failure in SetUp or in the test, so begun_ has to
    // tell whether there is a platform to end.
    void TearDown() override {
        if (begun_) platform_end(0, "test");
    }

    // The pixels of the screen that are not 0, as a set of "x,y" in screen coordinates.
    static testsupport::Pixels lit() { return testsupport::lit_pixels(); }
    // Both corners are inclusive. The starting values are inside out, so the first pixel replaces
    // all four; x1 stays -1 only when no pixel came, which is what empty() looks for.
    struct Box {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        bool empty() const { return x1 < 0; }
    };
    // Built from lit(), so whatever is drawn in colour 0 does not widen the box.
    static Box bbox() {
        Box b;
        for (auto [x, y] : lit()) {
            b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
        }
        return b;
    }
    // The stored colour number, not the RGB value shown, from rows of w pixels laid end to end.
    // Nothing checks the range: x and y must lie on the screen.
    static int px(int x, int y) {
        return plat::g_screen.px[static_cast<size_t>(y) * plat::g_screen.w + x];
    }
    // clearviewport clears no more than the viewport, so that is widened to the whole screen
    // first. It stays that wide afterwards, with clipping on: a test wanting a smaller one must
    // set it after wiping.
    void wipe() {
        setviewport(0, 0, getmaxx(), getmaxy(), 1);
        clearviewport();
    }
    bool begun_ = false;
};

TEST_F(Graphics, ScreenSizesOfEachDisplay) {
    struct Case {
        const char* display;
        int driver, mode, w, h;
        bool two_colour;
    };
    const Case cases[] = {
        {"vga", EGA, EGAHI, 640, 350, false},       {"ega", EGA, EGAHI, 640, 350, false},
        {"ega64", EGA64, EGA64HI, 640, 350, false}, {"cga", CGA, CGAHI, 640, 200, true},
        {"mcga", CGA, CGAHI, 640, 200, true},       {"herc", HERCMONO, HERCMONOHI, 720, 348, true},
    };
    // SetUp has already begun a platform with the "vga" display. begun_ is cleared along with it,
    // so that TearDown does not end it a second time if a later open fails early.
    platform_end(0, "test");
    begun_ = false;
    for (const Case& c : cases) {
        open(c.display, c.driver, c.mode);
        // getmaxx and getmaxy give the last coordinate, not the size: 639 for a width of 640.
        EXPECT_EQ(getmaxx(), c.w - 1) << c.display;
        EXPECT_EQ(getmaxy(), c.h - 1) << c.display;
        EXPECT_EQ(plat::g_screen.two_colour, c.two_colour) << c.display;
        platform_end(0, "test");
        begun_ = false;
    }
}

TEST_F(Graphics, DetectionReportsTheChosenAdapter) {
    struct Case {
        const char* display;
        int driver, mode;
    };
    const Case cases[] = {{"vga", VGA, VGAHI},       {"ega", EGA, EGAHI},
                          {"ega64", EGA64, EGA64HI}, {"cga", CGA, CGAHI},
                          {"mcga", MCGA, MCGAHI},    {"herc", HERCMONO, HERCMONOHI},
                          {"none", grNotDetected, 0}};
    platform_end(0, "test");
    begun_ = false;
    for (const Case& c : cases) {
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.display = c.display;
        ASSERT_TRUE(platform_begin(cfg));
        // Values no row expects, so a call that leaves them unwritten shows up.
        int d = -99, m = -99;
        detectgraph(&d, &m);
        EXPECT_EQ(d, c.driver) << c.display;
        // The "none" row expects an error code, which is negative, in place of a driver; its mode
        // is not compared.
        if (c.driver >= 0) {
            EXPECT_EQ(m, c.mode) << c.display;
        }
        platform_end(0, "test");
    }
}

TEST_F(Graphics, NoAdapterMakesInitgraphFail) {
    platform_end(0, "test");
    begun_ = false;
    PlatformConfig cfg;
    cfg.headless = true;
    cfg.display = "none";
    ASSERT_TRUE(platform_begin(cfg));
    // This platform was begun without open(), so TearDown has to be told about it here.
    begun_ = true;
    // With the driver registered, the failure expected below is about the adapter and not about a
    // missing driver.
    registerfarbgidriver(EGAVGA_driver_far);
    int d = DETECT, m = 0;
    initgraph(&d, &m, "");
    // Kept in a variable because reading the result also resets it, and the code is needed twice.
    int r = graphresult();
    EXPECT_EQ(r, grNotDetected);
    EXPECT_STREQ(grapherrormsg(r), "Graphics hardware not detected");
    EXPECT_EQ(graphresult(), grOk) << "graphresult reports an error once";
    EXPECT_FALSE(plat::g_screen.open);
}

TEST_F(Graphics, UnregisteredDriverOrForeignComponentIsRefused) {
    EXPECT_EQ(registerfarbgidriver("not a driver"), grInvalidDriver);
    // A genuine component of the wrong kind: a driver offered as a font.
    EXPECT_EQ(registerfarbgifont(EGAVGA_driver_far), grInvalidFont);
}

// Every shape is clipped at each edge of the viewport, and coordinates are relative to it.
TEST_F(Graphics, ShapesAreRelativeToTheViewportAndClippedAtEveryEdge) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers. They run after
        // the loop has set the viewport and both colours.
        void (*draw)();
    };
    const Case cases[] = {
        {"line", [] { line(-50, 10, 200, 10); }},
        {"line down", [] { line(20, -50, 20, 200); }},
        {"bar", [] { bar(-10, -10, 300, 300); }},
        {"rectangle", [] { rectangle(10, -5, 500, 30); }},
        {"circle", [] { circle(0, 0, 60); }},
        {"fillellipse", [] { fillellipse(50, 30, 400, 200); }},
        {"putpixel",
         [] {
             for (int i = -5; i < 200; i += 3) putpixel(i, i / 2, 14);
         }},
        {"bitmap text",
         [] {
             // At size 3 a character is 24 pixels wide. From -30 the W lies wholly outside and the
             // X, at -6 to 17, sticks out; the Y at 18 to 41 is the first to fit whole, so there
             // is something to measure.
             settextstyle(DEFAULT_FONT, 0, 3);
             outtextxy(-30, 10, "WXYZ WXYZ");
         }},
        {"stroked text",
         [] {
             settextstyle(TRIPLEX_FONT, 0, 7);
             outtextxy(-20, -10, "MW MW");
         }},
    };
    for (const Case& c : cases) {
        wipe();
        // Corners are inclusive, so this is 81 by 41 pixels. The first line, from -50 to 200,
        // would run over screen columns 50 to 300 and must be cut to 100 to 180.
        setviewport(100, 50, 180, 90, 1);
        setcolor(14);
        setfillstyle(SOLID_FILL, 12);
        c.draw();
        Box b = bbox();
        // Needed before the comparisons: an empty box has a huge x0 and an x1 of -1, and would
        // pass all four of them.
        ASSERT_FALSE(b.empty()) << c.what;
        EXPECT_GE(b.x0, 100) << c.what;
        EXPECT_GE(b.y0, 50) << c.what;
        EXPECT_LE(b.x1, 180) << c.what;
        EXPECT_LE(b.y1, 90) << c.what;
    }
}

TEST_F(Graphics, ClippingOffLetsDrawingLeaveTheViewport) {
    setviewport(100, 50, 180, 90, 0);
    setcolor(15);
    line(0, 0, 200, 0);
    // Column 200 of the viewport is screen column 300, well past its right edge at 180.
    EXPECT_EQ(px(300, 50), 15);
    EXPECT_EQ(px(100, 50), 15);
}

TEST_F(Graphics, LinesRectanglesAndBarsHitTheirPixels) {
    setcolor(13);
    line(10, 10, 14, 12);
    EXPECT_EQ(px(10, 10), 13);
    EXPECT_EQ(px(14, 12), 13);
    wipe();
    setcolor(2);
    rectangle(20, 30, 25, 33);  // corners given in any order draw the same
    auto a = lit();
    wipe();
    setcolor(2);
    rectangle(25, 33, 20, 30);
    EXPECT_EQ(lit(), a);
    // The outline is 6 wide and 4 high: two full rows of 6, and 2 more pixels on each side between
    // them, 16 in all.
    EXPECT_EQ(a.size(), 2u * 6 + 2u * 2);
    wipe();
    setfillstyle(SOLID_FILL, 9);
    bar(5, 6, 7, 8);
    // Both corners belong to the bar, so 5 to 7 by 6 to 8 is 3 by 3.
    EXPECT_EQ(lit().size(), 9u);
    EXPECT_EQ(px(7, 8), 9);
}

TEST_F(Graphics, MoveToAndLineToKeepTheCurrentPosition) {
    setviewport(10, 10, 200, 200, 1);
    setcolor(15);
    moveto(5, 5);
    lineto(20, 5);
    lineto(20, 30);
    // The position reads back relative to the viewport, while px wants screen coordinates: (20,
    // 30) here is pixel (30, 40) below.
    EXPECT_EQ(getx(), 20);
    EXPECT_EQ(gety(), 30);
    EXPECT_EQ(px(15, 15), 15);
    EXPECT_EQ(px(30, 40), 15);
    setviewport(0, 0, 100, 100, 1);
    EXPECT_EQ(getx(), 0) << "a new viewport puts the position at its corner";
}

TEST_F(Graphics, ColoursAboveFifteenDrawModuloSixteen) {
    setcolor(16 + 5);
    putpixel(1, 1, 16 + 3);
    // A line that ends where it starts still draws its one pixel, which shows the colour from
    // setcolor; putpixel above takes its own.
    line(3, 3, 3, 3);
    EXPECT_EQ(px(1, 1), 3);
    EXPECT_EQ(px(3, 3), 5);
    setfillstyle(SOLID_FILL, 50);
    bar(5, 5, 5, 5);
    EXPECT_EQ(px(5, 5), 50 % 16);
}

TEST_F(Graphics, FillEllipseFillsInsideItsOutlineAndAPointAtRadiusZero) {
    // An outline in colour 0 does not count as lit, so the box below measures the filling alone.
    setcolor(0);
    setfillstyle(SOLID_FILL, 12);
    fillellipse(100, 100, 20, 10);
    EXPECT_EQ(px(100, 100), 12);
    EXPECT_EQ(px(115, 100), 12);
    EXPECT_EQ(px(100, 95), 12);
    EXPECT_EQ(px(122, 100), 0);
    EXPECT_EQ(px(100, 112), 0);
    Box b = bbox();
    // With radius 20 the outline reaches columns 80 and 120; the filling ends one pixel inside it
    // on either side.
    EXPECT_EQ(b.x0, 81);
    EXPECT_EQ(b.x1, 119);  // the outline in colour 0 sits on the very edge
    wipe();
    setcolor(7);
    fillellipse(50, 50, 0, 0);
    // At radius zero the one pixel has the outline's colour 7, not the fill colour 12.
    EXPECT_EQ(lit().size(), 1u);
    EXPECT_EQ(px(50, 50), 7);
}

TEST_F(Graphics, CircleIsFlattenedByTheScreenShape) {
    setcolor(15);
    circle(300, 170, 40);
    Box b = bbox();
    EXPECT_EQ(b.x1 - b.x0, 80);
    EXPECT_EQ(b.y1 - b.y0, 2 * 31);  // 0.775 of the radius on the 350-line screen
}

TEST_F(Graphics, ClearViewportClearsOnlyTheViewport) {
    setfillstyle(SOLID_FILL, 4);
    bar(0, 0, getmaxx(), getmaxy());
    setviewport(10, 20, 30, 40, 1);
    // The corner (30, 40) is inside and is cleared; columns 9 and 31 and row 41 are the nearest
    // neighbours and must keep colour 4.
    clearviewport();
    EXPECT_EQ(px(10, 20), 0);
    EXPECT_EQ(px(30, 40), 0);
    EXPECT_EQ(px(9, 20), 4);
    EXPECT_EQ(px(31, 40), 4);
    EXPECT_EQ(px(10, 41), 4);
}

TEST_F(Graphics, BadViewportIsRefusedAndTheOldOneKept) {
    setviewport(10, 10, 20, 20, 1);
    // Three ways to be refused: corners the wrong way round, a left edge off the screen, and a
    // right edge one past the last column.
    setviewport(50, 50, 40, 40, 1);
    EXPECT_EQ(graphresult(), grError);
    setviewport(-1, 0, 20, 20, 1);
    EXPECT_EQ(graphresult(), grError);
    setviewport(0, 0, getmaxx() + 1, 20, 1);
    EXPECT_EQ(graphresult(), grError);
    setcolor(15);
    // The viewport's origin still lands on screen pixel (10, 10), so the first viewport is the one
    // in force.
    line(0, 0, 0, 0);
    EXPECT_EQ(px(10, 10), 15);
}

TEST_F(Graphics, GetImageAndPutImageRestoreTheAreaExactly) {
    // Some pattern under the area, then something drawn over it, then put back.
    for (int i = 0; i < 400; ++i) putpixel((i * 37) % 640, (i * 53) % 350, i);
    setviewport(15, 26, 624, 339, 1);
    std::vector<uint8_t> before = plat::g_screen.px;
    unsigned size = imagesize(170, 155, 470, 195);
    // A 4-byte header and one byte a pixel, with both corners counted: 470 - 170 + 1 = 301 across
    // and 195 - 155 + 1 = 41 down.
    EXPECT_EQ(size, 4u + 301u * 41u);
    std::vector<uint8_t> saved(size);
    getimage(170, 155, 470, 195, saved.data());
    setfillstyle(SOLID_FILL, 4);
    // The bar and the text must stay inside the saved area, or putimage could not undo them. The
    // 28 characters, 8 pixels each, take 224 columns centred on 320, within 170 to 470.
    bar(180, 160, 460, 190);
    setcolor(15);
    settextstyle(DEFAULT_FONT, 0, 1);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(320, 175, "WOULD YOU LIKE TO EXIT ? Y/N");
    // Without this, the comparison at the end would also hold if nothing had been drawn at all.
    EXPECT_NE(plat::g_screen.px, before);
    putimage(170, 155, saved.data(), COPY_PUT);
    EXPECT_EQ(plat::g_screen.px, before);
}

TEST_F(Graphics, SetBkColorChangesOnlyBackgroundPixelsOfThePresentedScreen) {
    setcolor(4);
    line(0, 0, 10, 0);
    std::vector<uint32_t> a, b;
    plat::screen_to_rgb(plat::g_screen, a);
    setbkcolor(1);
    plat::screen_to_rgb(plat::g_screen, b);
    EXPECT_EQ(a[5], 0xAA0000u);
    EXPECT_EQ(b[5], 0xAA0000u);
    // Index 640 * 10 is the first pixel of row 10, which the line in row 0 does not touch; index 5
    // is on the line.
    EXPECT_EQ(a[640 * 10], 0x000000u);
    EXPECT_EQ(b[640 * 10], 0x0000AAu);
    setbkcolor(17);
    EXPECT_EQ(getbkcolor(), 1);
}

TEST_F(Graphics, TwoColourDisplaysShowBlackOrWhite) {
    platform_end(0, "test");
    begun_ = false;
    open("cga", CGA, CGAHI);
    setcolor(4);
    line(0, 0, 5, 0);
    setbkcolor(3);
    std::vector<uint32_t> rgb;
    plat::screen_to_rgb(plat::g_screen, rgb);
    // Colour 4 is not the background, so it shows as white.
    EXPECT_EQ(rgb[2], 0xFFFFFFu);
    EXPECT_EQ(rgb[640 * 5], 0x000000u) << "the background stays black whatever setbkcolor says";
}

// Where a text's pixels fall for each justification: left/centre/right and top/centre/bottom
// of the text's box anchor at the given point.
TEST_F(Graphics, BothFontsUnderEveryJustification) {
    for (int font : {DEFAULT_FONT, TRIPLEX_FONT}) {
        for (int h = 0; h < 3; ++h) {
            for (int v = 0; v < 3; ++v) {
                // The box is taken over the whole screen, so the text of the round before must be
                // gone.
                wipe();
                setcolor(15);
                settextstyle(font, 0, font == DEFAULT_FONT ? 2 : 4);
                settextjustify(h, v);
                const char* s = "HIH";
                int w = textwidth(s), ht = textheight(s);
                outtextxy(320, 175, s);
                Box b = bbox();
                ASSERT_FALSE(b.empty());
                // The vertical numbers run from the bottom up: with v 0 the point is the text's
                // bottom, with 2 its top. For the bitmap font at size 2, "HIH" is 48 by 16, so
                // centred across and v 0 put its corner at (296, 159).
                int left = h == 0 ? 320 : h == 1 ? 320 - w / 2 : 320 - w;
                int top = v == 2 ? 175 : v == 1 ? 175 - ht / 2 : 175 - ht;
                std::string where = "font " + std::to_string(font) + " h " + std::to_string(h) +
                                    " v " + std::to_string(v);
                // The bitmap glyphs keep their last column and row blank, as spacing.
                EXPECT_NEAR(b.x0, left, font == DEFAULT_FONT ? 0 : 3) << where;
                // At size 2 a blank last column is 2 pixels wide, hence the bitmap font's
                // tolerance of 2 here, while its left edge must match exactly.
                EXPECT_NEAR(b.x1, left + w - 1, font == DEFAULT_FONT ? 2 : 4) << where;
                EXPECT_NEAR(b.y0, top, font == DEFAULT_FONT ? 0 : 1) << where;
                EXPECT_NEAR(b.y1, top + ht - 1, 2) << where;
            }
        }
    }
}

TEST_F(Graphics, BitmapFontIsEightByEightTimesTheSize) {
    for (int size : {1, 2, 5, 10}) {
        settextstyle(DEFAULT_FONT, 0, size);
        EXPECT_EQ(textwidth("ABC"), 3 * 8 * size);
        EXPECT_EQ(textheight("ABC"), 8 * size);
    }
    // A glyph drawn at size 3 is its 8x8 form with each dot 3 by 3.
    settextstyle(DEFAULT_FONT, 0, 3);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(15);
    outtextxy(0, 0, "A");
    // r and c pick the dot, k the pixel within its 3 by 3 block: k % 3 across and k / 3 down, so k
    // = 5 is the last pixel of the middle row.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            for (int k = 0; k < 9; ++k) {
                // Each byte is one row of the glyph, with its highest bit the leftmost dot.
                bool on = fontdata::bitmap8x8[static_cast<unsigned char>('A')][r] & (0x80 >> c);
                ASSERT_EQ(px(c * 3 + k % 3, r * 3 + k / 3) != 0, on) << r << "," << c;
            }
}

TEST_F(Graphics, BitmapTextLeavesOutCharactersThatDoNotFitWhole) {
    setviewport(100, 100, 140, 140, 1);
    settextstyle(DEFAULT_FONT, 0, 2);
    setcolor(15);
    outtextxy(-8, 0, "OOO");  // 16 px each: the first sticks out on the left
    Box b = bbox();
    // The second character starts at -8 + 16 = 8. The third ends at column 39 and still fits in
    // the 41 columns.
    EXPECT_EQ(b.x0, 100 + 8) << "the first character is left out, not cut";
    EXPECT_LE(b.x1, 140);
}

TEST_F(Graphics, StrokedFontIsCalibratedForTheLetterRows) {
    settextstyle(TRIPLEX_FONT, 0, 7);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(15);
    outtextxy(100, 100, "A");
    Box b = bbox();
    int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
    EXPECT_GE(w, 30);
    EXPECT_LE(w, 40);
    EXPECT_GE(h, 40);
    EXPECT_LE(h, 50);
    // Other sizes in proportion to size 4, the font's natural size.
    settextstyle(TRIPLEX_FONT, 0, 4);
    int w4 = textwidth("HELLO");
    settextstyle(TRIPLEX_FONT, 0, 8);
    // Size 8 is twice the natural size; the 1 leaves room for rounding to whole pixels.
    EXPECT_NEAR(textwidth("HELLO"), 2 * w4, 1);
}

TEST_F(Graphics, PcGlyphsForTheBangerPicturesArePresentAndDistinct) {
    std::set<std::vector<uint8_t>> seen;
    for (int code : {1, 3, 16, 24, int('*'), int('A')}) {
        // Copied into a vector so that the set compares the eight row bytes and not the pointers.
        std::vector<uint8_t> g(fontdata::bitmap8x8[code], fontdata::bitmap8x8[code] + 8);
        EXPECT_NE(std::count(g.begin(), g.end(), 0), 8) << "code " << code << " is blank";
        EXPECT_TRUE(seen.insert(g).second) << "code " << code << " repeats another glyph";
    }
    // The right-pointing triangle is a triangle: widest in its middle row.
    const uint8_t* t = fontdata::bitmap8x8[16];
    // Each byte is a row, so its set bits count the dots lit in that row.
    EXPECT_EQ(__builtin_popcount(t[3]), 7);
    EXPECT_LT(__builtin_popcount(t[0]), __builtin_popcount(t[2]));
}

TEST_F(Graphics, TextSettingsReadBackAsSet) {
    settextstyle(TRIPLEX_FONT, 0, 6);
    settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    textsettingstype t{};
    gettextsettings(&t);
    EXPECT_EQ(t.font, TRIPLEX_FONT);
    EXPECT_EQ(t.charsize, 6);
    EXPECT_EQ(t.horiz, CENTER_TEXT);
    EXPECT_EQ(t.vert, BOTTOM_TEXT);
    // A size other than the 6 in force goes with the unknown font.
    settextstyle(3, 0, 2);
    EXPECT_EQ(graphresult(), grFontNotFound);
    gettextsettings(&t);
    EXPECT_EQ(t.font, TRIPLEX_FONT) << "an unknown font leaves the style as it was";
}

}  // namespace
