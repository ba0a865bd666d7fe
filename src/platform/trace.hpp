// SPDX-License-Identifier: GPL-3.0-or-later
// The run's trace: one JSON object a line, each with the clock's time "t" in milliseconds and
// an event name "ev". Written only when --trace is given.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct TraceField {
    enum Kind { Int, Num, Str, Bool };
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
};

bool trace_on();
void trace_event(const char* ev, std::initializer_list<TraceField> fields = {});
