// SPDX-License-Identifier: GPL-3.0-or-later
// The long options, and the settings files that hold them for a parent: one option a line in
// /etc/letravox.conf for the whole machine and in $XDG_CONFIG_HOME/letravox/letravox.conf for
// one user. The command line wins over the user's file, which wins over the machine's.
#pragma once

#include <cstdio>
#include <string>

struct PlatformConfig;

namespace plat {

struct OptionInfo {
    const char* name;  // without the leading "--"
    bool takes_value;
    bool in_settings;  // may stand in a settings file; the rest are for scripted runs
};

// The option of that name (without "--"), or null when there is none.
const OptionInfo* find_option(const std::string& name);

// Sets one option in cfg. Returns "" or why the value will not do, naming the option as
// `shown` ("--volume" on the command line, "volume" in a file).
std::string apply_option(const OptionInfo& opt, const std::string& value, const std::string& shown,
                         PlatformConfig& cfg);

// Where the settings are read from. The machine's file is /etc/letravox.conf unless
// LETRAVOX_SYSTEM_CONF names another (empty: none), which is how tests keep away from the
// real one; the user's follows XDG_CONFIG_HOME, else HOME. An empty path: no such file.
struct SettingsFiles {
    std::string machine, user;
};
SettingsFiles settings_files();

// Reads the machine's file, then the user's, into cfg. A missing file is fine; a bad line
// is reported on `err` with its file and line number and ignored; a file that cannot be
// read, or is a folder, a pipe, a device or too big, is reported and skipped. Never blocks.
void settings_load(PlatformConfig& cfg, std::FILE* err = stderr);

// One settings file's text into cfg (what settings_load does with each file it reads).
void settings_apply_text(const std::string& file, const std::string& text, PlatformConfig& cfg,
                         std::FILE* err = stderr);

// A settings file larger than this is refused: it cannot be one a person wrote.
constexpr long kSettingsMaxBytes = 64 * 1024;

}  // namespace plat
