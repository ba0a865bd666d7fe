// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone, for the parent's recording screen: the desktop's sound server through SDL's
// audio capture in a window, or a WAV file that stands in for it (--mic-wav) in any run. The
// file plays on the program's clock, so a headless run records it on virtual time; it goes on
// from where the last take stopped, and is silence after its end. A folder given to --mic-wav
// holds several stand-ins, one a WAV file, each named by its file's name.
//
// The parent may choose among the sound server's capture devices, by name (--microphone, or
// the next one from the recording screen); without a choice the server's default is used.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Opens the microphone, not yet listening. False, with the reason in `error`, when there is
// none; then nothing else has changed. The first opening applies the --microphone setting.
bool mic_open(std::string& error);
// What was wrong with the --microphone setting (a name that is none of the microphones, or
// that several hold), with the names there are; "" when it was fine or not given.
std::string mic_setting_problem();
// The microphones there are to choose from, by name: the sound server's capture devices, or
// the --mic-wav stand-ins. Empty when it names none.
std::vector<std::string> mic_names();
// The name of the microphone that mic_open opens (or has opened): the one chosen, or what the
// sound server calls its default; "" when it does not say.
std::string mic_name();
// Chooses the microphone after this one in mic_names (after the last, the server's default
// again when it is none of the named) and opens it as mic_open does. False, with the reason,
// when it cannot be opened.
bool mic_open_next(std::string& error);
// Whether a microphone of that name is a sound server's monitor of an output ("Monitor of
// ..."): it hears what the computer plays, not a voice.
bool mic_is_monitor(const std::string& name);
// The index in `names` of the one a parent means by `wanted`: the name itself, else the only
// one that holds it, in any case. -1, with why in `error` (naming those there are), when none
// or several do.
int mic_find(const std::vector<std::string>& names, const std::string& wanted, std::string& error);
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
