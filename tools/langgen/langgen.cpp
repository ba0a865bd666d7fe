// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time maker of the languages' table.
//
//   langgen --data DIR --out FILE.cpp [--text CODE=FILE ...]
//
// Reads the language folder (DIR/languages.tsv and, for each language, CODE/alphabet.txt,
// words1.lib, phrases.tsv and song.tsv), checks it against the Unicode consortium's locale
// data as ICU has it, and writes the C++ table that the program's language functions read.
//
// The checks, each failing the build with the language and what is wrong:
//  - each letter of an alphabet is one character, listed once, whose small letter by the
//    language's rules is in the language's standard exemplar set and whose capital by those
//    rules is the letter itself; every letter a to z of the set is there as its capital (so
//    the Turkish dotted i must be there as İ);
//  - the word list has 38 words of at most 19 characters, in capitals, of the language's
//    letters (its alphabet and the capitals of its exemplar set), digits, plus and minus;
//  - the phrases give every key that the program says, with the language's letters and
//    words for the English ones, and the song has a note for each letter and fits a
//    recording.
//
// A language's characters that code page 437 lacks are taken from its alphabet and their
// small letters, its words, its phrases' texts and any --text file given for it (the screen
// texts of its translation), with the other case of each: at most the character set's 40
// free codes. Its case pairs are those where its rules differ from the page's.
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/charset.hpp"
#include "platform/cp437.hpp"
#include "speech/speech_keys.hpp"
#include "voice/slb_format.hpp"

namespace {

constexpr size_t kWordCount = 38;
constexpr size_t kWordLengthMax = 19;

std::vector<std::string> errors;

void error(const std::string& where, const std::string& what) {
    errors.push_back(where + ": " + what);
}

std::string utf8(uint32_t cp) {
    std::string s;
    cp437::append_utf8(cp, s);
    return s;
}

std::string utf8(const std::u32string& s) {
    std::string out;
    for (uint32_t cp : s) cp437::append_utf8(cp, out);
    return out;
}

// The characters of UTF-8 text; false when it is not UTF-8.
bool decode(const std::string& text, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = cp437::utf8_decode(text, i, cp);
        if (!n) return false;
        out += static_cast<char32_t>(cp);
        i += n;
    }
    return true;
}

std::u32string to_u32(const icu::UnicodeString& s) {
    std::u32string out;
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
        out += static_cast<char32_t>(s.char32At(i));
    return out;
}

icu::UnicodeString to_icu(const std::u32string& s) {
    icu::UnicodeString out;
    for (char32_t cp : s) out.append(static_cast<UChar32>(cp));
    return out;
}

std::u32string upper(const std::u32string& s, const icu::Locale& loc) {
    icu::UnicodeString u = to_icu(s);
    return to_u32(u.toUpper(loc));
}

std::u32string lower(const std::u32string& s, const icu::Locale& loc) {
    icu::UnicodeString u = to_icu(s);
    return to_u32(u.toLower(loc));
}

// The lines of a file without their line ends; false when it cannot be read.
bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool is_comment_or_blank(const std::string& line) {
    return line.empty() || line[0] == '#';
}

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) fields.push_back(f);
    return fields;
}

// A speech key as the libraries match it.
std::string key_fold(const std::string& key) {
    std::string out;
    for (char c : key) out += slb_key_char(c);
    return out;
}

struct Language {
    std::string code, name, voice;
    std::u32string alphabet;
    std::set<uint32_t> added;
    std::set<std::pair<uint32_t, uint32_t>> cases;  // small, capital
    bool sharp_s_capital_ss = false;
};

