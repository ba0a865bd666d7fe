// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the run itself: no display, the window closed at awkward moments, storms of keys
// into every menu item.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "reliability/reliability.hpp"

extern char** environ;

namespace {

using namespace reliability;

const std::string kNoGraphics =
    " NO GRAPHIC DETECTED - Graphics System Error: Graphics hardware not detected\n";

TEST(NoDisplay, HeadlessWithoutAnAdapterPrintsTheLineAndEndsWithOne) {
    testsupport::RunResult r = run("<idle>A", "default", 0, "none");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kNoGraphics);
    EXPECT_TRUE(r.events("say").empty());
}

// An X display number that nothing serves.
std::string unserved_display() {
    for (int n = 150; n < 400; ++n) {
        struct stat st;
        std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (::stat(sock.c_str(), &st) != 0 && ::stat(lock.c_str(), &st) != 0)
            return ":" + std::to_string(n);
    }
    return ":399";
}

// The window backend with an X display that nothing serves (and no Wayland): the program
// must not fall back on a driver that shows nothing, but say so and end.
TEST(NoDisplay, UnreachableDisplayPrintsTheLineAndEndsWithOne) {
    // Where the console's graphics device can be opened, SDL may rightly show the screen there.
    struct stat dri;
    if (::stat("/dev/dri", &dri) == 0) GTEST_SKIP() << "a direct rendering device is present";
    testsupport::TempDir dir;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        for (const char* drop : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                                 "XDG_RUNTIME_DIR=", "ASAN_OPTIONS="})
            if (v.rfind(drop, 0) == 0) v.clear();
        if (!v.empty()) env.push_back(v);
    }
    env.push_back("DISPLAY=" + unserved_display());
    // The X and D-Bus client libraries that SDL loads keep memory of their own until the end;
    // what this test looks at is the line and the exit code.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string out = dir.path() + "/stdout";
    std::vector<std::string> args = {LETRAVOX_BINARY, "--window", "--data-dir",
                                     std::string(LETRAVOX_BUILD_DIR) + "/data"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, LETRAVOX_BINARY, &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the program ran on without a display";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(file_bytes(out), kNoGraphics);
}

// A run cut short by the window's closing ends at once and cleanly: exit code 0, the reason,
// nothing after it, nothing on the error stream (where a sanitizer would report).
void expect_closed(const testsupport::RunResult& r) {
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back().value("ev", ""), "exit");
    EXPECT_EQ(r.trace.back().value("reason", ""), "window closed");
}

double time_of(const testsupport::RunResult& r, const std::string& ev, int code) {
    for (const auto& e : r.trace)
        if (e.value("ev", "") == ev && e.value("code", -1) == code) return e.value("t", -1.0);
    return -1;
}

std::string wait_then(double ms, const std::string& rest) {
    return "<wait " + std::to_string(static_cast<long long>(ms)) + ">" + rest;
}

TEST(WindowClosed, DuringTheSongEndsAtOnce) {
    // Where the song plays, from a run that hears it out.
    testsupport::RunResult whole = run("<idle>B<idle>x<idle><Esc><idle>Y", "default");
    double chosen = time_of(whole, "key", 'B');
    double end = -1, length = 0;
    for (const auto& e : whole.events("say"))
        if (e.value("key", "") == "abcsong") end = e.value("t", -1.0), length = e.value("ms", 0.0);
    ASSERT_GT(end, 0);
    ASSERT_GT(length, 5000);
    const double start = end - length;
    testsupport::RunResult r =
        run("<idle>B" + wait_then(start + length / 2 - chosen, "<close>"), "default");
    expect_closed(r);
    const double at = r.trace.back().value("t", 0.0);
    EXPECT_GT(at, start);
    EXPECT_LT(at, end);
    for (const auto& e : r.events("say")) EXPECT_NE(e.value("key", ""), "abcsong");
}

