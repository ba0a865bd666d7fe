// SPDX-License-Identifier: GPL-3.0-or-later
// The touch screen in-process: where the picture and the pad go, what each tap types, and the
// parent's corner gesture, which a child's random tapping must not find.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/conio.hpp"
#include "platform/dos_keys.hpp"
#include "platform/internal.hpp"
#include "platform/mouse.hpp"
#include "platform/platform.hpp"
#include "platform/touch.hpp"
#include "platform/touch_input.hpp"

namespace {

using plat::Rect;
using plat::TouchPhase;

constexpr uint64_t kMs = 1000;

class Touch : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.seed_given = true;
        cfg.seed = 7;
        ASSERT_TRUE(platform_begin(cfg));
        plat::g_screen.w = 640;
        plat::g_screen.h = 350;
        plat::g_screen.px.assign(640 * 350, 0);
    }
    void TearDown() override { platform_end(0, "test"); }

    // The window the fingers touch: a portrait phone.
    int ow = 390, oh = 844;
    uint64_t now = 10000 * kMs;

    void down(double x, double y, long long f = 0) {
        plat::touch_input(TouchPhase::Down, f, x, y, ow, oh, now);
    }
    void move(double x, double y, long long f = 0) {
        plat::touch_input(TouchPhase::Move, f, x, y, ow, oh, now);
    }
    void up(double x, double y, long long f = 0) {
        plat::touch_input(TouchPhase::Up, f, x, y, ow, oh, now);
    }
    void tap(double x, double y, uint64_t held_ms = 80) {
        down(x, y);
        now += held_ms * kMs;
        up(x, y);
    }
    // The codes typed so far, as getch gives them.
    std::vector<int> typed() {
        std::vector<int> codes;
        while (plat::key_waiting()) codes.push_back(getch());
        return codes;
    }
    // The centre of the pad's key that types `code`, in window pixels.
    bool key_centre(int code, double& x, double& y) {
        const plat::TouchLayout l = plat::touch_layout(ow, oh);
        for (const plat::PadKey& k : plat::touch_pad_layout(l.pad.w, l.pad.h)) {
            if (!k.key.extended && k.key.ascii == code) {
                x = l.pad.x + k.r.x + k.r.w / 2.0;
                y = l.pad.y + k.r.y + k.r.h / 2.0;
                return true;
            }
        }
        return false;
    }
};

TEST_F(Touch, LayoutLeavesThePictureAloneUntilTouchedThenMakesRoomForThePad) {
    struct Case {
        int ow, oh;
        bool room;
        Rect picture, pad;
    };
    const Case cases[] = {
        // Untouched: the 4:3 picture as large as fits, centred between bars, as always.
        {640, 480, false, {0, 0, 640, 480}, {}},
        {1000, 500, false, {167, 0, 666, 500}, {}},
        {390, 844, false, {0, 276, 390, 292}, {}},
        // A portrait phone: the pad takes what the picture leaves below it.
        {390, 844, true, {0, 0, 390, 292}, {0, 292, 390, 552}},
        // A portrait tablet likewise.
        {768, 1024, true, {0, 0, 768, 576}, {0, 576, 768, 448}},
        // A landscape tablet leaves no room: the picture gives up a column beside it.
        {1024, 768, true, {0, 115, 717, 537}, {717, 0, 307, 768}},
        // A landscape phone has room beside the picture already.
        {844, 390, true, {0, 0, 520, 390}, {520, 0, 324, 390}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ow) + "x" + std::to_string(c.oh));
        const plat::TouchLayout l = plat::touch_layout_of(c.ow, c.oh, c.room);
        EXPECT_EQ(l.picture.x, c.picture.x);
        EXPECT_EQ(l.picture.y, c.picture.y);
        EXPECT_EQ(l.picture.w, c.picture.w);
        EXPECT_EQ(l.picture.h, c.picture.h);
        EXPECT_EQ(l.pad.x, c.pad.x);
        EXPECT_EQ(l.pad.y, c.pad.y);
        EXPECT_EQ(l.pad.w, c.pad.w);
        EXPECT_EQ(l.pad.h, c.pad.h);
        // The pad never lies over the picture.
        if (c.room) {
            EXPECT_TRUE(l.pad.x >= l.picture.x + l.picture.w || l.pad.y >= l.picture.h);
        }
    }
}

