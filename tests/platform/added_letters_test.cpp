// SPDX-License-Identifier: GPL-3.0-or-later
// The letters a language adds beyond the PC's set, in both fonts, in-process on the headless
// backend: each is drawn as its own letter, whichever code the character set gives it; its mark
// is the right one and sits where it belongs; the pen moves on by what textwidth says; and the
// codes the letters borrow draw their box pieces again when no language holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/charset.hpp"
#include "platform/font_data.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/platform.hpp"
#include "support/screen.hpp"

namespace {

using testsupport::Pixels;

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

Box box_of(const Pixels& p) {
    Box b;
    for (auto [x, y] : p) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
    }
    return b;
}

// Two sets of added letters, as two languages would have them: Polish, Turkish and the Nordic
// o stroke; and the French, Portuguese and Finnish letters the PC's set lacks.
const std::vector<uint32_t> kEastAndNorth = {0x0104, 0x0105, 0x0106, 0x0107, 0x0118, 0x0119, 0x0141,
                                             0x0142, 0x0143, 0x0144, 0x00D3, 0x015A, 0x015B, 0x0179,
                                             0x017A, 0x017B, 0x017C, 0x011E, 0x011F, 0x0130, 0x0131,
                                             0x015E, 0x015F, 0x00D8, 0x00F8};
const std::vector<uint32_t> kWest = {0x00C1, 0x00CD, 0x00DA, 0x00D5, 0x00C3, 0x00F5, 0x00E3,
                                     0x00C0, 0x00C2, 0x00C8, 0x00CA, 0x00CB, 0x00CE, 0x00CF,
                                     0x00D4, 0x00DB, 0x00D9, 0x00CC, 0x00D2, 0x0152, 0x0153,
                                     0x0178, 0x0160, 0x0161, 0x017D, 0x017E};

enum class Place { above, below, through, dotless, joined };

// Each added letter: its base, where its mark is, and (for the stroked font) what the mark is.
struct Letter {
    uint32_t cp;
    char base;
    Place place;
    const char* mark;
};
const Letter kLetters[] = {
    {0x0104, 'A', Place::below, "ogonek"},     {0x0105, 'a', Place::below, "ogonek"},
    {0x0118, 'E', Place::below, "ogonek"},     {0x0119, 'e', Place::below, "ogonek"},
    {0x015E, 'S', Place::below, "cedilla"},    {0x015F, 's', Place::below, "cedilla"},
    {0x0106, 'C', Place::above, "acute"},      {0x0107, 'c', Place::above, "acute"},
    {0x0143, 'N', Place::above, "acute"},      {0x0144, 'n', Place::above, "acute"},
    {0x015A, 'S', Place::above, "acute"},      {0x015B, 's', Place::above, "acute"},
    {0x0179, 'Z', Place::above, "acute"},      {0x017A, 'z', Place::above, "acute"},
    {0x00D3, 'O', Place::above, "acute"},      {0x00C1, 'A', Place::above, "acute"},
    {0x00CD, 'I', Place::above, "acute"},      {0x00DA, 'U', Place::above, "acute"},
    {0x00C0, 'A', Place::above, "grave"},      {0x00C8, 'E', Place::above, "grave"},
    {0x00CC, 'I', Place::above, "grave"},      {0x00D2, 'O', Place::above, "grave"},
    {0x00D9, 'U', Place::above, "grave"},      {0x00C2, 'A', Place::above, "circumflex"},
    {0x00CA, 'E', Place::above, "circumflex"}, {0x00CE, 'I', Place::above, "circumflex"},
    {0x00D4, 'O', Place::above, "circumflex"}, {0x00DB, 'U', Place::above, "circumflex"},
    {0x00D5, 'O', Place::above, "tilde"},      {0x00C3, 'A', Place::above, "tilde"},
    {0x00F5, 'o', Place::above, "tilde"},      {0x00E3, 'a', Place::above, "tilde"},
    {0x00CB, 'E', Place::above, "diaeresis"},  {0x00CF, 'I', Place::above, "diaeresis"},
    {0x0178, 'Y', Place::above, "diaeresis"},  {0x017B, 'Z', Place::above, "dot"},
    {0x017C, 'z', Place::above, "dot"},        {0x0130, 'I', Place::above, "dot"},
    {0x011E, 'G', Place::above, "breve"},      {0x011F, 'g', Place::above, "breve"},
    {0x0160, 'S', Place::above, "caron"},      {0x0161, 's', Place::above, "caron"},
    {0x017D, 'Z', Place::above, "caron"},      {0x017E, 'z', Place::above, "caron"},
    {0x0141, 'L', Place::through, "stroke"},   {0x0142, 'l', Place::through, "stroke"},
    {0x00D8, 'O', Place::through, "slash"},    {0x00F8, 'o', Place::through, "slash"},
    {0x0131, 'i', Place::dotless, ""},         {0x0152, 'O', Place::joined, ""},
    {0x0153, 'o', Place::joined, ""},
};

