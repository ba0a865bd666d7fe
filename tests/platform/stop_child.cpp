// SPDX-License-Identifier: GPL-3.0-or-later
// For the signal tests: a run whose program makes a temporary file, tells the platform of it
// as a library's writer would, signals itself twice and then waits where no signal is looked
// for, so that only the second signal can end it.
//
//   stop_child TEMPORARY TRACE FIRST_SIGNAL SECOND_SIGNAL
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/internal.hpp"
#include "platform/platform.hpp"
#include "platform/stop.hpp"

namespace {

char** g_argv;

int program() {
    const int fd = ::open(g_argv[1], O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || !stop_set_cleanup_path(g_argv[1])) return 3;
    ::close(fd);
    std::printf("made\n");
    std::fflush(stdout);
    ::kill(::getpid(), std::atoi(g_argv[3]));
    // The second only once the first is taken: two of a kind pending at once are one.
    pollfd taken{plat::signal_wake_fd(), POLLIN, 0};
    if (taken.fd < 0 || ::poll(&taken, 1, 20000) != 1) return 4;
    ::kill(::getpid(), std::atoi(g_argv[4]));
    for (;;) ::pause();  // the signals are blocked here: only the signal thread ends this
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    g_argv = argv;
    PlatformConfig cfg;
    cfg.headless = true;
    cfg.trace_file = argv[2];
    return platform_run(cfg, program);
}
