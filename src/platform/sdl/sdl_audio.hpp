// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device of the sdl backend: one SDL audio stream that the speaker renderer fills.
//
// Opening and closing a device can take tens of milliseconds (a sound server answers, a
// buffer drains), so both are done on a thread of their own: the program asks for the device
// and goes on. The speaker's state is guarded by a lock of our own, not the device's, so that
// it stays valid while a device comes and goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {

// SDL opens and closes audio devices (playback and capture alike) through a table it does not
// lock: those calls are made one at a time, under this lock, whatever the thread.
std::mutex& sdl_device_calls();

class SdlAudio {
  public:
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Ask for the device to be open (true) or closed (false); returns at once. The first ask
    // starts SDL's audio subsystem, on the calling thread.
    void want(bool open);
    // Open, or being opened, and not failed: what is sounded now will be heard.
    bool usable() const;
    // Waits until the device plays or has failed; false with the reason when it failed.
    bool wait_open(uint64_t timeout_ms, std::string& why);
    // Whether a failure is reported on the error stream as the program going on silently
    // (a tool that must sound says so itself).
    void report_failure(bool report);

    // The lock that the audio callback holds while it renders the speaker.
    void lock() { stream_mu_.lock(); }
    void unlock() { stream_mu_.unlock(); }
    // How long a sample rendered now takes to reach the device: its buffer's length.
    uint64_t latency_us() const { return latency_us_; }

  private:
    void run();
    bool open_device();
    void fail(const std::string& error);
    static void callback(void* self, unsigned char* stream, int len);

    std::mutex stream_mu_;
    std::vector<float> mono_;  // the callback's scratch, used under stream_mu_
    int rate_ = 48000, channels_ = 1;

    mutable std::mutex mu_;  // guards the fields below
    std::condition_variable cv_;
    std::thread worker_;
    bool started_ = false;
    bool stop_ = false;
    bool want_open_ = false;
    bool failed_ = false;
    bool report_ = true;
    uint32_t device_ = 0;
    std::string error_;
    std::atomic<uint64_t> latency_us_{0};
};

}  // namespace plat
