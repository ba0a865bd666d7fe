// SPDX-License-Identifier: GPL-3.0-or-later
// The window's sound device when it cannot be had: SDL's audio cannot start, or it starts and
// the device cannot be opened. Either way it fails with SDL's reason, told (or not) as the
// program going on silently.
#include "platform/sdl/sdl_audio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Unusable {
    const char* what;
    const char* driver;
    const char* disk_file;  // nullptr: not set
};

const Unusable kUnusable[] = {
    {"no such sound system: SDL's audio does not start", "none-such", nullptr},
    {"the disk driver with nowhere to write: the device does not open", "disk",
     "/nonexistent-letravox-folder/out.raw"},
};

TEST(SdlAudio, ADeviceThatCannotBeHadFailsWithItsReasonToldIfAsked) {
    for (const Unusable& c : kUnusable) {
        for (bool report : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (report ? ", told" : ", not told"));
            ::setenv("SDL_AUDIODRIVER", c.driver, 1);
            if (c.disk_file)
                ::setenv("SDL_DISKAUDIOFILE", c.disk_file, 1);
            else
                ::unsetenv("SDL_DISKAUDIOFILE");
            std::string why, err;
            {
                plat::SdlAudio audio;
                audio.report_failure(report);
                testing::internal::CaptureStderr();
                audio.want(true);
                EXPECT_FALSE(audio.wait_open(5000, why));
                EXPECT_FALSE(audio.usable());
                // Asked again, it does not try again nor tell again.
                audio.want(false);
                audio.want(true);
                EXPECT_FALSE(audio.usable());
                err = testing::internal::GetCapturedStderr();
            }
            EXPECT_FALSE(why.empty());
            EXPECT_NE(why, "no sound device");
            EXPECT_NE(why, "the sound device did not open in time");
            EXPECT_EQ(err, report ? "letravox: no sound (" + why + "); going on silently\n" : "");
        }
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
