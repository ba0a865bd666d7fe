// SPDX-License-Identifier: GPL-3.0-or-later
// The ABC song through headless runs of the program: the song, the prompt and its one repeat,
// keys dropped while the picture is drawn and while the song plays, the voice switched off, and
// the balloons and letter rows of the four kinds of display.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "banger_song/voices.hpp"
#include "platform/font_data.hpp"
#include "support/headless_run.hpp"

namespace {

using testsupport::Image;
using testsupport::palette;
using testsupport::RunOptions;
using testsupport::RunResult;
using Words = std::vector<std::string>;

// The play area's top-left corner on the screen: the activity draws relative to it.
constexpr int AREA_X = 15, AREA_Y = 26;

struct Balloons {
    int y, first_x, limit;
};
const Balloons kRows[4] = {{38, 46, 600}, {98, 86, 620}, {158, 46, 600}, {218, 88, 420}};

class Song : public ::testing::Test {
  protected:
    void SetUp() override { data_ = banger_song::write_voices(dir_); }
    RunResult run(const std::string& keys, const std::string& display = "vga") {
        RunOptions o;
        o.keys = keys;
        o.display = display;
        o.data_dir = data_;
        RunResult r = testsupport::run_headless(o);
        EXPECT_FALSE(r.timed_out);
        return r;
    }
    // When each "abcsong" began and ended.
    static std::vector<std::pair<double, double>> songs(const RunResult& r) {
        std::vector<std::pair<double, double>> out;
        for (const auto& e : r.events("say"))
            if (e.value("key", "") == "abcsong")
                out.push_back({e.value("t", 0.0) - e.value("ms", 0.0), e.value("t", 0.0)});
        return out;
    }
    testsupport::TempDir dir_;
    std::string data_;
};

TEST_F(Song, ScriptsGiveTheSongOnceOrTwiceAndReturn) {
    enum When { ANY, BEFORE_SONG, IN_FIRST_SONG, IN_REPEAT };
    struct Case {
        const char* what;
        const char* keys;
        Words said;
        When typed;  // when the key `stray` is typed
        int stray;
    };
    const Words once = {"HI", "THANKYOU", "abcsong"};
    const Words twice = {"HI", "THANKYOU", "abcsong", "abcsong"};
    const Case cases[] = {
        {"another key after the song leaves", "<idle>B<idle>q", once, ANY, 0},
        {"the space bar repeats the song once, and then it leaves without asking",
         "<idle>B<idle><Space><idle><Space>",
         {"HI", "THANKYOU", "abcsong", "abcsong", "menuletter"},
         ANY,
         0},
        {"a space typed while the picture is drawn is dropped", "<idle>B<wait 330><Space><idle>q",
         once, BEFORE_SONG, ' '},
        {"a space typed during the song is dropped: the prompt waits for a fresh key",
         "<idle>B<wait 1500><Space><idle>q", once, IN_FIRST_SONG, ' '},
        {"a key typed during the repeat is dropped", "<idle>B<idle><Space><wait 1500>7<idle>",
         twice, IN_REPEAT, '7'},
        {"an extended key leaves, its second code dropped", "<idle>B<idle><F1><idle>", once, ANY,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = run(c.keys);
        EXPECT_EQ(r.said(), c.said) << r.trace_text();
        EXPECT_EQ(r.events("menu").size(), 2u) << "the menu is drawn again after the song";
        EXPECT_EQ(r.events("exit").back().value("reason", ""), "script end");
        if (c.typed == ANY) continue;
        // The case types its key where it says.
        auto s = songs(r);
        ASSERT_FALSE(s.empty());
        double typed = -1;
        for (const auto& e : r.events("key"))
            if (e.value("code", -1) == c.stray) typed = e.value("t", 0.0);
        ASSERT_GE(typed, 0);
        if (c.typed == BEFORE_SONG) {
            EXPECT_LT(typed, s[0].first);
        }
        if (c.typed == IN_FIRST_SONG) {
            EXPECT_TRUE(typed > s[0].first && typed < s[0].second);
        }
        if (c.typed == IN_REPEAT) {
            ASSERT_EQ(s.size(), 2u);
            EXPECT_TRUE(typed > s[1].first && typed < s[1].second);
        }
    }
}

TEST_F(Song, WithTheVoiceOffNoSongPlaysAndAnyKeyLeaves) {
    RunResult r = run("<idle>I<idle>S<idle>B<idle><Space><idle>");
    EXPECT_EQ(r.said(), (Words{"HI", "THANKYOU"})) << "adult control was thanked for";
    for (const auto& e : r.events("speech_open"))
        EXPECT_NE(e.value("path", ""), "abcsong.slb") << "no library is opened for a silent song";
    EXPECT_EQ(r.events("menu").size(), 3u) << "start, after adult control, after the song";
    EXPECT_EQ(r.events("exit").back().value("reason", ""), "script end");
}

// The letter rows: the pixels of the letter colour in the bands of the four rows.
std::vector<bool> letter_mask(const Image& img, int size) {
    std::vector<bool> mask(img.rgb.size(), false);
    const int half = 4 * size;
    const int ys[2][4] = {{40, 100, 160, 220}, {20, 60, 100, 140}};
    for (int y0 : ys[size == 5 ? 0 : 1])
        for (int y = AREA_Y + y0 - half; y < AREA_Y + y0 + half; ++y)
            for (int x = AREA_X; x < 640 - AREA_X; ++x) {
                uint32_t p = img.at(x, y);
                mask[static_cast<size_t>(y) * img.w + x] = p == palette(14) || p == palette(15);
            }
    return mask;
}

// Letter cells that hold a letter have its pixels; the spaces between have none.
void expect_letters(const std::vector<bool>& mask, const Image& img, int size,
                    const std::vector<std::pair<int, std::string>>& rows) {
    const int cell = 8 * size;
    for (const auto& [y0, text] : rows)
        for (size_t i = 0; i < text.size(); ++i) {
            int on = 0;
            for (int y = AREA_Y + y0 - cell / 2; y < AREA_Y + y0 + cell / 2; ++y)
                for (int x = AREA_X + 30 + cell * static_cast<int>(i);
                     x < AREA_X + 30 + cell * static_cast<int>(i + 1); ++x)
                    on += mask[static_cast<size_t>(y) * img.w + x];
            if (text[i] == ' ') {
                EXPECT_EQ(on, 0) << "row " << y0 << " cell " << i;
            } else {
                EXPECT_GT(on, 4 * size * size) << "row " << y0 << " letter " << text[i];
            }
        }
}

const std::vector<std::pair<int, std::string>> kLarge = {
    {40, "A B C D E F G"}, {100, " H I J K L M N"}, {160, "O P Q R S T U"}, {220, " V W X Y Z"}};
const std::vector<std::pair<int, std::string>> kSmall = {
    {20, " A B C D E F G"}, {60, "  H I J K L M N"}, {100, " O P Q R S T U"}, {140, "  V W X Y Z"}};

// A point inside each balloon above its letter (the strings run down from the centres, and the
// letters start 20 pixels above them), and where a further balloon of the row would be.
template <typename F>
void each_balloon(F&& f) {
    for (const Balloons& row : kRows)
        for (int x = row.first_x; x <= row.limit + 80; x += 80)
            if (x + 3 < 640 - 2 * AREA_X) f(AREA_X + x, AREA_Y + row.y - 22, x <= row.limit);
}

// How many pixels of the 7 by 7 block around (x, y) have one of these colours.
int block_count(const Image& img, int x, int y, std::initializer_list<int> colours) {
    int n = 0;
    for (int yy = y - 3; yy <= y + 3; ++yy)
        for (int xx = x - 3; xx <= x + 3; ++xx)
            for (int c : colours) n += img.at(xx, yy) == palette(c);
    return n;
}

TEST_F(Song, BalloonsCarryTheLargeLettersOnEgaAndHercules) {
    RunResult ega = run("<idle>B<idle><shot song>q");
    RunResult herc = run("<idle>B<idle><shot song>q", "herc");
    Image e = ega.shot("song"), h = herc.shot("song");
    ASSERT_EQ(e.w, 640);
    ASSERT_EQ(h.w, 720);
    int balloons = 0;
    each_balloon([&](int x, int y, bool balloon) {
        SCOPED_TRACE("at " + std::to_string(x) + "," + std::to_string(y));
        // Between balloons, and past the last of a row, only the fan or the background; the
        // strings of the rows above may cross there, a line a pixel wide.
        const int gap_x = balloon ? x + 40 : x;
        if (gap_x + 3 < 640 - AREA_X) {
            EXPECT_GE(block_count(e, gap_x, y, {0, 1}), 35) << "fan or background";
            EXPECT_GE(block_count(h, gap_x, y, {0}), 35) << "no fan on Hercules";
        }
        if (!balloon) return;
        ++balloons;
        const uint32_t p = e.at(x, y);
        bool coloured = false;
        for (int c = 2; c <= 13; ++c)
            coloured |= p == palette(c) && block_count(e, x, y, {c}) == 49;
        EXPECT_TRUE(coloured) << "a balloon in one colour from 2 to 13";
        EXPECT_EQ(block_count(h, x, y, {15}), 49) << "a white balloon";
    });
    EXPECT_EQ(balloons, 26);
    auto mask = letter_mask(e, 5);
    expect_letters(mask, e, 5, kLarge);
    // Hercules draws the same letters at the same places, in black.
    int black = 0, letters = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i]) continue;
        ++letters;
        int x = static_cast<int>(i % e.w), y = static_cast<int>(i / e.w);
        black += h.at(x, y) == palette(0);
    }
    EXPECT_GT(letters, 2000);
    EXPECT_EQ(black, letters);
    // The fan: blue lines right of the balloons on EGA, none on Hercules.
    int blue = 0, lit = 0;
    for (int y = AREA_Y + 224; y < AREA_Y + 274; ++y)
        for (int x = AREA_X + 585; x < AREA_X + 605; ++x) {
            blue += e.at(x, y) == palette(1);
            lit += h.at(x, y) != palette(0);
        }
    EXPECT_GT(blue, 50);
    EXPECT_EQ(lit, 0);
    // The prompt in yellow under the picture.
    int yellow = 0;
    for (int y = AREA_Y + 304; y < AREA_Y + 312; ++y)
        for (int x = AREA_X + 45; x < AREA_X + 45 + 8 * 66; ++x)
            yellow += e.at(x, y) == palette(14);
    EXPECT_GT(yellow, 300);
}

