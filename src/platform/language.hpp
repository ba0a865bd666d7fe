// SPDX-License-Identifier: GPL-3.0-or-later
// The languages the program speaks, and the one it speaks now: its alphabet, its letters in
// the character set, the folder of its voice and files. Like the C library's locale, it is
// chosen once at start-up, before the first screen; English until then.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/charset.hpp"

struct Language {
    const char* code;                          // "en", "de", "nb" ...
    const char* name;                          // in its own language, UTF-8: "Deutsch"
    const char* voice;                         // the speech synthesiser's voice at build time
    std::span<const uint32_t> alphabet;        // the capitals a child learns, in order
    std::span<const uint32_t> added;           // its characters beyond code page 437
    std::span<const charset::CasePair> cases;  // its case pairs beyond the page's
    bool sharp_s_capital_ss;                   // a capital ß is written SS
};

// Every language, English first.
std::span<const Language> languages();
// The language of a code (exactly as listed), or nullptr.
const Language* language_find(std::string_view code);
// Makes the language the program's: its character set and its texts. False for an unknown code.
bool language_select(std::string_view code);
// The same before the data folders are known (the help and the command line's mistakes): a
// catalogue that is not found there is not told of, as the real choice will look again.
bool language_select_early(std::string_view code);
const Language& language();
// The current alphabet as codes of the character set, in order.
std::span<const uint8_t> language_alphabet();
// The folder of the language's data files under each data folder: "" for English, else its code.
std::string language_data_folder();
// The language of the locale (LC_ALL, LC_MESSAGES, LANG, the first one set), "en" where none fits.
// Norwegian as "no", "nb" or "nn" is nb; "C" and "POSIX" are English.
std::string language_from_locale();

// Tests put a small table of their own in place of the languages (English first); an empty
// span puts the program's own back. English is selected again either way.
void language_set_table_for_tests(std::span<const Language> table);
