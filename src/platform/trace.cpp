// SPDX-License-Identifier: GPL-3.0-or-later
// The run's trace, one JSON object a line.
#include "platform/trace.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "platform/internal.hpp"

namespace plat {
FILE* g_trace = nullptr;
namespace {
std::string g_trace_path;
bool g_trace_failed = false;

// A trace that cannot be written (a full disk) is said once; the run goes on, no more is
// written (a trace with a hole in it would mislead), and the run ends with an error.
void trace_failed() {
    if (g_trace_failed) return;
    g_trace_failed = true;
    std::fprintf(stderr, "letravox: cannot write the trace file %s: %s\n", g_trace_path.c_str(),
                 std::strerror(errno));
    note_output_failure();
}
}  // namespace

bool trace_open(const std::string& path) {
    g_trace = std::fopen(path.c_str(), "w");
    g_trace_path = path;
    g_trace_failed = false;
    return g_trace != nullptr;
}

void trace_close() {
    if (g_trace && std::fclose(g_trace) != 0) trace_failed();
    g_trace = nullptr;
}
}  // namespace plat

namespace {

void put_string(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Control characters and the PC character set's upper half are written by code,
            // so that every line stays plain ASCII whatever the program printed.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

}  // namespace

bool trace_on() {
    return plat::g_trace != nullptr && !plat::g_trace_failed;
}

void trace_event(const char* ev, std::initializer_list<TraceField> fields) {
    if (!trace_on()) return;
    std::string out;
    char buf[64];
    std::snprintf(buf, sizeof buf, "{\"t\":%.3f,\"ev\":", plat::g_backend ? clock_now_ms() : 0.0);
    out += buf;
    put_string(out, ev);
    for (const TraceField& f : fields) {
        out += ',';
        put_string(out, f.key);
        out += ':';
        switch (f.kind) {
            case TraceField::Int:
                out += std::to_string(f.i);
                break;
            case TraceField::Num:
                std::snprintf(buf, sizeof buf, "%.3f", f.d);
                out += buf;
                break;
            case TraceField::Bool:
                out += f.i ? "true" : "false";
                break;
            case TraceField::Str:
                put_string(out, f.s);
                break;
        }
    }
    out += "}\n";
    if (std::fputs(out.c_str(), plat::g_trace) == EOF || std::fflush(plat::g_trace) != 0)
        plat::trace_failed();
}
