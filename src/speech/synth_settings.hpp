// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesiser's settings for the spoken voice, in one place: the build speaks the default
// voice's recordings with them (tools/voicegen, through the synthesiser's command line) and the
// program makes a parent's words with them (speech/synth.cpp, through its library), so that a
// made word sounds like the rest of the voice. Every setting is given on both sides, so that
// nothing of the synthesiser's defaults or a user's settings changes the sound.
#pragma once

#include <string>
#include <vector>

struct SynthSettings {
    const char* voice;
    int rate;      // words a minute
    int pitch;     // 0 to 99
    int range;     // how far the pitch moves, 0 to 100
    int volume;    // 0 to 200
    int word_gap;  // extra pause between words, in 10 ms
    int capitals;  // 0: capital letters are not marked
};

// Its default American English voice survived the one-bit conversion best, at a pace a small
// child can follow.
inline constexpr SynthSettings SYNTH_SETTINGS{"en-us", 160, 50, 50, 100, 0, 0};

// The command line has no flag for the range: it keeps the library's own.
inline constexpr int SYNTH_COMMAND_LINE_RANGE = 50;
static_assert(SYNTH_SETTINGS.range == SYNTH_COMMAND_LINE_RANGE,
              "the build's recordings cannot have another range: the command line cannot set it");

// The settings as the synthesiser's command line takes them (with no punctuation named, as
// the library is set too).
inline std::vector<std::string> synth_command_line_flags() {
    const SynthSettings& s = SYNTH_SETTINGS;
    return {"-v", s.voice,
            "-s", std::to_string(s.rate),
            "-p", std::to_string(s.pitch),
            "-a", std::to_string(s.volume),
            "-g", std::to_string(s.word_gap),
            "-k", std::to_string(s.capitals)};
}
