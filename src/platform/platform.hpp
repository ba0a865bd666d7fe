// SPDX-License-Identifier: GPL-3.0-or-later
// Start and end of a run: the backend, and the program's clean exit. The command line is the
// shell's (shell/settings.hpp), which hands the platform its part of it here.
#pragma once

#include <string>

struct PlatformConfig {
    std::string display = "vga";  // vga ega ega64 cga mcga herc none
    bool headless = false;
    bool window = false;
    int scale = 0;     // window size as a multiple of the screen; 0 picks one that fits
    int volume = 50;   // 0 to 100
    double speed = 1;  // pace of drawing: 2 is twice as fast
    bool seed_given = false;
    unsigned long seed = 0;
    std::string keys;       // headless input script
    std::string keys_file;  // or the file that holds it
    std::string trace_file;
    std::string shot_dir;
    long long max_time_ms = 600000;
    std::string data_dir;    // look for data files here first, then in the defaults
    std::string mic_wav;     // a WAV file that stands in for the microphone, or a folder of them
    std::string microphone;  // the microphone to record from, by (part of) its name
    bool log = false;        // a headless run writes the messages log too (message_log.hpp)
    std::string language;    // the code of the language to speak; "" takes the locale's
};

// Runs the program's main function on the platform set up for cfg and returns the exit code,
// whether the program returned, called dos::exit, or the window was closed under it.
int platform_run(const PlatformConfig& cfg, int (*program_main)());

const PlatformConfig& platform_config();
// For work done without a run (going back to the default voice from the command line): the
// folders and the rest of cfg apply, nothing is started.
void platform_set_config(const PlatformConfig& cfg);

// The two halves of platform_run, for tests that drive program code in-process: begin sets up
// the backend (use a headless config), end shuts it down and writes the "exit" trace event.
// False from begin means the backend could not start (its message has been printed). End
// returns the exit code to end with: `code`, or 1 when the trace or a screenshot could not be
// written.
bool platform_begin(const PlatformConfig& cfg);
int platform_end(int code, const std::string& reason);

// For a tool whose job is to sound (between platform_begin and platform_end): opens the sound
// device and waits until it plays. False, with the reason, when no sound device can be had.
bool platform_sound_ready(std::string& why);

// Thrown through the program to end the run; only platform_run catches it.
struct ProgramExit {
    int code;
    std::string reason;
};