// The language's standard exemplar set: the letters its everyday writing uses.
struct Exemplars {
    USet* set = nullptr;
    explicit Exemplars(const std::string& code) {
        UErrorCode e = U_ZERO_ERROR;
        ULocaleData* data = ulocdata_open(code.c_str(), &e);
        if (U_SUCCESS(e)) set = ulocdata_getExemplarSet(data, nullptr, 0, ULOCDATA_ES_STANDARD, &e);
        if (U_FAILURE(e) && set) {
            uset_close(set);
            set = nullptr;
        }
        if (data) ulocdata_close(data);
    }
    ~Exemplars() {
        if (set) uset_close(set);
    }
    Exemplars(const Exemplars&) = delete;
    Exemplars& operator=(const Exemplars&) = delete;
    bool contains(const std::u32string& s) const {
        return s.size() == 1 && uset_contains(set, static_cast<UChar32>(s[0]));
    }
    // Its single characters (its strings, such as Dutch ij, are letters of no alphabet here).
    std::vector<uint32_t> characters() const {
        std::vector<uint32_t> out;
        for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
            UChar32 start = 0, end = 0;
            UErrorCode e = U_ZERO_ERROR;
            if (uset_getItem(set, i, &start, &end, nullptr, 0, &e) != 0) continue;
            for (UChar32 c = start; c <= end; ++c) out.push_back(static_cast<uint32_t>(c));
        }
        return out;
    }
};

constexpr uint32_t kSharpS = 0xDF;

void check_alphabet(const std::string& where, Language& lang, const icu::Locale& loc,
                    const Exemplars& ex, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (is_comment_or_blank(line)) continue;
        std::u32string letter;
        if (!decode(line, letter) || letter.size() != 1) {
            error(where, "\"" + line + "\" is not one character");
            continue;
        }
        const uint32_t cp = letter[0];
        if (lang.alphabet.find(static_cast<char32_t>(cp)) != std::u32string::npos) {
            error(where, line + " is listed twice");
            continue;
        }
        lang.alphabet += static_cast<char32_t>(cp);
        const std::u32string small = lower(letter, loc);
        if (!ex.contains(small)) {
            error(where, line + " is not a letter of the language: CLDR's letters for " +
                             lang.code + " lack " + utf8(small));
            continue;
        }
        const std::u32string capital = upper(small, loc);
        // The sharp s is the one letter whose capital is two letters (SS) in the language's
        // rules: a child learns it as a letter of its own, with the capitals, and writes it
        // as it is (the program puts SS for it where capitals are wanted).
        if (cp == kSharpS && capital == U"SS") {
            lang.sharp_s_capital_ss = true;
            continue;
        }
        if (capital != letter)
            error(where, line + " is not a capital: the capital of " + utf8(small) + " is " +
                             utf8(capital));
    }
    for (uint32_t c : ex.characters()) {
        if (c < 'a' || c > 'z') continue;
        const std::u32string capital = upper(std::u32string(1, static_cast<char32_t>(c)), loc);
        if (lang.alphabet.find(capital) == std::u32string::npos)
            error(where, "the capital " + utf8(capital) + " of the language's letter " + utf8(c) +
                             " is missing");
    }
}

void check_words(const std::string& where, const Language& lang, const icu::Locale& loc,
                 const Exemplars& ex, const std::vector<std::string>& lines,
                 std::vector<std::string>& words) {
    std::set<uint32_t> allowed(lang.alphabet.begin(), lang.alphabet.end());
    for (uint32_t c : ex.characters()) {
        const std::u32string capital = upper(std::u32string(1, static_cast<char32_t>(c)), loc);
        if (capital.size() == 1) allowed.insert(capital[0]);
    }
    for (uint32_t c : std::u32string(U"0123456789+-")) allowed.insert(c);
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        words.push_back(line);
        std::u32string w;
        if (!decode(line, w)) {
            error(where, "\"" + line + "\" is not UTF-8");
            continue;
        }
        if (w.size() > kWordLengthMax)
            error(where,
                  line + " is longer than " + std::to_string(kWordLengthMax) + " characters");
        for (uint32_t c : w) {
            if (allowed.count(c)) continue;
            if (u_islower(static_cast<UChar32>(c)))
                error(where, line + " is not in capitals (" + utf8(c) + ")");
            else
                error(where, line + " has " + utf8(c) + ", which is not a letter of the language");
            break;
        }
    }
    if (words.size() != kWordCount)
        error(where, std::to_string(words.size()) + " words, not " + std::to_string(kWordCount));
}

