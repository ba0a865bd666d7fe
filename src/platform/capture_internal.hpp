// SPDX-License-Identifier: GPL-3.0-or-later
// What the microphone's files share inside the platform.
#pragma once

#include <string>
#include <vector>

namespace plat {

// One source of recorded sound. Everything runs on the program's one thread: the SDL device
// queues what it hears and read takes it from the queue.
class CaptureDevice {
  public:
    virtual ~CaptureDevice() = default;
    virtual int rate() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual size_t read(std::vector<float>& out) = 0;
    // Where in its file the next sample comes from; -1 for a live microphone.
    virtual long long position() const { return -1; }
};

// A capture device of the desktop's sound server by its name, or its default for ""; null,
// with the reason, when it cannot be opened.
CaptureDevice* make_sdl_capture(const std::string& name, std::string& error);
// The names of the sound server's capture devices, in its order.
std::vector<std::string> sdl_capture_names();
// What the sound server calls its default capture device; "" when it does not say.
std::string sdl_default_capture_name();

// A WAV file as mono samples in -1 to 1 at its own rate. False, with the reason, when it is not
// a WAV that can be read.
bool read_wav_mono(const std::string& path, std::vector<float>& out, int& rate, std::string& error);

}  // namespace plat
