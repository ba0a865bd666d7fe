// SPDX-License-Identifier: GPL-3.0-or-later
// What the reliability tests share: a data folder made from the build's voice and word list
// with one thing broken, a tour of every menu item, and the checks that a run went on to its
// end and stayed in step with its script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "soak/soak_script.hpp"
#include "support/headless_run.hpp"

namespace reliability {

inline const std::vector<std::string> kLibraries = {"banger.slb", "abcsong.slb", "alphabet.slb"};

inline std::string build_data(const std::string& name) {
    return std::string(LETRAVOX_BUILD_DIR) + "/data/" + name;
}

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A copy of the build's data files (the three speech libraries and words1.lib) that a test
// then breaks.
class DataDir {
  public:
    DataDir() {
        for (const std::string& f : kLibraries) put(f, file_bytes(build_data(f)));
        put("words1.lib", file_bytes(build_data("words1.lib")));
    }
    const std::string& path() const { return dir_.path(); }
    void put(const std::string& name, const std::string& bytes) const { dir_.write(name, bytes); }
    void remove(const std::string& name) const {
        std::filesystem::remove(dir_.path() + "/" + name);
    }
    std::string file(const std::string& name) const { return dir_.path() + "/" + name; }

  private:
    testsupport::TempDir dir_;
};

// Every menu item once, each left as it is meant to be left, a wrong key, and the goodbye. A
// <shot menu-N> marks each return to the menu.
inline const std::string kTour =
    "<idle>A<wait 3000>x<wait 3000><Esc><idle>Y<idle><shot menu-1>"
    "<idle>B<idle>x<idle><shot menu-2>"
    "<idle>C<idle>x<idle><Esc><idle>Y<idle><shot menu-3>"
    "<idle>D<idle>Q<idle>W<idle><Esc><idle>Y<idle><shot menu-4>"
    "<idle>E<idle>x<idle>x<idle><Esc><idle><shot menu-5>"
    "<idle>F<idle>x<idle><Esc><idle><shot menu-6>"
    "<idle>G<idle>x<idle><Esc><idle><shot menu-7>"
    "<idle>H<idle><move 100 100><down L><wait 20><move 200 200><wait 20><move 250 100><up L>"
    "<idle><Esc><idle><shot menu-8>"
    "<idle>I<idle>x<idle><shot menu-9>"
    "<idle>Z<idle><Esc><idle>Y";
inline constexpr int kTourMenuShots = 9;

inline testsupport::RunResult run(const std::string& keys, const std::string& data_dir,
                                  long long max_time_ms = 0, const std::string& display = "vga",
                                  long seed = 1) {
    testsupport::RunOptions o;
    o.keys = keys;
    o.data_dir = data_dir;
    o.display = display;
    o.seed = seed;
    o.max_time_ms = max_time_ms;
    return testsupport::run_headless(o);
}

// The run went on to the goodbye: exit code 0 through the exit question, nothing on the error
// stream (where a sanitizer reports), and every mark of a return to the menu showed the same
// screen, the menu's.
inline void expect_went_on_to_the_end(const testsupport::RunResult& r, long menu_shots) {
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.trace.empty());
    const nlohmann::json& last = r.trace.back();
    EXPECT_EQ(last.value("ev", ""), "exit");
    EXPECT_EQ(last.value("reason", ""), "normal") << "the run ended early, at " << last.dump();
    std::set<std::string> hashes;
    long shots = 0;
    for (const auto& e : r.events("shot")) {
        if (e.value("file", "").rfind("menu-", 0) != 0) continue;
        hashes.insert(e.value("hash", ""));
        ++shots;
    }
    EXPECT_EQ(shots, menu_shots);
    EXPECT_EQ(hashes.size(), 1u) << "a return to the menu showed another screen";
}

// A soak script run as planned: all its keys went in, and it stayed in step to the end.
inline void expect_in_step(const testsupport::RunResult& r, const SoakPlan& plan) {
    expect_went_on_to_the_end(r, plan.menu_checks);
    EXPECT_EQ(static_cast<long>(r.events("key").size()), plan.keys);
    EXPECT_GE(r.trace.back().value("t", 0.0), static_cast<double>(plan.waited_ms));
}

// The speech calls of a run against a rule for which library files can be opened: an open of
// a usable library gives 0 and of any other the `open_failure`; a say while a usable library is
// open gives 0, and otherwise one of `say_failures`; a failed say plays nothing (never another
// recording); and the standard output holds the error line of each failure, in order, and
// nothing else.
struct SpeechRule {
    std::set<std::string> unusable;  // library names, lower case
    int open_failure = -1;           // what opening one of them gives (0 for a damaged one)
    std::set<int> say_failures = {-1};
    bool some_items_usable = false;  // a damaged library: says may also succeed
};

inline std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline void expect_speech_as(const testsupport::RunResult& r, const SpeechRule& rule) {
    std::string expected_out;
    bool open_ok = false;
    long failures = 0;
    for (const auto& e : r.trace) {
        const std::string ev = e.value("ev", "");
        if (ev == "speech_open") {
            open_ok = !rule.unusable.count(lower(e.value("path", "")));
            const int result = e.value("result", 99);
            EXPECT_EQ(result, open_ok ? 0 : rule.open_failure) << e.dump();
            if (result != 0)
                expected_out += "\n\nSpeech Output Error " + std::to_string(result) + " \n";
        } else if (ev == "speech_close") {
            open_ok = false;
        } else if (ev == "say") {
            const int result = e.value("result", 99);
            const long bytes = e.value("bytes", -1L);
            if (open_ok) {
                EXPECT_EQ(result, 0) << e.dump();
            } else if (!(rule.some_items_usable && result == 0)) {
                EXPECT_TRUE(rule.say_failures.count(result)) << e.dump();
            }
            if (result != 0) {
                ++failures;
                EXPECT_EQ(bytes, 0) << "a failed say must play nothing: " << e.dump();
                expected_out += "\n\nSpeech Output Error " + std::to_string(result) + " \n";
            }
        }
    }
    EXPECT_EQ(r.out, expected_out);
    if (!rule.unusable.empty()) {
        EXPECT_GT(failures, 0) << "the fault was never met";
    }
}

}  // namespace reliability
