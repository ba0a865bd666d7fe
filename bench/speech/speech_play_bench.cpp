// SPDX-License-Identifier: GPL-3.0-or-later
// Measures speech playback through the sdl backend's audio path: the real time that playing n
// bytes takes against their nominal length of 8n / 16,572 s, and the gap between the moment the
// audio device took the last sample (the audio callback rendered it) and the moment the call
// returned, which adds the device's buffer so that the end is heard before the program goes on.
//
// It needs an audio device. Without SDL_AUDIODRIVER set it uses SDL's disk driver, which plays
// into a file at a simulated pace; set SDL_AUDIODRIVER to measure a real device (or "dummy").
//
//   speech_play_bench [LENGTH...]      (bytes, 1 to 65534; several lengths by default)
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.hpp"
#include "platform/speaker.hpp"

namespace {

uint64_t now_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<unsigned> lengths;
    for (int i = 1; i < argc; ++i) {
        long n = std::strtol(argv[i], nullptr, 10);
        if (n < 1 || n > 65534) {
            std::fprintf(stderr, "speech_play_bench: lengths are 1 to 65534 bytes\n");
            return 2;
        }
        lengths.push_back(static_cast<unsigned>(n));
    }
    if (lengths.empty()) lengths = {1, 20, 207, 2072, 20715, 65534};

    char dir[] = "/tmp/letravox-bench-XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    const std::string audio_file = std::string(dir) + "/played.raw";
    if (!std::getenv("SDL_AUDIODRIVER")) ::setenv("SDL_AUDIODRIVER", "disk", 1);
    const std::string driver = std::getenv("SDL_AUDIODRIVER");
    const bool disk = driver == "disk";
    if (disk) ::setenv("SDL_DISKAUDIOFILE", audio_file.c_str(), 1);

    PlatformConfig cfg;
    if (!platform_begin(cfg)) return 1;
    std::printf("audio driver: %s%s\n", driver.c_str(),
                disk ? " (SDL's disk driver: plays into a file at a simulated pace)" : "");
    const uint64_t device_start = now_ns();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the device gets going

    std::printf("%8s %12s %12s %14s %16s\n", "bytes", "nominal ms", "real ms", "real-nominal ms",
                "last sample->return ms");
    bool any_gap = false;
    for (unsigned n : lengths) {
        std::vector<uint8_t> rec(n, 0xAA);
        const uint64_t before = speaker_last_sample_ns();
        const uint64_t start = now_ns();
        speaker_play_bits(rec.data(), static_cast<uint16_t>(n), false);
        const uint64_t end = now_ns();
        const uint64_t last = speaker_last_sample_ns();
        const double nominal = n * 8.0 / SPEAKER_SAMPLE_RATE * 1000;
        const double real = static_cast<double>(end - start) / 1e6;
        char gap[32] = "not seen";
        if (last != before && last >= start) {
            std::snprintf(gap, sizeof gap, "%.2f", static_cast<double>(end - last) / 1e6);
            any_gap = true;
        }
        std::printf("%8u %12.2f %12.2f %14.2f %16s\n", n, nominal, real, real - nominal, gap);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!any_gap) std::printf("no sample reached a device: no audio device could be opened\n");
    platform_end(0, "bench");
    if (disk) {
        struct stat st;
        if (::stat(audio_file.c_str(), &st) == 0) {
            double secs = static_cast<double>(now_ns() - device_start) / 1e9;
            std::printf("device pace: about %.0f frames a second against the 48000 asked for\n",
                        static_cast<double>(st.st_size) / sizeof(float) / secs);
        }
        ::unlink(audio_file.c_str());
    }
    ::rmdir(dir);
    return 0;
}
