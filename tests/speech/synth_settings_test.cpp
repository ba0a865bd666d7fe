// SPDX-License-Identifier: GPL-3.0-or-later
// The program's synthesiser and the build's default voice speak alike: every phrase of the
// default voice, made here through the program's own synthesiser, is the build's recording of
// it, sample for sample, but for the pause the command line adds at the end. Each word is made
// by a synthesiser started afresh, as each recording of the build is.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "speech/synth.hpp"
#include "support/headless_run.hpp"
#include "support/process.hpp"
#include "voice/converter.hpp"

namespace {

struct Phrase {
    std::string key, text, wav;
};

// The build's spoken recordings, as voicegen lists them (the song is sung otherwise).
std::vector<Phrase> build_phrases() {
    std::ifstream in(std::string(LETRAVOX_BUILD_DIR) + "/voice-work/items.tsv");
    std::vector<Phrase> phrases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> c;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t')) c.push_back(col);
        if (c.size() == 4 && c[1] != "abcsong") phrases.push_back({c[1], c[2], c[3]});
    }
    return phrases;
}

TEST(SynthSettings, AWordMadeInTheProgramIsTheBuildsRecordingOfIt) {
    if (!synth_built()) GTEST_SKIP() << "built without the synthesiser";
    const std::vector<Phrase> phrases = build_phrases();
    ASSERT_GE(phrases.size(), 20u) << "no list of the build's recordings";
    testsupport::TempDir dir;
    for (const Phrase& p : phrases) {
        SCOPED_TRACE(p.key + ": " + p.text);
        Audio recorded;
        ASSERT_EQ(read_audio(p.wav, recorded), "");
        const std::string raw = dir.path() + "/made.raw";
        const testsupport::ProcessResult r =
            testsupport::run_process({SYNTH_SPEAK_BINARY, p.text, raw});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(std::stod(r.out), recorded.rate);
        const std::string bytes = testsupport::read_file(raw);
        std::vector<short> made(bytes.size() / sizeof(short));
        std::memcpy(made.data(), bytes.data(), made.size() * sizeof(short));
        ASSERT_GT(made.size(), recorded.rate / 10) << "hardly a sound";
        ASSERT_LE(made.size(), recorded.samples.size());
        size_t differ = 0;
        for (size_t i = 0; i < made.size(); ++i)
            if (static_cast<float>(made[i]) / 32768.0f != recorded.samples[i]) ++differ;
        EXPECT_EQ(differ, 0u) << "of " << made.size() << " samples";
        size_t loud_after = 0;
        for (size_t i = made.size(); i < recorded.samples.size(); ++i)
            if (recorded.samples[i] != 0) ++loud_after;
        EXPECT_EQ(loud_after, 0u) << "the recording goes on after the made word";
    }
}

}  // namespace
