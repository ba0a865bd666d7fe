// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone, for the parent's recording screen: the desktop's sound server through SDL's
// audio capture in a window, or a WAV file that stands in for it (--mic-wav) in any run. The
// file plays on the program's clock, so a headless run records it on virtual time; it goes on
// from where the last take stopped, and is silence after its end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Opens the microphone, not yet listening. False, with the reason in `error`, when there is
// none; then nothing else has changed.
bool mic_open(std::string& error);
// Closes it; the program does so before it returns or the run ends, while the sound system
// is still there.
void mic_close();
bool mic_is_open();
// Samples a second of what mic_read gives.
int mic_rate();
// Listen from now on, dropping anything heard before; stop listening.
void mic_start();
void mic_stop();
// Appends the samples heard since the last read (mono, -1 to 1) and returns how many.
size_t mic_read(std::vector<float>& out);
