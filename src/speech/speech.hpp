// SPDX-License-Identifier: GPL-3.0-or-later
// Speech: the speech library reader and decoder, the playback engine, and the facade through
// which the rest of the program speaks.
#pragma once

#include <cstdint>

#include "voice/slb_format.hpp"  // SPEECH_BUFFER_SIZE

// The parameter block through which the facade and the speech module exchange everything.
// On the PC it lay in the BIOS's inter-application area; here it is one shared structure,
// with the two buffer "segments" as pointers to the buffers.
struct SpeechParams {
    const char* name_ptr;   // library path or item key, zero-terminated
    uint16_t entry_number;  // 1-based directory position, for slb_load_by_number
    uint16_t play_length;   // bytes of decoded recording in the play buffer
    uint8_t* packed_seg;    // buffer for an item's stored bytes
    uint8_t* play_seg;      // buffer for the decoded recording, which slb_play plays
    int16_t result;         // 0 success, else a result code
    uint16_t unused;
};

// The one block that the facade and the module both use.
extern SpeechParams slb_params;
extern SpeechParams* speech_params;
extern uint8_t* speech_buffer1;  // stored bytes of the item being loaded
extern uint8_t* speech_buffer2;  // the decoded recording

// The speech module: each operation reads and writes slb_params.
void slb_open();
void slb_close();
void slb_load_by_key();
void slb_load_by_number();
void slb_load_file();
void slb_play();
void slb_set_key_stop();
void slb_clear_key_stop();
void slb_key_stopped();

// The facade.
uint8_t* para_alloc(uint32_t n);  // n usable bytes from a paragraph (16-byte) boundary
void para_free(uint8_t* block);   // gives back a block from para_alloc
void speech_open(const char* path);
void speech_say(const char* key);
void speech_close();
void speech_error(int16_t code);
// Which sound the recordings are heard in: the speaker's one-bit sound, or the clear sound of
// each library's companion file where it has one (the bits otherwise). The pace is the same.
enum class SpeechSound { speaker, clear };
void speech_set_sound(SpeechSound sound);
SpeechSound speech_sound();

// The name of the library that speech_open opened last ("" before any or after speech_close),
// for the trace.
const char* speech_library_name();
