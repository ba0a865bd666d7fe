// SPDX-License-Identifier: GPL-3.0-or-later
// The speech facade: what the rest of the program calls to speak. Each call copies its text
// into the facade's own buffer, fills the parameter block and runs the speech module.
#include "speech/speech.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/datafiles.hpp"
#include "platform/dosrt.hpp"
#include "platform/speaker.hpp"
#include "platform/trace.hpp"
#include "speech/slb_internal.hpp"

SpeechParams slb_params;
SpeechParams* speech_params = &slb_params;
uint8_t* speech_buffer1;
uint8_t* speech_buffer2;

namespace {

char path_buffer[SLB_PATH_SIZE];
char key_buffer[SLB_KEY_MAX + 1];
char library_name[SLB_PATH_SIZE];  // what the "say" events name as their source

// The blocks handed out by para_alloc, each with the address the allocator gave for it.
struct ParaBlock {
    uint8_t* aligned;
    void* raw;
};
std::vector<ParaBlock> para_blocks;

}  // namespace

// n usable bytes from a 16-byte boundary, as the module was given buffers at offset 0 of a
// paragraph. The size is taken in full width, so a large n cannot wrap round.
uint8_t* para_alloc(uint32_t n) {
    void* raw = std::malloc(static_cast<size_t>(n) + 15);
    if (!raw) return nullptr;
    auto aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + 15) &
                                              ~static_cast<uintptr_t>(15));
    para_blocks.push_back({aligned, raw});
    return aligned;
}

// Gives a block back by the address the allocator returned for it; anything else is left be.
void para_free(uint8_t* block) {
    for (size_t i = 0; i < para_blocks.size(); ++i) {
        if (para_blocks[i].aligned == block) {
            std::free(para_blocks[i].raw);
            para_blocks.erase(para_blocks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void speech_open(const char* path) {
    slb_copy_bounded(path_buffer, path, SLB_PATH_SIZE - 1);
    speech_params->name_ptr = path_buffer;
    slb_open();
    speech_clear_forget();
    int16_t result = speech_params->result;
    slb_copy_bounded(library_name, path, SLB_PATH_SIZE - 1);
    // Which file the data search found, so that a trace shows whose voice is heard.
    const std::string file = trace_on() ? data_find(path_buffer) : std::string();
    trace_event("speech_open",
                {{"path", path ? path : ""}, {"result", static_cast<int>(result)}, {"file", file}});
    if (result != 0) speech_error(result);
}

// A failed load plays nothing: the old program played the last recording again, and a child
// heard "cat" for every word and letter after it. Recorded in the trace when the recording has
// ended.
void speech_say(const char* key) {
    slb_copy_bounded(key_buffer, key, SLB_KEY_MAX);
    speech_params->name_ptr = key_buffer;
    speech_params->packed_seg = speech_buffer1;
    speech_params->play_seg = speech_buffer2;
    slb_load_by_key();
    int16_t result = speech_params->result;
    if (result != 0) {
        speech_error(result);
        slb_bytes_played = 0;
    } else {
        speech_clear_load(key_buffer);
        slb_play();
    }
    // A key is the library's: UTF-8 (a letter beyond ASCII is its capital, "Ł").
    trace_event("say",
                {{"key", key},
                 {"result", static_cast<int>(result)},
                 {"bytes", static_cast<unsigned>(slb_bytes_played)},
                 {"ms", static_cast<double>(speaker_bytes_duration_us(slb_bytes_played)) / 1000.0},
                 {"source", library_name}});
}

void speech_close() {
    slb_close();
    speech_clear_forget();
    library_name[0] = '\0';
    trace_event("speech_close");
}

const char* speech_library_name() {
    return library_name;
}

// The buffers are kept: every later speech call still plays from them, until the end of the
// run gives them back.
void speech_error(int16_t code) {
    dos::printf("\n\nSpeech Output Error %d \n", code);
}
