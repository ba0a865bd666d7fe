// SPDX-License-Identifier: GPL-3.0-or-later
// The few run-time library calls whose DOS behaviour the program relies on and the host's
// C library does not give: a rand of 0 to 32767 from a seed the command line can fix,
// printed text that the trace sees, and an exit that unwinds through the platform.
#pragma once

#include <cstdio>

namespace dos {

inline constexpr int DOS_RAND_MAX = 32767;

int rand();                 // 0 to 32767, the old run-time library's generator
void srand(unsigned seed);  // restart it
long time();                // seconds since 1970; the fixed seed when --seed is given

// printf to the standard output, also recorded as a "stdout" trace event and in the messages
// log.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// End the program with this exit code, leaving through the platform's clean shut-down.
[[noreturn]] void exit(int code);

}  // namespace dos
