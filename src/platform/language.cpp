// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/language.hpp"

#include <cstdlib>
#include <vector>

#include "platform/catalogue.hpp"

namespace {

constexpr uint32_t LATIN_ALPHABET[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I',
                                       'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R',
                                       'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};

const Language LANGUAGES[] = {
    {"en", "English", "en", LATIN_ALPHABET, {}, {}, false},
};

const Language* current = &LANGUAGES[0];
std::vector<uint8_t> alphabet_codes;

void make_alphabet_codes() {
    alphabet_codes.clear();
    for (uint32_t cp : current->alphabet) {
        const int code = charset::from_unicode(cp);
        if (code > 0) alphabet_codes.push_back(static_cast<uint8_t>(code));
    }
}

}  // namespace

std::span<const Language> languages() {
    return LANGUAGES;
}

const Language* language_find(std::string_view code) {
    for (const Language& l : LANGUAGES)
        if (code == l.code) return &l;
    return nullptr;
}

bool language_select(std::string_view code) {
    const Language* l = language_find(code);
    if (!l) return false;
    if (l->added.empty() && l->cases.empty())
        charset::select_pc();
    else if (!charset::select(l->added, l->cases))
        return false;
    current = l;
    make_alphabet_codes();
    catalogue_select(language_data_folder());
    return true;
}

const Language& language() {
    return *current;
}

std::span<const uint8_t> language_alphabet() {
    if (alphabet_codes.empty()) make_alphabet_codes();
    return alphabet_codes;
}

std::string language_data_folder() {
    return current == &LANGUAGES[0] ? std::string() : std::string(current->code);
}

std::string language_from_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        // "de_DE.UTF-8", "nb_NO", "pt": the language is what comes before '_', '.' or '@'.
        std::string_view s(v);
        const std::string_view lang = s.substr(0, s.find_first_of("_.@"));
        if (const Language* l = language_find(lang)) return l->code;
        return "en";
    }
    return "en";
}
