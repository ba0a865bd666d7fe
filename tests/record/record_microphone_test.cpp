// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the microphone: the recording screen names the one it records from, M goes to the
// next, a monitor of an output is called what it is, and the setting picks one by name. Run
// headless with a folder of WAV files, each a microphone named by its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/capture.hpp"
#include "record/record_fixture.hpp"

using namespace recordtest;
using testsupport::RunResult;
namespace fs = std::filesystem;

namespace {

// Three stand-ins, in the order of their names: a silent desk microphone, the speakers'
// monitor, and a headset that hears a word.
struct Microphones {
    UserFolders user;
    testsupport::TempDir files;
    std::string folder = files.path() + "/mics";

    Microphones() {
        fs::create_directories(folder);
        write_mic(folder + "/Desk Mic.wav", silence(8));
        write_mic(folder + "/Monitor of Speakers.wav", silence(8));
        write_mic(folder + "/USB Headset.wav", join({silence(0.5), voice(0.6, 0.5), silence(7)}));
        std::ofstream(folder + "/notes.txt") << "not a microphone\n";
    }

    RunResult run(const std::string& keys, std::vector<std::string> args = {},
                  std::vector<std::string> env = {}) {
        testsupport::RunOptions o;
        o.keys = keys;
        o.args = {"--record-voice", "--mic-wav", folder};
        o.args.insert(o.args.end(), args.begin(), args.end());
        o.env = user.env();
        o.env.insert(o.env.end(), env.begin(), env.end());
        return run_headless(o);
    }
};

std::vector<std::string> opened(const RunResult& r) {
    std::vector<std::string> names;
    for (const auto& e : r.events("mic_open")) names.push_back(e.value("name", ""));
    return names;
}

std::vector<std::string> messages(const RunResult& r) {
    std::vector<std::string> out;
    for (const auto& e : r.events("record_message")) out.push_back(e.value("text", ""));
    return out;
}

// Pixels of a colour in the microphone's line (the play area starts at 26).
int in_microphone_line(const testsupport::Image& shot, int line_y, int colour) {
    int n = 0;
    for (int y = 26 + line_y; y < 26 + line_y + 8; ++y)
        for (int x = 0; x < shot.w; ++x) n += shot.at(x, y) == testsupport::palette(colour);
    return n;
}

TEST(Microphones, TheScreenNamesItsMicrophoneAndMGoesToTheNext) {
    Microphones m;
    RunResult r = m.run(
        "<idle><shot desk>M<idle><shot monitor>M<idle><Space><idle><Enter><idle>M<idle><Esc>");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.events("record_start")[0].value("mic_name", ""), "Desk Mic.wav");
    // Each in turn, and after the last the first again.
    EXPECT_EQ(opened(r), (std::vector<std::string>{"Desk Mic.wav", "Monitor of Speakers.wav",
                                                   "USB Headset.wav", "Desk Mic.wav"}))
        << r.trace_text();
    const auto opens = r.events("mic_open");
    ASSERT_EQ(opens.size(), 4u);
    EXPECT_FALSE(opens[0].value("monitor", true));
    EXPECT_TRUE(opens[1].value("monitor", false));
    EXPECT_FALSE(opens[2].value("monitor", true));

    // The take was heard by the headset (the other two are silent).
    ASSERT_EQ(r.events("take_result").size(), 1u) << r.trace_text();
    EXPECT_TRUE(r.events("take_result")[0].value("ok", false));
    EXPECT_EQ(r.events("take_keep").size(), 1u);

    const auto said = messages(r);
    EXPECT_NE(std::find(said.begin(), said.end(),
                        "\"Monitor of Speakers.wav\" RECORDS WHAT THE COMPUTER PLAYS, NOT YOUR "
                        "VOICE. PRESS M FOR ANOTHER."),
              said.end())
        << r.trace_text();
    EXPECT_NE(std::find(said.begin(), said.end(), "THE MICROPHONE IS NOW \"USB Headset.wav\"."),
              said.end());

    // The line under the status: grey for a microphone, red for the monitor.
    const testsupport::Image desk = r.shot("desk"), monitor = r.shot("monitor");
    ASSERT_FALSE(desk.empty());
    ASSERT_FALSE(monitor.empty());
    EXPECT_GT(in_microphone_line(desk, 174, 7), 100);
    EXPECT_EQ(in_microphone_line(desk, 174, 12), 0);
    EXPECT_GT(in_microphone_line(monitor, 174, 12), 100);
    EXPECT_EQ(in_microphone_line(monitor, 174, 7), 0);
}

