// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the recording screen on real sound devices, through its own code: the screen is
// opened in a window and its take steps are run as the screen runs them.
//
//   record_bench latency [RUNS]
//       From the end of a 2 s take (it stops itself after a second of silence) to the moment
//       the sound device takes the first sample of its one-bit playback, and to the moment the
//       playback is under way (the last sample taken, less the recording's length: a device
//       may take the first samples into its buffer long before it plays them). The microphone is a
//       WAV file heard in real time (--mic-wav), so only the output path is a real device:
//       SDL's choice, or SDL_AUDIODRIVER. The output device has rested before each take, as it
//       does while a take is recorded, so its opening is counted.
//   record_bench meter FIFO [RUNS]
//       How far the level meter lags behind sound: bursts are written in real time into FIFO,
//       the file of the sound server's pipe source (the default capture source), and the time
//       from writing a burst's first samples to the screen's meter showing it is taken. This
//       counts the sound server, SDL's capture buffer, the screen's 10 ms step and the meter's
//       drawing; the meter is put on screen at the start of the next step's wait.
//
// It prints; it tests nothing. Without a display it asks SDL for its offscreen video driver.
// bench/record/run-bench.sh runs both with a private PulseAudio daemon.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture.hpp"
#include "platform/clock.hpp"
#include "platform/platform.hpp"
#include "platform/speaker.hpp"
#include "record/record.hpp"
#include "voice/converter.hpp"

namespace {

uint64_t now_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

constexpr int kRate = 48000;

// 2 s of speech-like sound: three syllables of 0.6 s with short breaths between them.
std::vector<float> speech_2s() {
    std::vector<float> x;
    const double pi = 3.14159265358979;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < kRate * 6 / 10; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = std::sqrt(std::sin(pi * t / 0.6));
            x.push_back(static_cast<float>(
                0.45 * env *
                (0.6 * std::sin(2 * pi * (130 + 20 * k) * t) + 0.3 * std::sin(2 * pi * 700 * t))));
        }
        if (k < 2) x.insert(x.end(), kRate / 10, 0.0f);
    }
    return x;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void print_stats(const char* what, const std::vector<double>& v) {
    if (v.empty()) {
        std::printf("%-44s no measurement\n", what);
        return;
    }
    std::printf("%-44s median %7.1f ms   min %7.1f   max %7.1f   (%zu runs)\n", what, median(v),
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
                v.size());
}

bool begin(PlatformConfig& cfg, const std::string& dir) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    cfg.window = true;
    cfg.data_dir = LETRAVOX_BUILD_DIR "/data";
    return platform_begin(cfg);
}

int latency(int runs, const std::string& dir) {
    // Each take: a breath before, 2 s of speech, then the silence that ends it.
    std::vector<float> tape;
    for (int i = 0; i < runs; ++i) {
        tape.insert(tape.end(), kRate * 3 / 10, 0.0f);
        const std::vector<float> s = speech_2s();
        tape.insert(tape.end(), s.begin(), s.end());
        tape.insert(tape.end(), kRate * 3 / 2, 0.0f);
    }
    const std::string wav = dir + "/takes.wav";
    if (!write_wav16(wav, tape, kRate).empty()) return 1;
    PlatformConfig cfg;
    cfg.mic_wav = wav;
    if (!begin(cfg, dir)) return 1;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    std::printf(
        "audio driver: %s; the device's buffer (512 frames, about 11 ms at 48 kHz) and\n"
        "the sound server's own latency come on top of the figures below\n",
        driver ? driver : "SDL's choice");
    record_screen_open();
    std::vector<double> to_first, to_sound, convert, take_len;
    for (int i = 0; i < runs; ++i) {
        clock_wait_us(2500000);  // the sound device rests, as during a long take
        Take t;
        if (!record_take_start(t)) return 1;
        while (!record_listen(t)) {
        }
        const uint64_t end = now_ns();
        const uint64_t before = speaker_first_sample_ns(), before_last = speaker_last_sample_ns();
        record_take_end(t, false);
        const uint64_t first = speaker_first_sample_ns(), last = speaker_last_sample_ns();
        if (first != before && first > end)
            to_first.push_back(static_cast<double>(first - end) / 1e6);
        // A device fills its buffer with the first samples at once, then takes them at the
        // pace they play: the last sample taken, less the recording's length, is when the
        // playback got under way.
        const TakeResult kept = take_finish(t);
        const double length_ns =
            static_cast<double>(speaker_bytes_duration_us(kept.bits.size())) * 1e3;
        if (last != before_last && static_cast<double>(last - end) > length_ns)
            to_sound.push_back((static_cast<double>(last - end) - length_ns) / 1e6);
        const uint64_t c0 = now_ns();
        const TakeResult r = take_finish(t);
        convert.push_back(static_cast<double>(now_ns() - c0) / 1e6);
        take_len.push_back(static_cast<double>(r.to - r.from) / t.rate * 1000);
    }
    print_stats("take kept (trimmed), ms of sound", take_len);
    print_stats("trim, level and convert alone", convert);
    print_stats("end of take -> device takes the first sample", to_first);
    print_stats("end of take -> playback under way", to_sound);
    if (to_sound.empty()) std::printf("no sample reached a sound device\n");
    mic_close();
    platform_end(0, "bench");
    return 0;
}

int meter(const std::string& fifo, int runs, const std::string& dir) {
    PlatformConfig cfg;
    if (!begin(cfg, dir)) return 1;
    record_screen_open();
    // The writer: 10 ms pieces in real time; a burst of 0.4 s after every 1.6 s of silence.
    std::atomic<uint64_t> burst_at{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) {
            std::perror(fifo.c_str());
            stop = true;
            return;
        }
        std::vector<float> piece(kRate / 100);
        const uint64_t start = now_ns();
        for (long n = 0; !stop; ++n) {
            const long in_cycle = n % 200;  // 2 s a cycle
            for (size_t i = 0; i < piece.size(); ++i)
                piece[i] = in_cycle >= 160 ? static_cast<float>(0.5 * std::sin(i * 0.2)) : 0.0f;
            if (in_cycle == 160) burst_at = now_ns();
            if (::write(fd, piece.data(), piece.size() * sizeof(float)) < 0) break;
            const uint64_t due = start + static_cast<uint64_t>(n + 1) * 10000000;
            std::this_thread::sleep_until(
                std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due)));
        }
        ::close(fd);
    });
    std::vector<double> lags;
    Take t;
    bool listening = record_take_start(t);
    uint64_t seen = 0;
    const uint64_t give_up = now_ns() + static_cast<uint64_t>(runs + 3) * 2000000000ull;
    while (listening && lags.size() < static_cast<size_t>(runs) && now_ns() < give_up) {
        if (record_listen(t)) {
            // A second of silence ended the take: the next one starts at once.
            record_take_end(t, true);
            listening = record_take_start(t);
            continue;
        }
        const uint64_t at = burst_at;
        if (at && at != seen && take_level(t) >= 0.25f) {
            seen = at;
            lags.push_back(static_cast<double>(now_ns() - at) / 1e6);
        }
    }
    stop = true;
    writer.join();
    print_stats("sound written -> meter drawn", lags);
    mic_close();
    platform_end(0, "bench");
    return lags.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    char dir[] = "/tmp/letravox-record-bench-XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    int rc = 2;
    if (mode == "latency") {
        rc = latency(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5, dir);
    } else if (mode == "meter" && argc > 2) {
        rc = meter(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 10, dir);
    } else {
        std::fprintf(stderr,
                     "usage: record_bench latency [RUNS] | record_bench meter FIFO [RUNS]\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
