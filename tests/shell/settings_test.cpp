// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a parent makes once: the machine's and the user's settings files under the
// command line, bad lines and odd files, and the start values as the activities see them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "shell/settings.hpp"
#include "support/headless_run.hpp"
#include "support/process.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

// Points the two settings files into a folder of the test's own, and puts the environment
// back afterwards: no test here reads the real /etc or the real home.
class Settings : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"LETRAVOX_SYSTEM_CONF", "XDG_CONFIG_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        machine_ = dir_.path() + "/letravox.conf";
        user_dir_ = dir_.path() + "/config/letravox";
        std::filesystem::create_directories(user_dir_);
        user_ = user_dir_ + "/letravox.conf";
        ::setenv("LETRAVOX_SYSTEM_CONF", machine_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_.path() + "/config").c_str(), 1);
        ::setenv("HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        const char* names[] = {"LETRAVOX_SYSTEM_CONF", "XDG_CONFIG_HOME", "HOME"};
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                ::setenv(names[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(names[i]);
        }
    }

    void write(const std::string& path, const std::string& text) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    // Parses a command line over the files; the messages printed go to `err`.
    int parse(std::vector<std::string> args, ShellConfig& cfg, std::string* err = nullptr) {
        args.insert(args.begin(), "letravox");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        int rc = shell_parse_args(static_cast<int>(argv.size()), argv.data(), cfg);
        std::string e = testing::internal::GetCapturedStderr();
        out_ = testing::internal::GetCapturedStdout();
        if (err) *err = e;
        return rc;
    }

    TempDir dir_;
    std::string machine_, user_dir_, user_, out_;

  private:
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(Settings, CommandLineWinsOverTheUsersFileWhichWinsOverTheMachines) {
    // Every combination of the three places, each giving a volume, a voice and a window
    // setting of its own: the last place that says something decides.
    struct Source {
        const char* volume;
        const char* voice;
        const char* window;  // "window" or "fullscreen"
    };
    const Source machine{"10", "off", "window"}, user{"20", "on", "fullscreen"},
        command{"30", "off", "window"};
    for (int mask = 0; mask < 8; ++mask) {
        bool m = mask & 1, u = mask & 2, c = mask & 4;
        std::filesystem::remove(machine_);
        std::filesystem::remove(user_);
        auto text = [](const Source& s) {
            return std::string("volume ") + s.volume + "\nvoice " + s.voice + "\n" + s.window +
                   "\n";
        };
        if (m) write(machine_, text(machine));
        if (u) write(user_, text(user));
        std::vector<std::string> args;
        if (c)
            args = {"--volume", command.volume, std::string("--voice=") + command.voice,
                    std::string("--") + command.window};
        ShellConfig cfg;
        std::string err;
        ASSERT_EQ(parse(args, cfg, &err), -1) << mask;
        EXPECT_EQ(err, "") << mask;
        const Source* last = c ? &command : u ? &user : m ? &machine : nullptr;
        SCOPED_TRACE("machine " + std::to_string(m) + " user " + std::to_string(u) +
                     " command line " + std::to_string(c));
        EXPECT_EQ(cfg.platform.volume, last ? std::atoi(last->volume) : 50);
        EXPECT_EQ(cfg.voice, last ? std::string(last->voice) == "on" : true);
        EXPECT_EQ(cfg.platform.window, last ? std::string(last->window) == "window" : false);
    }
}

TEST_F(Settings, EachPlaceAddsWhatTheOthersLeaveAlone) {
    write(machine_, "display cga\nrewards off\nvolume 5\n");
    write(user_, "# the child's own\nvolume 40\nspeed 2\ndata-dir ~/words\n");
    std::filesystem::create_directory(dir_.path() + "/words");
    ShellConfig cfg;
    std::string err;
    ASSERT_EQ(parse({"--scale", "3", "--window"}, cfg, &err), -1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(cfg.platform.display, "cga");
    EXPECT_FALSE(cfg.rewards);
    EXPECT_TRUE(cfg.voice);
    EXPECT_EQ(cfg.platform.volume, 40);
    EXPECT_DOUBLE_EQ(cfg.platform.speed, 2);
    EXPECT_EQ(cfg.platform.data_dir, dir_.path() + "/words") << "~ is the home folder";
    EXPECT_EQ(cfg.platform.scale, 3);
    EXPECT_TRUE(cfg.platform.window);
}

TEST_F(Settings, BadLinesAreReportedWithFileAndLineAndTheRestApplies) {
    write(user_,
          "  # comment, and blank lines\n"
          "\n"
          "volume 70\n"               // 3: good
          "colour blue\n"             // 4
          "volume 300\n"              // 5
          "display svga\n"            // 6
          "keys ABC\n"                // 7: for scripted runs only
          "headless\n"                // 8
          "seed 4\n"                  // 9
          "window yes\n"              // 10: a switch takes no value
          "speed\n"                   // 11: no value
          "data-dir words\n"          // 12: relative
          "voice maybe\n"             // 13
          "bin\x01\x02ary\n"          // 14
          "--rewards=off\r\n"         // 15: good, with the -- and a DOS line end
          "  display   =   herc  \n"  // 16: good
          "fullscreen\n"              // 17: good
          "volume = 20 # quiet\n");   // 18: no comments after a value
    ShellConfig cfg;
    cfg.platform.window = true;
    std::string err;
    ASSERT_EQ(parse({}, cfg, &err), -1);
    EXPECT_EQ(cfg.platform.volume, 70);
    EXPECT_FALSE(cfg.rewards);
    EXPECT_EQ(cfg.platform.display, "herc");
    EXPECT_FALSE(cfg.platform.window);
    EXPECT_FALSE(cfg.platform.headless);
    EXPECT_TRUE(cfg.platform.keys.empty());
    EXPECT_FALSE(cfg.platform.seed_given);
    EXPECT_TRUE(cfg.voice);
    EXPECT_TRUE(cfg.platform.data_dir.empty());
    for (int line : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18})
        EXPECT_NE(err.find(user_ + ":" + std::to_string(line) + ": "), std::string::npos)
            << "line " << line << " in:\n"
            << err;
    for (int line : {1, 2, 3, 15, 16, 17})
        EXPECT_EQ(err.find(user_ + ":" + std::to_string(line) + ": "), std::string::npos)
            << "line " << line << " in:\n"
            << err;
    EXPECT_NE(err.find("unknown setting 'colour'"), std::string::npos) << err;
    EXPECT_NE(err.find("volume needs 0 to 100"), std::string::npos) << err;
    EXPECT_NE(err.find("'keys' is for the command line only"), std::string::npos) << err;
    EXPECT_EQ(err.find('\x01'), std::string::npos) << "control characters are not echoed";
}

// Whether every byte of `s` belongs to a whole UTF-8 character.
bool whole_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST_F(Settings, WhatAParentWritesIsReadAsMeantAndWhatWillNotDoIsSaid) {
    std::filesystem::create_directories(dir_.path() + "/words");
    write(dir_.path() + "/a-file", "");
    const std::string e_acute = "\xC3\xA9";
    std::string long_name = "x";
    for (int i = 0; i < 40; ++i) long_name += e_acute;  // byte 60 falls inside a letter
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // "" : no message at all; else part of the message for line 1
        std::string (*got)(const ShellConfig&);
        std::string want;
    };
    auto display = [](const ShellConfig& c) { return c.platform.display; };
    auto volume = [](const ShellConfig& c) { return std::to_string(c.platform.volume); };
    auto data_dir = [](const ShellConfig& c) { return c.platform.data_dir; };
    const Case cases[] = {
        {"a byte-order mark before the first line", "\xEF\xBB\xBFvolume 30\n", "", volume, "30"},
        {"a byte-order mark, then a comment", "\xEF\xBB\xBF# mine\nvolume 31\n", "", volume, "31"},
        {"a display kind in capitals", "display VGA\n", "", display, "vga"},
        {"a display kind in mixed case", "display Herc\n", "", display, "herc"},
        {"a display kind still has to be one", "display SVGA\n", "unknown display kind 'SVGA'",
         display, "vga"},
        {"a data folder that is not there", "data-dir ~/no-such-folder\n", "no-such-folder",
         data_dir, ""},
        {"a data folder that is a file", "data-dir ~/a-file\n", "is not one", data_dir, ""},
        {"a data folder that is there", "data-dir ~/words\n", "", data_dir, dir_.path() + "/words"},
        {"a long bad line of letters beyond A to Z", long_name + "\n", "unknown setting 'x", volume,
         "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(user_, c.text);
        ShellConfig cfg;
        std::string err;
        ASSERT_EQ(parse({}, cfg, &err), -1);
        EXPECT_EQ(c.got(cfg), c.want);
        if (*c.message == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind("letravox: " + user_ + ":1: ", 0), 0u) << err;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
            EXPECT_NE(err.find("(line ignored)"), std::string::npos) << err;
        }
        EXPECT_TRUE(whole_utf8(err)) << err;
    }
}

