// SPDX-License-Identifier: GPL-3.0-or-later
// A stop by signals while the recording screen saves: the libraries reach the disk whole, no
// temporary file is left beside them, and the trace ends with the stop's exit event.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/stop.hpp"
#include "record/record_fixture.hpp"
#include "support/process.hpp"

using namespace recordtest;
namespace fs = std::filesystem;

namespace {

// The temporary files of libraries being written in a folder: a library's name and six
// characters more.
std::vector<std::string> temporaries(const std::string& dir) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        const size_t dot = name.rfind(".slb.");
        if (dot != std::string::npos && name.size() == dot + 11) found.push_back(name);
    }
    return found;
}

std::string last_line(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

// A kept take saved with every sync to the disk taking `fsync_ms`; SIGTERM and then `second`
// are sent once the first temporary file is there.
struct InterruptedSave {
    UserFolders user;
    testsupport::TempDir files;
    std::string recorded = user.voice() + "/recorded";
    std::string trace = files.path() + "/t.jsonl";
    bool seen = false, taken = false;
    testsupport::ProcessResult r;

    InterruptedSave(long fsync_ms, int second) {
        const std::string mic = files.path() + "/mic.wav";
        write_mic(mic, join({silence(0.5), voice(0.6, 0.5), silence(1.6)}));
        testsupport::ProcessOptions opt;
        opt.timeout_s = 40;
        opt.env = user.env();
        opt.env.insert(opt.env.end(), {"LD_PRELOAD=" SLOW_FSYNC_LIBRARY,
                                       "LETRAVOX_TEST_FSYNC_DELAY_MS=" + std::to_string(fsync_ms),
                                       "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
        opt.while_running = [&](pid_t pid) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!seen && std::chrono::steady_clock::now() < end) {
                seen = !temporaries(recorded).empty();
                if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::kill(pid, SIGTERM);
            taken = testsupport::signal_taken(pid, SIGTERM);
            ::kill(pid, second);
        };
        r = testsupport::run_process({LETRAVOX_BINARY, "--headless", "--seed", "1", "--data-dir",
                                      default_data(), "--record-voice", "--mic-wav", mic, "--keys",
                                      "<idle><Space><idle><Enter><idle><Esc>", "--trace", trace},
                                     opt);
    }
    // Stopped as a stop by SIGTERM is, with no temporary file left anywhere.
    void expect_clean_stop() {
        ASSERT_TRUE(seen) << "the temporary file never appeared: " << r.err;
        ASSERT_TRUE(taken) << "the first signal was not taken: " << r.err;
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, 128 + SIGTERM) << r.err;
        EXPECT_EQ(temporaries(recorded), std::vector<std::string>{});
        EXPECT_EQ(temporaries(user.voice()), std::vector<std::string>{});
        const std::string text = testsupport::read_file(trace);
        EXPECT_NE(
            last_line(text).find("\"ev\":\"exit\",\"code\":143,\"reason\":\"signal SIGTERM\""),
            std::string::npos)
            << text;
    }
};

TEST(RecordStop, TwoSignalsDuringASaveLetItFinishAndLeaveNoTemporaryFile) {
    for (int second : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(second));
        // Each sync takes a tenth of a second, so that the signals come while the first
        // temporary file is there, and the whole save (the item's two libraries with their
        // takes and companions) still ends well within the grace on a loaded machine.
        InterruptedSave run(100, second);
        run.expect_clean_stop();
        // The save went on to its end: the item's libraries and their takes have their names.
        for (const char* name : {"alphabet.slb", "banger.slb"}) {
            EXPECT_TRUE(fs::exists(run.recorded + "/" + name)) << name;
            EXPECT_TRUE(fs::exists(run.user.voice() + "/" + name)) << name;
        }
        EXPECT_NE(run.r.err.find("stopping once the recordings are saved"), std::string::npos)
            << run.r.err;
    }
}

// A save held up past the grace (a disk that takes longer than that to sync): the second
// signal ends the process without it, and the file it was writing goes with it.
TEST(RecordStop, ASaveThatOutlastsTheGraceLeavesNoTemporaryFile) {
    InterruptedSave run(STOP_GRACE_MS + 3000, SIGTERM);
    run.expect_clean_stop();
}

}  // namespace
