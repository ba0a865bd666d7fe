// SPDX-License-Identifier: GPL-3.0-or-later
// What the voice benchmarks share besides their measures: splitting a line, timing a thread,
// and starting a program with its output in a log.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::stringstream ss(s);
    for (std::string p; std::getline(ss, p, sep);) parts.push_back(p);
    return parts;
}

// The CPU time of the calling thread alone: the benchmarks time their own work with it while
// other threads or programs run beside.
inline double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Starts the program args[0] (searched on the PATH) with its arguments as they are, its
// standard output and error into the file `log`; the process, or -1 when it cannot start.
inline pid_t spawn_logged(const std::vector<std::string>& args, const std::string& log) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}
