// SPDX-License-Identifier: GPL-3.0-or-later
// Letravox on a web page: the page passes the options of its address, NAME=VALUE or NAME
// alone, and is told when the program has ended, so that it can offer to start again. It
// also asks, before it keeps a parent's file, whether the program can use it
// (lvx_web_check_file): the page has no console and no synthesiser, so a damaged file would
// otherwise be heard only as the speech module's error codes, and a word without a recording
// not at all.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/cp437.hpp"
#include "platform/language.hpp"
#include "platform/platform.hpp"
#include "shell/settings.hpp"
#include "shell/shell.hpp"
#include "shell/web_options.hpp"
#include "speech/slb_directory.hpp"
#include "speech/speech_keys.hpp"
#include "speech/synth.hpp"
#include "speech/word_list.hpp"
#include "speech/word_voice.hpp"

extern "C" void lvx_web_ended(int code);

namespace {

// What the page is told: the first line says why the file is refused ("" when it is kept),
// each further line is something the parent should know about a file that is kept.
struct Verdict {
    std::string refused;
    std::vector<std::string> notes;
    std::string text() const {
        std::string out = refused;
        for (const std::string& n : notes) out += "\n" + n;
        return out;
    }
};

// At most `shown` of the names, then how many more.
std::string some_of(const std::vector<std::string>& names, size_t shown = 12) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < shown; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > shown)
        out = tr_format(tr_utf8("%s and %zu more"), out.c_str(), names.size() - shown);
    return out;
}

// The keys the program says from the voice's library in the language: English's lists, but
// another language's alphabet.slb holds its own alphabet's letters (their capitals in UTF-8) in
// place of A to Z and English's default words, as its voice is made and recorded.
std::vector<std::string> voice_keys(const SpeechLibraryKeys& lib) {
    std::vector<std::string> keys;
    const bool own_letters =
        !language_data_folder().empty() && std::strcmp(lib.library, "alphabet.slb") == 0;
    if (own_letters)
        for (uint8_t code : language_alphabet())
            keys.push_back(charset::to_utf8(std::string(1, static_cast<char>(code))));
    for (const char* k : lib.keys) {
        if (own_letters) {
            bool english = k[0] >= 'A' && k[0] <= 'Z' && k[1] == '\0';
            for (const char* w : word_speech_keys)
                english = english || (std::strcmp(w, k) == 0 &&
                                      std::isalpha(static_cast<unsigned char>(k[0])));
            if (english) continue;
        }
        keys.emplace_back(k);
    }
    return keys;
}

// A speech library of the voice: read as the speech module reads it, and every key that the
// program says from it loaded, since a key that cannot be would be said as an error. The keys
// are the language's: another language's alphabet.slb has its own letters and no English word.
void check_voice_library(const std::string& library, const std::vector<std::string>& keys,
                         const std::string& path, Verdict& v) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        v.refused = tr_format(tr_utf8("it cannot be read: %s"), std::strerror(err));
        return;
    }
    SlbDirectory dir;
    const int16_t r = slb_read_directory(fd, dir, 65535);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (r == SLB_NO_LIBRARY) {
        v.refused = size < static_cast<off_t>(SLB_HEADER_SIZE)
                        ? tr_format(tr_utf8("it is too short to be a speech library (%lld bytes)"),
                                    static_cast<long long>(size))
                        : tr_utf8("it is not a speech library (it does not start as one does)");
    } else if (r != SLB_OK) {
        v.refused = tr_utf8("it cannot be read");
    }
    std::vector<std::string> missing, damaged;
    std::vector<uint8_t> packed(SPEECH_BUFFER_SIZE), play(SPEECH_BUFFER_SIZE);
    for (const std::string& key : keys) {
        if (!v.refused.empty()) break;
        std::string k = key;
        for (char& c : k) c = slb_key_char(c);
        const SlbListedEntry* found = nullptr;
        for (const SlbListedEntry& e : dir.entries)
            if (e.findable && e.name == k) {
                found = &e;
                break;
            }
        if (!found) {
            missing.push_back(key);
            continue;
        }
        SlbItemHeader item;
        uint16_t length = 0;
        if (slb_read_item(fd, found->item_offset, item, packed.data(), play.data(), length) !=
            SLB_OK)
            damaged.push_back(key);
    }
    ::close(fd);
    if (!v.refused.empty()) return;
    const std::string why_short = dir.problem.empty() ? "" : " (" + dir.problem + ")";
    if (!missing.empty())
        v.refused =
            tr_format(tr_utf8("it has no recording of %zu of the %zu words the program says "
                              "from it: %s%s"),
                      missing.size(), keys.size(), some_of(missing).c_str(), why_short.c_str());
    else if (!damaged.empty())
        v.refused = tr_format(tr_utf8("the recordings of %s cannot be read%s"),
                              some_of(damaged).c_str(), why_short.c_str());
    else if (!dir.problem.empty())
        v.notes.push_back(tr_format(tr_utf8("%s: its directory ends damaged (%s), after every "
                                            "word the program says from it"),
                                    library.c_str(), dir.problem.c_str()));
}

