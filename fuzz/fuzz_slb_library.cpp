// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a library and loading from it, over arbitrary file bytes: every result is one of the
// module's codes, nothing is written past the two buffers, and a loaded recording fits them.
//
// Input: a count K and a name length L, then the file. K good entries with names of L bytes are
// put in at the start of the file's directory (if its header points inside it), so that short
// inputs reach the directory window's refills at 4000, 6000, ... bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_temp.hpp"
#include "speech/slb_internal.hpp"
#include "speech/speech.hpp"

namespace {

std::string library_path;
// Blocks of exactly the buffers' size, so that the address sanitizer sees any write past them.
std::vector<uint8_t>* packed;
std::vector<uint8_t>* play;

bool known_load_result(int16_t r) {
    return r == SLB_OK || r == SLB_NO_LIBRARY || r == SLB_NO_ITEM || r == SLB_WRONG_KIND ||
           r == SLB_TOO_LONG || r == SLB_CUT_SHORT || r > SLB_SYSTEM_ERROR;
}

void check_load(uint16_t before) {
    int16_t r = slb_params.result;
    if (!known_load_result(r)) std::abort();
    if (r == SLB_OK && slb_params.play_length > SPEECH_BUFFER_SIZE) std::abort();
    if (r != SLB_OK && slb_params.play_length != before) std::abort();  // a failure keeps it
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = fuzz_temp_dir();
    library_path = dir + "/lib.slb";
    packed = new std::vector<uint8_t>(SPEECH_BUFFER_SIZE);
    play = new std::vector<uint8_t>(SPEECH_BUFFER_SIZE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const unsigned count = data[0], name_length = data[1];
    std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
    if (file.size() >= SLB_HEADER_SIZE) {
        auto at = static_cast<uint8_t>(file[18]) | (static_cast<uint8_t>(file[19]) << 8) |
                  (static_cast<uint8_t>(file[20]) << 16) |
                  (static_cast<uint32_t>(static_cast<uint8_t>(file[21])) << 24);
        if (at <= file.size()) {
            std::string filler;
            for (unsigned i = 0; i < count; ++i) {
                filler += std::string("\xBB\x55", 2);
                filler += static_cast<char>(name_length);
                filler += std::string(name_length, static_cast<char>('a' + i % 26));
                filler += std::string("\x00\x00\x00\x00", 4);
            }
            file.insert(at, filler);
        }
    }
    int fd = open(library_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    if (!file.empty() && write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size()))
        std::abort();
    close(fd);

    slb_params = SpeechParams{};
    slb_params.packed_seg = packed->data();
    slb_params.play_seg = play->data();
    slb_params.name_ptr = library_path.c_str();
    slb_open();
    int16_t r = slb_params.result;
    if (r != SLB_OK && r != SLB_NO_LIBRARY && r <= SLB_SYSTEM_ERROR) std::abort();

    // Keys that a small input can name, and places that it can reach.
    static const char* const keys[] = {"", "A", "HI", "hi",
                                       "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopq"};
    for (const char* key : keys) {
        uint16_t before = slb_params.play_length;
        slb_params.name_ptr = key;
        slb_load_by_key();
        check_load(before);
    }
    const uint16_t last = size ? data[size - 1] : 0;
    for (uint16_t n :
         {uint16_t{0}, uint16_t{1}, uint16_t{2}, uint16_t{3}, last, uint16_t{0xFFFF}}) {
        uint16_t before = slb_params.play_length;
        slb_params.entry_number = n;
        slb_load_by_number();
        check_load(before);
    }
    slb_close();
    if (slb_params.result != SLB_OK) std::abort();
    return 0;
}
