// SPDX-License-Identifier: GPL-3.0-or-later
// Speech played to a sound device that is slow to start: a sound server can take most of a
// second to begin a stream it has just opened, and a recording must still be heard whole; a
// device that never takes anything must not hold the program for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/conio.hpp"
#include "platform/internal.hpp"
#include "platform/speaker.hpp"

namespace {

// A backend on a virtual clock with a sound device and nothing else; each test's device says
// how the clock goes and what the device takes.
class ClockDevice : public plat::Backend {
  public:
    bool open_display(int, int, std::string&) override { return true; }
    void close_display() override {}
    void present() override {}
    uint64_t now_us() override { return t_; }
    void pump() override {}
    void idle_for_key() override {}
    uint64_t pace_slack_us() override { return 0; }
    void audio_wake() override {}
    bool has_audio() override { return true; }
    void audio_lock() override {}
    void audio_unlock() override {}
    uint64_t audio_latency_us() override { return 10000; }

    uint64_t t_ = 0;
};

// A backend on a virtual clock whose sound device starts taking samples only `start_us` after
// the first sound, then at 48 kHz.
class SlowDevice final : public ClockDevice {
  public:
    explicit SlowDevice(uint64_t start_us) : start_us_(start_us) {}
    void wait_until(uint64_t until, bool) override {
        while (t_ < until) {
            t_ = std::min(until, t_ + 1000);
            if (t_ >= start_us_) {
                float out[48];
                plat::speaker_render(out, 48, 48000);  // a millisecond of the device
                for (float v : out) heard_ += v != 0 ? 1 : 0;
            }
        }
    }

    uint64_t start_us_;
    long heard_ = 0;  // frames of the device that were not silent
};

TEST(SpeakerDevice, ARecordingIsHeardWholeWhenTheDeviceIsSlowToStart) {
    struct Case {
        uint64_t start_us;
        bool heard_whole;
    };
    // 207 bytes: 100 ms. A device that starts 0.8 s late still gets all of it; one that takes
    // nothing is given up on a second after the recording's end.
    for (const Case& c : {Case{0, true}, Case{800000, true}, Case{50000000, false}}) {
        SlowDevice dev(c.start_us);
        plat::g_backend = &dev;
        plat::speaker_reset();
        plat::clock_reset();  // each device's clock starts at 0
        const std::vector<uint8_t> rec(207, 0xF0);
        const uint64_t before = speaker_last_sample_ns();
        speaker_play_bits(rec.data(), static_cast<uint16_t>(rec.size()), false);
        EXPECT_EQ(speaker_last_sample_ns() != before, c.heard_whole) << c.start_us;
        if (c.heard_whole) {
            // The whole 100 ms came out of the device (and its filter's short tail).
            EXPECT_GE(dev.heard_, 4800) << c.start_us;
            EXPECT_LE(dev.t_, c.start_us + 150000) << c.start_us;
        } else {
            EXPECT_EQ(dev.heard_, 0);
            EXPECT_LE(dev.t_, 100000u + 1000000u + 20000u);
        }
        plat::g_backend = nullptr;
    }
}

// A device that takes samples as the clock goes, until the run is ended (ProgramExit, as a
// closed window or a signal ends it) `end_us` into a recording.
class EndedDevice final : public ClockDevice {
  public:
    explicit EndedDevice(uint64_t end_us) : end_us_(end_us) {}
    void wait_until(uint64_t until, bool) override {
        while (t_ < until) {
            if (t_ >= end_us_) throw ProgramExit{143, "signal SIGTERM"};
            t_ += 1000;
            float out[48];
            plat::speaker_render(out, 48, 48000);
        }
    }

    uint64_t end_us_;
};

// The recording is the caller's: once the run has ended in the middle of it, the device plays
// on in silence and reads nothing of it (the buffer is gone with the caller's frame).
TEST(SpeakerDevice, ARunEndedDuringSpeechLeavesTheDeviceNothingOfTheRecording) {
    // Before the first sample, in the middle, near the end, and while the device drains.
    for (uint64_t end_us : {0ull, 30000ull, 99000ull, 105000ull}) {
        SCOPED_TRACE(end_us);
        EndedDevice dev(end_us);
        plat::g_backend = &dev;
        plat::speaker_reset();
        plat::clock_reset();
        bool ended = false;
        {
            const std::vector<uint8_t> rec(207, 0xF0);  // 100 ms, loud throughout
            try {
                speaker_play_bits(rec.data(), static_cast<uint16_t>(rec.size()), false);
            } catch (const ProgramExit&) {
                ended = true;
            }
        }
        EXPECT_TRUE(ended);
        // The filter's own tail dies away within a few milliseconds; after that the device
        // hears nothing at all.
        std::vector<float> out(48000);
        plat::speaker_render(out.data(), static_cast<int>(out.size()), 48000);
        float loudest = 0;
        for (size_t i = 4800; i < out.size(); ++i) loudest = std::max(loudest, std::fabs(out[i]));
        EXPECT_LT(loudest, 1e-4f);
        EXPECT_TRUE(plat::speaker_idle());
        plat::g_backend = nullptr;
    }
}

}  // namespace

// A device on a virtual clock that keeps every frame it was given.
class KeptDevice final : public ClockDevice {
  public:
    void wait_until(uint64_t until, bool) override {
        while (t_ < until) {
            t_ += 1000;
            float out[48];
            plat::speaker_render(out, 48, 48000);
            frames_.insert(frames_.end(), out, out + 48);
        }
    }

    std::vector<float> frames_;
};

// A recording in the clear sound cuts a tone off as the bits do; what the tone left in the
// speaker's filter must not be heard as a thump once the recording is over.
TEST(SpeakerDevice, AClearRecordingAfterAToneEndsWithoutAThump) {
    KeptDevice dev;
    plat::g_backend = &dev;
    plat::speaker_reset();
    plat::clock_reset();
    sound(440);
    dev.wait_until(50000, false);
    const size_t tone_end = dev.frames_.size();
    const std::vector<float> quiet(1600, 0.0f);  // 100 ms at 16 kHz, as long as 207 bytes
    speaker_play_samples(quiet.data(), quiet.size(), 16000, 207, false);
    dev.wait_until(dev.t_ + 30000, false);
    float loudest = 0;
    for (size_t i = tone_end; i < dev.frames_.size(); ++i)
        loudest = std::max(loudest, std::abs(dev.frames_[i]));
    EXPECT_LT(loudest, 0.01f);
    plat::g_backend = nullptr;
}
