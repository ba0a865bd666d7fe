// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone: a WAV file heard on the program's clock, a run without one, and SDL's audio
// capture, here through SDL's disk driver, which reads a raw file as the capture device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>

#include "platform/capture.hpp"
#include "platform/clock.hpp"
#include "record/record_fixture.hpp"

using namespace recordtest;

namespace {

struct MicRun {
    explicit MicRun(const std::string& wav, bool headless = true) {
        PlatformConfig cfg;
        cfg.headless = headless;
        cfg.mic_wav = wav;
        ok = platform_begin(cfg);
    }
    ~MicRun() {
        mic_close();
        platform_end(0, "test");
    }
    bool ok = false;
};

TEST(Mic, AWavFileIsHeardOnTheClockAndGoesOnWhereItStopped) {
    testsupport::TempDir dir;
    std::vector<float> x(kRate);
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i % 1000) / 2000.0f - 0.25f;
    const std::vector<float> file = write_mic(dir.path() + "/mic.wav", x);
    MicRun run(dir.path() + "/mic.wav");
    ASSERT_TRUE(run.ok);
    std::string error;
    ASSERT_TRUE(mic_open(error)) << error;
    EXPECT_EQ(mic_rate(), kRate);
    std::vector<float> heard;
    clock_wait_us(50000);
    EXPECT_EQ(mic_read(heard), 0u) << "heard before listening";
    mic_start();
    clock_wait_us(100000);
    ASSERT_EQ(mic_read(heard), 4800u);
    mic_stop();
    clock_wait_us(300000);
    EXPECT_EQ(mic_read(heard), 0u) << "heard while not listening";
    mic_start();
    clock_wait_us(1000000);
    ASSERT_EQ(mic_read(heard), 48000u);
    // The tape went on from 0.1 s; past its end the microphone hears silence.
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], i < file.size() ? file[i] : 0.0f) << i;
    mic_close();
    EXPECT_FALSE(mic_is_open());
}

TEST(Mic, NoneWithoutAFileInAHeadlessRunOrWithABadFile) {
    testsupport::TempDir dir;
    {
        MicRun run("");
        std::string error;
        EXPECT_FALSE(mic_open(error));
        EXPECT_NE(error.find("none in a run without a window"), std::string::npos) << error;
        EXPECT_FALSE(mic_is_open());
        std::vector<float> heard;
        mic_start();
        EXPECT_EQ(mic_read(heard), 0u);
    }
    const std::string bad = dir.write("bad.wav", "RIFF\x10\0\0\0WAVEjunk");
    for (const std::string& f : {bad, dir.path() + "/missing.wav"}) {
        MicRun run(f);
        std::string error;
        EXPECT_FALSE(mic_open(error)) << f;
        EXPECT_NE(error.find(f), std::string::npos) << error;
    }
}

// SDL's capture path, as a window run takes it. The disk driver reads its "microphone" from a
// raw file of the device's own samples (48 kHz mono floats), at the pace of real time.
TEST(Mic, SdlCaptureHearsTheDevice) {
    testsupport::TempDir dir;
    std::vector<float> x(kRate * 2);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>((i * 37) % 1001) / 1000.0f - 0.5f;
    const std::string raw = dir.path() + "/in.raw";
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(x.data()), static_cast<std::streamsize>(x.size() * 4));
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", raw.c_str(), 1);
    ::setenv("SDL_DISKAUDIOFILE", (dir.path() + "/out.raw").c_str(), 1);
    {
        MicRun run("", false);
        ASSERT_TRUE(run.ok);
        std::string error;
        ASSERT_TRUE(mic_open(error)) << error;
        EXPECT_EQ(mic_rate(), kRate);
        mic_start();
        std::vector<float> heard;
        for (int i = 0; i < 100 && heard.size() < 4800; ++i) {
            clock_wait_us(20000);
            mic_read(heard);
        }
        mic_stop();
        ASSERT_GE(heard.size(), 4800u);
        for (size_t i = 0; i < 4800; ++i) ASSERT_FLOAT_EQ(heard[i], x[i]) << i;
    }
    // A sound system that cannot be had is no microphone either.
    ::setenv("SDL_AUDIODRIVER", "none-such", 1);
    {
        MicRun run("", false);
        ASSERT_TRUE(run.ok);
        std::string error;
        EXPECT_FALSE(mic_open(error));
        EXPECT_NE(error.find("no sound system"), std::string::npos) << error;
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILEIN");
    ::unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
