// SPDX-License-Identifier: GPL-3.0-or-later
// A slice of the soak run (tools/soak/run-soak plays hours of it): every menu item with random
// keys, storms of keys, Esc answered Y and N and mouse strokes, in one run that must stay in
// step with its script to the goodbye. Built with the sanitizers, any report fails it.
#include <gtest/gtest.h>

#include <ostream>

#include "reliability/reliability.hpp"

namespace {

using namespace reliability;

struct Slice {
    const char* display;
    uint32_t seed;
    int minutes;
    int max_x, max_y;
    bool every_item;  // the slice plays every menu item
};

// Failure messages name the slice by its fields, not by its bytes.
void PrintTo(const Slice& s, std::ostream* os) {
    *os << s.display << " seed " << s.seed << ", " << s.minutes << " min, " << s.max_x << "x"
        << s.max_y << (s.every_item ? ", every item" : "");
}

class SoakSlice : public testing::TestWithParam<Slice> {};

TEST_P(SoakSlice, EveryItemPlayedWithRandomKeysToTheGoodbye) {
    const Slice& s = GetParam();
    SoakPlan plan = make_soak_script(s.seed, s.minutes * 60000LL, s.max_x, s.max_y);
    if (s.every_item) {
        // The slice is chosen to hold every menu item, the Esc answers and the storms.
        for (size_t i = 0; i < plan.sessions.size(); ++i)
            EXPECT_GT(plan.sessions[i], 0) << "menu item " << char('A' + i) << " is not played";
        EXPECT_GT(plan.esc_no, 0);
        EXPECT_GT(plan.storms, 0);
        EXPECT_GT(plan.mouse_steps, 0);
    }

    testsupport::RunResult r =
        run(plan.script, "default", plan.waited_ms * 2 + 600000, s.display, s.seed);
    expect_in_step(r, plan);
    EXPECT_EQ(r.out, "") << "the default voice holds every key the program says";
}

INSTANTIATE_TEST_SUITE_P(Displays, SoakSlice,
                         testing::Values(Slice{"vga", 2, 45, 639, 349, true},
                                         Slice{"cga", 11, 20, 639, 199, false},
                                         Slice{"herc", 12, 20, 719, 347, false}),
                         [](const testing::TestParamInfo<Slice>& i) {
                             return std::string(i.param.display);
                         });

}  // namespace
