// SPDX-License-Identifier: GPL-3.0-or-later
// Running a program of the build from a test as a user would: its own environment, a limit on
// the size of the files it writes (an injected write error), a signal sent while it runs, and
// a deadline so that a program that hangs fails its test instead of hanging the run.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessOptions {
    std::vector<std::string> env;    // KEY=VALUE, added to the test's own environment
    long long file_size_limit = -1;  // bytes; writes beyond it fail with EFBIG
    double timeout_s = 60;
    std::string cwd;            // the folder it starts in, or the test's own
    bool merge_output = false;  // standard error into `out` too, in the order written
    // Called once the program has started, with its process id (to signal it, say).
    std::function<void(pid_t)> while_running;
};

struct ProcessResult {
    int exit_code = -1;  // -1 when it ended by a signal
    int signal = 0;      // the signal that ended it, or 0
    bool timed_out = false;
    long max_rss_kb = 0;  // the most memory it held at once
    std::string out, err;
};

ProcessResult run_process(const std::vector<std::string>& args, const ProcessOptions& opt = {});

// Waits until the process has taken `sig` (it is no longer pending): a second signal of the
// same kind sent before that would be merged with the first. False when the time ran out or
// the process ended.
bool signal_taken(pid_t pid, int sig, double timeout_s = 20);

// The whole of a file, or "" when it cannot be read.
std::string read_file(const std::string& path);
// The standard output of a shell command, and its exit status (-1 when it did not exit).
std::string run_shell(const std::string& command, int& status);

}  // namespace testsupport
