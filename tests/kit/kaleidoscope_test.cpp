// SPDX-License-Identifier: GPL-3.0-or-later
// The swirl engine and the kaleidoscope screens, in-process on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/kaleidoscope.hpp"
#include "kit/kit.hpp"
#include "kit_fixture.hpp"
#include "platform/conio.hpp"
#include "platform/dosrt.hpp"

namespace {

using kittest::KitRun;

TEST(SwirlStep, EachRuleInSixteenBitArithmetic) {
    struct Case {
        uint16_t rule, x, y, new_x, new_y;
        const char* what;
    };
    const Case cases[] = {
        {0, 1000, 3000, 2500, 1750, "x + y/2, then y - x/2 of the new x"},
        {0, 65000, 2000, 464, 1768, "x wraps past 65535"},
        {0, 60000, 10, 60005, 35544, "y wraps below 0"},
        {1, 1000, 3000, 65036, 19259, "x - y/2 wraps below 0, y + x/4 of the new x"},
        {1, 1000, 65000, 34036, 7973, "both wrap"},
        {2, 5000, 1000, 4000, 3000, "x - y, then y + x/2"},
        {2, 1000, 5000, 61536, 35768, "x wraps below 0"},
        {3, 10000, 1000, 8000, 3666, "x - 2y, then y + x/3 truncated"},
        {3, 100, 1000, 63636, 22212, "x wraps, divided unsigned"},
        {4, 10000, 1000, 8000, 17000, "x - 2y, then y + 2x"},
        {4, 1000, 40000, 52072, 13072, "2y and 2x wrap"},
        {5, 1234, 65535, 1234, 65535, "rule 5 stands still"},
    };
    for (const Case& c : cases) {
        swirl_rule = c.rule;
        swirl_x = c.x;
        swirl_y = c.y;
        swirl_step();
        EXPECT_EQ(swirl_x, c.new_x) << c.what;
        EXPECT_EQ(swirl_y, c.new_y) << c.what;
    }
}

// The set-up's draws, replayed from the seed: the rule, then the item count, then (two-colour
// displays) the count again, and then for each item its colour, x and y.
struct ScreenSetUp {
    int kind = 0, rule = 0, items = 0;
};
ScreenSetUp replay(unsigned seed, bool shapes, int base, int range, bool two_colour) {
    dos::srand(seed);
    ScreenSetUp s;
    if (shapes) s.kind = rand_scaled(9) + 1;
    s.rule = rand_scaled(5);
    s.items = rand_scaled(range) + base;
    if (two_colour) s.items = rand_scaled(20) + 15;
    return s;
}

// The first seed from `from` whose shape screen is of a kind in `kinds`.
unsigned seed_for_kind(std::initializer_list<int> kinds, unsigned from = 1) {
    for (unsigned seed = from;; ++seed) {
        dos::srand(seed);
        int kind = rand_scaled(9) + 1;
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return seed;
    }
}

TEST_F(KitRun, ScreensDrawTheirRandomSetUpInOrder) {
    struct Case {
        const char* display;
        int screen;  // 0 letter, 1 word, 2 shapes
        unsigned seed;
    };
    const Case cases[] = {
        {"vga", 0, 7}, {"vga", 1, 8},   {"vga", 2, seed_for_kind({2, 3, 4, 5, 6, 7, 8})},
        {"cga", 0, 9}, {"herc", 1, 10}, {"cga", 2, seed_for_kind({5, 8})},
    };
    for (const Case& c : cases) {
        start("", c.display);
        bool two = gfx_driver == 1 || gfx_driver == 7;
        int base = c.screen == 1 ? 10 : 20, range = c.screen == 1 ? 30 : 40;
        ScreenSetUp expected = replay(c.seed, c.screen == 2, base, range, two);
        dos::srand(c.seed);
        if (c.screen == 0) kaleidoscope_letter();
        if (c.screen == 1) kaleidoscope_word("CAT");
        if (c.screen == 2) kaleidoscope_shapes();
        if (c.screen == 2) {
            EXPECT_EQ(picture_kind, expected.kind) << c.display;
        }
        EXPECT_EQ(swirl_rule, expected.rule) << c.display << " screen " << c.screen;
        EXPECT_EQ(swirl_items, expected.items) << c.display << " screen " << c.screen;
        if (two) {
            EXPECT_GE(swirl_items, 15);
            EXPECT_LE(swirl_items, 35);
        }
        finish();
    }
}

TEST_F(KitRun, AKeyEndsTheScreenAfterTheCurrentStepAndStaysAsTyped) {
    struct Case {
        int screen;  // 0 letter, 1 word, 2 shapes
        bool second_key_waits;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        // Two keys at once, well inside the first screen of each kind.
        start("<wait 1500>ab");
        dos::srand(seed_for_kind({2, 3, 4, 5, 6, 7, 8}));
        double t0 = clock_now_ms();
        if (c.screen == 0) kaleidoscope_letter();
        if (c.screen == 1) kaleidoscope_word("DOG");
        if (c.screen == 2) kaleidoscope_shapes();
        double t_end = clock_now_ms();
        EXPECT_EQ(last_key, 'a') << "screen " << c.screen;
        // The shape screen discards the rest of the keys; the others leave them.
        EXPECT_EQ(kbhit() != 0, c.second_key_waits) << "screen " << c.screen;
        finish();
        auto reads = events("getch");
        ASSERT_FALSE(reads.empty());
        double t_read = reads[0]["t"].get<double>();
        EXPECT_GE(t_read, t0 + 1500 - 0.01);
        // The step in which the key was read is drawn (drawing costs time), and no more:
        // a step is four items, an item 80 steps or more. The word screen then clears.
        double drawing = t_end - t_read;
        if (c.screen == 1) drawing -= plat::pace_cost_us(plat::PaceOp::Clear, 639 * 350, 0) / 1000;
        EXPECT_GT(drawing, 0.0) << "screen " << c.screen;
        EXPECT_LT(drawing, 5.0) << "screen " << c.screen;
    }
}

TEST_F(KitRun, ExtendedKeyEndsTheScreenWithItsLeadingZero) {
    start("<wait 1000><Up>");
    kaleidoscope_letter();
    EXPECT_EQ(last_key, 0);
    EXPECT_EQ(getch(), 72);  // the scan code waits for the caller
}

// Every lit pixel whose four mirror images lie on the screen has the same colour as they do.
void expect_mirrored(int cx, int cy, int w, int h) {
    int checked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int mx = 2 * cx - x, my = 2 * cy - y;
            if (mx < 0 || mx >= w || my < 0 || my >= h) continue;
            int v = plat::g_screen.px[static_cast<size_t>(y) * w + x];
            if (!v) continue;
            ++checked;
            ASSERT_EQ(plat::g_screen.px[static_cast<size_t>(y) * w + mx], v) << x << "," << y;
            ASSERT_EQ(plat::g_screen.px[static_cast<size_t>(my) * w + x], v) << x << "," << y;
            ASSERT_EQ(plat::g_screen.px[static_cast<size_t>(my) * w + mx], v) << x << "," << y;
        }
    EXPECT_GT(checked, 1000);
}