TEST_F(Settings, OddFilesAreReportedAndSkippedWithoutBlocking) {
    // Each case makes the user's file something it should not be; the machine's file still
    // applies, and the program goes on.
    struct Case {
        const char* what;
        bool reported;
        const char* message;
    };
    auto make = [&](const std::string& what) {
        std::filesystem::remove_all(user_);
        if (what == "missing") return;
        if (what == "folder") std::filesystem::create_directory(user_);
        if (what == "pipe") {
            ASSERT_EQ(::mkfifo(user_.c_str(), 0644), 0);
        }
        if (what == "symlink loop") std::filesystem::create_symlink(user_, user_);
        if (what == "huge" || what == "one byte too big" || what == "just small enough") {
            long size = what == "huge"               ? 1L << 30
                        : what == "one byte too big" ? shell::kSettingsMaxBytes + 1
                                                     : shell::kSettingsMaxBytes;
            std::string text = "volume 90\n";
            text.resize(static_cast<size_t>(size < (1L << 20) ? size : 100), '#');
            text.back() = '\n';
            write(user_, text);
            if (size >= (1L << 20)) {
                ASSERT_EQ(::truncate(user_.c_str(), size), 0);  // sparse
            }
        }
        if (what == "unreadable") {
            write(user_, "volume 90\n");
            ::chmod(user_.c_str(), 0);
        }
    };
    const Case cases[] = {
        {"missing", false, ""},
        {"folder", true, "is a folder"},
        {"pipe", true, "is not a plain file"},
        {"symlink loop", true, "cannot read the settings file"},
        {"huge", true, "too big"},
        {"one byte too big", true, "too big"},
        {"just small enough", false, ""},
        {"unreadable", true, "cannot read the settings file"},
    };
    write(machine_, "display ega\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "unreadable" && ::geteuid() == 0) {
            // Root reads whatever the mode says; the symlink loop stands in for it there.
            continue;
        }
        make(c.what);
        ShellConfig cfg;
        std::string err;
        ::alarm(20);  // a read that blocked would end the test here instead of hanging
        int rc = parse({}, cfg, &err);
        ::alarm(0);
        ASSERT_EQ(rc, -1);
        EXPECT_EQ(cfg.platform.display, "ega") << "the machine's file still applies";
        if (c.reported) {
            EXPECT_NE(err.find(user_), std::string::npos) << err;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
            EXPECT_NE(err.find("skipped"), std::string::npos) << err;
            EXPECT_EQ(cfg.platform.volume, 50) << "nothing of the file applies";
        } else {
            EXPECT_EQ(err, "");
            EXPECT_EQ(cfg.platform.volume, std::string(c.what) == "missing" ? 50 : 90);
        }
    }
    std::filesystem::remove_all(user_);
}