TEST_F(Song, SmallLettersWithoutBalloonsOnEga64AndCga) {
    RunResult ega64 = run("<idle>B<idle><shot song>q", "ega64");
    RunResult cga = run("<idle>B<idle><shot song>q", "cga");
    Image e = ega64.shot("song"), c = cga.shot("song");
    ASSERT_EQ(e.h, 350);
    ASSERT_EQ(c.h, 200);
    each_balloon([&](int x, int y, bool) {
        EXPECT_EQ(block_count(e, x, y, {0, 1, 14, 15}), 49) << "no balloon at " << x << "," << y;
    });
    auto mask = letter_mask(e, 4);
    expect_letters(mask, e, 4, kSmall);
    // CGA draws the same letters in colour 0: they show only where they cross the fan's white
    // lines, which pass through every letter.
    int letters = 0, black = 0, white_around = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        int x = static_cast<int>(i % e.w), y = static_cast<int>(i / e.w);
        if (y >= c.h) break;
        if (mask[i]) {
            ++letters;
            black += c.at(x, y) == palette(0);
        } else if (y >= AREA_Y + 4 && y < AREA_Y + 36) {
            white_around += c.at(x, y) == palette(15);
        }
    }
    EXPECT_GT(letters, 1000);
    EXPECT_EQ(black, letters);
    EXPECT_GT(white_around, 1000) << "the fan is there around the first row";
}

