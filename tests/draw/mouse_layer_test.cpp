// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse layer and the driver under it, in-process on the headless backend: a script moves
// the pointer and presses buttons, and the program's side is called directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/easy_draw.hpp"
#include "platform/clock.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/mouse.hpp"
#include "platform/platform.hpp"
#include "support/screen.hpp"

namespace {

// Every call the handler got, in order.
struct Call {
    int bits, buttons, x, y;
    bool operator==(const Call&) const = default;
};
std::vector<Call> g_calls;
void recording_handler(int bits, int buttons, int x, int y) {
    g_calls.push_back({bits, buttons, x, y});
}

class MouseLayer : public ::testing::Test {
  protected:
    // A 640 by 350 screen and a script; the script's steps run as the program waits.
    // Scripts start with a wait where it matters that their first step comes after the set-up.
    void begin(const std::string& keys) {
        if (begun_) platform_end(0, "test");
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.keys = keys;
        ASSERT_TRUE(platform_begin(cfg));
        begun_ = true;
        ASSERT_EQ(testsupport::open_graphics(), grOk);
        g_calls.clear();
        mouse_x = mouse_y = mouse_buttons = mouse_event = 0;
    }
    void TearDown() override {
        if (begun_) platform_end(0, "test");
    }

    // Whether the driver's arrow shows at its place on a presented copy of the screen.
    static bool cursor_drawn_at(int x, int y) {
        std::vector<uint32_t> rgb(640 * 350, 0x808080);
        plat::mouse_draw_cursor(rgb, 640, 350);
        // The arrow's tip is black with a white pixel diagonally inside it.
        return rgb[y * 640 + x] == 0x000000 && rgb[(y + 1) * 640 + x + 1] == 0xFFFFFF;
    }
    static bool cursor_drawn_anywhere() {
        std::vector<uint32_t> rgb(640 * 350, 0x808080);
        plat::mouse_draw_cursor(rgb, 640, 350);
        for (uint32_t p : rgb)
            if (p != 0x808080) return true;
        return false;
    }

