// SPDX-License-Identifier: GPL-3.0-or-later
// The word list loader over arbitrary file bytes: each slot keeps to its 20 bytes and ends in a
// zero within them, nothing past the table is written, and every slot holds a word of at most
// 19 printing characters of the PC character set, in capitals, or nothing. Where the file is
// plain ASCII the table is what a DOS text-mode read gives: carriage returns dropped, nothing
// after a Ctrl-Z, the first 38 runs of characters between blanks, tabs and line breaks, each
// cut to 19 and upper-cased, a word with a control code among those 19 left out (its slot
// empty), and the slots past the last word empty. Input: the file's bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "activities/words.hpp"
#include "fuzz_temp.hpp"
#include "kit/kit.hpp"
#include "platform/cp437.hpp"
#include "platform/platform.hpp"

namespace {

std::string list_path;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// The words the file holds, read as described above, and whether it is all ASCII.
std::vector<std::string> words_of(const uint8_t* data, size_t size, bool& ascii) {
    std::vector<std::string> words;
    std::string text;
    ascii = true;
    for (size_t i = 0; i < size && data[i] != 26; ++i) {
        if (data[i] != '\r') text += static_cast<char>(data[i]);
        ascii &= data[i] < 0x80;
    }
    size_t i = 0;
    while (words.size() < WORD_COUNT) {
        while (i < text.size() && blank(text[i])) ++i;
        if (i == text.size()) break;
        size_t j = i;
        while (j < text.size() && !blank(text[j])) ++j;
        std::string w = text.substr(i, std::min<size_t>(j - i, WORD_SLOT_SIZE - 1));
        for (char& c : w) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) w.clear();
            if (w.empty()) break;
        }
        words.push_back(w);
        i = j;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = fuzz_temp_dir();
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

    bool ascii = false;
    const std::vector<std::string> words = words_of(data, size, ascii);
    for (size_t i = 0; i < WORD_COUNT; ++i) {
        const char* slot = word_list[i];
        if (std::memchr(slot, 0, WORD_SLOT_SIZE) == nullptr) std::abort();
        for (const char* p = slot; *p; ++p) {
            const auto c = static_cast<uint8_t>(*p);
            if (c <= 0x20 || c == 0x7F || c == 0xFF || cp437::to_upper(c) != c) std::abort();
        }
        if (i >= words.size()) {
            if (slot[0] != '\0') std::abort();  // nothing left of what the slot held
        } else if (ascii && words[i] != slot) {
            std::abort();
        }
    }
    return 0;
}
