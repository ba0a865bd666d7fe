// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/language.hpp"

#include <cstdlib>
#include <vector>

#include "platform/catalogue.hpp"
#include "platform/language_table.hpp"

namespace {

// Both start constant (a test's table may be put in before any other initialiser runs): an
// empty table stands for the program's own, no language chosen for the table's first.
std::span<const Language> test_table;
const Language* current = nullptr;

std::span<const Language> the_table() {
    return test_table.empty() ? std::span<const Language>(LANGUAGE_TABLE, LANGUAGE_COUNT)
                              : test_table;
}

const Language& the_language() {
    return current ? *current : the_table()[0];
}
std::vector<uint8_t> alphabet_codes;

void make_alphabet_codes() {
    alphabet_codes.clear();
    for (uint32_t cp : the_language().alphabet) {
        const int code = charset::from_unicode(cp);
        if (code > 0) alphabet_codes.push_back(static_cast<uint8_t>(code));
    }
}

}  // namespace

std::span<const Language> languages() {
    return the_table();
}

const Language* language_find(std::string_view code) {
    for (const Language& l : the_table())
        if (code == l.code) return &l;
    return nullptr;
}

namespace {

bool select(std::string_view code, bool early) {
    const Language* l = language_find(code);
    if (!l) return false;
    if (l->added.empty() && l->cases.empty())
        charset::select_pc();
    else if (!charset::select(l->added, l->cases))
        return false;
    current = l;
    make_alphabet_codes();
    catalogue_select(language_data_folder(), early);
    return true;
}

}  // namespace

bool language_select(std::string_view code) {
    return select(code, false);
}

bool language_select_early(std::string_view code) {
    return select(code, true);
}

const Language& language() {
    return the_language();
}

std::span<const uint8_t> language_alphabet() {
    if (alphabet_codes.empty()) make_alphabet_codes();
    return alphabet_codes;
}

std::string language_data_folder() {
    const Language& l = the_language();
    return &l == &the_table()[0] ? std::string() : std::string(l.code);
}

std::string language_from_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        // "de_DE.UTF-8", "nb_NO", "pt": the language is what comes before '_', '.' or '@'.
        std::string_view s(v);
        std::string_view lang = s.substr(0, s.find_first_of("_.@"));
        // Norwegian's older code, and Nynorsk, which has no texts of its own here.
        if (lang == "no" || lang == "nn") lang = "nb";
        if (const Language* l = language_find(lang)) return l->code;
        return the_table()[0].code;
    }
    return the_table()[0].code;
}

void language_set_table_for_tests(std::span<const Language> t) {
    test_table = t;
    current = nullptr;
    charset::select_pc();
    make_alphabet_codes();
}