// The closing prompt can be read on every display: on CGA and MCGA, where the fan is white,
// each of its characters is exactly its glyph, white on black; on EGA and VGA it stays yellow
// over the blue fan, with no strip under it.
TEST_F(Song, TheClosingPromptCanBeReadOnTheTwoColourScreens) {
    const std::string prompt = "Press SPACE BAR to repeat the song or press any other key to exit.";
    for (const char* display : {"cga", "mcga"}) {
        SCOPED_TRACE(display);
        RunResult r = run("<idle>B<idle><shot song>q", display);
        Image img = r.shot("song");
        ASSERT_EQ(img.h, 200);
        const int top = AREA_Y + 199 - 45;
        int wrong = 0;
        for (size_t k = 0; k < prompt.size(); ++k) {
            const uint8_t* rows = fontdata::bitmap8x8[static_cast<unsigned char>(prompt[k])];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const bool dot = rows[y] & (0x80 >> x);
                    const uint32_t p = img.at(AREA_X + 45 + 8 * static_cast<int>(k) + x, top + y);
                    wrong += p != palette(dot ? 15 : 0);
                }
        }
        EXPECT_EQ(wrong, 0) << "pixels of the prompt that are not its glyphs, white on black";
        // A black rim of a pixel or two round it, so the letters do not touch the fan.
        for (int x = AREA_X + 45; x < AREA_X + 45 + 8 * static_cast<int>(prompt.size()); ++x)
            EXPECT_EQ(img.at(x, top - 1), palette(0)) << x;
    }
    RunResult ega = run("<idle>B<idle><shot song>q", "ega");
    Image e = ega.shot("song");
    int fan = 0;
    for (int x = AREA_X + 45; x < AREA_X + 45 + 8 * 66; ++x)
        fan += e.at(x, AREA_Y + 349 - 47) == palette(1);
    EXPECT_GT(fan, 20) << "the fan shows right above the prompt on EGA";
}

}  // namespace