TEST_F(KitRun, PixelShapesHaveTwoHundredItemsMirroredAboutTheCentre) {
    unsigned seed = seed_for_kind({1, 9});
    start();
    dos::srand(seed);
    kaleidoscope_shapes();
    EXPECT_TRUE(picture_kind == 1 || picture_kind == 9);
    EXPECT_EQ(swirl_items, 200);
    expect_mirrored(center_x, center_y, plat::g_screen.w, plat::g_screen.h);
}

TEST_F(KitRun, TwoColourDisplaysDrawHighColoursAsZero) {
    // Colours are 1 to 16; above 11 (letters) or 12 (shapes) an item draws in 0 on Hercules
    // and CGA, so no pixel keeps a higher value. On VGA the high colours do show.
    struct Case {
        const char* display;
        bool shapes;
        int limit;
    };
    const Case cases[] = {
        {"cga", false, 11}, {"herc", false, 11}, {"cga", true, 12}, {"vga", false, 15}};
    for (const Case& c : cases) {
        int highest = 0;
        for (unsigned seed = 1; seed <= 3; ++seed) {
            start("", c.display);
            if (c.shapes) {
                dos::srand(seed_for_kind({4, 8}, seed * 100));
                kaleidoscope_shapes();
            } else {
                dos::srand(seed);
                kaleidoscope_letter();
            }
            for (uint8_t v : pixels()) highest = std::max<int>(highest, v);
            finish();
        }
        EXPECT_LE(highest, c.limit) << c.display;
        // The limit is reached: the colours below it are all drawn.
        EXPECT_EQ(highest, c.limit) << c.display;
    }
}

TEST_F(KitRun, ScreensEndWithTheirOwnViewports) {
    start();
    kaleidoscope_letter();
    putpixel(max_x, 0, 7);  // the letter screen leaves (0, 0, max_x - 1, max_y)
    EXPECT_EQ(px(max_x, 0), 0);
    std::vector<uint8_t> picture = pixels();
    EXPECT_NE(std::count(picture.begin(), picture.end(), 0), static_cast<long>(picture.size()));
    finish();

    start();
    kaleidoscope_word("CAT");  // cleared afterwards, and the same viewport
    EXPECT_EQ(pixels(), std::vector<uint8_t>(pixels().size(), 0));
    putpixel(max_x, 0, 7);
    EXPECT_EQ(px(max_x, 0), 0);
    finish();

    start();
    dos::srand(seed_for_kind({2, 3, 4, 5, 6, 7, 8}));
    kaleidoscope_shapes();  // the picture and the full-screen viewport stay
    putpixel(max_x, 0, 7);
    EXPECT_EQ(px(max_x, 0), 7);
}

}  // namespace
