// SPDX-License-Identifier: GPL-3.0-or-later
// The run's trace, one JSON object a line.
#include "platform/trace.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "platform/cp437.hpp"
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

void put_code(std::string& out, uint32_t cp) {
    char buf[16];
    if (cp >= 0x10000) {
        cp -= 0x10000;
        std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x", 0xD800 + (cp >> 10),
                      0xDC00 + (cp & 0x3FF));
    } else {
        std::snprintf(buf, sizeof buf, "\\u%04x", cp);
    }
    out += buf;
}

// `pc`: the text is in the PC character set, else UTF-8, whose stray bytes that are not UTF-8
// are written as the replacement character.
void put_string(std::string& out, std::string_view s, bool pc = false) {
    out += '"';
    const std::string text(s);
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0x80 && pc) {
            cp = cp437::unicode[c];
        } else if (c >= 0x80) {
            n = cp437::utf8_decode(text, i, cp);
            if (n == 0) n = 1, cp = 0xFFFD;
        }
        i += n;
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp < 0x20 || cp >= 0x7F) {
            put_code(out, cp);
        } else {
            out += static_cast<char>(cp);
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
            case TraceField::Pc:
                put_string(out, f.s, true);
                break;
        }
    }
    out += "}\n";
    if (std::fputs(out.c_str(), plat::g_trace) == EOF || std::fflush(plat::g_trace) != 0)
        plat::trace_failed();
}
