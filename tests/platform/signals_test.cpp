// SPDX-License-Identifier: GPL-3.0-or-later
// A run ended by a signal ends cleanly: SIGTERM, SIGINT and SIGHUP each give exit code 0 and
// the trace's exit event, whose reason names the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/headless_run.hpp"
#include "support/process.hpp"

namespace {

std::string last_line(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

TEST(Signals, EachEndsTheRunCleanlyAndIsNamed) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        testsupport::TempDir dir;
        const std::string trace = dir.path() + "/t.jsonl";
        testsupport::ProcessOptions opt;
        opt.timeout_s = 30;
        // The keyboard banger left to itself, for longer than the test takes.
        opt.while_running = [&](pid_t pid) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (last_line(trace).find("banger_turn") == std::string::npos &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::kill(pid, sig);
        };
        testsupport::ProcessResult r = testsupport::run_process(
            {LETRAVOX_BINARY, "--headless", "--seed", "1", "--data-dir",
             std::string(LETRAVOX_BUILD_DIR) + "/data", "--keys", "<idle>A<wait 100000000>",
             "--max-time", "1000000000", "--trace", trace},
            opt);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0) << "ended by the signal itself, with no exit event";
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string last = last_line(trace);
        EXPECT_NE(last.find("\"ev\":\"exit\""), std::string::npos) << last;
        EXPECT_NE(last.find(std::string("\"reason\":\"signal SIG") + sigabbrev_np(sig) + "\""),
                  std::string::npos)
            << last;
    }
}

}  // namespace
