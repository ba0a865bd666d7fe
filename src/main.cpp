// SPDX-License-Identifier: GPL-3.0-or-later
// Letravox: a talking alphabet and spelling program for young children.
#include "platform/platform.hpp"
#include "record/record.hpp"
#include "shell/shell.hpp"

int main(int argc, char** argv) {
    PlatformConfig cfg;
    int rc = platform_parse_args(argc, argv, cfg);
    if (rc >= 0) return rc;
    if (cfg.record_voice && cfg.reset_voice) return record_voice_reset();
    return platform_run(cfg, cfg.record_voice ? record_voice_main : letravox_main);
}
