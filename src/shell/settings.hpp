// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the settings files that hold them for a parent: one option a line in
// /etc/letravox.conf for the whole machine and in $XDG_CONFIG_HOME/letravox/letravox.conf for
// one user. The command line wins over the user's file, which wins over the machine's.
#pragma once

#include <cstdio>
#include <string>

#include "platform/options.hpp"
#include "platform/platform.hpp"

// A run's options: the platform's, and the program's own.
struct ShellConfig {
    PlatformConfig platform;  // its mic_wav is set by --mic-wav
    bool voice = true;        // start values of the adult control's two switches
    bool rewards = true;
    bool clear_sound = false;   // voice-sound clear: the libraries' companions, not the bits
    bool record_voice = false;  // the parent's recording screen instead of the child's program
    bool reset_voice = false;   // with record_voice: back to the default voice, no screen
    bool reset_all = false;     // with reset_voice: libraries made by hand go too
};

// The options of this run, as the main hands them to start-up.
extern ShellConfig shell_config;

// Reads the command line, applied over the settings files. Returns -1 when the program should
// run, else the exit code to end with at once (after --help, --version or a bad option, whose
// message has been printed).
int shell_parse_args(int argc, char** argv, ShellConfig& cfg);

namespace shell {

// The option of that name (without "--"), the program's or the platform's, or null.
const plat::OptionInfo* find_option(const std::string& name);

// Sets one option in cfg. Returns "" or why the value will not do, naming the option as
// `shown` ("--volume" on the command line, "volume" in a file).
std::string apply_option(const plat::OptionInfo& opt, const std::string& value,
                         const std::string& shown, ShellConfig& cfg);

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
void settings_load(ShellConfig& cfg, std::FILE* err = stderr);

// One settings file's text into cfg (what settings_load does with each file it reads).
void settings_apply_text(const std::string& file, const std::string& text, ShellConfig& cfg,
                         std::FILE* err = stderr);

// A settings file larger than this is refused: it cannot be one a person wrote.
constexpr long kSettingsMaxBytes = 64 * 1024;

}  // namespace shell
