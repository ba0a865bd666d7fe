// SPDX-License-Identifier: GPL-3.0-or-later
// The screenshot folder of a headless run is made when it is missing, parents and all; one
// that cannot be made stops the run at the start with a message naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/headless_run.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::TempDir;

TEST(ShotFolder, IsMadeWhenMissing) {
    TempDir dir;
    const std::string shots = dir.path() + "/new/shots";
    RunOptions opt;
    opt.keys = "<idle><shot menu>";
    opt.args = {"--shot-dir", shots};  // the last --shot-dir wins
    auto r = testsupport::run_headless(opt);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    testsupport::Image img = testsupport::load_png(shots + "/menu.png");
    EXPECT_EQ(img.w, 640);
    EXPECT_EQ(img.h, 350);
}

TEST(ShotFolder, ThatCannotBeMadeStopsTheRunWithAMessage) {
    TempDir dir;
    const std::string file = dir.write("a-file", "x");
    RunOptions opt;
    opt.keys = "<idle><shot menu>";
    opt.args = {"--shot-dir", file + "/shots"};
    auto r = testsupport::run_headless(opt);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("cannot make the screenshot folder " + file + "/shots"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(file + "/shots"));
}

}  // namespace