class AddedLetters : public testing::Test {
  protected:
    void SetUp() override {
        PlatformConfig cfg;
        cfg.headless = true;
        ASSERT_TRUE(platform_begin(cfg));
        ASSERT_EQ(testsupport::open_graphics(), grOk);
    }
    void TearDown() override {
        charset::select_pc();
        platform_end(0, "test");
    }

    // Selects the set that holds the letter; its code there.
    static unsigned char code_of(uint32_t cp) {
        for (const auto* set : {&kEastAndNorth, &kWest}) {
            if (std::find(set->begin(), set->end(), cp) == set->end()) continue;
            EXPECT_TRUE(charset::select(*set, {}));
            const int code = charset::from_unicode(cp);
            EXPECT_GE(code, charset::FIRST_FREE_CODE);
            return static_cast<unsigned char>(code);
        }
        ADD_FAILURE() << "no set holds U+" << std::hex << cp;
        return '?';
    }

    // The pixels a text lights, drawn from its top left at (x, 100).
    static Pixels drawn(const std::string& text, int font, int size, int x = 100) {
        return testsupport::drawn_text(text, font, size, x);
    }
    static Pixels drawn(unsigned char c, int font, int size) {
        return drawn(std::string(1, static_cast<char>(c)), font, size);
    }

    static int width(const std::string& text, int font, int size) {
        settextstyle(font, 0, size);
        return textwidth(text.c_str());
    }
};

// The console font's glyph of a Unicode character, found here by looking at every entry.
const uint8_t* console_glyph(uint32_t cp) {
    for (int i = 0; i < fontdata::LATIN_GLYPH_COUNT; ++i)
        if (fontdata::latin_glyphs[i].unicode == cp) return fontdata::latin_glyphs[i].rows;
    return nullptr;
}

// The rows of an 8x8 glyph as drawn at size 1 from (100, 100).
std::vector<uint8_t> rows_of(const Pixels& p) {
    std::vector<uint8_t> rows(8, 0);
    for (auto [x, y] : p) {
        EXPECT_TRUE(x >= 100 && x < 108 && y >= 100 && y < 108) << x << "," << y;
        if (x >= 100 && x < 108 && y >= 100 && y < 108)
            rows[y - 100] = static_cast<uint8_t>(rows[y - 100] | (0x80 >> (x - 100)));
    }
    return rows;
}

TEST_F(AddedLetters, BitmapFontDrawsEachAsItsOwnLetterWithItsMarkInPlace) {
    for (const Letter& l : kLetters) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << l.cp);
        const unsigned char code = code_of(l.cp);
        const std::vector<uint8_t> got = rows_of(drawn(code, DEFAULT_FONT, 1));
        const uint8_t* own = console_glyph(l.cp);
        ASSERT_NE(own, nullptr) << "the console font has the letter";
        EXPECT_EQ(got, std::vector<uint8_t>(own, own + 8)) << "the letter's own glyph";
        const std::vector<uint8_t> line(fontdata::bitmap8x8[code], fontdata::bitmap8x8[code] + 8);
        EXPECT_NE(got, line) << "not the box piece of its code";
        const std::vector<uint8_t> base = rows_of(drawn(l.base, DEFAULT_FONT, 1));
        EXPECT_NE(got, base) << "not its base letter";
        EXPECT_GT(std::count_if(got.begin(), got.end(), [](uint8_t r) { return r != 0; }), 3);
        switch (l.place) {
            case Place::above:
                EXPECT_TRUE(got[0] != base[0] || got[1] != base[1]) << "a mark at the top";
                break;
            case Place::below:
                EXPECT_NE(got[7], 0) << "a mark under the baseline";
                EXPECT_EQ(base[7], 0);
                break;
            case Place::through:
                EXPECT_FALSE(std::equal(got.begin() + 2, got.begin() + 6, base.begin() + 2))
                    << "a stroke across the letter's middle";
                break;
            case Place::dotless:
                EXPECT_TRUE(base[0] || base[1]);
                EXPECT_EQ(got[0] | got[1], 0) << "no dot";
                break;
            case Place::joined:
                break;
        }
    }
}

