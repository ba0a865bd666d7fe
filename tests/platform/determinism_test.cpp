// SPDX-License-Identifier: GPL-3.0-or-later
// The same seed and script give the same trace and the same screenshots, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/headless_run.hpp"

namespace {

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Determinism, TwoRunsGiveTheSameTraceAndScreenshots) {
    testsupport::RunOptions o;
    o.seed = 1234;
    // Through the menu, a wrong key, the exit question, and what the activities do with the
    // keys that follow.
    o.keys =
        "<idle><shot a>7<idle><Esc><idle><shot b>N<idle>I<idle><shot c>S<idle>H<wait 3000>"
        "<move 100 100><down L><move 150 120><move 200 90><up L><down R><up R><shot d><Esc>"
        "<idle>I<idle>S<idle>C<wait 4000><shot e>x<wait 9000><shot f><Esc><idle>Y<idle>"
        "A<wait 5000>q<wait 2500><shot g><Esc><wait 3000><idle>Y<idle><Esc><idle>Y";
    testsupport::RunResult first = testsupport::run_headless(o);
    testsupport::RunResult second = testsupport::run_headless(o);
    ASSERT_FALSE(first.trace.empty());
    EXPECT_EQ(first.trace_text(), second.trace_text());
    auto shots = first.events("shot");
    ASSERT_EQ(shots.size(), 7u);
    for (const auto& s : shots) {
        std::string name = s.value("file", "");
        name = name.substr(0, name.size() - 4);
        std::string a = bytes_of(first.shot_path(name)), b = bytes_of(second.shot_path(name));
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, b) << name;
    }
    // A different seed is a different run: the activities draw at random.
    o.seed = 99;
    testsupport::RunResult other = testsupport::run_headless(o);
    EXPECT_NE(first.trace_text(), other.trace_text());
}

}  // namespace