// The list's words as they stand in the file, for those cut to the slot's 19 characters (the
// reader keeps only what fits). The same text rules as the reader: carriage returns dropped,
// a Ctrl-Z ends it, a leading byte-order mark is no part of a word.
struct RawWord {
    std::string text;
    int line;
};
std::vector<RawWord> raw_words(const std::string& path, bool& has_nul, size_t& count) {
    std::vector<RawWord> out;
    has_nul = false;
    count = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    std::string all;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) all.append(buf, n);
    std::fclose(f);
    if (all.compare(0, 3, "\xEF\xBB\xBF") == 0) all.erase(0, 3);
    int line = 1;
    bool in_word = false;
    for (char c : all) {
        if (c == 26) break;
        if (c == '\r') continue;
        if (c == '\0') has_nul = true;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f') {
            in_word = false;
        } else {
            if (!in_word) {
                ++count;
                if (out.size() < static_cast<size_t>(WORD_COUNT)) out.push_back({"", line});
            }
            in_word = true;
            if (count <= static_cast<size_t>(WORD_COUNT)) out.back().text += c;
        }
        if (c == '\n') ++line;
    }
    return out;
}

// Whether the page can say a word of the list: by the voice's recording of a default word, of
// its own slot or another's (every voice the page keeps has them all), or by the parent's
// words.slb at `words`. Anything else is the synthesiser's, which the page does not have.
bool page_says(const std::string& word, const std::string& words) {
    for (const char* key : word_speech_keys)
        if (::strcasecmp(word.c_str(), key) == 0) return true;
    std::vector<uint8_t> bits;
    return !words.empty() && words_library_load(words, word, bits).empty();
}

// Which words of the list the page cannot say without a synthesiser, and how to make them.
std::string silent_words(const WordListFile& list, const std::string& words) {
    std::vector<std::string> silent;
    for (size_t i = 0; i < list.words.size(); ++i)
        if (!list.words[i].empty() && !page_says(list.words[i], words))
            silent.push_back(charset::to_utf8(list.words[i]));
    if (silent.empty()) return "";
    return tr_format(tr_n("%zu word of words1.lib will be silent here, as the page has no speech "
                          "synthesiser to say them: %s. Make their recordings on a desktop with the "
                          "program installed (slbtool words words1.lib, which writes words.slb) and "
                          "choose that words.slb here too.",
                          "%zu words of words1.lib will be silent here, as the page has no speech "
                          "synthesiser to say them: %s. Make their recordings on a desktop with the "
                          "program installed (slbtool words words1.lib, which writes words.slb) and "
                          "choose that words.slb here too.",
                          silent.size()),
                     silent.size(), some_of(silent).c_str());
}

