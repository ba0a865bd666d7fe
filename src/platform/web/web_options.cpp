// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_options.hpp"

#include <cstdio>

namespace plat {
namespace {

// Options of the desktop program that mean nothing on a page.
bool desktop_only(const std::string& name) {
    static const char* const names[] = {"help",  "h",         "version", "headless",
                                        "keys",  "keys-file", "window",  "fullscreen",
                                        "scale", "shot-dir",  "max-time"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

std::vector<std::string> web_read_options(
    const std::vector<std::pair<std::string, std::string>>& query, PlatformConfig& cfg) {
    std::vector<std::string> left_out;
    for (const auto& [name, value] : query) {
        if (name.empty()) continue;
        if (name == "trace") {
            cfg.trace_file = kWebTraceDevice;
            continue;
        }
        if (desktop_only(name)) {
            std::fprintf(stderr, "letravox: the page has no use for the option '%s'\n",
                         name.c_str());
            left_out.push_back(name);
            continue;
        }
        // One option at a time through the command line's own reader, so that a bad one
        // costs only itself.
        std::string arg = "--" + name;
        if (!value.empty()) arg += "=" + value;
        std::string prog = "letravox";
        char* argv[] = {prog.data(), arg.data(), nullptr};
        PlatformConfig trial = cfg;
        if (platform_parse_args(2, argv, trial) == -1) {
            cfg = trial;
        } else {
            left_out.push_back(name);
        }
    }
    return left_out;
}

}  // namespace plat
