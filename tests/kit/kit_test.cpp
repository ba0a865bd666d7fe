// SPDX-License-Identifier: GPL-3.0-or-later
// The activity kit in-process on the headless backend: text, screen head, letter rows, the
// scaled random draw, the key poll, the zoom and the praise burst, with their tones and pace.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/kit.hpp"
#include "kit_fixture.hpp"
#include "platform/conio.hpp"
#include "platform/datafiles.hpp"
#include "platform/dosrt.hpp"
#include "speech/speech.hpp"

namespace {

using kittest::KitRun;

// A seed after which the next dos::rand() is r. The old generator steps its state as
// s = s * 0x015A4E35 + 1 and gives bits 16 to 30, so the state that gives r is r << 16, and
// the seed is one step before it (the multiplier is odd, so it has an inverse modulo 2^32).
uint32_t seed_giving(int r) {
    const uint32_t a = 0x015A4E35u;
    uint32_t inverse = a;
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    return (static_cast<uint32_t>(r) << 16) - 1u;
}

uint32_t seed_before(int r) {
    const uint32_t a = 0x015A4E35u;
    uint32_t inverse = a;
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    return seed_giving(r) * inverse;
}

TEST(RandScaled, EndsOfTheRangeOfRand) {
    struct Case {
        int r, n, expected;
    };
    const Case cases[] = {
        {0, 1, 0},       {0, 15, 0},      {0, 35535, 0},         {32766, 1, 0}, {32766, 5, 4},
        {32766, 15, 14}, {32766, 40, 39}, {32766, 35535, 35533}, {32767, 1, 1}, {32767, 5, 5},
        {32767, 15, 15}, {32767, 40, 40}, {32767, 35535, 35535},
    };
    for (const Case& c : cases) {
        dos::srand(seed_before(c.r));
        ASSERT_EQ(dos::rand(), c.r) << "seed for " << c.r;
        dos::srand(seed_before(c.r));
        EXPECT_EQ(rand_scaled(c.n), c.expected) << "r " << c.r << " n " << c.n;
    }
}

TEST_F(KitRun, GprintfDrawsAtTheReferencesAndKeepsToItsBuffer) {
    start();
    // A short text lands where outtextxy puts it, and the count is what was formatted.
    int16_t x = 100, y = 50;
    EXPECT_EQ(gprintf(&x, &y, "%s %d", "SCORE", 12), 8);
    std::vector<uint8_t> drawn = pixels();
    wipe();
    outtextxy(100, 50, "SCORE 12");
    EXPECT_EQ(pixels(), drawn);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    // Longer text than the buffer holds is cut to 139 characters. Right-justified, the end of
    // the text is what shows, so 139 A's show instead of the B's that follow them.
    wipe();
    std::string too_long = std::string(139, 'A') + std::string(200, 'B');
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    int16_t right = 639, top = 100;
    EXPECT_EQ(gprintf(&right, &top, "%s", too_long.c_str()), 139);
    drawn = pixels();
    wipe();
    outtextxy(639, 100, std::string(139, 'A').c_str());
    EXPECT_EQ(pixels(), drawn);
}

TEST_F(KitRun, ActivityScreenHead) {
    start();
    open_activity_screen("  ADULT CONTROL AND HELP", 12, 1, 9, 10);
    struct Probe {
        int x, y, colour;
        const char* what;
    };
    const Probe probes[] = {
        {300, 24, 12, "rule, upper line"},
        {300, 25, 12, "rule, lower line"},
        {300, 344, 1, "bottom edge, outer"},
        {300, 340, 1, "bottom edge, inner"},
        {300, 339, 0, "inside the bottom edge"},
        {629, 200, 1, "right edge, outer"},
        {625, 200, 1, "right edge, inner"},
        {300, 5, 9, "top edge, outer"},
        {300, 9, 9, "top edge, inner"},
        {10, 200, 9, "left edge, outer"},
        {14, 200, 9, "left edge, inner"},
        {15, 200, 0, "inside the left edge"},
        {629, 5, 9, "top right corner: light wins"},
        {10, 344, 0, "bottom left corner"},
        {11, 344, 1, "bottom edge starts one in"},
    };
    for (const Probe& p : probes) EXPECT_EQ(px(p.x, p.y), p.colour) << p.what;

    // The title at (20, 14) in its colour, left and top justified, in the 8x8 font.
    std::vector<uint8_t> head = pixels();
    setviewport(0, 0, max_x, max_y, 1);
    setcolor(0);
    outtextxy(20, 14, "  ADULT CONTROL AND HELP");
    int title_pixels = 0;
    for (size_t i = 0; i < head.size(); ++i)
        if (head[i] != plat::g_screen.px[i]) {
            ++title_pixels;
            EXPECT_EQ(head[i], 10);
        }
    EXPECT_GT(title_pixels, 100);

    // The play area is the viewport: its origin is (15, 26) and it clips at (max_x - 15,
    // max_y - 10).
    open_activity_screen("", 12, 1, 9, 10);
    putpixel(0, 0, 7);
    putpixel(max_x - 30, max_y - 36, 7);
    putpixel(max_x - 29, max_y - 36, 6);  // outside, clipped
    EXPECT_EQ(px(15, 26), 7);
    EXPECT_EQ(px(max_x - 15, max_y - 10), 7);
    EXPECT_EQ(px(max_x - 14, max_y - 10), 1);  // the frame is still there
    textsettingstype ts;
    gettextsettings(&ts);
    EXPECT_EQ(ts.font, 0);
    EXPECT_EQ(ts.charsize, 1);
    EXPECT_EQ(ts.horiz, LEFT_TEXT);
    EXPECT_EQ(ts.vert, TOP_TEXT);
}

TEST_F(KitRun, LetterRowsAreSevenCopiesInTwoRowsAndEraseCleanly) {
    start();
    struct Case {
        LetterRows layout;
        int size, upper, lower;
    };
    const Case cases[] = {
        {ROWS_BIG, 7, 40, 225}, {ROWS_OUTER, 6, 40, 225}, {ROWS_INNER, 6, 50, 220}};
    current_letter = 'W';
    letter_color = 13;
    for (const Case& c : cases) {
        wipe();
        draw_letter_rows(c.layout);
        std::vector<uint8_t> drawn = pixels();
        textsettingstype ts;
        gettextsettings(&ts);
        EXPECT_EQ(ts.font, TRIPLEX_FONT);
        EXPECT_EQ(ts.charsize, c.size);
        EXPECT_EQ(ts.horiz, CENTER_TEXT);
        EXPECT_EQ(ts.vert, CENTER_TEXT);
        EXPECT_EQ(getcolor(), 13);

        wipe();
        settextjustify(LEFT_TEXT, TOP_TEXT);
        settextstyle(TRIPLEX_FONT, 0, c.size);
        setcolor(13);
        for (int x = 120; x <= 480; x += 60) {
            outtextxy(x, c.upper, "W");
            outtextxy(x, c.lower, "W");
        }
        EXPECT_EQ(pixels(), drawn) << "layout " << c.layout;

        letter_color = 13;
        setcolor(5);
        erase_letter_rows(c.layout);
        EXPECT_EQ(pixels(), std::vector<uint8_t>(drawn.size(), 0)) << "layout " << c.layout;
        EXPECT_EQ(getcolor(), 13);  // left at the letter colour for what follows
    }
}

TEST_F(KitRun, PollKeyUpperCasesAWaitingKeyAndOtherwiseLeavesLastKey) {
    start("<wait 50>q");
    last_key = 'Z';
    poll_key();
    EXPECT_EQ(last_key, 'Z');
    delay(60);
    poll_key();
    EXPECT_EQ(last_key, 'Q');
}

TEST_F(KitRun, SayLetterSpeaksOnlyCapitalLetters) {
    start();
    speech_open("alphabet.slb");
    for (signed char c : {'*', '[', '5', 'a', 'A', '@', 'Z'}) {
        current_letter = c;
        say_letter();
    }
    speech_close();
    finish();
    EXPECT_EQ(said(), (std::vector<std::string>{"A", "Z"}));
}

TEST_F(KitRun, ZoomFramePositions) {
    start();
    const int expected_x[10] = {23, 48, 75, 104, 135, 168, 203, 240, 279, 320};
    for (int size = 1; size <= 10; ++size) {
        letter_size = static_cast<int16_t>(size);
        zoom_style(22);
        EXPECT_EQ(zoom_x, expected_x[size - 1]) << "size " << size;
        EXPECT_EQ(zoom_y, center_y);
        textsettingstype ts;
        gettextsettings(&ts);
        EXPECT_EQ(ts.font, DEFAULT_FONT);
        EXPECT_EQ(ts.charsize, size);
        EXPECT_EQ(getcolor(), letter_color);
    }
    letter_size = 10;
    zoom_style(23);  // the fly-out's place
    EXPECT_EQ(zoom_x, 330);
}

// The letter of size 10 at (320, center_y), centred, on a clear screen: what a full fly-in
// leaves.
std::vector<uint8_t> lone_big_letter(char letter, int colour) {
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    clearviewport();
    settextstyle(DEFAULT_FONT, 0, 10);
    setcolor(colour);
    const char text[2] = {letter, '\0'};
    outtextxy(320, center_y, text);
    std::vector<uint8_t> out = plat::g_screen.px;
    clearviewport();
    return out;
}

TEST_F(KitRun, ZoomInFliesTenFramesWithRisingTonePairsAndLeavesTheLastLetter) {
    start("<wait 100>a");  // a key that is not Esc does not stop it
    current_letter = 'M';
    letter_color = 12;
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    std::vector<uint8_t> expected = lone_big_letter('M', 12);
    zoom_in_letter(true);
    EXPECT_EQ(pixels(), expected);
    EXPECT_EQ(zoom_x, 320);
    EXPECT_EQ(zoom_y, center_y);
    EXPECT_EQ(letter_size, 11);
    EXPECT_EQ(last_key, 'A');  // read by the poll, upper-cased
    finish();

    std::vector<unsigned> tones;
    for (const auto& e : events("tone")) tones.push_back(e["hz"].get<unsigned>());
    const std::vector<unsigned> pairs = {61,  81,  124, 164, 189, 249, 256, 336, 325, 425,
                                         396, 516, 469, 609, 544, 704, 621, 801, 700, 900};
    EXPECT_EQ(tones, pairs);
    auto quiet = events("nosound");
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_GT(quiet[0]["t"].get<double>(), events("tone").back()["t"].get<double>());
}

TEST_F(KitRun, ZoomInStopsAfterTheFrameInWhichEscWasRead) {
    // Each frame waits 35 ms; Esc arrives during the second.
    start("<wait 50><Esc>");
    current_letter = 'M';
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    zoom_in_letter(true);
    EXPECT_EQ(last_key, 27);
    EXPECT_EQ(letter_size, 3);
    // The frame of the Esc was erased: nothing of the fly-in remains.
    EXPECT_EQ(pixels(), std::vector<uint8_t>(pixels().size(), 0));
    finish();
    EXPECT_EQ(events("tone").size(), 4u);

    // Without polling the same key does not stop it.
    start("<wait 50><Esc>");
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    zoom_in_letter(false);
    EXPECT_EQ(last_key, 0);
    EXPECT_EQ(letter_size, 11);
}

TEST_F(KitRun, ZoomKeepsItsPaceInSilence) {
    double took[2];
    for (int silent = 0; silent < 2; ++silent) {
        start();
        voice_on = silent ? -2 : 1;
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        double t0 = clock_now_ms();
        zoom_in_letter(false);
        took[silent] = clock_now_ms() - t0;
        finish();
        EXPECT_EQ(events("tone").size(), silent ? 0u : 20u);
    }
    EXPECT_NEAR(took[0], took[1], 0.01);
    EXPECT_GE(took[0], 10 * 35.0);  // ten frames of 20 + 15 ms
}

struct Burst {
    double sweep_ms = 0;  // from the start to the nosound
    double after_ms = 0;  // from the nosound to the return
};

TEST_F(KitRun, PraiseBurstSweepsFiftyOneTonesThenPraisesWithItsThreeWaits) {
    Burst on, off;
    for (int silent = 0; silent < 2; ++silent) {
        start();
        voice_on = silent ? -2 : 1;
        speech_open("banger.slb");
        double t0 = clock_now_ms();
        praise_burst();
        double t_end = clock_now_ms();
        speech_close();
        finish();
        auto quiet = events("nosound");
        ASSERT_EQ(quiet.size(), 1u);
        double t_quiet = quiet[0]["t"].get<double>();
        Burst& b = silent ? off : on;
        b.sweep_ms = t_quiet - t0;
        b.after_ms = t_end - t_quiet;

        auto tones = events("tone");
        auto says = events("say");
        if (silent) {
            EXPECT_TRUE(tones.empty());
            EXPECT_TRUE(says.empty());
            continue;
        }
        ASSERT_EQ(tones.size(), 51u);
        for (int i = 0; i < 51; ++i) EXPECT_EQ(tones[i]["hz"].get<int>(), 100 * i) << i;
        EXPECT_NEAR(tones[0]["t"].get<double>(), t0, 0.001);  // the first tone before any drawing
        ASSERT_EQ(said(), (std::vector<std::string>{"super", "waytogo"}));
        // The waits: 500 ms, 1000 ms and 2000 ms, with the two words between them.
        double speaking = 0;
        for (const auto& s : says) speaking += s.value("ms", 0.0);
        EXPECT_NEAR(b.after_ms - speaking, 3500, 1);
        EXPECT_GE(says[0]["t"].get<double>() - t_quiet, 500 - 0.01);
    }
    EXPECT_NEAR(off.after_ms, 3500, 0.01);
    EXPECT_NEAR(off.sweep_ms, on.sweep_ms, 0.01);  // the ellipses keep the sweep's pace
    EXPECT_GT(on.sweep_ms, 100);
}

TEST_F(KitRun, PraiseBurstDrawsATargetOfShrinkingEllipses) {
    start();
    voice_on = -2;
    open_activity_screen("", 14, 8, 15, 14);
    praise_burst();
    // The centre is the last, smallest ellipse: a point in colour 0; around it rings of
    // colours n mod 16 for n = 1, 2, ... outward along the horizontal through the centre.
    int cx = 15 + max_x / 2, cy = 26 + max_y / 2;
    EXPECT_EQ(px(cx + 4, cy), 1);
    EXPECT_EQ(px(cx + 13, cy), 2);
    EXPECT_EQ(px(cx + 22, cy), 3);
    // The first ellipse is larger than the play area and fills it to its clipped edges in
    // colour 50 mod 16, the last ring that shows at the corner of the play area.
    EXPECT_NE(px(16, 27), 0);
    EXPECT_EQ(px(14, 27), 15);  // the frame's light edge, outside the play area
}

}  // namespace
