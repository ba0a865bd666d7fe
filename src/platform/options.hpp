// SPDX-License-Identifier: GPL-3.0-or-later
// The options a platform knows: the display, the window, the pace, the loudness, the data
// files' folder, the seed and the headless runs. The program's own options, the settings files
// and the usage text are the shell's (shell/settings.hpp), which hands each of these here.
#pragma once

#include <string>

struct PlatformConfig;

namespace plat {

struct OptionInfo {
    const char* name;  // without the leading "--"
    bool takes_value;
    bool in_settings;  // may stand in a settings file; the rest are for scripted runs
};

// The platform's option of that name (without "--"), or null when it has none.
const OptionInfo* find_platform_option(const std::string& name);

// Sets one of the platform's options in cfg. Returns "" or why the value will not do, naming
// the option as `shown` ("--volume" on the command line, "volume" in a file).
std::string apply_platform_option(const OptionInfo& opt, const std::string& value,
                                  const std::string& shown, PlatformConfig& cfg);

// At most 60 characters of a bad value, quoted back for a message, control characters as '?'.
std::string quoted(const std::string& s);

}  // namespace plat
