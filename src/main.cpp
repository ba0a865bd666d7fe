// SPDX-License-Identifier: GPL-3.0-or-later
// Letravox: a talking alphabet and spelling program for young children.
#include "platform/platform.hpp"
#include "record/record.hpp"
#include "shell/settings.hpp"
#include "shell/shell.hpp"
#include "speech/speech.hpp"

int main(int argc, char** argv) {
    int rc = shell_parse_args(argc, argv, shell_config);
    if (rc >= 0) return rc;
    if (shell_config.record_voice && shell_config.reset_voice) {
        // The same folders as the screen's: a --data-dir names where the default voice is.
        platform_set_config(shell_config.platform);
        return record_voice_reset(shell_config.reset_all);
    }
    // The recording screen plays its takes in the chosen sound too.
    speech_set_sound(shell_config.clear_sound ? SpeechSound::clear : SpeechSound::speaker);
    return platform_run(shell_config.platform,
                        shell_config.record_voice ? record_voice_main : letravox_main);
}
