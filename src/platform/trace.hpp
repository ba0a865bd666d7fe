// SPDX-License-Identifier: GPL-3.0-or-later
// The run's trace: one JSON object a line, each with the clock's time "t" in milliseconds and
// an event name "ev". Written only when --trace is given. Every character beyond ASCII is
// written as its Unicode escape, so that each line stays plain ASCII.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Text in the PC character set, as the program draws and says it (words, speech keys), where a
// plain string field is UTF-8 (paths, printed lines, messages of the host).
struct PcText {
    std::string_view s;
};
inline PcText pc_text(const char* s) {
    return {s ? s : ""};
}
inline PcText pc_text(const std::string& s) {
    return {s};
}

struct TraceField {
    enum Kind { Int, Num, Str, Pc, Bool };
    const char* key;
    Kind kind;
    long long i = 0;
    double d = 0;
    std::string_view s;

    TraceField(const char* k, int v) : key(k), kind(Int), i(v) {}
    TraceField(const char* k, long v) : key(k), kind(Int), i(v) {}
    TraceField(const char* k, long long v) : key(k), kind(Int), i(v) {}
    TraceField(const char* k, unsigned v) : key(k), kind(Int), i(v) {}
    TraceField(const char* k, unsigned long v) : key(k), kind(Int), i(static_cast<long long>(v)) {}
    TraceField(const char* k, unsigned long long v)
        : key(k), kind(Int), i(static_cast<long long>(v)) {}
    TraceField(const char* k, double v) : key(k), kind(Num), d(v) {}
    TraceField(const char* k, bool v) : key(k), kind(Bool), i(v) {}
    TraceField(const char* k, const char* v) : key(k), kind(Str), s(v ? v : "") {}
    TraceField(const char* k, std::string_view v) : key(k), kind(Str), s(v) {}
    TraceField(const char* k, const std::string& v) : key(k), kind(Str), s(v) {}
    TraceField(const char* k, PcText v) : key(k), kind(Pc), s(v.s) {}
};

bool trace_on();
void trace_event(const char* ev, std::initializer_list<TraceField> fields = {});
