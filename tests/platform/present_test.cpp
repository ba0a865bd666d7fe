// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting only what changed: the parts found must hold every change (the picture kept up
// to date from them is the picture made whole), and the sharp scaling of the software path
// is area-weighted and the same whether made whole or in parts.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/internal.hpp"
#include "platform/mouse.hpp"
#include "platform/platform.hpp"
#include "platform/present.hpp"

namespace {

using plat::FrameTracker;
using plat::Rect;
using plat::SharpScaler;

class Present : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformConfig cfg;
        cfg.headless = true;
        ASSERT_TRUE(platform_begin(cfg));
        s.w = 64;
        s.h = 40;
        s.px.assign(static_cast<size_t>(s.w * s.h), 0);
    }
    void TearDown() override { platform_end(0, "test"); }

    // The picture as a whole present would show it: colours, and the cursor drawn in.
    std::vector<uint32_t> whole() const {
        std::vector<uint32_t> rgb;
        plat::screen_to_rgb(s, rgb);
        plat::mouse_draw_cursor(rgb, s.w, s.h);
        return rgb;
    }
    static long covered(const std::vector<Rect>& rects, int x, int y) {
        long n = 0;
        for (const Rect& r : rects) n += x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        return n;
    }

    plat::Screen s;
};

TEST_F(Present, OnlyWhatChangedIsFoundAndThePictureKeptWhole) {
    FrameTracker t;
    ASSERT_EQ(t.update(s).size(), 1u) << "the first present is the whole screen";
    EXPECT_TRUE(t.update(s).empty()) << "nothing changed: nothing to send";

    s.px[static_cast<size_t>(20 * s.w + 37)] = 12;
    const std::vector<Rect> one = t.update(s);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(covered(one, 37, 20), 1);
    long area = 0;
    for (const Rect& r : one) area += static_cast<long>(r.w) * r.h;
    EXPECT_LE(area, 16 * 16) << "one tile for one pixel";
    EXPECT_EQ(t.rgb(), whole());

    s.bk = 3;  // every background pixel shows another colour
    const std::vector<Rect> all = t.update(s);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].w * all[0].h, s.w * s.h);
    EXPECT_EQ(t.rgb(), whole());

    // Many random changes, the cursor shown, moved and hidden among them: every changed pixel
    // is inside a part found, and the picture kept from the parts is the whole picture.
    plat::g_screen.w = s.w;  // the driver's ranges come from the screen's size
    plat::g_screen.h = s.h;
    ASSERT_EQ(mousedrv_reset(), 3);
    std::mt19937 rng(7);
    std::vector<uint8_t> before = s.px;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int n = static_cast<int>(rng() % 4);
        for (int k = 0; k < n; ++k) s.px[rng() % s.px.size()] = static_cast<uint8_t>(rng() % 16);
        if (round % 7 == 0) mousedrv_show();
        if (round % 11 == 0) mousedrv_hide();
        if (round % 3 == 0)
            plat::mouse_input(static_cast<int>(rng() % 64), static_cast<int>(rng() % 40), 0);
        const std::vector<Rect> parts = t.update(s);
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                const size_t i = static_cast<size_t>(y * s.w + x);
                if (s.px[i] != before[i]) {
                    ASSERT_GE(covered(parts, x, y), 1) << x << "," << y;
                }
            }
        }
        ASSERT_EQ(t.rgb(), whole());
        before = s.px;
    }
}

TEST_F(Present, SharpScalingIsAreaWeightedAndTheSameInParts) {
    std::vector<uint32_t> rgb(static_cast<size_t>(s.w * s.h));
    std::mt19937 rng(3);
    for (uint32_t& p : rgb) p = plat::kPalette[rng() % 16];
    SharpScaler a, b;

    // Twice the size: every screen pixel a 2 by 2 block of its own colour.
    std::vector<uint32_t> twice(static_cast<size_t>(128 * 80));
    a.scale(rgb, s.w, s.h, {0, 0, s.w, s.h}, twice.data(), 128, 128, 80, false);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(twice[static_cast<size_t>(y * 128 + x)],
                      rgb[static_cast<size_t>((y / 2) * s.w + x / 2)])
                << x << "," << y;

    // One and a half times across: output pixel 1 covers half of screen pixels 0 and 1.
    std::vector<uint32_t> row = {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF};
    std::vector<uint32_t> out(6 * 1);
    b.scale(row, 4, 1, {0, 0, 4, 1}, out.data(), 6, 6, 1, false);
    EXPECT_EQ(out[0], 0xFF0000u);
    EXPECT_EQ(out[1], 0x7F007Fu);  // half red, half blue
    EXPECT_EQ(out[2], 0x0000FFu);
    EXPECT_EQ(out[3], 0x00FF00u);
    EXPECT_EQ(out[4], 0x7FFF7Fu);
    EXPECT_EQ(out[5], 0xFFFFFFu);
    // Red and blue swapped for a surface that keeps them the other way round.
    b.scale(row, 4, 1, {0, 0, 1, 1}, out.data(), 6, 6, 1, true);
    EXPECT_EQ(out[0], 0x0000FFu);

    // The window of a 640 by 350 screen on a 1024 by 768 desktop: 1.6 and 2.19 times. A
    // change scaled in its part leaves the same output as the whole picture scaled afresh.
    const int ow = 103, oh = 87;  // an odd size, so that most pixels are mixed
    std::vector<uint32_t> partial(static_cast<size_t>(ow * oh)), full(partial.size());
    a.scale(rgb, s.w, s.h, {0, 0, s.w, s.h}, partial.data(), ow, ow, oh, false);
    for (int round = 0; round < 50; ++round) {
        const Rect r{static_cast<int>(rng() % 60), static_cast<int>(rng() % 36), 4, 4};
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                rgb[static_cast<size_t>(y * s.w + x)] = plat::kPalette[rng() % 16];
        a.scale(rgb, s.w, s.h, r, partial.data(), ow, ow, oh, false);
    }
    b.scale(rgb, s.w, s.h, {0, 0, s.w, s.h}, full.data(), ow, ow, oh, false);
    EXPECT_EQ(partial, full);
}

}  // namespace