TEST_F(Touch, EveryKeyOfThePadTypesWhatItsKeyOfTheKeyboardTypes) {
    touch_pad(TOUCH_LETTERS | TOUCH_SPACE | TOUCH_BACKSPACE | TOUCH_ENTER);
    tap(10, 10);  // the first touch brings the pad
    EXPECT_FALSE(plat::touch_layout(ow, oh).pad.w == 0);
    typed();
    struct Case {
        int code;  // the pad key's, and what it must type
        plat::DosKey key;
    };
    std::vector<Case> cases = {{' ', plat::DosKey::A},  // Space is typed text
                               {KEY_BACKSPACE, plat::DosKey::Backspace},
                               {KEY_ENTER, plat::DosKey::Enter}};
    for (int i = 0; i < 26; ++i) cases.push_back({'a' + i, plat::dos_letter(i)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        double x = 0, y = 0;
        ASSERT_TRUE(key_centre(c.code, x, y));
        tap(x, y);
        const plat::DosCode want = plat::dos_key_code(c.key, 0);
        const int expected = want.kind == plat::DosCode::Char ? want.code : c.code;
        EXPECT_EQ(typed(), std::vector<int>{expected});
        // Held too long it is no tap, and types nothing.
        tap(x, y, 1200);
        EXPECT_TRUE(typed().empty());
    }
}

TEST_F(Touch, TapsTypeTheAreaTheyHitOrWhatTheScreenGivesForAnyTap) {
    touch_pad_chars("YN");
    touch_area(100, 100, 199, 149, 'q');
    tap(5, 400);  // the first touch: the pad's room from now on
    typed();
    const plat::TouchLayout l = plat::touch_layout(ow, oh);
    auto win_x = [&](int sx) { return l.picture.x + (sx + 0.5) * l.picture.w / 640; };
    auto win_y = [&](int sy) { return l.picture.y + (sy + 0.5) * l.picture.h / 350; };
    double yx = 0, yy = 0;
    ASSERT_TRUE(key_centre('y', yx, yy));
    struct Case {
        const char* what;
        int tap_code;
        double x, y;
        std::vector<int> typed;
    };
    const Case cases[] = {
        {"inside the area", TOUCH_NOTHING, win_x(150), win_y(120), {'q'}},
        {"its corner", TOUCH_NOTHING, win_x(199), win_y(149), {'q'}},
        {"just outside", TOUCH_NOTHING, win_x(201), win_y(120), {}},
        {"elsewhere, any tap a space", ' ', win_x(400), win_y(300), {' '}},
        {"the area wins over any tap", ' ', win_x(101), win_y(101), {'q'}},
        {"the pad wins over any tap", ' ', yx, yy, {'y'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        touch_tap(c.tap_code);
        tap(c.x, c.y);
        EXPECT_EQ(typed(), c.typed);
    }
    // A random letter for any tap: only the alphabet's, and not always the same one.
    touch_tap(TOUCH_ANY_LETTER);
    std::vector<int> seen;
    for (int i = 0; i < 60; ++i) {
        tap(win_x(400), win_y(300));
        for (int c : typed()) {
            EXPECT_TRUE(c >= 'a' && c <= 'z') << c;
            seen.push_back(c);
        }
    }
    ASSERT_EQ(seen.size(), 60u);
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 10);
}

TEST_F(Touch, AQuestionOverAScreenHasItsOwnKeysAndGivesTheScreensBack) {
    touch_pad(TOUCH_LETTERS);
    touch_tap(' ');
    touch_push();
    touch_pad_chars("YN");
    tap(200, 100);  // on the picture: the question gives nothing for any tap
    EXPECT_TRUE(typed().empty());
    auto pad_keys = [&] {
        const plat::TouchLayout l = plat::touch_layout(ow, oh);
        std::string keys;
        for (const plat::PadKey& k : plat::touch_pad_layout(l.pad.w, l.pad.h))
            keys += static_cast<char>(k.key.ascii);
        return keys;
    };
    EXPECT_EQ(pad_keys(), "yn");
    touch_pop();
    tap(200, 100);
    EXPECT_EQ(typed(), std::vector<int>{' '});
    EXPECT_EQ(pad_keys(), "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(Touch, TheFingerOnThePictureIsTheMousesLeftButton) {
    int mx = -1, my = -1, buttons = -1;
    tap(1, 1);  // bring the pad's room, so the picture is at the top
    const plat::TouchLayout l = plat::touch_layout(ow, oh);
    down(l.picture.w / 2.0, l.picture.h / 4.0);
    mousedrv_get_status(&mx, &my, &buttons);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(mx, 320);
    EXPECT_NEAR(my, 350 / 4, 1);
    move(l.picture.w / 4.0, l.picture.h / 2.0);
    mousedrv_get_status(&mx, &my, &buttons);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(mx, 160);
    EXPECT_NEAR(my, 175, 1);
    // A second finger does not take the mouse over.
    down(10, 10, 1);
    mousedrv_get_status(&mx, &my, &buttons);
    EXPECT_EQ(mx, 160);
    up(10, 10, 1);
    up(l.picture.w / 4.0, l.picture.h / 2.0);
    mousedrv_get_status(&mx, &my, &buttons);
    EXPECT_EQ(buttons, 0);
}

// The corners of the window, and a point well inside each.
struct Corner {
    double x, y;
};
Corner corner(int i, int ow, int oh) {
    const double in = 8;
    const Corner c[4] = {{in, in}, {ow - in, in}, {ow - in, oh - in}, {in, oh - in}};
    return c[i];
}

TEST_F(Touch, TheCornerGestureTypesEscAndItsNearMissesDoNot) {
    struct Step {
        int corner;        // where the finger goes down (-1: the middle of the window)
        uint64_t held_ms;  // how long it is held
        uint64_t gap_ms;   // the time before the next step
        int finger = 0;
        bool lift = true;  // lifted after held_ms (else still held at the next step)
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool esc;
    };
    const Case cases[] = {
        {"held 3 s, the opposite corner tapped at once", {{0, 3000, 0}, {2, 80, 0}}, true},
        {"each pair of opposite corners", {{1, 3100, 500}, {3, 80, 0}}, true},
        {"the other way round", {{2, 3000, 1900}, {0, 80, 0}}, true},
        {"held, and tapped by another finger meanwhile",
         {{3, 3200, 0, 0, false}, {1, 80, 0, 1}},
         true},
        {"held 2.5 s only", {{0, 2500, 100}, {2, 80, 0}}, false},
        {"the same corner twice", {{0, 3000, 100}, {0, 80, 0}}, false},
        {"a neighbouring corner", {{0, 3000, 100}, {1, 80, 0}}, false},
        {"the tap too late", {{0, 3000, 2100}, {2, 80, 0}}, false},
        {"another tap in between", {{0, 3000, 100}, {-1, 80, 100}, {2, 80, 0}}, false},
        {"the opposite corner first", {{2, 80, 100}, {0, 3000, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        touch_clear();
        typed();
        for (const Step& s : c.steps) {
            const Corner p = s.corner < 0 ? Corner{ow / 2.0, oh / 3.0} : corner(s.corner, ow, oh);
            down(p.x, p.y, s.finger);
            now += s.held_ms * kMs;
            if (s.lift) up(p.x, p.y, s.finger);
            now += s.gap_ms * kMs;
        }
        for (int f = 0; f < 2; ++f) up(0, 0, f);  // any finger still held
        const std::vector<int> keys = typed();
        EXPECT_EQ(std::count(keys.begin(), keys.end(), KEY_ESC), c.esc ? 1 : 0);
        now += 10000 * kMs;
    }
    // Held 3 s, the finger wandering out of its corner, is no gesture.
    down(8, 8);
    now += 1000 * kMs;
    move(100, 100);
    move(8, 8);
    now += 2500 * kMs;
    up(8, 8);
    down(ow - 8.0, oh - 8.0);
    up(ow - 8.0, oh - 8.0);
    EXPECT_TRUE(typed().empty());
}

// A child at the screen: taps, swipes and long presses anywhere, at any pace, now and then
// with two fingers, on the screens that take the most from a finger.
TEST_F(Touch, TenThousandRandomTapsSwipesAndLongPressesNeverTypeEsc) {
    std::mt19937 rng(20261225);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    int typed_keys = 0, corner_holds = 0;
    for (int screen = 0; screen < 2; ++screen) {
        touch_clear();
        if (screen == 0) {
            touch_pad(TOUCH_LETTERS | TOUCH_SPACE);
            touch_tap(TOUCH_ANY_LETTER);
        } else {
            // The menu: a tap on a line chooses it, but the Esc line takes none.
            for (int i = 0; i < 9; ++i) touch_area(26, 48 + 28 * i, 226, 70 + 28 * i, 'a' + i);
        }
        for (int i = 0; i < 5000; ++i) {
            const int kind = pick(3);  // a tap, a swipe, a long press
            double x = uniform(0, ow), y = uniform(0, oh);
            const bool second = pick(8) == 0;
            if (second) down(uniform(0, ow), uniform(0, oh), 1);
            down(x, y);
            const uint64_t held = kind == 0   ? 30 + pick(300)
                                  : kind == 1 ? 100 + pick(1500)
                                              : 1000 + pick(5000);
            const int moves = kind == 1 ? 3 + pick(20) : pick(2);
            for (int m = 0; m < moves; ++m) {
                now += held / (moves + 1) * kMs;
                if (kind == 1) {
                    x += uniform(-40, 40);
                    y += uniform(-40, 40);
                }
                move(x, y);
            }
            now += held / (moves + 1) * kMs;
            if (kind == 2 && held >= 3000 && (x < ow / 10.0 || x >= ow - ow / 10.0) &&
                (y < ow / 10.0 || y >= oh - ow / 10.0))
                ++corner_holds;
            up(x, y);
            if (second) up(0, 0, 1);
            now += static_cast<uint64_t>(pick(2500)) * kMs;
            const std::vector<int> keys = typed();
            typed_keys += static_cast<int>(keys.size());
            ASSERT_EQ(std::count(keys.begin(), keys.end(), KEY_ESC), 0) << "gesture " << i;
        }
    }
    // The child did type, and did hold corners long enough: the gesture's first half came
    // up by chance, its second never with it.
    EXPECT_GT(typed_keys, 1000);
    EXPECT_GT(corner_holds, 0);
}

}  // namespace
