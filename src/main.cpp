// Letravox: a talking alphabet and spelling program for young children.
#include "platform/platform.hpp"
#include "shell/shell.hpp"

int main(int argc, char** argv) {
    PlatformConfig cfg;
    int rc = platform_parse_args(argc, argv, cfg);
    if (rc >= 0) return rc;
    return platform_run(cfg, letravox_main);
}
