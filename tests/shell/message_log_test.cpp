// SPDX-License-Identifier: GPL-3.0-or-later
// The messages log a parent can find: what a run tells on the terminal is kept in
// $XDG_STATE_HOME/letravox/letravox.log with the time, a start line for each run, kept small,
// and named on the parent's page.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/message_log.hpp"
#include "support/headless_run.hpp"
#include "support/process.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

struct Logged {
    RunResult r;
    std::string log, old_log;  // letravox.log and letravox.log.1, "" when missing
    std::string log_path;
};

// A run with a bad settings line and no banger.slb, so that it has something to tell on the
// standard error and the standard output alike; it ends on the parent's page.
Logged run(const TempDir& home, std::vector<std::string> args, const std::string& old_log = "") {
    const std::string state = home.path() + "/state";
    std::filesystem::create_directories(home.path() + "/config/letravox");
    home.write("config/letravox/letravox.conf", "volume 20\ncolour blue\n");
    const std::string log_path = state + "/letravox/letravox.log";
    if (!old_log.empty()) {
        std::filesystem::create_directories(state + "/letravox");
        home.write("state/letravox/letravox.log", old_log);
    }
    TempDir no_data;
    RunOptions o;
    o.data_dir = no_data.path();
    o.keys = "<idle>I<idle><shot i>";
    o.args = std::move(args);
    o.env = {"XDG_STATE_HOME=" + state, "XDG_CONFIG_HOME=" + home.path() + "/config",
             "HOME=" + home.path()};
    Logged l{testsupport::run_headless(o), "", "", log_path};
    EXPECT_EQ(l.r.exit_code, 0) << l.r.err;
    if (std::filesystem::exists(log_path)) l.log = testsupport::read_file(log_path);
    if (std::filesystem::exists(log_path + ".1"))
        l.old_log = testsupport::read_file(log_path + ".1");
    return l;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(MessageLog, ARunKeepsWhatItToldWithTheTimeAndAStartLine) {
    TempDir home;
    Logged l = run(home, {"--log"});
    const auto lines = lines_of(l.log);
    ASSERT_GE(lines.size(), 3u) << l.log;
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \S.*)");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, stamp)) << line;
    EXPECT_NE(lines[0].find("letravox started"), std::string::npos) << l.log;
    int starts = 0;
    for (const std::string& line : lines)
        starts += line.find("letravox started") != std::string::npos;
    EXPECT_EQ(starts, 1) << l.log;
    // The settings line told on the standard error, and the library told on the standard output.
    EXPECT_NE(l.r.err.find("letravox.conf:2: unknown setting 'colour'"), std::string::npos)
        << l.r.err;
    EXPECT_NE(l.log.find("letravox.conf:2: unknown setting 'colour' (line ignored)"),
              std::string::npos)
        << l.log;
    EXPECT_NE(l.r.out.find("Speech Output Error -1"), std::string::npos);
    EXPECT_NE(l.log.find("Speech Output Error -1"), std::string::npos) << l.log;
    // A second run adds its own start line below the first run's.
    Logged again = run(home, {"--log"});
    EXPECT_EQ(again.log.rfind(l.log, 0), 0u) << "appended";
    starts = 0;
    for (const std::string& line : lines_of(again.log))
        starts += line.find("letravox started") != std::string::npos;
    EXPECT_EQ(starts, 2);
}

TEST(MessageLog, AHeadlessRunWritesNoneUnlessAsked) {
    TempDir home;
    Logged l = run(home, {});
    EXPECT_FALSE(std::filesystem::exists(l.log_path));
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/state")) << "not even its folder";
    EXPECT_NE(l.r.out.find("Speech Output Error -1"), std::string::npos) << "still told";
}

TEST(MessageLog, AFullLogMakesWayForANewOneAndTheLastIsKept) {
    TempDir home;
    struct Case {
        long size;
        bool rotated;
    };
    // Room for the run's few lines below the limit, or none: a log that has reached it is put
    // aside before the next line is written.
    for (const Case c :
         {Case{MESSAGE_LOG_MAX_BYTES - 4096, false}, Case{MESSAGE_LOG_MAX_BYTES, true}}) {
        SCOPED_TRACE(c.size);
        std::filesystem::remove_all(home.path() + "/state");
        const std::string old(static_cast<size_t>(c.size), 'o');
        Logged l = run(home, {"--log"}, old);
        if (c.rotated) {
            EXPECT_TRUE(l.old_log == old) << l.old_log.size();
            EXPECT_EQ(l.log.find("letravox started"), 20u) << l.log;
            EXPECT_LT(l.log.size(), 4096u);
        } else {
            EXPECT_EQ(l.old_log.size(), 0u);
            EXPECT_TRUE(l.log.rfind(old, 0) == 0) << l.log.size();
            EXPECT_NE(l.log.find("letravox started", old.size()), std::string::npos);
        }
    }
}

// The parent's page names the log when the run has written to it, in the gap above HELP that
// every display shows; the rest of the page is as it was.
TEST(MessageLog, TheParentsPageNamesTheLog) {
    for (const char* display : {"vga", "cga", "herc"}) {
        SCOPED_TRACE(display);
        TempDir home;
        Logged with = run(home, {"--log", "--display", display}),
               without = run(home, {"--display", display});
        auto a = with.r.shot("i"), b = without.r.shot("i");
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        int inside = 0, outside = 0;
        const int x0 = 15 + 50, y0 = 26 + 130;
        const int x1 = x0 + 8 * static_cast<int>(
                                    std::string("MESSAGES: ~/state/letravox/letravox.log").size());
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                if (a.at(x, y) == b.at(x, y)) continue;
                const bool in_line = x >= x0 && x < x1 && y >= y0 && y < y0 + 8;
                (in_line ? inside : outside) += 1;
            }
        EXPECT_GT(inside, 150) << "the line is drawn where every display shows it";
        EXPECT_EQ(outside, 0);
    }
}

}  // namespace
