// SPDX-License-Identifier: GPL-3.0-or-later
// The word list of the two word activities and the recording screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int WORD_COUNT = 38;
inline constexpr int WORD_SLOT_SIZE = 20;

// Each slot holds a word in the PC character set, in capitals, or nothing.
extern char word_list[WORD_COUNT][WORD_SLOT_SIZE];
// Each slot's word as a voice's library keys it: UTF-8 capitals, with a sharp s kept where the
// screen writes SS. "" where the slot is empty.
extern std::string word_list_keys[WORD_COUNT];
extern int16_t word_index;
extern const char* const word_speech_keys[WORD_COUNT];

// Fills word_list from "words1.lib" (the data files' search), telling each word left out once
// a run on standard output. Returns the message the screen shows at its centre when the list
// cannot be opened or holds no word, else null.
const char* word_list_load();

// The slot after `after` that holds a word, going round from the last slot to the first; -1
// when no slot holds one.
int16_t next_word_slot(int16_t after);
// The last slot that holds a word, or -1.
int16_t last_word_slot();

// A word list file as the activities read it.
struct WordListFile {
    // Up to 38 words, the file's i-th word at i: in the PC character set, in capitals where the
    // character set has the capital, cut to 19 characters. A word that was left out is "".
    std::vector<std::string> words;
    std::vector<std::string> keys;  // each word as word_list_keys holds it
    struct LeftOut {
        int line;          // where the word starts, counting from 1
        std::string text;  // the word as UTF-8, for a message
    };
    std::vector<LeftOut> left_out;  // words with a character the program cannot show or type
    bool utf8 = false;              // read as UTF-8 (else as the PC character set)
};

// Reads a list: UTF-8 when the file is valid UTF-8 (a leading byte-order mark is skipped),
// else the old PC character set text. False when the file cannot be opened.
bool read_word_list(const std::string& path, WordListFile& out);
