// SPDX-License-Identifier: GPL-3.0-or-later
// The word list of the two word activities and the recording screen: the table of words read
// from "words1.lib", and the built-in speech keys of the default words.
#include "speech/word_list.hpp"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/cp437.hpp"
#include "platform/datafiles.hpp"
#include "platform/dosrt.hpp"
#include "platform/language.hpp"

char word_list[WORD_COUNT][WORD_SLOT_SIZE];
std::string word_list_keys[WORD_COUNT];
int16_t word_index;

// The recordings of the default words, slot by slot. A slot whose word is its key says it.
const char* const word_speech_keys[WORD_COUNT] = {
    "GREAT", "HI",    "BYE",    "ON",      "OFF",     "UP",        "HUG",  "CUP",  "I",    "LOVE",
    "YOU",   "DADA",  "MAMA",   "GOOD",    "BALL",    "EAR",       "NOSE", "HAND", "FOOT", "HELP",
    "DRINK", "HAPPY", "PLEASE", "PERFECT", "CORRECT", "EXCELLENT", "1",    "2",    "3",    "4",
    "5",     "6",     "7",      "8",       "9",       "10",        "+",    "-"};

namespace {

// DOS text mode: a Ctrl-Z ends the data and carriage returns never reach the reader.
constexpr int CTRL_Z = 26;
// The bytes of a word that are looked at: enough for 19 characters of UTF-8.
constexpr size_t RAW_WORD_BYTES = 4 * (WORD_SLOT_SIZE - 1);

// The white space that separated words for the old reader.
bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// The file as a text-mode read gives it: carriage returns dropped, and nothing after a Ctrl-Z.
struct TextReader {
    FILE* f;
    bool ended = false;
    int line = 1;
    std::string pushed;  // bytes read ahead and given back

    int next() {
        if (!pushed.empty()) {
            int c = static_cast<unsigned char>(pushed.front());
            pushed.erase(0, 1);
            return c;
        }
        while (!ended) {
            int c = std::fgetc(f);
            if (c == EOF || c == CTRL_Z) {
                ended = true;
            } else if (c != '\r') {
                return c;
            }
        }
        return EOF;
    }
};

struct RawWord {
    std::string bytes;  // at most RAW_WORD_BYTES of it
    int line;
};

// Reads the next word's first bytes; the rest of a longer word is skipped, so it never runs
// on into the next. False when no word is left.
bool read_raw_word(TextReader& in, RawWord& out) {
    int c = in.next();
    while (c != EOF && is_blank(c)) {
        if (c == '\n') ++in.line;
        c = in.next();
    }
    if (c == EOF) return false;
    out.bytes.clear();
    out.line = in.line;
    while (c != EOF && !is_blank(c)) {
        if (out.bytes.size() < RAW_WORD_BYTES) out.bytes += static_cast<char>(c);
        c = in.next();
    }
    if (c == '\n') ++in.line;
    return true;
}

// Whether a word's bytes are UTF-8; a character cut off by the byte limit does not count.
bool is_utf8(const std::string& s, bool cut) {
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        size_t n = cp437::utf8_decode(s, i, cp);
        if (n == 0) return cut && s.size() - i < 4;
        i += n;
    }
    return true;
}

// A code a word may hold: printing characters of the PC character set (not the control codes,
// the blank or the no-break space, which cannot be typed as themselves).
bool word_code(int code) {
    return (code > 0x20 && code < 0x7F) || (code >= 0x80 && code < 0xFF);
}

// The word's characters as codes, in capitals, up to 19 of them; false if one cannot be held.
// `key` is the same word in UTF-8 with a sharp s kept as one: the voice's recording of FUß is
// under FUß, though the screen writes FUSS.
bool decode_word(const std::string& raw, bool utf8, std::string& word, std::string& key) {
    word.clear();
    key.clear();
    for (size_t i = 0; i < raw.size() && word.size() < WORD_SLOT_SIZE - 1;) {
        int code;
        if (utf8) {
            uint32_t cp = 0;
            size_t n = cp437::utf8_decode(raw, i, cp);
            if (n == 0) break;  // cut off by the byte limit, past the 19th character
            if (cp == 0x1E9E && language().sharp_s_capital_ss) cp = 0xDF;  // written SS below
            code = charset::from_unicode(cp);
            i += n;
        } else {
            // An old list's bytes are code page 437's, whatever letters the language adds in
            // its line-drawing codes: Ä is read as Ä in a Polish run too.
            code = static_cast<unsigned char>(raw[i]);
            if (code >= 0x80) code = charset::from_unicode(cp437::unicode[code]);
            i += 1;
        }
        if (!word_code(code)) return false;
        const uint8_t capital = charset::to_upper(static_cast<uint8_t>(code));
        cp437::append_utf8(capital < 0x80 ? capital : charset::unicode(capital), key);
        if (language().sharp_s_capital_ss && charset::unicode(capital) == 0xDF) {
            // ß has no capital of its own in such a language: in capitals it is written SS.
            word += 'S';
            if (word.size() < WORD_SLOT_SIZE - 1) word += 'S';
            continue;
        }
        word += static_cast<char>(capital);
    }
    return true;
}

