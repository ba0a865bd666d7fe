// SPDX-License-Identifier: GPL-3.0-or-later
// soakgen: writes the soak run's key script for a seed and a stretch of virtual time.
//
//   soakgen [--seed N] [--minutes M] [--display KIND] [--summary FILE] > script.keys
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "soak/soak_script.hpp"

// Turns the options into one call of the script generator, whose plan holds both the script and
// its counts. The script goes to standard output, which therefore carries nothing else; usage and
// errors go to standard error. The counts go as one JSON object to the summary file, if one is
// named.
int main(int argc, char** argv) {
    unsigned long seed = 1;
    double minutes = 480;
    std::string display = "vga";
    const char* summary = nullptr;
    // Options are read in pairs, so a name left last has a null value, matches no branch and ends
    // in the usage message.
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--seed" && v) {
            seed = std::strtoul(v, nullptr, 10);
        } else if (a == "--minutes" && v) {
            minutes = std::strtod(v, nullptr);
        } else if (a == "--display" && v) {
            display = v;
        } else if (a == "--summary" && v) {
            summary = v;
        } else {
            std::fprintf(stderr,
                         "usage: soakgen [--seed N] [--minutes M] [--display KIND] "
                         "[--summary FILE]\n");
            return 2;
        }
    }
    int max_x = display == "herc" ? 719 : 639;
    // A kind not named here gets the 639 by 349 limits, without an error.
    int max_y = display == "herc" ? 347 : (display == "cga" || display == "mcga") ? 199 : 349;
    // Minutes may be fractional: 0.5 becomes 30000 ms.
    SoakPlan plan = make_soak_script(static_cast<uint32_t>(seed),
                                     static_cast<long long>(minutes * 60000), max_x, max_y);
    std::fwrite(plan.script.data(), 1, plan.script.size(), stdout);
    // By now the script is written, even if the summary cannot be opened.
    if (summary) {
        FILE* f = std::fopen(summary, "w");
        if (!f) {
            std::perror(summary);
            return 1;
        }
        std::fprintf(f,
                     "{\"seed\":%lu,\"waited_ms\":%lld,\"keys\":%ld,\"storms\":%ld,"
                     "\"mouse_steps\":%ld,\"esc_yes\":%ld,\"esc_no\":%ld,\"menu_checks\":%ld,"
                     "\"sessions\":[",
                     seed, plan.waited_ms, plan.keys, plan.storms, plan.mouse_steps, plan.esc_yes,
                     plan.esc_no, plan.menu_checks);
        for (size_t i = 0; i < plan.sessions.size(); ++i)
            std::fprintf(f, "%s%ld", i ? "," : "", plan.sessions[i]);
        std::fprintf(f, "]}\n");
        std::fclose(f);
    }
    return 0;
}
