// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing pace on real time, against a backend whose clock is ours: its waits wake late by
// a set amount, as a real sleep and a slow present do. The pace must keep to its model over
// many small calls, pay back a debt (but not more than a bound after a stall), and forget it
// when the program waits for a key.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/clock.hpp"
#include "platform/conio.hpp"
#include "platform/internal.hpp"
#include "platform/platform.hpp"

namespace {

class LateBackend final : public plat::Backend {
  public:
    uint64_t t = 0;
    uint64_t overshoot_us = 300;  // every wait wakes this late
    uint64_t debt_us = 50000;
    uint64_t key_after_us = 0;  // a wait for input is answered after this long
    int waits = 0;

    bool open_display(int, int, std::string&) override { return true; }
    void close_display() override {}
    void present() override {}
    uint64_t now_us() override { return t; }
    void wait_until(uint64_t until, bool wake_on_input) override {
        ++waits;
        if (wake_on_input && key_after_us) {
            t += key_after_us;
            plat::key_push(plat::Key{'k', 0, false});
            return;
        }
        if (until > t) t = until + overshoot_us;
    }
    void pump() override {}
    void idle_for_key() override {}
    uint64_t pace_slack_us() override { return 2000; }
    uint64_t pace_debt_us() override { return debt_us; }
    void audio_wake() override {}
    bool has_audio() override { return false; }
    void audio_lock() override {}
    void audio_unlock() override {}
    uint64_t audio_latency_us() override { return 0; }
};

// The platform set up as for a run, with the late backend standing in for the real one.
class Pace : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformConfig cfg;
        cfg.headless = true;
        ASSERT_TRUE(platform_begin(cfg));
        saved_ = plat::g_backend;
        plat::g_backend = &late_;
    }
    void TearDown() override {
        plat::g_backend = saved_;
        platform_end(0, "test");
    }
    // n calls of a small text item: the kind of call a kaleidoscope makes by the thousand.
    double draw_small(int n) {
        double model = 0;
        for (int i = 0; i < n; ++i) {
            plat::pace_charge(plat::PaceOp::Text, 40, 1);
            model += plat::pace_cost_us(plat::PaceOp::Text, 40, 1);
        }
        return model;
    }

    LateBackend late_;
    plat::Backend* saved_ = nullptr;
};

TEST_F(Pace, ManySmallCallsKeepToTheModelWhenWaitsWakeLate) {
    // Several seconds of calls of about 0.15 ms each, with delays between bursts, as a screen
    // of the keyboard banger has. Each wait wakes 0.3 ms late: dropping that would make the
    // whole about 15 % slower than the model.
    const uint64_t t0 = late_.t;
    double model = 0;
    for (int burst = 0; burst < 20; ++burst) {
        model += draw_small(1000);
        delay(50);
        model += 50000;
    }
    plat::pace_settle();
    const double took = static_cast<double>(late_.t - t0);
    EXPECT_GT(late_.waits, 1000) << "the pace must wait between calls for this test to mean much";
    EXPECT_NEAR(took / model, 1.0, 0.01) << "took " << took << " us for a model of " << model;
}

TEST_F(Pace, ADelayAfterADebtIsShortenedByIt) {
    late_.overshoot_us = 5000;  // one late wake-up of 5 ms
    draw_small(20);             // about 3 ms of drawing: one wait, which wakes late
    const uint64_t t0 = late_.t;
    late_.overshoot_us = 0;
    delay(100);
    const double took_ms = static_cast<double>(late_.t - t0) / 1000;
    EXPECT_LT(took_ms, 100.0);
    EXPECT_GT(took_ms, 90.0);
}

TEST_F(Pace, AStallIsPaidBackOnlyUpToTheBound) {
    draw_small(10);
    late_.overshoot_us = 1000000;  // the next wait wakes a second late: a stall
    draw_small(20);
    late_.overshoot_us = 0;
    // 200 ms of drawing after the stall: at most the bound (50 ms) of it is skipped.
    const uint64_t t0 = late_.t;
    const double model = draw_small(1300);
    plat::pace_settle();
    const double took = static_cast<double>(late_.t - t0);
    ASSERT_GT(model, 150000.0);
    EXPECT_GE(took, model - 50000 - 1000);
    EXPECT_LE(took, model - 40000) << "the stall's debt up to the bound is paid back";
}

TEST_F(Pace, WaitingForAKeyForgivesTheDebt) {
    late_.overshoot_us = 30000;
    draw_small(20);  // a 30 ms debt
    late_.overshoot_us = 0;
    late_.key_after_us = 2000000;  // the child answers two seconds later
    EXPECT_EQ(getch(), 'k');
    late_.key_after_us = 0;
    const uint64_t t0 = late_.t;
    const double model = draw_small(700);
    plat::pace_settle();
    EXPECT_NEAR(static_cast<double>(late_.t - t0), model, 2500.0)
        << "the drawing after the key takes its whole time";
}

}  // namespace
