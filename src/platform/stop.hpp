// SPDX-License-Identifier: GPL-3.0-or-later
// A stop by a signal. The first SIGINT, SIGTERM or SIGHUP ends the run cleanly the next time
// the program takes input; a second one ends the process at once, for a run that does not end
// of its own accord. What that second signal lets finish and what it removes is said here.
#pragma once

#include <cstdint>

// Work that must not be cut in the middle (a library being saved, which ends as the new file
// or the earlier one). While one lives, a second signal waits for it to end, up to
// STOP_GRACE_MS, before it ends the process. Made and ended on the program's thread.
class FinishBeforeStop {
  public:
    FinishBeforeStop();
    ~FinishBeforeStop();
    FinishBeforeStop(const FinishBeforeStop&) = delete;
    FinishBeforeStop& operator=(const FinishBeforeStop&) = delete;
};
inline constexpr uint32_t STOP_GRACE_MS = 5000;

// The temporary file that a write has in progress, removed by a second signal before it ends
// the process (when the work above did not end in time, or was not marked); nullptr once the
// file has its name or is gone. One file at a time; false, and nothing kept, for a path longer
// than 4095 bytes. Safe from any thread but a signal handler.
bool stop_set_cleanup_path(const char* path);
