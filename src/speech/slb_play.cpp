// SPDX-License-Identifier: GPL-3.0-or-later
// The playback engine: the recording in the play buffer through the speaker's sample stream.
//
// The old engine took over the timer interrupt at 1,193,182 / 72 Hz, shifted one bit a tick
// out to the speaker port and masked every other interrupt until the last sample; keys waited
// in the keyboard's own buffer. The platform's speaker_play_bits gives the same contract: it
// returns when the last sample has been heard and leaves typed keys queued. Key stop, which
// the program itself never turns on, is its key_stop flag.
#include "platform/speaker.hpp"
#include "speech/slb_internal.hpp"
#include "speech/speech.hpp"
#include "voice/clear_sound.hpp"

uint16_t slb_bytes_played = 0;
std::vector<float> slb_clear_samples;
bool slb_played_clear = false;

namespace {

uint8_t key_stop = 0;        // a key press ends playback
uint8_t stopped_by_key = 0;  // a key ended the last playback made with key stop on

}  // namespace

// Plays play_length bytes from play_seg, whatever a load left there: after a failed load the
// last recording is heard again. Writes nothing in the parameter block.
void slb_play() {
    const SpeechParams& p = slb_params;
    slb_played_clear = speech_sound() == SpeechSound::clear && p.play_length > 0 &&
                       slb_clear_samples.size() == clear_frames_for(p.play_length);
    SpeakerPlayResult played =
        slb_played_clear ? speaker_play_samples(slb_clear_samples.data(), slb_clear_samples.size(),
                                                CLEAR_RATE, p.play_length, key_stop != 0)
                         : speaker_play_bits(p.play_seg, p.play_length, key_stop != 0);
    slb_bytes_played = played.bytes_played;
    if (key_stop) stopped_by_key = played.stopped_by_key ? 1 : 0;
}

void slb_set_key_stop() {
    key_stop = 1;
}

void slb_clear_key_stop() {
    key_stop = 0;
}

void slb_key_stopped() {
    slb_params.result = stopped_by_key;
}
