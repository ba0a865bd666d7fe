// SPDX-License-Identifier: GPL-3.0-or-later
// Fingers in a real window: SDL's touch events reach the program as touches, the mouse SDL
// makes of them does not, and the touch pad is drawn in the window beside the picture. Needs
// a display (xvfb-run gives one); without, the test is skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/mouse.hpp"
#include "platform/platform.hpp"
#include "platform/touch.hpp"
#include "platform/touch_input.hpp"

namespace {

// A finger's event, and a few milliseconds for the window to take it.
void push_finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 5;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
    delay(5);
}

TEST(SdlTouch, FingersAreTouchesAndThePadIsDrawnInTheWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to open a window on";
    PlatformConfig cfg;
    cfg.window = true;
    cfg.scale = 1;
    ASSERT_TRUE(platform_begin(cfg));
    registerfarbgidriver(EGAVGA_driver_far);
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    mousedrv_reset();
    touch_pad(TOUCH_LETTERS);
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    ASSERT_GT(ww, 0);

    // The window comes up with the display's pointer over it: its mouse events come first.
    delay(300);
    // A first tap on the picture's middle brings the pad; the finger is the left button.
    push_finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    int x = 0, y = 0, buttons = 0;
    mousedrv_get_status(&x, &y, &buttons);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(x, 320);
    push_finger(SDL_FINGERUP, 0.5f, 0.5f);
    // The mouse SDL makes of a finger is not taken as a mouse.
    SDL_Event fake{};
    fake.type = SDL_MOUSEBUTTONDOWN;
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.button = SDL_BUTTON_LEFT;
    fake.button.x = 10;
    fake.button.y = 10;
    SDL_PushEvent(&fake);
    delay(5);
    mousedrv_get_status(&x, &y, &buttons);
    EXPECT_EQ(buttons, 0);
    ASSERT_TRUE(plat::touch_room());

    // The pad's key A, where the layout puts it in this window, types a.
    int ow = 0, oh = 0;
    SDL_GetWindowSizeInPixels(window, &ow, &oh);
    const plat::TouchLayout l = plat::touch_layout(ow, oh);
    const std::vector<plat::PadKey> keys = plat::touch_pad_layout(l.pad.w, l.pad.h);
    ASSERT_FALSE(keys.empty());
    const double ax = l.pad.x + keys[0].r.x + keys[0].r.w / 2.0;
    const double ay = l.pad.y + keys[0].r.y + keys[0].r.h / 2.0;
    push_finger(SDL_FINGERDOWN, static_cast<float>(ax / ow), static_cast<float>(ay / oh));
    push_finger(SDL_FINGERUP, static_cast<float>(ax / ow), static_cast<float>(ay / oh));
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'a');
    EXPECT_FALSE(kbhit());

    // The window shows the pad: the key's face in its grey, read back from the window.
    plat::present_now();
    SDL_Renderer* r = SDL_GetRenderer(window);
    uint32_t px = 0;
    const SDL_Rect at{static_cast<int>(ax) - 20, l.pad.y + keys[0].r.y + keys[0].r.h / 4, 1, 1};
    if (r) {
        // What was last presented is read from the back buffer after drawing it again.
        plat::g_screen.version++;
        plat::present_now();
        ASSERT_EQ(SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGB888, &px, 4), 0)
            << SDL_GetError();
    } else {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        ASSERT_NE(s, nullptr);
        px = static_cast<const uint32_t*>(s->pixels)[at.y * (s->pitch / 4) + at.x];
    }
    EXPECT_EQ(px & 0xFFFFFF, 0xAAAAAAu);
    closegraph();
    platform_end(0, "test");
}

}  // namespace
