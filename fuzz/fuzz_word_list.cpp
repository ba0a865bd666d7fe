// The word list loader over arbitrary file bytes: each slot keeps to its 20 bytes and ends in a
// zero within them, nothing past the table is written, and the table holds what a DOS text-mode
// read of the file gives: carriage returns dropped, nothing after a Ctrl-Z, the first 38 runs
// of characters between blanks, tabs and line breaks, each cut to 19; slots past the last word
// keep what they held. Input: the file's bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "activities/word_list.hpp"
#include "platform/platform.hpp"

namespace {

std::string list_path;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// The words the file holds, read as described above.
std::vector<std::string> words_of(const uint8_t* data, size_t size) {
    std::vector<std::string> words;
    std::string text;
    for (size_t i = 0; i < size && data[i] != 26; ++i)
        if (data[i] != '\r') text += static_cast<char>(data[i]);
    size_t i = 0;
    while (words.size() < WORD_COUNT) {
        while (i < text.size() && blank(text[i])) ++i;
        if (i == text.size()) break;
        size_t j = i;
        while (j < text.size() && !blank(text[j])) ++j;
        words.push_back(text.substr(i, std::min<size_t>(j - i, WORD_SLOT_SIZE - 1)));
        i = j;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/letravox-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    list_path = dir + "/words1.lib";
    // The loader finds its file through the platform's data search, here the fuzzer's folder.
    PlatformConfig cfg;
    cfg.headless = true;
    cfg.data_dir = dir;
    if (!platform_begin(cfg)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = open(list_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    if (size && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    close(fd);

    // Each slot starts as a marker of its own, so that a slot left alone can be told.
    for (int i = 0; i < WORD_COUNT; ++i) {
        std::memset(word_list[i], 0x7F, WORD_SLOT_SIZE);
        word_list[i][0] = static_cast<char>('a' + i % 26);
        word_list[i][WORD_SLOT_SIZE - 1] = '\0';
    }
    load_word_list();

    const std::vector<std::string> words = words_of(data, size);
    for (size_t i = 0; i < WORD_COUNT; ++i) {
        const char* slot = word_list[i];
        if (std::memchr(slot, 0, WORD_SLOT_SIZE) == nullptr) std::abort();
        if (i < words.size()) {
            // A zero byte in the file ends the word as the program sees it.
            const std::string& w = words[i];
            if (std::memcmp(slot, w.data(), w.size()) != 0 || slot[w.size()] != '\0') std::abort();
        } else if (slot[0] != static_cast<char>('a' + i % 26)) {
            std::abort();
        }
    }
    return 0;
}