TEST_F(Settings, WhereTheFilesAre) {
    shell::SettingsFiles f = shell::settings_files();
    EXPECT_EQ(f.machine, machine_);
    EXPECT_EQ(f.user, user_);
    // XDG_CONFIG_HOME counts only as a full path; without it the home's .config.
    for (const char* xdg : {"", "relative/config"}) {
        ::setenv("XDG_CONFIG_HOME", xdg, 1);
        EXPECT_EQ(shell::settings_files().user, dir_.path() + "/.config/letravox/letravox.conf")
            << xdg;
    }
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(shell::settings_files().user, "") << "no home, no user's file";
    ::unsetenv("LETRAVOX_SYSTEM_CONF");
    EXPECT_EQ(shell::settings_files().machine, "/etc/letravox.conf");
    ::setenv("LETRAVOX_SYSTEM_CONF", "", 1);
    EXPECT_EQ(shell::settings_files().machine, "");
}

TEST_F(Settings, HelpNamesTheFilesAndNeitherHelpNorAMistakeReadsThem) {
    write(user_, "colour blue\n");
    ShellConfig cfg;
    std::string err;
    EXPECT_EQ(parse({"--help"}, cfg, &err), 0);
    EXPECT_EQ(err, "");
    EXPECT_NE(out_.find(machine_), std::string::npos) << out_;
    EXPECT_NE(out_.find(user_), std::string::npos) << out_;
    EXPECT_EQ(parse({"--volume", "200"}, cfg, &err), 2);
    EXPECT_EQ(err.find("colour"), std::string::npos) << err;
    EXPECT_NE(err.find("--volume needs 0 to 100"), std::string::npos) << err;
    for (std::vector<std::string> bad : {std::vector<std::string>{"--voice", "loud"},
                                         {"--rewards"},
                                         {"--window=yes"},
                                         {"-volume", "3"}})
        EXPECT_EQ(parse(bad, cfg), 2) << bad[0];
    EXPECT_EQ(parse({"--voice", "OFF", "--rewards=Off"}, cfg), -1);
    EXPECT_FALSE(cfg.voice);
    EXPECT_FALSE(cfg.rewards);
}

