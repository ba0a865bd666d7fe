// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/test_languages.hpp"

namespace langtest {
namespace {

// Holds the languages the tests run in, as constant tables that a row each in one list ties
// together: code, name, alphabet, and the characters and capital rules a language adds. The same
// list is handed to the program as its language table and to the tests as what to expect. It is
// constant-initialised, so a static initialiser elsewhere can install it before main.
constexpr uint32_t EN[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                           'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};
constexpr uint32_t DE[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H',  'I',  'J',
                           'K', 'L', 'M', 'N', 'O', 'P', 'Q',  'R',  'S',  'T',
                           'U', 'V', 'W', 'X', 'Y', 'Z', 0xC4, 0xD6, 0xDC, 0xDF};
// The order is the one the letters are said in, not that of the code points: Å (0xC5) comes before
// Ä (0xC4).
constexpr uint32_t SV[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H',  'I', 'J',
                           'K', 'L', 'M', 'N', 'O', 'P', 'Q',  'R',  'S', 'T',
                           'U', 'V', 'W', 'X', 'Y', 'Z', 0xC5, 0xC4, 0xD6};
constexpr uint32_t ES[] = {'A',  'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N',
                           0xD1, 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};
// Ą Ć Ę Ł Ń Ó Ś Ź Ż, and no Q, V or X.
constexpr uint32_t PL[] = {'A', 0x104, 'B',   'C', 0x106, 'D', 'E', 0x118, 'F',   'G',  'H',
                           'I', 'J',   'K',   'L', 0x141, 'M', 'N', 0x143, 'O',   0xD3, 'P',
                           'R', 'S',   0x15A, 'T', 'U',   'W', 'Y', 'Z',   0x179, 0x17B};
// Small ó (0xF3) is left out because code page 437 has it already; its capital is not there, so
// 0xD3 is added.
constexpr uint32_t PL_ADDED[] = {0x104, 0x105, 0x106, 0x107, 0x118, 0x119, 0x141, 0x142, 0x143,
                                 0x144, 0xD3,  0x15A, 0x15B, 0x179, 0x17A, 0x17B, 0x17C};
// Each pair is the small letter, then its capital. ó needs its pair here though only Ó is added.
constexpr charset::CasePair PL_CASES[] = {{0x105, 0x104}, {0x107, 0x106}, {0x119, 0x118},
                                          {0x142, 0x141}, {0x144, 0x143}, {0xF3, 0xD3},
                                          {0x15B, 0x15A}, {0x17A, 0x179}, {0x17C, 0x17B}};
constexpr uint32_t NB[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H',  'I', 'J',
                           'K', 'L', 'M', 'N', 'O', 'P', 'Q',  'R',  'S', 'T',
                           'U', 'V', 'W', 'X', 'Y', 'Z', 0xC6, 0xD8, 0xC5};
constexpr uint32_t NB_ADDED[] = {0xD8, 0xF8};
constexpr charset::CasePair NB_CASES[] = {{0xF8, 0xD8}};
// Ç Ğ I İ Ö Ş Ü, and no Q, W or X.
constexpr uint32_t TR[] = {'A', 'B',   'C',   0xC7, 'D', 'E',  'F', 'G', 0x11E, 'H',
                           'I', 0x130, 'J',   'K',  'L', 'M',  'N', 'O', 0xD6,  'P',
                           'R', 'S',   0x15E, 'T',  'U', 0xDC, 'V', 'Y', 'Z'};
constexpr uint32_t TR_ADDED[] = {0x11E, 0x11F, 0x130, 0x131, 0x15E, 0x15F};
constexpr charset::CasePair TR_CASES[] = {
    {'i', 0x130}, {0x131, 'I'}, {0x11F, 0x11E}, {0x15F, 0x15E}};

// The last field is true for German alone, whose words turn ß into SS: Straße is shown as STRASSE.
constexpr Language LANGUAGES[] = {
    {"en", "English", "en", EN, {}, {}, false},
    {"de", "Deutsch", "de", DE, {}, {}, true},
    {"sv", "Svenska", "sv", SV, {}, {}, false},
    {"es", "Español", "es", ES, {}, {}, false},
    {"pl", "Polski", "pl", PL, PL_ADDED, PL_CASES, false},
    {"tr", "Türkçe", "tr", TR, TR_ADDED, TR_CASES, false},
    {"nb", "Norsk bokmål", "nb", NB, NB_ADDED, NB_CASES, false},
};

}  // namespace

std::span<const Language> test_languages() {
    return LANGUAGES;
}

void install_test_languages() {
    language_set_table_for_tests(LANGUAGES);
}

}  // namespace langtest
