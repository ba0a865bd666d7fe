// SPDX-License-Identifier: GPL-3.0-or-later
// Running the real program headless from a test: a script in, a parsed trace and screenshots
// out.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

// A screenshot as colours, 0xRRGGBB a pixel.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
    bool empty() const { return rgb.empty(); }
};

// Reads a PNG as written by the program's <shot>; an empty image when it cannot.
Image load_png(const std::string& path);

// The 16 colours of the palette, for pixel checks.
uint32_t palette(int colour);

struct RunOptions {
    std::string keys;  // the script
    std::string display = "vga";
    long seed = 1;
    // "default": the build tree's data; "": the program's own search. A named folder (and the
    // build tree's) stands alone: the defaults beside the program are switched off
    // (LETRAVOX_DEFAULT_DATA empty) unless `env` names them.
    std::string data_dir = "default";
    long long max_time_ms = 0;      // 0: the program's default
    std::vector<std::string> args;  // further options
    std::string cwd;                // working folder; "" keeps the test's
    std::string binary;             // the program to run; "" is the build's
    std::vector<std::string> env;   // NAME=VALUE set (or replaced) in the program's environment
    // The cache of made words (XDG_CACHE_HOME): "" gives each run an empty one of its own,
    // never the real home's; "inherit" keeps the test's environment.
    std::string cache_home;
};

class TempDir;

struct RunResult {
    int exit_code = -1;
    bool timed_out = false;
    std::string out, err;
    std::vector<nlohmann::json> trace;
    std::shared_ptr<TempDir> dir;

    // The events of one name, in order.
    std::vector<nlohmann::json> events(const std::string& ev) const;
    // The keys of the "say" events, in order.
    std::vector<std::string> said() const;
    // The screenshot taken by <shot NAME>.
    Image shot(const std::string& name) const;
    std::string shot_path(const std::string& name) const;
    // The whole trace as text, for failure messages.
    std::string trace_text() const;
};

RunResult run_headless(const RunOptions& opt);

// A folder that is removed with everything in it when the last holder lets go.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file in the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

  private:
    std::string path_;
};

}  // namespace testsupport
