// SPDX-License-Identifier: GPL-3.0-or-later
// The letters a parent's words may hold, in both fonts, in-process on the headless backend:
// every letter of the PC character set is drawn in each, an accented letter is its base
// letter with the accent above (or the cedilla below), and the case rules of the word list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "platform/cp437.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/platform.hpp"
#include "support/screen.hpp"

namespace {

using testsupport::Pixels;

class WordLetters : public testing::Test {
  protected:
    void SetUp() override {
        PlatformConfig cfg;
        cfg.headless = true;
        ASSERT_TRUE(platform_begin(cfg));
        ASSERT_EQ(testsupport::open_graphics(), grOk);
    }
    void TearDown() override { platform_end(0, "test"); }

    // The pixels a character lights, drawn at (100, 100) from its top left.
    static Pixels drawn(unsigned char c, int font, int size) {
        return testsupport::drawn_text(std::string(1, static_cast<char>(c)), font, size);
    }
};

TEST_F(WordLetters, EveryLetterIsDrawnInBothFonts) {
    for (int c = 0x80; c < 0xFF; ++c) {
        if (!cp437::is_letter(static_cast<uint8_t>(c))) continue;
        SCOPED_TRACE(c);
        EXPECT_GT(drawn(static_cast<unsigned char>(c), DEFAULT_FONT, 1).size(), 6u);
        EXPECT_GT(drawn(static_cast<unsigned char>(c), TRIPLEX_FONT, 7).size(), 40u);
        settextstyle(TRIPLEX_FONT, 0, 7);
        const char text[2] = {static_cast<char>(c), '\0'};
        EXPECT_GT(textwidth(text), 20) << "the pen moves on";
    }
}

TEST_F(WordLetters, AnAccentedLetterIsItsBaseWithTheAccentOutsideIt) {
    struct Case {
        unsigned char code;
        char base;
        bool below;  // the cedilla
    };
    const Case cases[] = {{0x8E, 'A', false}, {0x8F, 'A', false}, {0x90, 'E', false},
                          {0x99, 'O', false}, {0x9A, 'U', false}, {0xA5, 'N', false},
                          {0x80, 'C', true},  {0x84, 'a', false}, {0x82, 'e', false},
                          {0x87, 'c', true},  {0xA4, 'n', false}, {0x85, 'a', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (int size : {4, 7, 8}) {
            const Pixels base = drawn(static_cast<unsigned char>(c.base), TRIPLEX_FONT, size);
            const Pixels letter = drawn(c.code, TRIPLEX_FONT, size);
            int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
            for (auto [x, y] : base) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
            size_t extra = 0;
            for (const auto& p : base) EXPECT_TRUE(letter.count(p)) << "the base letter is whole";
            for (auto [x, y] : letter) {
                if (base.count({x, y})) continue;
                ++extra;
                EXPECT_TRUE(x >= left - 2 && x <= right + 2) << "over the letter, not beside it";
                if (c.below)
                    EXPECT_GT(y, bottom - 2) << "under the letter";
                else
                    EXPECT_LT(y, top) << "above the letter";
            }
            EXPECT_GT(extra, 4u) << "size " << size;
        }
    }
    // The i loses its dot under an accent; ae is a and e joined, narrower than the two apart.
    const Pixels i = drawn('i', TRIPLEX_FONT, 7), i_grave = drawn(0x8D, TRIPLEX_FONT, 7);
    int x_height = 1 << 30;
    for (auto [x, y] : drawn('n', TRIPLEX_FONT, 7)) x_height = std::min(x_height, y);
    size_t dot = 0, kept = 0;
    for (auto [x, y] : i) {
        if (y >= x_height - 1) continue;
        ++dot;
        kept += i_grave.count({x, y});
    }
    ASSERT_GT(dot, 10u);
    EXPECT_LT(kept, dot / 2) << "the dot is not drawn under the accent";
    settextstyle(TRIPLEX_FONT, 0, 7);
    EXPECT_LT(textwidth("\x92"), textwidth("AE"));
    EXPECT_GT(textwidth("\x92"), textwidth("A"));
}

TEST_F(WordLetters, WhatTheStrokedFontLacksIsTheBitmapGlyphInBlocks) {
    // Sharp s and the Greek letters: the bitmap font's glyph, each of its pixels a block.
    for (unsigned char c : {0xE1, 0xE2, 0xE4, 0xEA}) {
        SCOPED_TRACE(int(c));
        const Pixels bitmap = drawn(c, DEFAULT_FONT, 1), blocks = drawn(c, TRIPLEX_FONT, 4);
        EXPECT_GT(blocks.size(), 2 * bitmap.size());
        // A block for each glyph pixel, 2.5 by 3 units of the stroked font at size 4 (1.03
        // and 1.22 pixels a unit): its middle is lit.
        for (auto [x, y] : bitmap) {
            const double bx = x - 100 + 0.5, by = y - 100 + 0.5;
            EXPECT_TRUE(blocks.count(
                {100 + static_cast<int>(bx * 2.5 * 1.03), 100 + static_cast<int>(by * 3 * 1.22)}))
                << bx << "," << by;
        }
    }
}

TEST(WordLetterCase, CapitalsAreTakenWhereTheCharacterSetHasThem) {
    EXPECT_EQ(cp437::to_upper('a'), 'A');
    EXPECT_EQ(cp437::to_upper('Z'), 'Z');
    EXPECT_EQ(cp437::to_upper('1'), '1');
    EXPECT_EQ(cp437::to_upper(0x84), 0x8E) << "a diaeresis";
    EXPECT_EQ(cp437::to_upper(0x87), 0x80) << "c cedilla";
    EXPECT_EQ(cp437::to_upper(0xA4), 0xA5) << "n tilde";
    EXPECT_EQ(cp437::to_upper(0x85), 0x85) << "a grave has no capital here";
    EXPECT_EQ(cp437::to_upper(0xE1), 0xE1) << "sharp s neither";
    EXPECT_EQ(cp437::to_upper(0x9B), 0x9B) << "the cent sign is no letter";
    EXPECT_TRUE(cp437::is_letter(0x8E));
    EXPECT_TRUE(cp437::is_letter(0xE2));
    EXPECT_FALSE(cp437::is_letter(0x9C)) << "pound";
    EXPECT_FALSE(cp437::is_letter('5'));
    EXPECT_FALSE(cp437::is_letter(0xB3)) << "a box piece";
    // Every capital is its own capital, so upper-casing twice changes nothing.
    for (int c = 0; c < 256; ++c) {
        const uint8_t u = cp437::to_upper(static_cast<uint8_t>(c));
        EXPECT_EQ(cp437::to_upper(u), u) << c;
    }
}

}  // namespace
