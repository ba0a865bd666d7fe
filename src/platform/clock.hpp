// SPDX-License-Identifier: GPL-3.0-or-later
// The one clock of the program: real time in a window, virtual time in headless runs.
#pragma once

#include <cstdint>

uint64_t clock_now_us();
double clock_now_ms();

// Let this much time pass on the clock: the screen is shown first, input is taken meanwhile.
void clock_wait_us(uint64_t us);
