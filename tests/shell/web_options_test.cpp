// SPDX-License-Identifier: GPL-3.0-or-later
// The page's address as the program's options.
#include "shell/web_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// All six options are usable, so the returned list of left-out names must be empty and each value
// must show up in cfg. The switches are given as "off" and "OFF" because their values are read
// without regard to case.
TEST(WebOptions, TheCommandLinesNamesAndRules) {
    ShellConfig cfg;
    auto left_out = shell::web_read_options({{"display", "cga"},
                                             {"volume", "30"},
                                             {"speed", "2.5"},
                                             {"seed", "42"},
                                             {"voice", "off"},
                                             {"rewards", "OFF"}},
                                            cfg);
    EXPECT_TRUE(left_out.empty());
    EXPECT_EQ(cfg.platform.display, "cga");
    EXPECT_EQ(cfg.platform.volume, 30);
    EXPECT_DOUBLE_EQ(cfg.platform.speed, 2.5);
    EXPECT_TRUE(cfg.platform.seed_given);
    EXPECT_EQ(cfg.platform.seed, 42u);
    EXPECT_FALSE(cfg.voice);
    EXPECT_FALSE(cfg.rewards);
    // No trace option was given, so the trace file keeps its empty default.
    EXPECT_TRUE(cfg.platform.trace_file.empty());
}

TEST(WebOptions, WhatCannotBeUsedIsLeftOutAndTheRestApplies) {
    struct Case {
        const char* what;
        Query query;
        std::vector<std::string> left_out;
    };
    // The last pair of each query must be a usable display or seed, because the loop below picks
    // its final check from that pair's name.
    const Case cases[] = {
        {"another site's option", {{"fbclid", "IwAR0"}, {"display", "herc"}}, {"fbclid"}},
        {"a value out of range", {{"volume", "300"}, {"display", "herc"}}, {"volume"}},
        {"a display the program has not", {{"display", "svga"}, {"seed", "1"}}, {"display"}},
        {"a switch neither on nor off", {{"voice", "quiet"}, {"display", "herc"}}, {"voice"}},
        {"an option that needs a value", {{"volume", ""}, {"display", "herc"}}, {"volume"}},
        {"a window's options",
         {{"window", ""}, {"scale", "2"}, {"display", "herc"}},
         {"window", "scale"}},
        {"the headless runs' options",
         {{"headless", ""},
          {"keys", "<Esc>Y"},
          {"keys-file", "/x"},
          {"shot-dir", "/x"},
          {"max-time", "5"},
          {"display", "herc"}},
         {"headless", "keys", "keys-file", "shot-dir", "max-time"}},
        {"help and version",
         {{"help", ""}, {"version", ""}, {"display", "herc"}},
         {"help", "version"}},
    };
    for (const Case& c : cases) {
        // A fresh config for each case keeps one query's settings from hiding another's failure.
        ShellConfig cfg;
        auto left_out = shell::web_read_options(c.query, cfg);
        // The vectors are compared element by element, so the names must come back in the order
        // the query gave them.
        EXPECT_EQ(left_out, c.left_out) << c.what;
        EXPECT_FALSE(cfg.platform.headless) << c.what;
        EXPECT_TRUE(cfg.platform.keys.empty()) << c.what;
        // 50 is the default: a volume of 300 is dropped whole, not cut down to the nearest allowed
        // value, and an empty one does not become 0.
        EXPECT_EQ(cfg.platform.volume, 50) << c.what;
        EXPECT_TRUE(cfg.voice) << c.what;
        EXPECT_TRUE(cfg.platform.data_dir.empty()) << c.what;
        // The good option beside the bad one still counts.
        if (c.query.back().first == "display") {
            EXPECT_EQ(cfg.platform.display, "herc") << c.what;
        } else {
            // Reached only by the "svga" case, whose good option is the seed.
            EXPECT_TRUE(cfg.platform.seed_given) << c.what;
        }
    }
}

TEST(WebOptions, TheTraceGoesToThePagesConsole) {
    // The value has no effect: empty, "1" and even a file path all give kWebTraceDevice, and the
    // option is not reported as left out.
    for (const char* value : {"", "1", "/tmp/file"}) {
        ShellConfig cfg;
        EXPECT_TRUE(shell::web_read_options({{"trace", value}}, cfg).empty());
        EXPECT_EQ(cfg.platform.trace_file, shell::kWebTraceDevice) << value;
    }
}

}  // namespace