// The keys each library must give, in the language: the program's lists, with the language's
// letters and words for the English ones.
std::map<std::string, std::set<std::string>> expected_keys(const Language& lang,
                                                           const std::vector<std::string>& words) {
    std::map<std::string, std::set<std::string>> keys;
    for (const SpeechLibraryKeys& lib : SPEECH_LIBRARY_KEYS) {
        if (std::string(lib.library) == "abcsong.slb") continue;  // sung from the song
        std::set<std::string>& k = keys[lib.library];
        const bool letters_and_words = std::string(lib.library) == "alphabet.slb";
        for (const char* key : lib.keys) {
            // The alphabet's English letters and words are written in capitals, digits and
            // signs; its prompts have small letters.
            const std::string s(key);
            const bool english_word =
                std::none_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
            if (letters_and_words && english_word) continue;
            k.insert(key_fold(s));
        }
        if (letters_and_words) {
            for (uint32_t cp : lang.alphabet) k.insert(key_fold(utf8(cp)));
            for (const std::string& w : words) k.insert(key_fold(w));
        }
    }
    return keys;
}

void check_phrases(const std::string& where, const Language& lang,
                   const std::vector<std::string>& words, const std::vector<std::string>& lines,
                   std::u32string& texts) {
    std::map<std::string, std::set<std::string>> given;
    for (const std::string& line : lines) {
        if (is_comment_or_blank(line)) continue;
        const std::vector<std::string> f = split_tabs(line);
        if (f.size() != 3 || f[2].empty()) {
            error(where, "\"" + line + "\" is not library, key and text");
            continue;
        }
        if (f[1].size() > SLB_KEY_MAX) error(where, "the key " + f[1] + " is too long");
        if (!given[f[0]].insert(key_fold(f[1])).second)
            error(where, f[0] + " " + f[1] + " is given twice");
        std::u32string t;
        if (!decode(f[2], t))
            error(where, "the text of " + f[1] + " is not UTF-8");
        else
            texts += t;
    }
    for (const auto& [lib, keys] : expected_keys(lang, words)) {
        for (const std::string& k : keys)
            if (!given[lib].count(k)) error(where, lib + " lacks the key " + k);
        for (const std::string& k : given[lib])
            if (!keys.count(k)) error(where, lib + " has the key " + k + ", which is never said");
    }
    for (const auto& [lib, keys] : given)
        if (!expected_keys(lang, words).count(lib)) error(where, "no library " + lib);
}

void check_song(const std::string& where, const Language& lang,
                const std::vector<std::string>& lines) {
    double tempo = 0, beats = 0;
    size_t syllables = 0;
    for (const std::string& line : lines) {
        if (is_comment_or_blank(line)) continue;
        const std::vector<std::string> f = split_tabs(line);
        if (f.size() == 2 && f[0] == "tempo") {
            tempo = std::atof(f[1].c_str());
        } else if (f.size() == 3 && std::atof(f[2].c_str()) > 0) {
            ++syllables;
            beats += std::atof(f[2].c_str());
        } else {
            error(where, "\"" + line + "\" is not syllable, note and beats");
        }
    }
    if (tempo <= 0) error(where, "no tempo");
    if (syllables != lang.alphabet.size())
        error(where, std::to_string(syllables) + " notes for " +
                         std::to_string(lang.alphabet.size()) + " letters");
    // The decoded song must fit the program's speech buffer, eight samples a byte.
    const double limit = SPEECH_BUFFER_SIZE * 8.0 / SPEAKER_SAMPLE_RATE;
    if (tempo > 0 && beats * 60 / tempo > limit)
        error(where, "the song lasts " + std::to_string(beats * 60 / tempo) + " s, more than " +
                         std::to_string(limit) + " s");
}

bool in_page(uint32_t cp) {
    return cp437::from_unicode(cp) >= 0;
}

// The page itself upper-cases `small` to `capital` and lower-cases back.
bool page_pair(uint32_t small, uint32_t capital) {
    const int s = cp437::from_unicode(small), c = cp437::from_unicode(capital);
    return s >= 0 && c >= 0 && cp437::to_upper(static_cast<uint8_t>(s)) == c &&
           cp437::unicode_lower(capital) == small;
}