TEST(WindowClosed, DuringAKaleidoscopeEndsAtOnce) {
    // Say the alphabet: after the key, A is named again and flies out with falling tones; the
    // kaleidoscope runs from the fly-out's nosound to the next letter's first tone.
    const std::string keys = "<idle>C<idle>x<idle><Esc><idle>Y<idle><Esc><idle>Y";
    testsupport::RunResult whole = run(keys, "default");
    const double read = time_of(whole, "getch", 'x');
    ASSERT_GT(read, 0);
    double from = -1, to = -1;
    bool toned = false;
    for (const auto& e : whole.trace) {
        double t = e.value("t", 0.0);
        if (t <= read) continue;
        std::string ev = e.value("ev", "");
        if (ev == "tone" && from < 0) toned = true;
        if (ev == "nosound" && toned && from < 0) from = t;
        if (ev == "tone" && from >= 0) {
            to = t;
            break;
        }
    }
    ASSERT_GT(from, 0);
    ASSERT_GT(to - from, 2000) << "a kaleidoscope lasts seconds";
    const double chosen = time_of(whole, "key", 'x');
    testsupport::RunResult r =
        run("<idle>C<idle>x" + wait_then((from + to) / 2 - chosen, "<shot k><close>"), "default");
    expect_closed(r);
    const double at = r.trace.back().value("t", 0.0);
    EXPECT_GT(at, from);
    EXPECT_LT(at, to);
    // The items are on the screen.
    testsupport::Image k = r.shot("k");
    ASSERT_FALSE(k.empty());
    long lit = 0;
    for (uint32_t c : k.rgb) lit += c != 0;
    EXPECT_GT(lit, 1000);
}

TEST(WindowClosed, DuringTheExitQuestionEndsAtOnce) {
    testsupport::RunResult r = run("<idle>C<idle>x<idle><Esc><idle><shot q><close>", "default");
    expect_closed(r);
    testsupport::Image q = r.shot("q");
    ASSERT_FALSE(q.empty());
    // The red box of the question at the centre of the screen.
    EXPECT_EQ(q.at(320 - 135, 175), testsupport::palette(4));
}

TEST(WindowClosed, DuringEasyDrawAndTheBangerEndsAtOnce) {
    const std::vector<std::string> scripts = {
        "<idle>H<idle><move 100 100><down L><wait 20><move 200 150><wait 20><move 300 200>"
        "<close>",
        "<idle>H<idle><down R><wait 50><close>",
        "<idle>A<wait 2500><close>",
        "<idle>A<wait 2000>x<wait 300><close>",
    };
    for (const std::string& s : scripts) {
        SCOPED_TRACE(s);
        expect_closed(run(s, "default"));
    }
}

// Keys typed for a moment at hundreds a second, into each menu item in turn; the program takes
// what its 15-key buffer holds, drops the rest, and plays on.
TEST(KeyStorm, IntoEveryMenuItemThePlayGoesOn) {
    // Keys that leave no activity (no Esc), and for the items that a key leaves (the song, adult
    // control) keys that the menu then takes as wrong keys.
    const std::vector<std::string> any = {"J", "x", "7",          "<F3>", "<Right>",  "k", " ",
                                          "m", "Y", "<Tab>",      "2",    "<Ctrl-B>", "q", "<Del>",
                                          "A", "c", "<code 200>", "E",    "<Enter>",  "n"};
    const std::vector<std::string> menu_safe = {"J", "x", "7",     "<F3>", "<Right>",  "k",
                                                " ", "m", "<Tab>", "2",    "<Ctrl-B>", "q"};
    struct Item {
        char letter;
        bool menu_safe_keys;
        std::string leave;
    };
    const std::vector<Item> items = {
        {'A', false, "<wait 20000><Esc><idle>Y"},
        {'B', true, "<idle>7"},
        {'C', false, "<idle><Esc><idle>Y"},
        {'D', false, "<idle><Esc><idle>Y"},
        {'E', false, "<idle><Esc>"},
        {'F', false, "<idle><Esc>"},
        {'G', false, "<idle><Esc>"},
        {'H', false, "<idle><Esc>"},
        {'I', true, "<idle>7"},
    };
    std::string script;
    long keys = 0;
    int shots = 0;
    for (const Item& it : items) {
        script += std::string("<idle>") + it.letter + "<wait 1500>";
        const auto& set = it.menu_safe_keys ? menu_safe : any;
        for (int i = 0; i < 300; ++i)
            script += "<wait 3>" + set[static_cast<size_t>(i) % set.size()];
        keys += 1 + 300 + (it.leave.find("<Esc>") != std::string::npos ? 1 : 0) +
                (it.leave.find('Y') != std::string::npos || it.leave.find('7') != std::string::npos
                     ? 1
                     : 0);
        script += it.leave + "<idle><shot menu-" + std::to_string(++shots) + ">\n";
    }
    script += "<idle><Esc><idle>Y";
    keys += 2;
    testsupport::RunResult r = run(script, "default");
    expect_went_on_to_the_end(r, shots);
    auto pressed = r.events("key");
    EXPECT_EQ(static_cast<long>(pressed.size()), keys);
    long dropped = 0;
    for (const auto& k : pressed) dropped += k.value("dropped", false);
    EXPECT_GT(dropped, 9 * 100) << "each storm overfills the buffer";
    EXPECT_EQ(r.out, "");
}

}  // namespace