// The 8x8 font has no room for a capital with a mark at full height, so the letters are
// squeezed; squeezed too far, a capital reads as another letter. Each of these must still read
// as itself: a capital O that stands taller than its small letter, a dot apart from its letter
// by a blank row, an N with both its stems.
TEST_F(AddedLetters, BitmapCapitalsWithMarksStillReadAsThemselves) {
    enum class Check { taller_than_small, dot_apart, two_stems };
    struct Case {
        uint32_t cp, small;
        Check check;
    };
    const Case cases[] = {
        {0x00D3, 0x00F3, Check::taller_than_small},  // Ó, ó
        {0x017B, 0, Check::dot_apart},               // Ż
        {0x017C, 0, Check::dot_apart},               // ż
        {0x0130, 0, Check::dot_apart},               // İ
        {0x0143, 0, Check::two_stems},               // Ń
    };
    // The rows from the first at least three pixels wide (under a mark) to the last lit.
    auto body = [](const std::vector<uint8_t>& rows, int& first) {
        first = -1;
        int last = -1;
        for (int r = 0; r < 8; ++r) {
            if (first < 0 && std::popcount(rows[r]) >= 3) first = r;
            if (rows[r]) last = r;
        }
        return first < 0 ? 0 : last - first + 1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.cp);
        const std::vector<uint8_t> got = rows_of(drawn(code_of(c.cp), DEFAULT_FONT, 1));
        int first = 0;
        const int height = body(got, first);
        ASSERT_GT(height, 3);
        switch (c.check) {
            case Check::taller_than_small: {
                const std::vector<uint8_t> small = rows_of(drawn(
                    static_cast<unsigned char>(charset::from_unicode(c.small)), DEFAULT_FONT, 1));
                int small_first = 0;
                EXPECT_GT(height, body(small, small_first));
                break;
            }
            case Check::dot_apart: {
                int dot = 0;
                while (dot < 8 && got[dot] == 0) ++dot;
                ASSERT_LT(dot + 1, 8);
                EXPECT_LE(std::popcount(got[dot]), 2) << "a dot on top";
                EXPECT_EQ(got[dot + 1], 0) << "a blank row under the dot";
                break;
            }
            case Check::two_stems:
                for (int r = first; r < first + height; ++r)
                    EXPECT_EQ(got[r] & 0xC0, 0xC0) << "the left stem in row " << r;
                for (int r = first; r < first + height; ++r)
                    EXPECT_EQ(got[r] & 0x06, 0x06) << "the right stem in row " << r;
                break;
        }
    }
}

// The parts of a set of pixels that touch (side or corner).
std::vector<Pixels> parts(const Pixels& p) {
    std::vector<Pixels> out;
    Pixels left = p;
    while (!left.empty()) {
        Pixels part;
        std::vector<std::pair<int, int>> todo = {*left.begin()};
        left.erase(left.begin());
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            part.insert({x, y});
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (left.erase({x + dx, y + dy})) todo.push_back({x + dx, y + dy});
        }
        out.push_back(part);
    }
    return out;
}

// How wide a row of a set is, from its first lit pixel to its last.
int span(const Pixels& p, int y) {
    int x0 = 1 << 30, x1 = -1;
    for (auto [x, yy] : p)
        if (yy == y) x0 = std::min(x0, x), x1 = std::max(x1, x);
    return x1 < 0 ? 0 : x1 - x0 + 1;
}

double mean_x(const Pixels& p, int y) {
    double sum = 0;
    int n = 0;
    for (auto [x, yy] : p)
        if (yy == y) sum += x, ++n;
    return sum / n;
}

