// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_log.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/clock.hpp"
#include "platform/graph_state.hpp"

namespace plat {
namespace {

std::FILE* log_file() {
    static std::FILE* f = [] {
        const char* path = std::getenv("LETRAVOX_TEXT_LOG");
        if (!path || !*path) return static_cast<std::FILE*>(nullptr);
        std::FILE* out = std::fopen(path, "w");
        if (!out) std::fprintf(stderr, tr_utf8("letravox: cannot write the text log %s\n"), path);
        return out;
    }();
    return f;
}

}  // namespace

bool text_log_on() {
    return log_file() != nullptr;
}

void text_log_text(int left, int top, int right, int bottom, int from_x, int from_y,
                   const char* text) {
    std::FILE* f = log_file();
    if (!f) return;
    // Tabs and line ends would break the line's fields; no drawn text has them.
    std::string shown = charset::to_utf8(text);
    for (char& c : shown)
        if (c == '\t' || c == '\n') c = ' ';
    // The English text it stands for, where the catalogue gave it (a text put together from
    // one, a score say, has none: it is shown as itself).
    const char* english = catalogue_english_of(text);
    std::string source = english ? english : shown;
    for (char& c : source)
        if (c == '\t' || c == '\n') c = ' ';
    std::fprintf(f, "text\t%.0f\t%d %d %d %d\t%d %d\t%d %d %d %d %d\t%d %d\t%s\t%s\n",
                 clock_now_ms(), left, top, right, bottom, from_x, from_y, g_gs.vl, g_gs.vt,
                 g_gs.vr, g_gs.vb, g_gs.clip ? 1 : 0, g_screen.w, g_screen.h, source.c_str(),
                 shown.c_str());
    std::fflush(f);
}

void text_log_bar(int left, int top, int right, int bottom) {
    if (std::FILE* f = log_file()) std::fprintf(f, "bar\t%d %d %d %d\n", left, top, right, bottom);
}

void text_log_clear(int left, int top, int right, int bottom) {
    if (std::FILE* f = log_file())
        std::fprintf(f, "clear\t%d %d %d %d\n", left, top, right, bottom);
}

}  // namespace plat
