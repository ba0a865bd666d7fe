// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/headless_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/process.hpp"

// Runs the program once per call in a fresh temporary folder and turns what it leaves there into
// values a test can check. run_headless writes the key script, builds the arguments and the
// environment, spawns the program with its output sent to files in that folder, waits for it, then
// reads the files back and parses the trace, one JSON value a line. The result shares ownership of
// the folder, so screenshots, which are loaded only when asked for, stay on disk while a copy of
// the result lives. The event helpers work on the parsed trace and open no file.
extern char** environ;

namespace testsupport {
TempDir::TempDir() {
    // mkdtemp overwrites the six X's in place, so the template has to be a writable string;
    // afterwards it holds the real folder name.
    std::string templ = (std::filesystem::temp_directory_path() / "letravox-test-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    // With an error_code, remove_all reports a failed removal there instead of throwing, as an
    // exception leaving a destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string p = path_ + "/" + name;
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return p;
}

uint32_t palette(int colour) {
    static const uint32_t kPal[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // The mask keeps the index within 0 to 15: 17 gives entry 1, 0x0000AA.
    return kPal[colour & 15];
}

std::vector<nlohmann::json> RunResult::events(const std::string& ev) const {
    // An object without "ev" counts as having the empty name, so only a search for "" returns it.
    std::vector<nlohmann::json> out;
    for (const auto& e : trace)
        if (e.value("ev", "") == ev) out.push_back(e);
    return out;
}

std::vector<std::string> RunResult::said() const {
    std::vector<std::string> out;
    for (const auto& e : events("say")) out.push_back(e.value("key", ""));
    return out;
}

std::string RunResult::shot_path(const std::string& name) const {
    // Needs `dir`, which run_headless sets; it is null in a RunResult made by default.
    return dir->path() + "/shots/" + name + ".png";
}

Image RunResult::shot(const std::string& name) const {
    return load_png(shot_path(name));
}

std::string RunResult::trace_text() const {
    std::string s;
    for (const auto& e : trace) s += e.dump() + "\n";
    return s;
}

RunResult run_headless(const RunOptions& opt) {
    RunResult r;
    r.dir = std::make_shared<TempDir>();
    const std::string& d = r.dir->path();
    std::filesystem::create_directory(d + "/shots");
    std::string keys = r.dir->write("keys.txt", opt.keys);
    const std::string binary = opt.binary.empty() ? LETRAVOX_BINARY : opt.binary;
    std::vector<std::string> args = {binary,       "--headless", "--keys-file",
                                     keys,         "--trace",    d + "/trace.jsonl",
                                     "--shot-dir", d + "/shots", "--display",
                                     opt.display,  "--seed",     std::to_string(opt.seed)};
    if (opt.data_dir == "default") {
        args.insert(args.end(), {"--data-dir", std::string(LETRAVOX_BUILD_DIR) + "/data"});
    } else if (!opt.data_dir.empty()) {
        args.insert(args.end(), {"--data-dir", opt.data_dir});
    }
    if (opt.max_time_ms > 0)
        args.insert(args.end(), {"--max-time", std::to_string(opt.max_time_ms)});
    args.insert(args.end(), opt.args.begin(), opt.args.end());

    std::vector<char*> argv;
    // argv points into the strings of `args`, so `args` must not change between here and the
    // spawn. The same holds for envp and env_text below.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child carries out these actions in the order they are added, before the program starts:
    // the three standard streams first, then the change of folder.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (d + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&fa, 2, (d + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (!opt.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, opt.cwd.c_str());
    // The test's environment with the names it sets replaced, and the cache of made words in
    // the run's own folder unless the test names another.
    const bool inherit = opt.cache_home == "inherit";
    bool cache_named = false, defaults_named = false;
    for (const std::string& o : opt.env) {
        cache_named |= o.rfind("XDG_CACHE_HOME=", 0) == 0;
        defaults_named |= o.rfind("LETRAVOX_DEFAULT_DATA=", 0) == 0;
    }
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool replaced = false;
        // Compares the names up to and including '=', so "HOME=/x" compares five characters: it
        // replaces "HOME=/root" and leaves "HOMEX=1" alone. Each entry of `env` must hold an '=',
        // because npos + 1 is 0 and comparing no characters matches everything.
        for (const std::string& o : opt.env)
            replaced |= v.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
        if (!inherit && v.rfind("XDG_CACHE_HOME=", 0) == 0) replaced = true;
        // An inherited value is dropped in every case, so only `env` or the empty setting below
        // can give the program this variable.
        if (v.rfind("LETRAVOX_DEFAULT_DATA=", 0) == 0) replaced = true;
        if (!replaced) env_text.push_back(v);
    }
    if (!inherit && !cache_named)
        env_text.push_back("XDG_CACHE_HOME=" +
                           (opt.cache_home.empty() ? d + "/cache" : opt.cache_home));
    // A data folder that the test names stands alone, as the tests show what a missing file
    // does; the program's own search keeps the defaults beside the program.
    if (!opt.data_dir.empty() && !defaults_named) env_text.push_back("LETRAVOX_DEFAULT_DATA=");
    env_text.insert(env_text.end(), opt.env.begin(), opt.env.end());
    std::vector<char*> envp;
    for (auto& v : env_text) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, and it returns the error number itself rather than setting
    // errno.
    int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " + binary);
    // A hung program fails its test instead of hanging the whole run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    for (;;) {
        // With WNOHANG the call returns 0 while the program still runs, which lets the loop look
        // at the deadline about every 2 ms.
        pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Follows the shell's convention: exit(3) gives 3, and a program ended by SIGKILL (9) gives
    // 137.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(d + "/stdout");
    r.err = read_file(d + "/stderr");
    // A trace that was never written reads as "" and leaves `trace` empty; a line that is not
    // valid JSON makes parse throw.
    std::istringstream tr(read_file(d + "/trace.jsonl"));
    for (std::string line; std::getline(tr, line);)
        if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line));
    return r;
}

}  // namespace testsupport