// What a mark above a letter looks like, told from its pixels alone.
std::string shape_above(const Pixels& mark) {
    const std::vector<Pixels> pieces = parts(mark);
    if (pieces.size() == 2) return "diaeresis";
    if (pieces.size() != 1) return "in " + std::to_string(pieces.size()) + " pieces";
    const Box b = box_of(mark);
    // A dot is filled; a stroke of the pen is thin beside its box.
    if (static_cast<double>(mark.size()) > 0.6 * b.w() * b.h()) return "dot";
    if (b.w() > 2 * b.h()) return "tilde";
    const double top = mean_x(mark, b.y0), bottom = mean_x(mark, b.y1);
    if (top > bottom + 1.5) return "acute";
    if (top < bottom - 1.5) return "grave";
    // Symmetric: a circumflex is narrow at the top and wide at the bottom, a caron and a
    // breve the other way round; a caron narrows at once (a V), a breve near its bottom (a U).
    const int top_w = span(mark, b.y0), bottom_w = span(mark, b.y1);
    const int mid_w = span(mark, (b.y0 + b.y1) / 2);
    if (top_w < b.w() / 2 && bottom_w > b.w() * 3 / 4) return "circumflex";
    if (bottom_w < b.w() * 2 / 3 && top_w > b.w() * 3 / 4)
        return mid_w > b.w() * 7 / 10 ? "breve" : "caron";
    return "unknown";
}

// Under a letter: a cedilla's tail ends to the left at its bottom, an ogonek's curls to the
// right.
std::string shape_below(const Pixels& mark) {
    const Box b = box_of(mark);
    return mean_x(mark, b.y1) < (b.x0 + b.x1) / 2.0 ? "cedilla" : "ogonek";
}