// The start values as the program itself meets them, in headless runs of the real binary
// (which inherits this test's settings files).
class SettingsRun : public Settings {
  protected:
    RunResult run(const std::string& keys, std::vector<std::string> args = {}) {
        RunOptions opt;
        opt.keys = keys;
        opt.args = std::move(args);
        RunResult r = testsupport::run_headless(opt);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r;
    }
};

TEST_F(SettingsRun, VoiceOffFromTheFileSaysNothingButTheGoodbye) {
    const std::string keys = "<idle>J<idle>C<idle>x<idle>x<idle><Esc><idle>Y<idle>B<idle>";
    RunResult on = run(keys);
    EXPECT_FALSE(on.said().empty());
    EXPECT_FALSE(on.events("tone").empty());

    write(user_, "voice off\n");
    RunResult off = run(keys);
    EXPECT_TRUE(off.said().empty()) << off.trace_text();
    EXPECT_TRUE(off.events("tone").empty()) << "no tones either";
    EXPECT_TRUE(off.events("speech_open").empty());
    EXPECT_EQ(off.err, "");
    // Leaving the program still says goodbye, as with the voice switched off by S.
    RunResult bye = run("<idle>J<idle><Esc><idle>Y");
    EXPECT_EQ(bye.said(), std::vector<std::string>{"bye"}) << bye.trace_text();
    // The command line wins over the file.
    RunResult back = run("<idle>J<idle>", {"--voice", "on"});
    EXPECT_EQ(back.said(), (std::vector<std::string>{"HI", "menuletter"}));
}

