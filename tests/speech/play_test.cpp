// SPDX-License-Identifier: GPL-3.0-or-later
// The playback engine on the headless platform: the clock passes by each recording's length,
// keys wait, and key stop cuts a recording short.
#include <string>

#include "platform/clock.hpp"
#include "platform/conio.hpp"
#include "platform/speaker.hpp"
#include "speech_fixture.hpp"

namespace {

TEST_F(SpeechTest, PlaybackLastsEightSamplesAByteAt16572Hz) {
    for (uint16_t n : {0, 1, 2072, 65534}) {
        slb_params.play_length = n;
        slb_params.result = 123;
        uint64_t start = clock_now_us();
        slb_play();
        double elapsed = static_cast<double>(clock_now_us() - start);
        EXPECT_NEAR(elapsed, n * 8 * 1e6 / (1193182.0 / 72), 1.0) << n;
        EXPECT_EQ(slb_bytes_played, n);
        EXPECT_EQ(slb_params.result, 123) << "playback leaves the result alone";
    }
}

TEST_F(SpeechTest, KeysTypedDuringPlaybackWaitUntilItEnds) {
    restart("<wait 100>x");
    slb_params.play_length = 2072;  // about a second
    uint64_t start = clock_now_us();
    slb_play();
    EXPECT_GE(clock_now_us() - start, 1000000u);
    EXPECT_EQ(slb_bytes_played, 2072);
    EXPECT_EQ(getch(), 'x');
}

TEST_F(SpeechTest, KeyStopEndsPlaybackOnTheFirstKeyAndDropsIt) {
    restart("a<wait 100>x<wait 2000>z");
    delay(10);  // the a is waiting before the playback
    slb_set_key_stop();
    slb_params.play_length = 2072;
    slb_play();
    EXPECT_NEAR(clock_now_ms(), 100, 2);
    EXPECT_NEAR(slb_bytes_played, 90 * 2.0715, 3);
    slb_key_stopped();
    EXPECT_EQ(slb_params.result, 1);
    slb_play();  // no key this time: played to its end, and the flag is cleared
    EXPECT_EQ(slb_bytes_played, 2072);
    slb_key_stopped();
    EXPECT_EQ(slb_params.result, 0);
    slb_clear_key_stop();
    EXPECT_EQ(getch(), 'z');  // neither the a typed before nor the x that stopped it
}

}  // namespace
