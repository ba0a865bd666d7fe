// SPDX-License-Identifier: GPL-3.0-or-later
// Letravox on a web page: the page passes the options of its address, NAME=VALUE or NAME
// alone, and is told when the program has ended, so that it can offer to start again.
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "shell/settings.hpp"
#include "shell/shell.hpp"
#include "shell/web_options.hpp"

extern "C" void lvx_web_ended(int code);

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> query;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        size_t eq = a.find('=');
        if (eq == std::string::npos)
            query.emplace_back(a, "");
        else
            query.emplace_back(a.substr(0, eq), a.substr(eq + 1));
    }
    shell::web_read_options(query, shell_config);
    int code = platform_run(shell_config.platform, letravox_main);
    lvx_web_ended(code);
    return code;
}