void check_word_list(const std::string& path, const std::string& words, Verdict& v) {
    WordListFile list;
    if (!read_word_list(path, list)) {
        const int err = errno;
        v.refused = tr_format(tr_utf8("it cannot be read: %s"), std::strerror(err));
        return;
    }
    bool has_nul = false;
    size_t count = 0;
    const std::vector<RawWord> raw = raw_words(path, has_nul, count);
    bool any = false;
    for (const std::string& w : list.words) any = any || !w.empty();
    if (has_nul) {
        v.refused = tr_utf8("it is not a text file");
        return;
    }
    if (!any) {
        v.refused = list.words.empty() ? tr_utf8("it holds no words")
                                       : tr_utf8(
                                             "it holds no word the program can show (is it "
                                             "a list of words, one a line?)");
        return;
    }
    for (const WordListFile::LeftOut& w : list.left_out)
        v.notes.push_back(tr_format(tr_utf8("words1.lib, line %d: the word \"%s\" has a character "
                                            "that cannot be shown; it is left out"),
                                    w.line, w.text.c_str()));
    for (size_t i = 0; i < raw.size() && i < list.words.size(); ++i) {
        size_t chars = 0;
        for (size_t k = 0; k < raw[i].text.size(); ++chars) {
            uint32_t cp = 0;
            const size_t n = list.utf8 ? cp437::utf8_decode(raw[i].text, k, cp) : 1;
            k += n ? n : 1;
        }
        if (chars > static_cast<size_t>(WORD_SLOT_SIZE - 1) && !list.words[i].empty())
            v.notes.push_back(tr_format(tr_utf8("words1.lib, line %d: the word is longer than %d "
                                                "letters; it is shown as %s"),
                                        raw[i].line, WORD_SLOT_SIZE - 1,
                                        charset::to_utf8(list.words[i]).c_str()));
    }
    if (count > static_cast<size_t>(WORD_COUNT))
        v.notes.push_back(tr_format(tr_utf8("words1.lib holds %zu words; the program uses the "
                                            "first %d"),
                                    count, WORD_COUNT));
    // With the page's synthesiser every word is said; this is for a page without one, and
    // for when it cannot be fetched (lvx_web_silent_words).
    if (!synth_built()) {
        const std::string silent = silent_words(list, words);
        if (!silent.empty()) v.notes.push_back(silent);
    }
}

}  // namespace

// Whether the parent's file `name` (one of the program's files, in small letters) at `path`
// can be used; `words` is the words.slb the page would use with it, "" for none. The answer:
// why it is refused ("" when it is not), then a line for each thing to know about it.
extern "C" const char* lvx_web_check_file(const char* name, const char* path, const char* words) {
    static std::string answer;
    Verdict v;
    const std::string n = name ? name : "", p = path ? path : "", w = words ? words : "";
    if (n == "words1.lib") {
        check_word_list(p, w, v);
    } else if (n == WORDS_LIBRARY) {
        v.refused = words_library_check(p);
    } else {
        bool known = false;
        for (const SpeechLibraryKeys& k : SPEECH_LIBRARY_KEYS)
            if (n == k.library) {
                known = true;
                check_voice_library(n, voice_keys(k), p, v);
            }
        if (!known) v.refused = tr_utf8("it is not one of the program's files");
    }
    answer = v.text();
    return answer.c_str();
}

// The page's language for the checks that follow (its letters, and its voice's keys), with the
// texts of its catalogue where the page has put it among the defaults. False for a code the
// program does not know, which leaves English's.
extern "C" int lvx_web_check_language(const char* code) {
    return language_select(code ? code : "") ? 1 : 0;
}

// The words of the list at `path` that the page cannot say when its synthesiser cannot be had,
// with `words` the words.slb beside it ("" for none): the message for the parent, "" for none.
extern "C" const char* lvx_web_silent_words(const char* path, const char* words) {
    static std::string answer;
    WordListFile list;
    answer = path && read_word_list(path, list) ? silent_words(list, words ? words : "") : "";
    return answer.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> query;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        size_t eq = a.find('=');
        if (eq == std::string::npos)
            query.emplace_back(a, "");
        else
            query.emplace_back(a.substr(0, eq), a.substr(eq + 1));
    }
    shell::web_read_options(query, shell_config);
    int code = platform_run(shell_config.platform, letravox_main);
    lvx_web_ended(code);
    return code;
}
