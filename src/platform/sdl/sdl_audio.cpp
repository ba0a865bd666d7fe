// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device, opened and closed on its own thread.
#include "platform/sdl/sdl_audio.hpp"
#include "platform/catalogue.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/internal.hpp"
#include "platform/message_log.hpp"

namespace plat {

std::mutex& sdl_device_calls() {
    static std::mutex mu;
    return mu;
}

SdlAudio::~SdlAudio() {
    {
        std::lock_guard<std::mutex> lk(mu_);
        stop_ = true;
        want_open_ = false;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// With mu_ held: no sound from now on, for SDL's reason `error`, told when asked.
void SdlAudio::fail(const std::string& error) {
    failed_ = true;
    error_ = error;
    if (report_) {
        const std::string told =
            tr_format(tr_utf8("letravox: no sound (%s); going on silently"), error.c_str());
        std::fprintf(stderr, "%s\n", told.c_str());
        message_log(told);
    }
}

void SdlAudio::want(bool open) {
    std::unique_lock<std::mutex> lk(mu_);
    if (open && !started_ && !failed_) {
        // SDL's subsystems are started from one thread, the one that runs the window.
        lk.unlock();
        const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        const std::string error = ok ? "" : SDL_GetError();
        lk.lock();
        if (!ok) {
            fail(error);
            cv_.notify_all();
            return;
        }
        started_ = true;
        worker_ = std::thread(&SdlAudio::run, this);
    }
    if (want_open_ == open) return;
    want_open_ = open;
    cv_.notify_all();
}

void SdlAudio::report_failure(bool report) {
    std::lock_guard<std::mutex> lk(mu_);
    report_ = report;
}

bool SdlAudio::usable() const {
    std::lock_guard<std::mutex> lk(mu_);
    return want_open_ && !failed_;
}

bool SdlAudio::wait_open(uint64_t timeout_ms, std::string& why) {
    std::unique_lock<std::mutex> lk(mu_);
    const bool done = cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms),
                                   [&] { return failed_ || device_ != 0; });
    if (device_ != 0) return true;
    why = failed_ ? error_
          : done  ? tr_utf8("no sound device")
                  : tr_utf8("the sound device did not open in time");
    return false;
}

void SdlAudio::callback(void* self, unsigned char* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    std::lock_guard<std::mutex> lk(a->stream_mu_);
    const int channels = a->channels_;
    const int frames = len / static_cast<int>(sizeof(float) * channels);
    a->mono_.resize(static_cast<size_t>(frames));
    speaker_render(a->mono_.data(), frames, a->rate_);
    auto* out = reinterpret_cast<float*>(stream);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) out[i * channels + c] = a->mono_[i];
}

// On the worker, without mu_ held.
bool SdlAudio::open_device() {
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioDeviceID id;
    {
        std::lock_guard<std::mutex> calls(sdl_device_calls());
        id =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    }
    if (!id) {
        const std::string error = SDL_GetError();
        std::lock_guard<std::mutex> lk(mu_);
        fail(error);
        return false;
    }
    {
        // The device starts paused: the callback first runs after the unpause below.
        std::lock_guard<std::mutex> lk(stream_mu_);
        rate_ = have.freq;
        channels_ = std::max<int>(have.channels, 1);
        mono_.reserve(have.samples * 2u);
    }
    latency_us_ = static_cast<uint64_t>(have.samples) * 1000000 / static_cast<uint64_t>(rate_);
    SDL_PauseAudioDevice(id, 0);
    std::lock_guard<std::mutex> lk(mu_);
    device_ = id;
    return true;
}

void SdlAudio::run() {
    std::unique_lock<std::mutex> lk(mu_);
    for (;;) {
        cv_.wait(lk, [&] {
            return stop_ || (want_open_ && !device_ && !failed_) || (!want_open_ && device_);
        });
        if (want_open_ && !device_ && !failed_) {
            lk.unlock();
            open_device();
            lk.lock();
            cv_.notify_all();
        } else if (device_ && (!want_open_ || stop_)) {
            const SDL_AudioDeviceID id = device_;
            device_ = 0;
            lk.unlock();
            // Paused first, so that the callback is done with the speaker before the close,
            // which may take a while, begins.
            SDL_PauseAudioDevice(id, 1);
            std::lock_guard<std::mutex> calls(sdl_device_calls());
            SDL_CloseAudioDevice(id);
            lk.lock();
        } else if (stop_) {
            // SDL keeps a thread's error text in storage of the thread's own, which it frees
            // by itself only for threads it made.
            lk.unlock();
            SDL_TLSCleanup();
            return;
        }
    }
}

}  // namespace plat
