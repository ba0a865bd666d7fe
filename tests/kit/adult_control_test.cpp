// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item I: the parent's page, its switches, and the goodbye that the voice switch spares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.hpp"
#include "kit_fixture.hpp"
#include "support/headless_run.hpp"

namespace {

using kittest::KitRun;
using testsupport::run_headless;
using testsupport::RunOptions;

// Tests the parent's page in two ways. Here adult_control() runs in-process, once per case with
// one scripted key, and the shared switches, last key and framebuffer are examined afterwards. The
// other test runs the whole program headless and compares its screenshots with a reference that
// expected_page() draws through the same graphics calls. Both rely on start() before any drawing
// and finish() after it, because the trace that said() reads is loaded only by finish().
TEST_F(KitRun, SAndKSwitchByBitwiseNotAndOtherKeysChangeNothing) {
    struct Case {
        const char* key;
        int16_t voice_before, reward_before;
        signed char last_key;
        int16_t voice_after, reward_after;
    };
    // Bitwise not takes 1 to -2 and -2 back to 1, so a switch is never 0 here. Letters are
    // recorded in upper case whichever way they are typed, and an arrow key leaves 0, the first
    // half of its two-part code.
    const Case cases[] = {
        {"S", 1, 1, 'S', -2, 1},         {"s", 1, 1, 'S', -2, 1}, {"S", -2, 1, 'S', 1, 1},
        {"K", 1, 1, 'K', 1, -2},         {"k", 1, -2, 'K', 1, 1}, {"<Esc>", 1, 1, 27, 1, 1},
        {"<Enter>", -2, -2, 13, -2, -2}, {"x", 1, 1, 'X', 1, 1},  {"<Up>", 1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        start(c.key);
        // Set after start(), which puts both switches back to 1.
        voice_on = c.voice_before;
        reward_on = c.reward_before;
        adult_control();
        EXPECT_EQ(last_key, c.last_key) << c.key;
        EXPECT_EQ(voice_on, c.voice_after) << c.key;
        EXPECT_EQ(reward_on, c.reward_after) << c.key;
        EXPECT_EQ(scratch_value, 4);
        EXPECT_EQ(plat::g_screen.bk, 4);  // the page's red stays until the menu redraws
        // The play area is cleared on leaving; the head stays.
        for (int y = 26; y <= max_y - 10; ++y)
            for (int x = 15; x <= max_x - 15; ++x) ASSERT_EQ(px(x, y), 0) << c.key;
        // Row 24 lies just above the cleared area, which begins at row 26.
        EXPECT_EQ(px(300, 24), 12);
        finish();
        EXPECT_TRUE(said().empty()) << "the page says nothing";
    }
}

// The page as it should look over the menu it replaces, drawn here line by line.
std::vector<uint32_t> expected_page(bool voice, bool reward) {
    struct Line {
        int x, y, colour;
        const char* text;
    };
    const Line lines[] = {
        {10, 10, 14, "  ADULT CONTROL "},
        {50, 25, 15, " Press  S  now to toggle the sound/voice ON or OFF. "},
        {50, 35, 15, " This is a handy feature, when your child masters saying the alphabet"},
        {50, 45, 15, " or spelling the words, you can turn the voice off and make it a"},
        {50, 55, 15, " little harder or PLAY A HANGMAN type game for menu G-Spelling Test."},
        {50, 85, 15, " Press  K  now to toggle the kaleidoscope ON or OFF. "},
        {50, 95, 15, " This will remove the reward screen. Use this to drill your child "},
        {50, 105, 15, " and see how fast they can answer the questions or run thru the"},
        {50, 115, 15, " alphabet and spelling words without displaying the reward screens."},
        {10, 145, 14, "  HELP "},
        {10, 160, 15, "  The ESCAPE (Esc) key is usually located on the upper left corner of the"},
        {10, 170, 15, "  keyboard. Press Esc to EXIT any of the menu programs or to EXIT TO DOS. "},
        {10, 180, 15, "  TUTORIX will verify if you would like to exit, Answer Y for YES, N for "},
        {10, 190, 15, "  NO to the verify question. This verify procedure will protect against   "},
        {10, 200, 15, "  pressing the Esc key accidentally during menu programs A, C and D. "},
        {10, 220, 15, "  For more information, refer to the README.DOC and MANUAL.EXE files"},
        {10, 230, 15, "  located on this disk. These file will give you a detailed explanation "},
        {10, 240, 15, "  of each of the menu items and how you can use then to teach your child."},
        {10, 265, 14, "  With a SOUND BOARD you can add your voice recordings to this package."},
        {7, 275, 14, "Imagine customizing this package with your speech, YOUR CHILD WILL LOVE IT."},
        {10, 295, 15, "                  WORK WITH YOUR CHILD -- IT'S FUN !!!!!"},
    };
    // The menu goes down first because clearviewport() clears only the current viewport; whatever
    // lies outside it must match what the program leaves there.
    draw_menu_screen();
    clearviewport();
    setbkcolor(0);
    open_activity_screen("  ADULT CONTROL AND HELP                           PRESS ANY KEY TO EXIT",
                         12, 1, 9, 10);
    setbkcolor(4);
    for (const Line& l : lines) {
        setcolor(l.colour);
        outtextxy(l.x, l.y, l.text);
    }
    // Double size is for the S and K boxes alone; the text size goes back to 1 before the ON and
    // OFF labels.
    settextstyle(DEFAULT_FONT, 0, 2);
    draw_text_box(10, 25, "S", 3, 1, 8, 15);
    draw_text_box(10, 85, "K", 3, 1, 8, 15);
    setcolor(11);
    settextstyle(DEFAULT_FONT, 0, 1);
    // The shorter word starts 3 pixels further right, so both sit about the same centre: with
    // 8-pixel characters, ON is centred at 18 + 8 = 26 and OFF at 15 + 12 = 27.
    outtextxy(voice ? 18 : 15, 62, voice ? "ON" : "OFF");
    outtextxy(reward ? 18 : 15, 122, reward ? "ON" : "OFF");
    std::vector<uint32_t> rgb;
    // Converted last, once the background is 4 and all the text is drawn, since the shots are
    // compared as RGB values.
    plat::screen_to_rgb(plat::g_screen, rgb);
    return rgb;
}

TEST_F(KitRun, ThePageShowsEveryLineAndTheSwitchesAsOnEntry) {
    // Two visits: the first switches the voice off, the second shows it off and switches the
    // rewards off; leaving the program still says goodbye.
    RunOptions opt;
    // Each shot comes before the key that switches, so it shows the state on entry: the second has
    // the voice off but the rewards still on. The final Y answers the question that Esc raises.
    opt.keys = "<idle>I<idle><shot first>S<idle>I<idle><shot second>k<idle><Esc><idle>Y";
    auto run = run_headless(opt);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0);
    // The list is exact: after the first S nothing but the goodbye may be spoken.
    EXPECT_EQ(run.said(), (std::vector<std::string>{"HI", "THANKYOU", "bye"})) << run.trace_text();

    testsupport::Image first = run.shot("first"), second = run.shot("second");
    ASSERT_EQ(first.w, 640);
    ASSERT_EQ(first.h, 350);
    ASSERT_EQ(second.w, 640);
    // The reference needs graphics open in this process, and each visit gets a fresh start so that
    // the second page is not drawn over the first.
    start();
    EXPECT_TRUE(first.rgb == expected_page(true, true)) << "first visit";
    finish();
    start();
    EXPECT_TRUE(second.rgb == expected_page(false, true)) << "second visit";
    // The two differ only where OFF replaces ON.
    int differ = 0;
    // Each comparison adds 0 or 1, giving the number of differing pixels; 0 would mean that the
    // switch never showed on the page.
    for (size_t i = 0; i < first.rgb.size(); ++i) differ += first.rgb[i] != second.rgb[i];
    EXPECT_GT(differ, 0);
}

}  // namespace