// A set of pixels as text, for a failure's message.
std::string picture(const Pixels& p) {
    const Box b = box_of(p);
    std::string s = "\n";
    for (int y = b.y0; y <= b.y1; ++y) {
        for (int x = b.x0; x <= b.x1; ++x) s += p.count({x, y}) ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST_F(AddedLetters, StrokedFontDrawsTheBaseWithTheRightMarkInItsPlace) {
    for (int size : {4, 7, 8}) {
        // The capital height and the x-height of the font at this size, and its baseline.
        const Box cap = box_of(drawn("H", TRIPLEX_FONT, size));
        const Box x_height = box_of(drawn("x", TRIPLEX_FONT, size));
        for (const Letter& l : kLetters) {
            if (l.place == Place::joined) continue;
            SCOPED_TRACE(testing::Message()
                         << "U+" << std::hex << l.cp << std::dec << " size " << size);
            const unsigned char code = code_of(l.cp);
            const Pixels letter = drawn(code, TRIPLEX_FONT, size);
            Pixels base = drawn(l.base, TRIPLEX_FONT, size);
            const Box base_box = box_of(base);
            if (l.place == Place::dotless) {
                // The i without its dot: nothing above the x-height, the rest of the i kept.
                size_t dot = 0;
                for (auto [x, y] : base) dot += y < x_height.y0 - 1;
                EXPECT_GT(dot, 3u);
                for (auto [x, y] : letter) {
                    EXPECT_GE(y, x_height.y0 - 1) << "no dot";
                    EXPECT_TRUE(base.count({x, y})) << "the i's own strokes";
                }
                EXPECT_GE(letter.size() + dot, base.size());
                continue;
            }
            Pixels mark;
            size_t kept = 0;
            for (const auto& p : letter)
                if (base.count(p))
                    ++kept;
                else
                    mark.insert(p);
            // The i and j under a mark lose their dot; every other base is whole.
            EXPECT_EQ(kept, base.size()) << "the base letter is whole";
            ASSERT_GT(mark.size(), 4u) << "a mark";
            const Box m = box_of(mark);
            const bool capital = l.base >= 'A' && l.base <= 'Z';
            switch (l.place) {
                case Place::above:
                    EXPECT_LT(m.y1, capital ? cap.y0 : x_height.y0) << "above the letter";
                    EXPECT_GE(m.x0, 100 - 1) << "within the letter's advance";
                    EXPECT_LE(m.x1, 100 + width(std::string(1, char(code)), TRIPLEX_FONT, size));
                    EXPECT_NEAR((m.x0 + m.x1) / 2.0, (base_box.x0 + base_box.x1) / 2.0,
                                base_box.w() / 4.0)
                        << "over the letter's middle";
                    if (size >= 7) {
                        EXPECT_EQ(shape_above(mark), l.mark) << picture(mark);
                    }
                    break;
                case Place::below: {
                    EXPECT_GT(m.y0, cap.y1 - 2) << "under the baseline";
                    EXPECT_GT(m.y1, cap.y1 + 2) << "hanging down";
                    EXPECT_GE(m.x0, base_box.x0 - 2) << "under the letter, not beside it";
                    EXPECT_LE(m.x1, base_box.x1 + 2) << "under the letter, not beside it";
                    EXPECT_EQ(shape_below(mark), l.mark) << picture(mark);
                    // An ogonek hangs from the right of the foot.
                    if (std::string(l.mark) == "ogonek") {
                        EXPECT_GT((m.x0 + m.x1) / 2.0, (base_box.x0 + base_box.x1) / 2.0)
                            << "on the right";
                    }
                    break;
                }
                case Place::through: {
                    // Across the letter, from its lower half to its upper.
                    const int mid_y = (base_box.y0 + base_box.y1) / 2;
                    EXPECT_LT(m.y0, mid_y);
                    EXPECT_GT(m.y1, mid_y);
                    EXPECT_GE(m.y0, capital ? cap.y0 - 3 : base_box.y0 - 3);
                    EXPECT_LE(m.y1, cap.y1 + 3);
                    const double centre = (m.x0 + m.x1) / 2.0;
                    if (std::string(l.mark) == "slash") {
                        // Corner to corner through the bowl.
                        EXPECT_GE(m.w(), base_box.w() - 2);
                        EXPECT_GE(m.h(), base_box.h() - 2);
                        EXPECT_LE(m.w(), base_box.w() + 6);
                        EXPECT_NEAR(centre, (base_box.x0 + base_box.x1) / 2.0, 2);
                    } else {
                        // Across the stem (the column the base lights most), its middle there.
                        std::map<int, int> column;
                        for (auto [x, y] : base) ++column[x];
                        const int stem =
                            std::max_element(column.begin(), column.end(), [](auto a, auto b) {
                                return a.second < b.second;
                            })->first;
                        EXPECT_LT(m.x0, stem - 1);
                        EXPECT_GT(m.x1, stem + 1);
                        EXPECT_NEAR(centre, stem, base_box.w() / 8.0);
                        EXPECT_LT(m.h(), base_box.h() / 2) << "a short stroke";
                    }
                    break;
                }
                case Place::dotless:
                case Place::joined:
                    break;
            }
        }
    }
}

// The pen moves on by textwidth: the letter keeps within it, and a letter after it is drawn
// where it would be drawn alone that far on. The joined letters are narrower than the two.
TEST_F(AddedLetters, TextwidthIsHowFarEachLetterMovesThePen) {
    for (int font : {DEFAULT_FONT, TRIPLEX_FONT}) {
        const int size = font == DEFAULT_FONT ? 2 : 7;
        for (const Letter& l : kLetters) {
            SCOPED_TRACE(testing::Message()
                         << "U+" << std::hex << l.cp << std::dec << " font " << font);
            const unsigned char code = code_of(l.cp);
            const std::string letter(1, static_cast<char>(code));
            const int w = width(letter, font, size);
            if (l.place != Place::joined) {
                EXPECT_EQ(w, width(std::string(1, l.base), font, size)) << "as wide as its base";
            }
            const Pixels alone_px = drawn(letter, font, size);
            const Box alone = box_of(alone_px);
            // The stroked glyphs' ink may stand a pixel or two into their side bearings.
            EXPECT_GE(alone.x0, 100 - 2);
            EXPECT_LE(alone.x1, 100 + w + 1);
            const Pixels both = drawn(letter + "H", font, size);
            const Pixels h = drawn("H", font, size, 100 + w);
            Pixels second;
            for (const auto& p : both)
                if (!alone_px.count(p)) second.insert(p);
            const Box hb = box_of(h), sb = box_of(second);
            EXPECT_NEAR(sb.x1, hb.x1, 1) << "the next letter follows at textwidth";
            EXPECT_NEAR(sb.x0, hb.x0, 1);
            if (font == DEFAULT_FONT) {
                EXPECT_EQ(w, 8 * size);
            }
        }
    }
    for (auto [joined, first, second] :
         {std::tuple<uint32_t, const char*, const char*>{0x0152, "O", "E"}, {0x0153, "o", "e"}}) {
        const std::string letter(1, static_cast<char>(code_of(joined)));
        const std::string apart = std::string(first) + second;
        EXPECT_LT(width(letter, TRIPLEX_FONT, 7), width(apart, TRIPLEX_FONT, 7));
        EXPECT_GT(width(letter, TRIPLEX_FONT, 7), width(first, TRIPLEX_FONT, 7) + 4);
        // The two letters, the second moved into the first.
        const Pixels both = drawn(letter, TRIPLEX_FONT, 7), one = drawn(first, TRIPLEX_FONT, 7);
        for (const auto& p : one) EXPECT_TRUE(both.count(p)) << "the first letter is whole";
        EXPECT_GT(box_of(both).x1, box_of(one).x1 + 8) << "the second follows it";
        // It ends as its second letter does: the same room is left after the ink.
        const int w = width(letter, TRIPLEX_FONT, 7), w2 = width(second, TRIPLEX_FONT, 7);
        EXPECT_NEAR(100 + w - box_of(both).x1, 100 + w2 - box_of(drawn(second, TRIPLEX_FONT, 7)).x1,
                    1);
    }
}

// The codes the added letters borrow are box pieces again once no language holds them, and
// the codes beyond a language's letters stay box pieces while it does.
TEST_F(AddedLetters, BorrowedCodesDrawTheirBoxPiecesWhenNoLetterHoldsThem) {
    // How many rows and columns of the 8x8 glyph a piece lights all the way across (the
    // console font's lines are a row thick across and two columns up).
    struct Piece {
        unsigned char code;
        int full_rows, full_columns;
    };
    const Piece pieces[] = {{0xB3, 0, 2}, {0xB4, 0, 2}, {0xC1, 1, 0}, {0xC2, 1, 0},
                            {0xC3, 0, 2}, {0xC4, 1, 0}, {0xC5, 1, 2}, {0xDA, 0, 0}};
    charset::select_pc();
    std::map<unsigned char, std::vector<uint8_t>> piece_rows;
    for (const Piece& p : pieces) {
        SCOPED_TRACE(testing::Message() << "code " << std::hex << int(p.code));
        const std::vector<uint8_t> rows = rows_of(drawn(p.code, DEFAULT_FONT, 1));
        int full_rows = 0, full_columns = 0;
        for (int r = 0; r < 8; ++r) full_rows += rows[r] == 0xFF;
        for (int c = 0; c < 8; ++c)
            full_columns +=
                std::all_of(rows.begin(), rows.end(), [c](uint8_t r) { return r & (0x80 >> c); });
        EXPECT_EQ(full_rows, p.full_rows);
        EXPECT_EQ(full_columns, p.full_columns);
        EXPECT_NE(rows, std::vector<uint8_t>(8, 0));
        piece_rows[p.code] = rows;
        // The stroked font draws it as the bitmap's blocks: an upright line as tall as the
        // text, a line across as wide as the block glyph.
        settextstyle(TRIPLEX_FONT, 0, 4);
        const Box b = box_of(drawn(p.code, TRIPLEX_FONT, 4));
        if (p.full_columns) {
            EXPECT_GE(b.h(), textheight("H"));
        }
        if (p.full_rows) {
            EXPECT_GE(b.w(), textwidth(std::string(1, static_cast<char>(p.code)).c_str()) - 1);
        }
    }
    // A few letters take the first codes; the rest are box pieces still.
    const std::vector<uint32_t> few = {0x0141, 0x0142, 0x015E, 0x015F};
    ASSERT_TRUE(charset::select(few, {}));
    for (const Piece& p : pieces) {
        SCOPED_TRACE(testing::Message() << "code " << std::hex << int(p.code));
        const bool taken = p.code < charset::FIRST_FREE_CODE + few.size();
        EXPECT_EQ(rows_of(drawn(p.code, DEFAULT_FONT, 1)) == piece_rows[p.code], !taken);
    }
    // A language chosen and left again.
    ASSERT_TRUE(charset::select(kWest, {}));
    charset::select_pc();
    for (const Piece& p : pieces)
        EXPECT_EQ(rows_of(drawn(p.code, DEFAULT_FONT, 1)), piece_rows[p.code]) << int(p.code);
}

}  // namespace
