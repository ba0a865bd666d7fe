// SPDX-License-Identifier: GPL-3.0-or-later
// A run ended by a signal ends cleanly: SIGTERM, SIGINT and SIGHUP each give exit code 128 + the
// signal's number and the trace's exit event, whose reason names the signal; nothing the run
// opens (a pipe with no one at its other end) holds a stop back; and a second signal, which
// ends the process at once, removes the temporary file a write has in progress.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>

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
        EXPECT_EQ(r.exit_code, 128 + sig) << r.err;
        const std::string last = last_line(trace);
        EXPECT_NE(last.find("\"ev\":\"exit\""), std::string::npos) << last;
        EXPECT_NE(last.find("\"code\":" + std::to_string(128 + sig) + ","), std::string::npos)
            << last;
        EXPECT_NE(last.find(std::string("\"reason\":\"signal SIG") + sigabbrev_np(sig) + "\""),
                  std::string::npos)
            << last;
    }
}

// The program takes signals on a thread of its own, started before anything is opened: once
// it is there (the process has two threads), a signal is the program's to deal with.
bool signals_taken(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        auto it = std::filesystem::directory_iterator(tasks, ec);
        if (!ec && std::distance(it, std::filesystem::directory_iterator()) >= 2) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A pipe that no one opens at its other end: the key script read from one, and the trace
// written to one. Either waits for its writer or reader, and one SIGTERM ends the wait.
TEST(Signals, APipeWithNoOneAtTheOtherEndDoesNotHoldAStopBack) {
    struct Case {
        const char* name;
        bool keys_from_pipe;  // else the trace goes to the pipe
    };
    for (const Case& c : {Case{"key script", true}, Case{"trace", false}}) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string fifo = dir.path() + "/fifo", trace = dir.path() + "/t.jsonl";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::vector<std::string> args = {LETRAVOX_BINARY, "--headless", "--data-dir",
                                         std::string(LETRAVOX_BUILD_DIR) + "/data"};
        if (c.keys_from_pipe)
            args.insert(args.end(), {"--keys-file", fifo, "--trace", trace});
        else
            args.insert(args.end(), {"--keys", "<idle><Esc><idle>Y", "--trace", fifo});
        testsupport::ProcessOptions opt;
        opt.timeout_s = 20;
        bool taken = false;
        std::chrono::steady_clock::time_point sent;
        opt.while_running = [&](pid_t pid) {
            taken = signals_taken(pid);
            sent = std::chrono::steady_clock::now();
            ::kill(pid, SIGTERM);
        };
        testsupport::ProcessResult r = testsupport::run_process(args, opt);
        const auto took = std::chrono::steady_clock::now() - sent;
        ASSERT_TRUE(taken);
        EXPECT_FALSE(r.timed_out) << "one SIGTERM did not end the wait";
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, 128 + SIGTERM) << r.err;
        if (c.keys_from_pipe) {
            const std::string last = last_line(trace);
            EXPECT_NE(last.find("\"ev\":\"exit\""), std::string::npos) << last;
            EXPECT_NE(last.find("\"reason\":\"signal SIGTERM\""), std::string::npos) << last;
        }
    }
}

// A key script from a pipe whose writer comes late, writes in pieces and leaves: read as a
// stream to its end, and played whole.
TEST(Signals, AKeyScriptFromAPipeIsReadToItsEndInPieces) {
    testsupport::TempDir dir;
    const std::string fifo = dir.path() + "/fifo", trace = dir.path() + "/t.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::ProcessOptions opt;
    opt.timeout_s = 20;
    opt.while_running = [&](pid_t pid) {
        ASSERT_TRUE(signals_taken(pid));
        std::ofstream out(fifo);
        out << "<idle><Esc>" << std::flush;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        out << "<idle>Y" << std::flush;
    };
    testsupport::ProcessResult r = testsupport::run_process(
        {LETRAVOX_BINARY, "--headless", "--data-dir", std::string(LETRAVOX_BUILD_DIR) + "/data",
         "--keys-file", fifo, "--trace", trace},
        opt);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string text = testsupport::read_file(trace);
    EXPECT_NE(text.find("\"ev\":\"getch\",\"code\":89"), std::string::npos) << text;
    EXPECT_NE(last_line(trace).find("\"reason\":\"normal\""), std::string::npos) << text;
}

// A second signal ends the process at once: the temporary file a write has said it has in
// progress is removed first, and the trace still ends with the exit event of the first
// signal's stop. The child program makes the file, says so, signals itself twice and waits
// where no signal is looked for.
TEST(Signals, ASecondSignalRemovesTheTemporaryFileAndEndsTheTrace) {
    for (int second : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(second));
        testsupport::TempDir dir;
        const std::string temporary = dir.path() + "/alphabet.slb.Ab12Cd",
                          trace = dir.path() + "/t.jsonl";
        testsupport::ProcessResult r = testsupport::run_process(
            {STOP_CHILD_BINARY, temporary, trace, std::to_string(SIGTERM), std::to_string(second)});
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, 128 + SIGTERM) << r.err;
        EXPECT_NE(r.out.find("made"), std::string::npos) << "the child did not get so far";
        EXPECT_FALSE(std::filesystem::exists(temporary));
        const std::string last = last_line(trace);
        EXPECT_NE(last.find("\"ev\":\"exit\",\"code\":143,\"reason\":\"signal SIGTERM\""),
                  std::string::npos)
            << testsupport::read_file(trace);
    }
}

}  // namespace
