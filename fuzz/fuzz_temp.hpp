// SPDX-License-Identifier: GPL-3.0-or-later
// The folder a fuzz target writes its files into: a new one in the system's temporary folder
// ($TMPDIR, else /tmp), removed when the fuzzer ends (libFuzzer ends with exit() when its time
// is up). A run that crashes leaves it; fuzz/run-fuzzers.sh gives each run a TMPDIR of its own
// and removes that whatever happened.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline std::string fuzz_temp_dir() {
    static std::string dir;
    const char* tmp = std::getenv("TMPDIR");
    dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/letravox-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
    return dir;
}
