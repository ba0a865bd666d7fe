// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone through SDL's audio capture, and WAV files read with SDL's own reader.
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/capture_internal.hpp"
#include "platform/catalogue.hpp"
#include "platform/sdl/sdl_audio.hpp"

namespace plat {
namespace {

// Opens the desktop's default source as 48 kHz mono floats, queued: read with SDL_DequeueAudio.
// No frequency change is allowed, so SDL converts whatever the device gives. A small device
// buffer keeps the level meter close behind the voice: 512 frames is about 11 ms at 48 kHz.
SDL_AudioDeviceID open_source(const std::string& name, SDL_AudioSpec& have) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;
    // The sound device may be opening or closing on its own thread meanwhile.
    std::lock_guard<std::mutex> calls(sdl_device_calls());
    return SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, &have, 0);
}

// The queue is read on the program's thread, so no callback is needed. The device is open
// only while listening: paused, SDL's capture thread still wakes every buffer's length (about
// a hundred times a second) to throw away what it hears, for as long as the screen is up.
class SdlCapture final : public CaptureDevice {
  public:
    SdlCapture(std::string name, int rate) : name_(std::move(name)), rate_(rate) {}
    ~SdlCapture() override {
        close();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int rate() const override { return rate_; }

    void start() override {
        if (!dev_) {
            SDL_AudioSpec have{};
            dev_ = open_source(name_, have);
        }
        // A source gone since: the take hears nothing, as from a silent microphone.
        if (!dev_) return;
        SDL_ClearQueuedAudio(dev_);
        SDL_PauseAudioDevice(dev_, 0);
    }

    void stop() override { close(); }

    size_t read(std::vector<float>& out) override {
        if (!dev_) return 0;
        const Uint32 bytes = SDL_GetQueuedAudioSize(dev_);
        const size_t n = bytes / sizeof(float);
        if (n == 0) return 0;
        const size_t at = out.size();
        out.resize(at + n);
        const Uint32 got =
            SDL_DequeueAudio(dev_, out.data() + at, static_cast<Uint32>(n * sizeof(float)));
        out.resize(at + got / sizeof(float));
        return got / sizeof(float);
    }

  private:
    void close() {
        if (!dev_) return;
        std::lock_guard<std::mutex> calls(sdl_device_calls());
        SDL_CloseAudioDevice(dev_);
        dev_ = 0;
    }

    SDL_AudioDeviceID dev_ = 0;
    std::string name_;
    int rate_;
};

}  // namespace

CaptureDevice* make_sdl_capture(const std::string& name, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = tr_format(tr_utf8("no sound system (%s)"), SDL_GetError());
        return nullptr;
    }
    // Opened once to know there is a source and its rate, and closed until a take.
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID dev = open_source(name, have);
    if (dev == 0) {
        error = tr_format(tr_utf8("none could be opened (%s)"), SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> calls(sdl_device_calls());
        SDL_CloseAudioDevice(dev);
    }
    return new SdlCapture(name, have.freq);
}

std::vector<std::string> sdl_capture_names() {
    std::vector<std::string> names;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

std::string sdl_default_capture_name() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return "";
    char* name = nullptr;
    SDL_AudioSpec format{};
    std::string out;
    if (SDL_GetDefaultAudioInfo(&name, &format, 1) == 0 && name) out = name;
    SDL_free(name);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return out;
}

bool read_wav_mono(const std::string& path, std::vector<float>& out, int& rate,
                   std::string& error) {
    // Loaded whole: a file far beyond any take is refused rather than read into memory.
    constexpr long long kMaxBytes = 256ll << 20;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = tr_format(tr_utf8("%s: no such file"), path.c_str());
        return false;
    }
    if (st.st_size > kMaxBytes) {
        error = tr_format(tr_utf8("%s: too large for a microphone file"), path.c_str());
        return false;
    }
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) {
        error = tr_format(tr_utf8("%s: not a WAV file that can be read (%s)"), path.c_str(),
                          SDL_GetError());
        return false;
    }
    const int channels = std::max<int>(wav.channels, 1);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels,
                          wav.freq) < 0) {
        error = tr_format(tr_utf8("%s: a sample format that cannot be read (%s)"), path.c_str(),
                          SDL_GetError());
        SDL_FreeWAV(buf);
        return false;
    }
    std::vector<Uint8> work(static_cast<size_t>(len) * std::max(cvt.len_mult, 1));
    std::copy(buf, buf + len, work.begin());
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = tr_format(tr_utf8("%s: cannot be converted (%s)"), path.c_str(), SDL_GetError());
        return false;
    }
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    std::vector<float> f(bytes / sizeof(float));
    std::memcpy(f.data(), work.data(), f.size() * sizeof(float));
    const size_t frames = f.size() / static_cast<size_t>(channels);
    out.assign(frames, 0.0f);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += f[i * channels + c];
        out[i] = std::clamp(sum / static_cast<float>(channels), -1.0f, 1.0f);
    }
    rate = wav.freq;
    if (rate <= 0) {
        error = tr_format(tr_utf8("%s: no sample rate"), path.c_str());
        return false;
    }
    return true;
}

}  // namespace plat
