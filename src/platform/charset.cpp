// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/charset.hpp"

#include "platform/cp437.hpp"

namespace charset {
namespace {

// The letter at index i has the code FIRST_FREE_CODE + i. Both spans refer to the caller's tables
// and copy nothing.
std::span<const uint32_t> added_letters;
std::span<const CasePair> case_pairs;

bool in_page(uint32_t cp) {
    return cp437::from_unicode(cp) >= 0;
}

}  // namespace

// All checks come before the first assignment, so a refusal leaves the former set whole. in_page
// asks the plain page, so the letters selected before do not affect the answer.
bool select(std::span<const uint32_t> added, std::span<const CasePair> cases) {
    if (added.size() > static_cast<size_t>(FREE_CODES)) return false;
    for (uint32_t cp : added)
        if (cp < 0x80 || in_page(cp)) return false;
    added_letters = added;
    case_pairs = cases;
    return true;
}

void select_pc() {
    added_letters = {};
    case_pairs = {};
}

uint32_t unicode(uint8_t code) {
    // Code 0xB5 gives slot 2, the third added letter; codes below 0xB3 give a negative slot and
    // fall through to the page.
    const int slot = code - FIRST_FREE_CODE;
    if (slot >= 0 && slot < static_cast<int>(added_letters.size())) return added_letters[slot];
    return code < 0x80 ? code : cp437::unicode[code];
}

int from_unicode(uint32_t cp) {
    for (size_t i = 0; i < added_letters.size(); ++i)
        if (added_letters[i] == cp) return FIRST_FREE_CODE + static_cast<int>(i);
    const int code = cp437::from_unicode(cp);
    // A line-drawing character whose code a letter took is not in the set any more.
    if (code >= FIRST_FREE_CODE && code - FIRST_FREE_CODE < static_cast<int>(added_letters.size()))
        return -1;
    return code;
}

uint8_t to_upper(uint8_t code) {
    const uint32_t cp = unicode(code);
    // The language's pairs go before the page's own rule. If the set lacks the capital, the code
    // is returned unchanged.
    for (const CasePair& p : case_pairs) {
        if (p.small != cp) continue;
        const int capital = from_unicode(p.capital);
        return capital > 0 ? static_cast<uint8_t>(capital) : code;
    }
    return cp437::to_upper(code);
}

uint32_t unicode_lower(uint32_t cp) {
    for (const CasePair& p : case_pairs)
        if (p.capital == cp) return p.small;
    return cp437::unicode_lower(cp);
}

bool is_letter(uint8_t code) {
    const int slot = code - FIRST_FREE_CODE;
    if (slot >= 0 && slot < static_cast<int>(added_letters.size())) return true;
    return cp437::is_letter(code);
}

std::string to_utf8(const std::string& text) {
    return cp437::to_utf8_by(text, unicode);
}

std::string from_utf8(const std::string& text) {
    // Passing this namespace's from_unicode makes the added letters count in the conversion.
    return cp437::from_utf8_by(text, from_unicode);
}

}  // namespace charset