TEST_F(SettingsRun, OffIsTheSwitchedValueSoTheAdultControlTurnsItBackOn) {
    struct Case {
        const char* how;
        std::vector<std::string> args;
        const char* file;
    };
    const Case cases[] = {{"--voice off", {"--voice", "off"}, ""},
                          {"voice off in the machine's file", {}, "voice off\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        write(machine_, c.file);
        // The page shows OFF; S switches the voice on, and the menu speaks again.
        RunResult r = run("<idle>J<idle>I<idle>S<idle>J<idle>", c.args);
        EXPECT_EQ(r.said(), std::vector<std::string>{"menuletter"}) << r.trace_text();
    }
}

TEST_F(SettingsRun, RewardsOffSkipsTheKaleidoscopeUntilKSwitchesThemOn) {
    // In say the alphabet, the answer to A is followed by a kaleidoscope of A before B comes,
    // unless the rewards are off.
    auto gap = [](const RunResult& r) {
        double answered = -1, next = -1;
        for (const auto& e : r.trace) {
            if (answered < 0 && e.value("ev", "") == "getch" && e.value("code", 0) == 'x')
                answered = e.value("t", 0.0);
            if (answered >= 0 && e.value("ev", "") == "say" && e.value("key", "") == "B") {
                next = e.value("t", 0.0);
                break;
            }
        }
        EXPECT_GE(answered, 0);
        EXPECT_GE(next, 0) << r.trace_text();
        return next - answered;
    };
    const std::string letters = "<idle>C<idle>x<idle><Esc><idle>Y";
    write(user_, "rewards off\n");
    EXPECT_LT(gap(run(letters)), 1500);
    EXPECT_GT(gap(run(letters, {"--rewards", "on"})), 3000);
    EXPECT_GT(gap(run("<idle>I<idle>K" + letters)), 3000) << "K turns the rewards back on";
}

// The settings file of the README, line for line, as a parent would copy it: the folder it
// names holds the parent's word list alone, and the voice still comes from the installed
// libraries, with a word once for each that the folder lacks.
TEST_F(SettingsRun, TheReadmesExampleKeepsTheVoice) {
    const std::string readme = testsupport::read_file(LETRAVOX_SOURCE_DIR "/README.md");
    const std::string head = "    # ~/.config/letravox/letravox.conf\n";
    const size_t at = readme.find(head);
    ASSERT_NE(at, std::string::npos);
    std::string example;
    for (size_t pos = at + head.size(); readme.compare(pos, 4, "    ") == 0;) {
        const size_t nl = readme.find('\n', pos);
        example += readme.substr(pos + 4, nl - pos - 4) + "\n";
        pos = nl + 1;
    }
    ASSERT_NE(example.find("data-dir ~/letravox-words\n"), std::string::npos) << example;
    write(user_, example);
    // The parent's own list: the default words the other way round.
    std::istringstream in(testsupport::read_file(LETRAVOX_BUILD_DIR "/data/words1.lib"));
    std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
    ASSERT_EQ(words.size(), 38u);
    std::reverse(words.begin(), words.end());
    std::string list;
    for (const std::string& w : words) list += w + "\n";
    std::filesystem::create_directory(dir_.path() + "/letravox-words");
    write(dir_.path() + "/letravox-words/words1.lib", list);

    RunOptions opt;
    opt.data_dir = "";  // the settings file's folder, and the program's own defaults
    // The example starts with the voice off: S on the parent's page turns it on for see and
    // spell; the goodbye is said in any case.
    opt.keys = "<idle>I<idle>S<idle>F<idle><Esc><idle><Esc><idle>Y";
    RunResult r = testsupport::run_headless(opt);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::set<std::string> sources;
    for (const auto& e : r.events("say")) {
        EXPECT_EQ(e.value("result", -1), 0) << e.dump();
        EXPECT_GT(e.value("bytes", 0), 0) << e.dump();
        sources.insert(e.value("source", ""));
    }
    EXPECT_EQ(sources, (std::set<std::string>{"alphabet.slb", "banger.slb"})) << r.trace_text();
    ASSERT_FALSE(r.said().empty());
    EXPECT_EQ(r.said().back(), "bye");
    // The words are the parent's.
    const auto shown = r.events("word");
    ASSERT_FALSE(shown.empty()) << r.trace_text();
    const int index = shown[0].value("index", -1);
    ASSERT_TRUE(index >= 0 && index < 38);
    EXPECT_EQ(shown[0].value("word", ""), words[static_cast<size_t>(index)]);
    // Each library the folder lacks is named once, on the standard output and in the trace.
    EXPECT_EQ(r.out.find("Speech Output Error"), std::string::npos) << r.out;
    std::multiset<std::string> fell_back;
    for (const auto& e : r.events("data_fallback")) {
        fell_back.insert(e.value("name", ""));
        EXPECT_EQ(e.value("dir", ""), dir_.path() + "/letravox-words");
        EXPECT_EQ(e.value("file", ""),
                  std::string(LETRAVOX_BUILD_DIR "/data/") + e.value("name", ""));
    }
    EXPECT_EQ(fell_back, (std::multiset<std::string>{"alphabet.slb", "banger.slb"}));
    for (const char* name : {"banger.slb", "alphabet.slb"}) {
        const std::string told = dir_.path() + "/letravox-words has no " + name;
        const size_t first = r.out.find(told);
        EXPECT_NE(first, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(told, first + 1), std::string::npos) << "said once: " << r.out;
    }
}

// The command line alone (no settings file in the way).
TEST(Options, CommandLineIsReadAndBadOptionsRefused) {
    auto parse = [](std::vector<std::string> args, ShellConfig& cfg) {
        std::vector<char*> argv{const_cast<char*>("letravox")};
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        int rc = shell_parse_args(static_cast<int>(argv.size()), argv.data(), cfg);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        return rc;
    };
    ShellConfig cfg;
    EXPECT_EQ(parse({"--headless", "--display", "herc", "--seed=9", "--speed", "2.5", "--max-time",
                     "1000", "--volume", "0"},
                    cfg),
              -1);
    EXPECT_TRUE(cfg.platform.headless);
    EXPECT_EQ(cfg.platform.display, "herc");
    EXPECT_EQ(cfg.platform.seed, 9u);
    EXPECT_DOUBLE_EQ(cfg.platform.speed, 2.5);
    EXPECT_EQ(cfg.platform.max_time_ms, 1000);
    EXPECT_EQ(cfg.platform.volume, 0);
    for (std::vector<std::string> bad : {std::vector<std::string>{"--display", "svga"},
                                         {"--volume", "101"},
                                         {"--speed", "0"},
                                         {"--frobnicate"},
                                         {"--keys", "x"},
                                         {"--seed"}}) {
        ShellConfig c;
        EXPECT_EQ(parse(bad, c), 2) << bad[0];
    }
    ShellConfig c;
    EXPECT_EQ(parse({"--help"}, c), 0);
    EXPECT_EQ(parse({"--version"}, c), 0);
}

}  // namespace
