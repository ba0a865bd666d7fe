/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Preloaded into the speech library tool by its tests: fsync waits LETRAVOX_TEST_FSYNC_DELAY_MS
 * milliseconds first, so that a test can interrupt a library while its temporary file is on
 * the disk. */
#define _GNU_SOURCE
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

int fsync(int fd) {
    const char* ms = getenv("LETRAVOX_TEST_FSYNC_DELAY_MS");
    if (ms) {
        long n = strtol(ms, NULL, 10);
        struct timespec t = {n / 1000, (n % 1000) * 1000000L};
        nanosleep(&t, NULL);
    }
    return (int)syscall(SYS_fsync, fd);
}
