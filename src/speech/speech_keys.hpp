// SPDX-License-Identifier: GPL-3.0-or-later
// The speech keys the program says, by the library that is open at the time. The library tool
// checks a voice against these lists, so a voice that lacks a word is found before a child
// hears an error instead.
#pragma once

#include <array>
#include <cstddef>
#include <span>

// Keys are matched without regard to case, so "hi" and "HI" are one recording; each key is
// listed once, as the program first says it.
inline constexpr const char* BANGER_KEYS[] = {
    // The menu: greeting, prompt, acknowledgement, goodbye.
    "HI", "menuletter", "THANKYOU", "bye",
    // The keyboard banger's words and its praise burst.
    "dada", "mama", "yousay", "iloveu", "please", "up", "drink", "ball", "nose", "super", "a",
    "hug", "abcd", "happy", "great", "waytogo"};

inline constexpr const char* ABCSONG_KEYS[] = {"abcsong"};

// alphabet.slb, in three parts: a language's own letters and words take the place of the first
// two in its voice.
inline constexpr const char* ALPHABET_LETTER_KEYS[] = {
    // The letters, named by say_letter.
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
inline constexpr const char* ALPHABET_WORD_KEYS[] = {
    // The word keys of the word activities ("I" is the letter's recording).
    "GREAT", "HI",     "BYE",     "ON",      "OFF",       "UP",   "HUG",  "CUP",  "LOVE", "YOU",
    "DADA",  "MAMA",   "GOOD",    "BALL",    "EAR",       "NOSE", "HAND", "FOOT", "HELP", "DRINK",
    "HAPPY", "PLEASE", "PERFECT", "CORRECT", "EXCELLENT", "1",    "2",    "3",    "4",    "5",
    "6",     "7",      "8",       "9",       "10",        "+",    "-"};
inline constexpr const char* ALPHABET_PROMPT_KEYS[] = {
    // Prompts, praise and regret of the letter and word games.
    "touch", "oops",    "tryagain", "find",     "waytogo", "thatit",    "yougotit",
    "super", "alright", "almost",   "nexttime", "spell",   "thecorrect"};

namespace speech_keys_detail {
template <size_t A, size_t B, size_t C>
constexpr std::array<const char*, A + B + C> join(const char* const (&a)[A],
                                                  const char* const (&b)[B],
                                                  const char* const (&c)[C]) {
    std::array<const char*, A + B + C> out{};
    size_t n = 0;
    for (const char* k : a) out[n++] = k;
    for (const char* k : b) out[n++] = k;
    for (const char* k : c) out[n++] = k;
    return out;
}
}  // namespace speech_keys_detail

inline constexpr auto ALPHABET_KEYS =
    speech_keys_detail::join(ALPHABET_LETTER_KEYS, ALPHABET_WORD_KEYS, ALPHABET_PROMPT_KEYS);

struct SpeechLibraryKeys {
    const char* library;  // the file name the program opens
    std::span<const char* const> keys;
};

inline constexpr SpeechLibraryKeys SPEECH_LIBRARY_KEYS[] = {
    {"banger.slb", BANGER_KEYS},
    {"abcsong.slb", ABCSONG_KEYS},
    {"alphabet.slb", ALPHABET_KEYS},
};
