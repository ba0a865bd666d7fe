// SPDX-License-Identifier: GPL-3.0-or-later
// The two readers of the word said by its text over arbitrary file bytes: a parent's words.slb
// and a file of the cache of made words. Neither reads or writes out of bounds, a found
// recording fits the play buffer, and a cache file is taken only when it is whole and this
// id's. Input: one byte that picks the word looked up, then the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_temp.hpp"
#include "speech/speech.hpp"
#include "speech/word_cache.hpp"
#include "speech/word_voice.hpp"

namespace {

std::string dir;
const char* const kWords[] = {"CAT", "HI", "\x8EPFEL", "A", ""};

void put(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    if (size && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dir = fuzz_temp_dir();
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string word = kWords[data[0] % 5];
    put(dir + "/words.slb", data + 1, size - 1);
    std::vector<uint8_t> bits;
    std::string err = words_library_load(dir + "/words.slb", word, bits);
    if (bits.size() > SPEECH_BUFFER_SIZE || (!err.empty() && !bits.empty())) std::abort();

    // The same bytes as the cache's file for the word.
    const std::string id = speech_made_id(word.c_str());
    const std::string cache = word_cache_path(id);
    if (cache.empty()) std::abort();
    std::string cache_dir = word_cache_dir();
    mkdir(cache_dir.c_str(), 0700);
    put(cache, data + 1, size - 1);
    if (word_cache_load(id, bits)) {
        // Taken: then storing what was read gives back the same bytes.
        if (bits.size() > SPEECH_BUFFER_SIZE) std::abort();
        std::vector<uint8_t> again;
        if (!word_cache_store(id, bits) || !word_cache_load(id, again) || again != bits)
            std::abort();
    } else if (!bits.empty()) {
        std::abort();
    }
    return 0;
}