void make_added_and_cases(Language& lang, const icu::Locale& loc, const std::u32string& texts) {
    std::set<uint32_t> seen(texts.begin(), texts.end());
    for (uint32_t cp : lang.alphabet) {
        seen.insert(cp);
        for (uint32_t c : lower(std::u32string(1, static_cast<char32_t>(cp)), loc)) seen.insert(c);
    }
    auto take = [&](uint32_t cp) {
        if (cp >= 0x20 && cp != 0x7F && !in_page(cp)) lang.added.insert(cp);
    };
    // Each with its other case, so that the set can upper- and lower-case what it holds.
    for (uint32_t cp : seen) {
        take(cp);
        const std::u32string one(1, static_cast<char32_t>(cp));
        for (const std::u32string& other : {upper(one, loc), lower(one, loc)})
            if (other.size() == 1) take(other[0]);
    }
    std::set<uint32_t> letters(lang.alphabet.begin(), lang.alphabet.end());
    letters.insert(lang.added.begin(), lang.added.end());
    for (uint32_t cp : letters) {
        const std::u32string one(1, static_cast<char32_t>(cp));
        uint32_t small = cp, capital = cp;
        if (u_islower(static_cast<UChar32>(cp))) {
            const std::u32string u = upper(one, loc);
            if (u.size() != 1) continue;
            capital = u[0];
        } else if (u_isupper(static_cast<UChar32>(cp))) {
            const std::u32string l = lower(one, loc);
            if (l.size() != 1) continue;
            small = l[0];
        }
        if (small != capital && !page_pair(small, capital)) lang.cases.insert({small, capital});
    }
    if (lang.added.size() > static_cast<size_t>(charset::FREE_CODES)) {
        std::string list;
        for (uint32_t cp : lang.added) list += utf8(cp);
        error(lang.code, std::to_string(lang.added.size()) +
                             " characters beyond code page 437, more than the " +
                             std::to_string(charset::FREE_CODES) + " free codes: " + list);
    }
}

