// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone: the sound server's capture device, or a WAV file played on the clock.
#include "platform/capture.hpp"

#include <memory>

#include "platform/capture_internal.hpp"
#include "platform/internal.hpp"
#include "platform/trace.hpp"

namespace plat {
namespace {

// A WAV file as the microphone. It is heard at the pace of the program's clock, so a headless
// run records it on virtual time, and a window run in real time. Like a tape that runs only
// while listening, each take goes on where the last one stopped.
class FileMic final : public CaptureDevice {
  public:
    FileMic(std::vector<float> samples, int rate) : samples_(std::move(samples)), rate_(rate) {}

    int rate() const override { return rate_; }

    void start() override {
        listening_ = true;
        start_us_ = g_backend->now_us();
        heard_ = 0;
    }

    void stop() override { listening_ = false; }

    long long position() const override { return static_cast<long long>(pos_); }

    size_t read(std::vector<float>& out) override {
        if (!listening_) return 0;
        const uint64_t elapsed = g_backend->now_us() - start_us_;
        const auto due = static_cast<size_t>(elapsed * static_cast<uint64_t>(rate_) / 1000000);
        const size_t n = due > heard_ ? due - heard_ : 0;
        for (size_t i = 0; i < n; ++i, ++pos_)
            out.push_back(pos_ < samples_.size() ? samples_[pos_] : 0.0f);
        heard_ += n;
        return n;
    }

  private:
    std::vector<float> samples_;
    int rate_;
    bool listening_ = false;
    uint64_t start_us_ = 0;
    size_t heard_ = 0;  // samples delivered since start
    size_t pos_ = 0;    // where the tape is
};

std::unique_ptr<CaptureDevice> g_mic;

}  // namespace
}  // namespace plat

using namespace plat;

bool mic_open(std::string& error) {
    if (g_mic) return true;
    const PlatformConfig& cfg = platform_config();
    error.clear();
    if (!cfg.mic_wav.empty()) {
        std::vector<float> samples;
        int rate = 0;
        if (read_wav_mono(cfg.mic_wav, samples, rate, error))
            g_mic = std::make_unique<FileMic>(std::move(samples), rate);
    } else if (cfg.headless) {
        error = "none in a run without a window (--mic-wav FILE gives it one)";
    } else {
        g_mic.reset(make_sdl_capture(error));
    }
    if (!g_mic) {
        trace_event("mic_open", {{"ok", false}, {"error", error}});
        return false;
    }
    trace_event("mic_open",
                {{"ok", true}, {"rate", g_mic->rate()}, {"file", !cfg.mic_wav.empty()}});
    return true;
}

void mic_close() {
    if (!g_mic) return;
    g_mic.reset();
    trace_event("mic_close");
}

bool mic_is_open() {
    return g_mic != nullptr;
}

int mic_rate() {
    return g_mic ? g_mic->rate() : 0;
}

void mic_start() {
    if (!g_mic) return;
    // A take is played back as soon as it ends: the sound device is kept open while listening,
    // so that it does not rest and then have to start again (a sound server may take a second
    // to start a stream it has just opened). The microphone, opened only for a take, comes
    // first: the sound device's opening on its own thread would hold it back (one device is
    // opened at a time), and the first words with it.
    g_mic->start();
    g_backend->audio_wake();
    trace_event("mic_start", {{"at", g_mic->position()}});
}

void mic_stop() {
    if (g_mic) g_mic->stop();
}

size_t mic_read(std::vector<float>& out) {
    if (!g_mic) return 0;
    g_backend->audio_wake();
    return g_mic->read(out);
}
