// SPDX-License-Identifier: GPL-3.0-or-later
// The page's address as the program's options: ?display=cga&volume=30&voice=off reads as
// --display cga --volume 30 --voice off, by the command line's own names and rules.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/settings.hpp"

namespace shell {

// Where ?trace sends the trace: a device of the page's that writes each line to the console.
inline constexpr const char* kWebTraceDevice = "/dev/trace";

// Reads the address's options (name and value, "" for a name alone) into cfg, each as the
// command line reads it (a page has no settings files). A page is often opened with options
// of other sites in its address, so an option that is not understood, whose value will not
// do, or that a page has no use for (a window's size, the headless runs), is left out with a
// message on standard error, and the rest still apply. Returns the names left out.
std::vector<std::string> web_read_options(
    const std::vector<std::pair<std::string, std::string>>& query, ShellConfig& cfg);

}  // namespace shell