    bool begun_ = false;
};

TEST_F(MouseLayer, TheHandlerGetsTheEventsOfItsMaskWithTheirBitsAndStoresThem) {
    begin(
        "<wait 5><move 100 50><wait 10><down L><wait 10><move 120 60><wait 10><up L><wait 10>"
        "<down R><wait 10><up R><wait 10><down M><wait 10><up M><wait 10>");
    ASSERT_EQ(mouse_reset(), 3);
    mouse_set_handler(15, mouse_event_handler);
    mousedrv_set_handler(15, recording_handler);
    delay(100);
    // Right and middle releases and middle presses are outside mask 15 and never reach it.
    EXPECT_EQ(
        g_calls,
        (std::vector<Call>{
            {1, 0, 100, 50}, {2, 1, 100, 50}, {1, 1, 120, 60}, {4, 0, 120, 60}, {8, 2, 120, 60}}));

    // The program's own handler stores the four values, and nothing else happens.
    begin("<wait 5><move 30 40><wait 10><down R>");
    mouse_reset();
    mouse_set_handler(15, mouse_event_handler);
    delay(20);
    EXPECT_EQ(mouse_event, 8);
    EXPECT_EQ(mouse_buttons, 2);
    EXPECT_EQ(mouse_x, 30);
    EXPECT_EQ(mouse_y, 40);
}

TEST_F(MouseLayer, EventsThatComeTogetherLeaveOnlyTheLatestInTheVariables) {
    // No time passes between the three steps: the program sees the last of them only.
    begin("<wait 5><move 10 20><down L><move 30 40>");
    mouse_reset();
    mouse_set_handler(15, mouse_event_handler);
    delay(10);
    EXPECT_EQ(mouse_event, 1);
    EXPECT_EQ(mouse_buttons, 1);
    EXPECT_EQ(mouse_x, 30);
    EXPECT_EQ(mouse_y, 40);
}

TEST_F(MouseLayer, ReadingTheStatusFillsPositionAndButtonsButNotTheEvent) {
    begin("<move 200 100><down L><down R>");
    mouse_reset();
    mouse_event = 77;
    mouse_read_status();
    EXPECT_EQ(mouse_x, 200);
    EXPECT_EQ(mouse_y, 100);
    EXPECT_EQ(mouse_buttons, 3);
    EXPECT_EQ(mouse_event, 77);
}

TEST_F(MouseLayer, TheRangesHoldTheCursorAndBringItInsideAtOnce) {
    begin("<move 300 200><wait 10><move 0 0><wait 10><move 639 349><wait 10><move 50 5>");
    mouse_reset();
    mouse_set_handler(15, mouse_event_handler);
    delay(1);
    mouse_read_status();
    EXPECT_EQ(mouse_x, 300);
    mouse_set_x_range(3, 636);
    mouse_set_y_range(334, 15);  // the other way round: the driver swaps them
    struct Step {
        int x, y;  // where the cursor is held after the next script step
    };
    for (Step s : {Step{3, 15}, Step{636, 334}, Step{50, 15}}) {
        delay(10);
        mouse_read_status();
        EXPECT_EQ(mouse_x, s.x);
        EXPECT_EQ(mouse_y, s.y);
        EXPECT_EQ(mouse_event, 1) << "each step moved the cursor along an edge or inside";
        mouse_event = 0;
    }
    // A narrower range moves the cursor inside it without an event.
    mouse_set_x_range(100, 200);
    mouse_read_status();
    EXPECT_EQ(mouse_x, 100);
    EXPECT_EQ(mouse_event, 0);
    // The pointer held against an edge does not move the cursor, so no event comes.
    begin("<wait 5><move 0 100><wait 10><move 1 100><wait 10>");
    mouse_reset();
    mouse_set_x_range(3, 636);
    mousedrv_set_handler(15, recording_handler);
    delay(30);
    EXPECT_EQ(g_calls, (std::vector<Call>{{1, 0, 3, 100}}));
}

TEST_F(MouseLayer, ShowsAndHidesNestAndTheCursorIsNeverInTheFramebuffer) {
    begin("<move 40 60>");
    mouse_reset();
    delay(1);
    EXPECT_FALSE(cursor_drawn_anywhere()) << "hidden after a reset";
    mouse_show();
    EXPECT_TRUE(cursor_drawn_at(40, 60));
    mouse_show();  // a show while visible changes nothing: one hide takes it off
    mouse_hide();
    EXPECT_FALSE(cursor_drawn_anywhere());
    mouse_hide();
    mouse_show();
    EXPECT_FALSE(cursor_drawn_anywhere()) << "two hides need two shows";
    mouse_show();
    EXPECT_TRUE(cursor_drawn_at(40, 60));
    for (uint8_t p : plat::g_screen.px) ASSERT_EQ(p, 0) << "the cursor is drawn over, not in";
}

TEST_F(MouseLayer, ResetHidesTheCursorWidensTheRangeAndRemovesTheHandler) {
    begin("<wait 5><move 600 300><wait 10><move 620 320><wait 10><move 630 340>");
    mouse_reset();
    mouse_set_x_range(3, 100);
    mouse_set_y_range(15, 100);
    mouse_show();
    mousedrv_set_handler(15, recording_handler);
    delay(10);
    EXPECT_EQ(g_calls, (std::vector<Call>{{1, 0, 100, 100}}));
    EXPECT_EQ(mouse_reset(), 3);
    EXPECT_FALSE(cursor_drawn_anywhere());
    mouse_read_status();
    EXPECT_EQ(mouse_x, 600) << "the range is the whole screen again, the cursor at the pointer";
    EXPECT_EQ(mouse_y, 300);
    delay(30);
    EXPECT_EQ(g_calls.size(), 1u) << "no handler after the reset";
    mouse_read_status();
    EXPECT_EQ(mouse_x, 630);
    EXPECT_EQ(mouse_y, 340);
}

TEST_F(MouseLayer, WithoutAMouseEveryOperationIsHarmless) {
    begin("<nomouse><move 100 100><down L><wait 10><move 200 200><wait 10>");
    EXPECT_EQ(mouse_reset(), 0);
    mouse_set_x_range(3, 636);
    mouse_set_y_range(15, 334);
    mouse_show();
    mouse_set_handler(15, mouse_event_handler);
    mousedrv_set_handler(15, recording_handler);
    mouse_x = 11, mouse_y = 22, mouse_buttons = 33, mouse_event = 44;
    delay(50);
    mouse_read_status();
    mouse_hide();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(mouse_x, 11);
    EXPECT_EQ(mouse_y, 22);
    EXPECT_EQ(mouse_buttons, 33);
    EXPECT_EQ(mouse_event, 44);
    EXPECT_FALSE(cursor_drawn_anywhere());
}

TEST_F(MouseLayer, WaitingForAButtonToBeLetGoLetsTimePass) {
    // The loop easy draw runs when the right button is still held; the release comes 50 ms on.
    begin("<down R><wait 50><up R>");
    mouse_reset();
    delay(1);
    double start = clock_now_ms();
    int reads = 0;
    do {
        mouse_read_status();
        ++reads;
    } while ((mouse_buttons & 2) && reads < 100000);
    EXPECT_EQ(mouse_buttons, 0);
    EXPECT_GE(clock_now_ms() - start, 49.0);
    EXPECT_LT(reads, 100) << "each read after the first few waits about a millisecond";
    // A single read now and then answers at once.
    double before = clock_now_ms();
    delay(100);
    mouse_read_status();
    EXPECT_DOUBLE_EQ(clock_now_ms(), before + 100);
}

TEST(PointerToScreen, TheWindowsPictureMapsOntoScreenPixelsWhateverTheBars) {
    struct Case {
        const char* what;
        double px, py;
        int pic_x, pic_y, pic_w, pic_h, w, h;
        int x, y;
    };
    const Case cases[] = {
        {"exact double size, centre", 640, 350, 0, 0, 1280, 700, 640, 350, 320, 175},
        {"4:3 picture, last pixel", 1279.9, 959.9, 0, 0, 1280, 960, 640, 350, 639, 349},
        {"4:3 picture, top left", 0, 0, 0, 0, 1280, 960, 640, 350, 0, 0},
        {"bars at the sides", 240 + 720, 540, 240, 0, 1440, 1080, 640, 350, 320, 175},
        {"in the left bar", 100, 540, 240, 0, 1440, 1080, 640, 350, 0, 175},
        {"in the right bar", 1900, 540, 240, 0, 1440, 1080, 640, 350, 639, 175},
        {"bars above and below", 400, 75 + 300, 0, 75, 800, 600, 640, 350, 320, 175},
        {"above the picture", 400, 10, 0, 75, 800, 600, 640, 350, 320, 0},
        {"Hercules screen", 512, 384, 0, 0, 1024, 768, 720, 348, 360, 174},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        plat::pointer_to_screen(c.px, c.py, c.pic_x, c.pic_y, c.pic_w, c.pic_h, c.w, c.h, x, y);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

}  // namespace
