// SPDX-License-Identifier: GPL-3.0-or-later
// The program's character set. Every text the program holds, draws, types, spells and says is
// one byte a character, as a DOS program's was: code page 437. A language whose letters that
// page lacks (Ł, Ş, Ø, the capital Á ...) gets them in the page's line-drawing codes, which no
// screen of the program draws, the way a DOS code page gave a country its own letters. With no
// letters added (English) the set is code page 437 exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace charset {

// The codes that added letters take, in order: B3 to DA, the single and double lines.
inline constexpr uint8_t FIRST_FREE_CODE = 0xB3;
inline constexpr int FREE_CODES = 40;

// A small letter and its capital where the language's rules differ from the page's, or where
// the page lacks one of them (Turkish i and İ, ı and I; Ł and ł).
struct CasePair {
    uint32_t small;
    uint32_t capital;
};

// Puts `added` (Unicode characters the page lacks, at most FREE_CODES) in the free codes in
// order, and takes `cases` as the language's own case pairs. False, and the set left as it
// was, when there are too many or one is already in the page. Both spans must outlive the
// selection (they are the language table's).
bool select(std::span<const uint32_t> added, std::span<const CasePair> cases);
// Back to code page 437 itself.
void select_pc();

// The Unicode character that a code shows.
uint32_t unicode(uint8_t code);
// The code that shows a Unicode character, or -1 when the set lacks it.
int from_unicode(uint32_t cp);
// The capital of a letter by the language's rules where the set holds it; any other code as
// it is.
uint8_t to_upper(uint8_t code);
// The small letter of a Unicode character by the language's rules (for what is said and
// shown in small letters).
uint32_t unicode_lower(uint32_t cp);
// A letter: code page 437's letters and every added letter.
bool is_letter(uint8_t code);

// Text in the set as UTF-8 (code 0 ends it).
std::string to_utf8(const std::string& text);
// UTF-8 text in the set: each character by its code; bytes that are not UTF-8, or a character
// that the set lacks, are kept as they are.
std::string from_utf8(const std::string& text);

}  // namespace charset