TEST(Microphones, OnTwoColourScreensTheLineIsThere) {
    for (const char* display : {"cga", "herc"}) {
        Microphones m;
        testsupport::RunOptions o;
        o.keys = "<idle>M<idle><shot monitor><Esc>";
        o.display = display;
        o.args = {"--record-voice", "--mic-wav", m.folder};
        o.env = m.user.env();
        RunResult r = run_headless(o);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const testsupport::Image shot = r.shot("monitor");
        ASSERT_FALSE(shot.empty());
        // The line sits where the layout of 200 or of 348 lines puts it, in white.
        EXPECT_GT(in_microphone_line(shot, shot.h == 200 ? 67 : 174, 15), 100) << display;
    }
}

TEST(Microphones, TheSettingPicksOneByPartOfItsName) {
    Microphones m;
    // From the user's settings file, in another case than the name's.
    testsupport::TempDir config;
    fs::create_directories(config.path() + "/letravox");
    std::ofstream(config.path() + "/letravox/letravox.conf") << "microphone monitor\n";
    RunResult r = m.run("<idle><Esc>", {}, {"XDG_CONFIG_HOME=" + config.path()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(opened(r), std::vector<std::string>{"Monitor of Speakers.wav"});
    ASSERT_FALSE(messages(r).empty());
    EXPECT_EQ(messages(r)[0].rfind("\"Monitor of Speakers.wav\" RECORDS WHAT THE COMPUTER", 0), 0u)
        << messages(r)[0];

    // The command line over the file.
    r = m.run("<idle><Esc>", {"--microphone", "USB Headset.wav"},
              {"XDG_CONFIG_HOME=" + config.path()});
    EXPECT_EQ(opened(r), std::vector<std::string>{"USB Headset.wav"});
    EXPECT_EQ(r.err, "");
}

TEST(Microphones, ANameThatWillNotDoIsReportedWithThoseThereAreAndTheDefaultIsUsed) {
    Microphones m;
    RunResult r = m.run("<idle><Esc>", {"--microphone", "webcam"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(opened(r), std::vector<std::string>{"Desk Mic.wav"});
    EXPECT_NE(r.err.find("there is no microphone called 'webcam'; there are 'Desk Mic.wav', "
                         "'Monitor of Speakers.wav', 'USB Headset.wav' (the default is used)"),
              std::string::npos)
        << r.err;
    ASSERT_EQ(r.events("mic_unknown").size(), 1u);
    ASSERT_FALSE(messages(r).empty());
    EXPECT_EQ(messages(r)[0].rfind("THE MICROPHONE SETTING WILL NOT DO, SO THE DEFAULT IS USED", 0),
              0u)
        << messages(r)[0];

    // ".wav" is in every name: which one is meant is not known.
    r = m.run("<idle><Esc>", {"--microphone", ".WAV"});
    EXPECT_EQ(opened(r), std::vector<std::string>{"Desk Mic.wav"});
    EXPECT_NE(r.err.find("'.WAV' is in the names of several microphones: 'Desk Mic.wav', "
                         "'Monitor of Speakers.wav', 'USB Headset.wav'"),
              std::string::npos)
        << r.err;
}

TEST(Microphones, AnExactNameWinsOverOnesThatHoldIt) {
    const std::vector<std::string> names = {"Mic 2", "Mic", "Monitor of Mic"};
    std::string error;
    EXPECT_EQ(mic_find(names, "Mic", error), 1);
    EXPECT_EQ(error, "");
    EXPECT_EQ(mic_find(names, "mic 2", error), 0);
    EXPECT_EQ(mic_find(names, "MONITOR", error), 2);
    EXPECT_EQ(mic_find(names, "mic", error), -1);
    EXPECT_EQ(error,
              "'mic' is in the names of several microphones: 'Mic 2', 'Mic', "
              "'Monitor of Mic'");
    EXPECT_EQ(mic_find({}, "Mic", error), -1);
    EXPECT_EQ(error, "there is no microphone called 'Mic': there are none to choose from");

    EXPECT_TRUE(mic_is_monitor("Monitor of Built-in Audio Analog Stereo"));
    EXPECT_TRUE(mic_is_monitor("monitor of HDMI"));
    EXPECT_FALSE(mic_is_monitor("Built-in Audio Analog Stereo"));
    EXPECT_FALSE(mic_is_monitor("Studio Monitor of Sorts Mic"));
}

}  // namespace
