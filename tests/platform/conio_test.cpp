// SPDX-License-Identifier: GPL-3.0-or-later
// Keys, the type-ahead buffer, the clock, tones and the run-time library, in-process on the
// headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/conio.hpp"
#include "platform/dosrt.hpp"
#include "platform/mouse.hpp"
#include "platform/platform.hpp"
#include "platform/speaker.hpp"

namespace {

// Runs `body` on a headless platform fed with `keys`; returns how the run ended.
template <typename Body>
std::string with_keys(const std::string& keys, Body body) {
    PlatformConfig cfg;
    cfg.headless = true;
    cfg.keys = keys;
    // gtest's ASSERT macros need a function that returns void, so a failed start is only recorded
    // here and the body still runs.
    EXPECT_TRUE(platform_begin(cfg));
    // Stays "returned" when the body comes back by itself; when the platform ends the run, it
    // throws ProgramExit out of whatever call the body is in.
    std::string reason = "returned";
    try {
        body();
    } catch (const ProgramExit& e) {
        reason = e.reason;
    }
    // Both ways out meet here, so the platform is ended before the next case begins it again.
    platform_end(0, reason);
    return reason;
}

TEST(Keys, ScriptTokensGiveTheCodesDosGave) {
    struct Case {
        const char* script;
        // A flat list of what successive getch calls give, so an extended key fills two places:
        // <F1> is 0, 59.
        std::vector<int> codes;
    };
    // The last row shows that line breaks in a script are layout, not keys; Enter has to be
    // written as <Enter>.
    const Case cases[] = {
        {"aZ9 ", {'a', 'Z', '9', ' '}},
        {"<Esc><Enter><Space><Tab><Backspace>", {27, 13, 32, 9, 8}},
        {"<Ctrl-A><ctrl-z><Ctrl-Y>", {1, 26, 25}},
        {"<F1><F10>", {0, 59, 0, 68}},
        {"<F11><F12>", {0, 133, 0, 134}},
        {"<Up><Down><Left><Right>", {0, 72, 0, 80, 0, 75, 0, 77}},
        {"<Home><End><PgUp><PgDn><Ins><Del>", {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}},
        {"<lt><code 0><code 200>", {'<', 0, 200}},
        {"\xC3\xA9", {130}},             // UTF-8 e-acute is code 130 of the PC character set
        {"<U+00C4><u+e9>", {142, 130}},  // A diaeresis and e acute by their Unicode numbers
        {"a\nb\r\n", {'a', 'b'}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        std::string how = with_keys(c.script, [&] {
            // Once the script is used up getch throws, which is why got lives outside the lambda
            // and the reason is checked as well.
            for (;;) got.push_back(getch());
        });
        EXPECT_EQ(how, "script end") << c.script;
        EXPECT_EQ(got, c.codes) << c.script;
    }
}

TEST(Keys, BadScriptIsRefusedWithWhere) {
    PlatformConfig cfg;
    cfg.headless = true;
    for (const char* bad :
         {"<Bogus>", "<shot ../x>", "ab<wait", "x<nomouse>", "<down Q>", "<U+20AC>", "<U+>"}) {
        cfg.keys = bad;
        // The capture must be read back before the next round, as gtest allows one capture of
        // stderr at a time.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform_begin(cfg)) << bad;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("key script"), std::string::npos) << err;
    }
}

TEST(Keys, TheBufferHoldsFifteenKeysAndDropsTheRest) {
    std::vector<int> got;
    with_keys("ABCDEFGHIJKLMNOPQRST", [&] {
        delay(10);  // every key arrives before the program reads one
        while (kbhit()) got.push_back(getch());
    });
    // All 20 letters come in during the delay, so the reads free no room in time: A to O are kept,
    // P to T are lost.
    EXPECT_EQ(got, (std::vector<int>{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L',
                                     'M', 'N', 'O'}));
}

TEST(Keys, AnExtendedKeyTakesOneSlotAndKbhitSeesItsSecondCode) {
    with_keys("<F1>", [&] {
        ASSERT_TRUE(kbhit());
        EXPECT_EQ(getch(), 0);
        ASSERT_TRUE(kbhit()) << "the scan code is still waiting";
        EXPECT_EQ(getch(), 59);
        EXPECT_FALSE(kbhit());
    });
}

TEST(Clock, WaitsAndIdleMarkersMoveTheVirtualClock) {
    // Copied out and checked after the run, so a body that was ended early leaves -1 and fails.
    double t_key = -1, t_after_delay = -1;
    with_keys("<wait 500>X<idle>Y", [&] {
        EXPECT_EQ(getch(), 'X');
        t_key = clock_now_ms();
        delay(1234);
        t_after_delay = clock_now_ms();
        EXPECT_FALSE(kbhit()) << "Y is held until the program waits idle";
        EXPECT_EQ(getch(), 'Y');
        EXPECT_DOUBLE_EQ(clock_now_ms(), t_after_delay) << "an idle wait delivers at once";
    });
    EXPECT_DOUBLE_EQ(t_key, 500.0);
    // The 500 ms before X plus the delay of 1234.
    EXPECT_DOUBLE_EQ(t_after_delay, 1734.0);
}

TEST(Clock, AnIdlePollingLoopLetsTimePassAndEndsWithTheScript) {
    double t = -1;
    std::string how = with_keys("<wait 40>K", [&] {
        // kbhit itself has to move the virtual clock, or this loop would never see K; more than 30
        // polls in 40 ms means steps of little over a millisecond at most.
        int polls = 0;
        while (!kbhit()) ++polls;
        t = clock_now_ms();
        EXPECT_GT(polls, 30);
        EXPECT_EQ(getch(), 'K');
        // The script has no more keys, so only the ProgramExit thrown from kbhit ends this loop.
        while (!kbhit()) {
        }
    });
    EXPECT_NEAR(t, 40.0, 1.0);
    EXPECT_EQ(how, "script end");
}

TEST(Clock, WaitingForInputSleepsUntilAKeyOrAMouseEventComes) {
    double t_key = -1, t_mouse = -1;
    int key_loops = 0, mouse_loops = 0;
    with_keys("<wait 2500>K<wait 300><down L>", [&] {
        while (!kbhit()) {
            wait_for_input();
            ++key_loops;
        }
        t_key = clock_now_ms();
        EXPECT_EQ(getch(), 'K') << "the key is left for the program";
        ASSERT_EQ(mousedrv_reset(), 3);
        int buttons = 0;
        while (!buttons) {
            wait_for_input();
            mousedrv_get_status(nullptr, nullptr, &buttons);
            ++mouse_loops;
        }
        t_mouse = clock_now_ms();
    });
    EXPECT_DOUBLE_EQ(t_key, 2500.0);
    // 2500 ms slept as 1000, 1000 and 500 makes three rounds.
    EXPECT_LE(key_loops, 3) << "it sleeps up to a second at a time, not a millisecond";
    EXPECT_DOUBLE_EQ(t_mouse, 2800.0);
    EXPECT_EQ(mouse_loops, 1);
}

TEST(Clock, MaxTimeEndsTheRun) {
    PlatformConfig cfg;
    cfg.headless = true;
    cfg.keys = "<wait 100000>X";
    cfg.max_time_ms = 2000;
    ASSERT_TRUE(platform_begin(cfg));
    std::string how;
    double t = 0;
    try {
        // X is due at 100 s, far past the limit, so getch should leave only by the throw; if it
        // returned, the reason would stay empty and the check below would fail.
        getch();
    } catch (const ProgramExit& e) {
        how = e.reason;
        t = clock_now_ms();
    }
    platform_end(0, how);
    EXPECT_EQ(how, "max time");
    EXPECT_DOUBLE_EQ(t, 2000.0);
}

TEST(Clock, CloseEndsTheRunWhereverTheProgramIs) {
    std::string how = with_keys("<wait 300><close>", [] {
        for (;;) delay(50);
    });
    EXPECT_EQ(how, "window closed");
}

TEST(Speaker, PlayingTakesTheRecordingsLengthAndKeysWait) {
    std::vector<uint8_t> rec(2072, 0x55);  // about a second
    double t0 = 0, t1 = 0;
    with_keys("<wait 100>Q", [&] {
        t0 = clock_now_ms();
        SpeakerPlayResult r =
            speaker_play_bits(rec.data(), static_cast<uint16_t>(rec.size()), false);
        t1 = clock_now_ms();
        EXPECT_EQ(r.bytes_played, rec.size());
        EXPECT_FALSE(r.stopped_by_key);
        EXPECT_TRUE(kbhit()) << "a key typed during speech waits for the program";
        EXPECT_EQ(getch(), 'Q');
    });
    // 2072 bytes are 16576 bits; at 1193182 / 72, about 16572 bits a second, they last about
    // 1000.24 ms.
    EXPECT_NEAR(t1 - t0, 2072 * 8 / (1193182.0 / 72) * 1000, 0.001);
    // A full buffer plays for about 31.6 seconds.
    EXPECT_EQ(speaker_bytes_duration_us(65534), 31636066u);
}

TEST(Speaker, WithKeyStopTheFirstKeyEndsPlaybackAndIsNotDelivered) {
    std::vector<uint8_t> rec(20000, 0xF0);
    with_keys("AB<wait 500>C", [&] {
        delay(1);  // A and B wait before the playback: they are dropped
        SpeakerPlayResult r =
            speaker_play_bits(rec.data(), static_cast<uint16_t>(rec.size()), true);
        EXPECT_TRUE(r.stopped_by_key);
        // Playback starts at 1 ms and C comes at 500 ms, so 499 ms are played: about 1034 of the
        // 20000 bytes.
        EXPECT_NEAR(r.bytes_played, 0.499 * SPEAKER_SAMPLE_RATE / 8, 2);
        EXPECT_FALSE(kbhit());
    });
}

TEST(Speaker, RenderedRecordingIsSilentAtRestAndMovesWithItsBits) {
    std::vector<uint8_t> quiet(1000, 0x00), busy(1000, 0xCC);
    auto q = speaker_render_bits(quiet.data(), quiet.size(), 48000, 50);
    auto b = speaker_render_bits(busy.data(), busy.size(), 48000, 50);
    ASSERT_EQ(q.size(), b.size());
    // 8000 bits stretched from 16572 to 48000 samples a second make at least 23171 samples.
    ASSERT_GT(q.size(), 1000u * 8 * 48000 / 16572);
    double eq = 0, eb = 0;
    // Sums of squares: bits that never change must render as zero, not as a constant offset, while
    // 0xCC, which flips every two bits, must give a signal.
    for (size_t i = 0; i < q.size(); ++i) eq += q[i] * q[i], eb += b[i] * b[i];
    EXPECT_LT(eq, 1e-9);
    EXPECT_GT(eb, 1.0);
    for (float v : b) ASSERT_LE(std::abs(v), 1.0f);
}

TEST(Runtime, RandIsTheOldGeneratorFromZeroTo32767) {
    dos::srand(1);
    EXPECT_EQ(dos::rand(), 346);
    EXPECT_EQ(dos::rand(), 130);
    EXPECT_EQ(dos::rand(), 10982);
    dos::srand(77);
    std::vector<int> a;
    for (int i = 0; i < 5; ++i) a.push_back(dos::rand());
    dos::srand(77);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dos::rand(), a[static_cast<size_t>(i)]);
    // Both start outside the range, so the first draw sets them. 200000 draws are about six for
    // each of the 32768 values, and the fixed seed above makes the outcome the same on each run.
    int lo = 1 << 30, hi = -1;
    for (int i = 0; i < 200000; ++i) {
        int r = dos::rand();
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
}

TEST(Runtime, TimeIsTheSeedWhenOneIsGiven) {
    PlatformConfig cfg;
    cfg.headless = true;
    cfg.seed_given = true;
    cfg.seed = 4242;
    ASSERT_TRUE(platform_begin(cfg));
    EXPECT_EQ(dos::time(), 4242);
    platform_end(0, "test");
}

}  // namespace