// The word as UTF-8 for a message, with control characters shown as '?'.
std::string shown_text(const std::string& raw, bool utf8) {
    std::string out;
    for (size_t i = 0; i < raw.size();) {
        uint32_t cp = static_cast<unsigned char>(raw[i]);
        size_t n = 1;
        if (utf8) {
            n = cp437::utf8_decode(raw, i, cp);
            if (n == 0) break;
        } else if (cp >= 0x80) {
            cp = cp437::unicode[cp];
        }
        i += n;
        if (cp < 0x20 || cp == 0x7F) cp = '?';
        cp437::append_utf8(cp, out);
    }
    return out;
}

bool slot_has_word(int i) {
    return word_list[i][0] != '\0';
}

}  // namespace

bool read_word_list(const std::string& path, WordListFile& out) {
    out = WordListFile{};
    // Opened for reading only: nothing is ever written, and a list marked read-only or put in
    // place by the installation must load (the old update mode refused both).
    // Opened and checked after, without waiting: a FIFO or a device in its place is refused.
    FILE* f = path.empty() ? nullptr : data_fopen(path);
    if (!f) return false;
    TextReader in{f, false, 1, {}};
    // A byte-order mark, as some editors write at the head of UTF-8, is no part of a word.
    std::string head;
    for (int i = 0; i < 3; ++i) {
        int c = in.next();
        if (c == EOF) break;
        head += static_cast<char>(c);
    }
    if (head != "\xEF\xBB\xBF") in.pushed = head;
    // Anything after the 38th word is not read.
    std::vector<RawWord> raw;
    RawWord w;
    while (raw.size() < static_cast<size_t>(WORD_COUNT) && read_raw_word(in, w)) raw.push_back(w);
    std::fclose(f);

    // The whole list is one text or the other: UTF-8 when every word reads as UTF-8.
    out.utf8 = true;
    for (const RawWord& r : raw)
        if (!is_utf8(r.bytes, r.bytes.size() == RAW_WORD_BYTES)) out.utf8 = false;
    for (const RawWord& r : raw) {
        std::string word, key;
        if (!decode_word(r.bytes, out.utf8, word, key)) {
            out.left_out.push_back({r.line, shown_text(r.bytes, out.utf8)});
            word.clear();
            key.clear();
        }
        out.words.push_back(word);
        out.keys.push_back(key);
    }
    return true;
}

const char* word_list_load() {
    // The table holds the list's words alone: slots past the last word are empty, and so is
    // the whole table when the file cannot be opened. (The old reader left such slots as an
    // earlier load had filled them, and the activities went on with stale or empty words.)
    std::memset(word_list, 0, sizeof word_list);
    for (std::string& k : word_list_keys) k.clear();
    const std::string path = data_find("words1.lib");
    WordListFile list;
    // TRANSLATORS: file names stay as they are.
    if (!read_word_list(path, list)) return tr("CAN NOT OPEN WORDS1.LIB FILE  ");
    for (size_t i = 0; i < list.words.size(); ++i) {
        std::memcpy(word_list[i], list.words[i].c_str(), list.words[i].size() + 1);
        word_list_keys[i] = list.keys[i];
    }
    // Each word left out is told once a run, not at each entry of an activity.
    static std::set<std::string> told;
    for (const WordListFile::LeftOut& w : list.left_out) {
        if (!told.insert(path + '\n' + std::to_string(w.line) + '\n' + w.text).second) continue;
        dos::printf(
            tr_utf8("%s, line %d: the word \"%s\" has a character that cannot be shown; it is "
                    "left out\n"),
            path.c_str(), w.line, w.text.c_str());
    }
    return last_word_slot() < 0 ? tr("NO WORDS IN WORDS1.LIB FILE  ") : nullptr;
}

int16_t next_word_slot(int16_t after) {
    int16_t i = after;
    for (int n = 0; n < WORD_COUNT; ++n) {
        i = static_cast<int16_t>(i + 1 >= WORD_COUNT || i + 1 < 0 ? 0 : i + 1);
        if (slot_has_word(i)) return i;
    }
    return -1;
}

int16_t last_word_slot() {
    for (int16_t i = WORD_COUNT - 1; i >= 0; --i)
        if (slot_has_word(i)) return i;
    return -1;
}