std::string c_string(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string hex(uint32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", cp);
    return buf;
}

template <typename Range, typename Item>
void write_array(std::ostream& out, const char* type, const std::string& name, const Range& items,
                 size_t per_line, Item item) {
    if (items.empty()) return;
    out << "constexpr " << type << " " << name << "[] = {";
    size_t n = 0;
    for (const auto& x : items) out << (n++ % per_line ? " " : "\n    ") << item(x) << ",";
    out << "\n};\n";
}

std::string table_source(const std::vector<Language>& langs) {
    std::ostringstream out;
    out << "// Made by langgen from the language folder (data/lang): not to be edited.\n"
           "#include <cstddef>\n#include <cstdint>\n\n"
           "#include \"platform/language_table.hpp\"\n\nnamespace {\n\n";
    auto cp_item = [](uint32_t cp) { return hex(cp); };
    auto pair_item = [](const std::pair<uint32_t, uint32_t>& p) {
        return "{" + hex(p.first) + ", " + hex(p.second) + "}";
    };
    for (const Language& l : langs) {
        std::string id = l.code;
        std::transform(id.begin(), id.end(), id.begin(), ::toupper);
        out << "// " << l.code << "\n";
        write_array(out, "uint32_t", id + "_ALPHABET", l.alphabet, 8, cp_item);
        write_array(out, "uint32_t", id + "_ADDED", l.added, 8, cp_item);
        write_array(out, "charset::CasePair", id + "_CASES", l.cases, 4, pair_item);
        out << "\n";
    }
    out << "}  // namespace\n\nconstinit const Language LANGUAGE_TABLE[] = {\n";
    for (const Language& l : langs) {
        std::string id = l.code;
        std::transform(id.begin(), id.end(), id.begin(), ::toupper);
        out << "    {" << c_string(l.code) << ", " << c_string(l.name) << ", " << c_string(l.voice)
            << ", " << id << "_ALPHABET, " << (l.added.empty() ? "{}" : id + "_ADDED") << ", "
            << (l.cases.empty() ? "{}" : id + "_CASES") << ", "
            << (l.sharp_s_capital_ss ? "true" : "false") << "},\n";
    }
    out << "};\n\nconst size_t LANGUAGE_COUNT = " << langs.size() << ";\n";
    return out.str();
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: langgen --data DIR --out FILE.cpp [--text CODE=FILE ...]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::string data, out_path;
    std::multimap<std::string, std::string> text_files;  // language code -> file
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) usage();
        const std::string v = argv[++i];
        if (a == "--data") {
            data = v;
        } else if (a == "--out") {
            out_path = v;
        } else if (a == "--text") {
            const size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) usage();
            text_files.emplace(v.substr(0, eq), v.substr(eq + 1));
        } else {
            usage();
        }
    }
    if (data.empty() || out_path.empty()) usage();

    std::vector<std::string> lines;
    const std::string list = data + "/languages.tsv";
    if (!read_lines(list, lines)) error(list, "cannot be read");
    std::vector<Language> langs;
    for (const std::string& line : lines) {
        if (is_comment_or_blank(line)) continue;
        const std::vector<std::string> f = split_tabs(line);
        if (f.size() != 3 || f[0].empty() || f[1].empty() || f[2].empty()) {
            error(list, "\"" + line + "\" is not code, name and voice");
            continue;
        }
        langs.push_back({f[0], f[1], f[2], {}, {}, {}, false});
    }
    if (langs.empty() || langs[0].code != "en") error(list, "English (en) is not first");
    for (const auto& text : text_files)
        if (std::none_of(langs.begin(), langs.end(),
                         [&](const Language& l) { return l.code == text.first; }))
            error(text.second, "no language " + text.first);

    for (Language& lang : langs) {
        const icu::Locale loc(lang.code.c_str());
        const Exemplars ex(lang.code);
        if (!ex.set) {
            error(lang.code, "CLDR has no letters for this language");
            continue;
        }
        const std::string dir = data + "/" + lang.code + "/";
        // English's word list, phrases and song are the default voice's, kept beside it.
        const bool english = lang.code == "en";
        if (!read_lines(dir + "alphabet.txt", lines)) {
            error(dir + "alphabet.txt", "cannot be read");
            continue;
        }
        check_alphabet(lang.code + ": alphabet.txt", lang, loc, ex, lines);
        std::vector<std::string> words;
        std::u32string texts;
        if (read_lines(dir + "words1.lib", lines)) {
            check_words(lang.code + ": words1.lib", lang, loc, ex, lines, words);
            for (const std::string& w : words) {
                std::u32string u;
                if (decode(w, u)) texts += u;
            }
        } else if (!english) {
            error(dir + "words1.lib", "cannot be read");
        }
        if (read_lines(dir + "phrases.tsv", lines))
            check_phrases(lang.code + ": phrases.tsv", lang, words, lines, texts);
        else if (!english)
            error(dir + "phrases.tsv", "cannot be read");
        if (read_lines(dir + "song.tsv", lines))
            check_song(lang.code + ": song.tsv", lang, lines);
        else if (!english)
            error(dir + "song.tsv", "cannot be read");
        auto [from, to] = text_files.equal_range(lang.code);
        for (auto it = from; it != to; ++it) {
            std::ifstream in(it->second, std::ios::binary);
            std::stringstream ss;
            if (in) ss << in.rdbuf();
            std::u32string t;
            if (!in)
                error(it->second, "cannot be read");
            else if (!decode(ss.str(), t))
                error(it->second, "is not UTF-8");
            else
                texts += t;
        }
        make_added_and_cases(lang, loc, texts);
    }

    if (!errors.empty()) {
        for (const std::string& e : errors) std::fprintf(stderr, "langgen: %s\n", e.c_str());
        return 1;
    }
    const std::string source = table_source(langs);
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out << source;
    out.close();
    if (!out) {
        std::fprintf(stderr, "langgen: %s: cannot be written\n", out_path.c_str());
        return 1;
    }
    return 0;
}
