// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/web_options.hpp"

#include <cstdio>

#include "platform/catalogue.hpp"
#include "platform/language.hpp"
#include "shell/settings.hpp"

namespace shell {
namespace {

// Options of the desktop program that mean nothing on a page: a window's, a folder of the
// computer's, and the scripted runs' (which are headless); the seed is the one of those a
// page can use.
bool of_no_use(const plat::OptionInfo& opt) {
    const std::string name = opt.name;
    if (name == "window" || name == "fullscreen" || name == "scale" || name == "data-dir")
        return true;
    return !opt.in_settings && name != "seed";
}

}  // namespace

std::vector<std::string> web_read_options(
    const std::vector<std::pair<std::string, std::string>>& query, ShellConfig& cfg) {
    std::vector<std::string> left_out;
    // What is left out is told in the page's language (the last one the address names, as
    // the option itself takes it), as the command line's mistakes are in the desktop's.
    for (const auto& [name, value] : query)
        if (name == "language") language_select_early(value);
    for (const auto& [name, value] : query) {
        if (name.empty()) continue;
        if (name == "trace") {
            cfg.platform.trace_file = kWebTraceDevice;
            continue;
        }
        const plat::OptionInfo* opt = find_option(name);
        std::string why;
        if (!opt)
            why = tr_format(tr_utf8("the page has no option '%s'"), name.c_str());
        else if (of_no_use(*opt))
            why = tr_format(tr_utf8("the page has no use for the option '%s'"), name.c_str());
        else if (opt->takes_value && value.empty())
            why = tr_format(tr_utf8("the option '%s' needs a value"), name.c_str());
        else if (!opt->takes_value && !value.empty())
            why = tr_format(tr_utf8("the option '%s' takes no value"), name.c_str());
        else
            why = apply_option(*opt, value, name, cfg);
        if (!why.empty()) {
            std::fprintf(stderr, tr_utf8("letravox: %s (left out)\n"), why.c_str());
            left_out.push_back(name);
        }
    }
    return left_out;
}

}  // namespace shell
