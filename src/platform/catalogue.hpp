// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts in the child's language. Every text the program draws or prints is
// looked up by its English wording, which is also what a translator sees: a compiled gettext
// catalogue (letravox.mo) in the language's data folder gives the translation, and a text it
// lacks stays English. English reads no file at all, so it is exactly what it always was.
//
// Texts are marked in the sources with tr (drawn), tr_utf8 (printed), tr_n (printed with a
// count) and tr_mark (a table's text, looked up where it is used); po/letravox.pot is made from
// those marks. A drawn text is written in the sources as UTF-8, its code page 437 glyphs (the
// right-pointing triangle and the like) as the Unicode characters they show.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A text for drawing, in the program's character set. The pointer stays good until another
// catalogue is chosen (the language is chosen once, at start-up).
const char* tr(const char* english) __attribute__((format_arg(1)));
// The English text whose drawn form tr gave as `drawn`, or nullptr when tr gave no such text
// (for the test that every translation fits where English does).
const char* catalogue_english_of(const char* drawn);
// A text for printing (the terminal, the messages log), in UTF-8.
const char* tr_utf8(const char* english) __attribute__((format_arg(1)));
// The same for a message with a count: the form of the language's plural rule for n.
const char* tr_n(const char* one, const char* other, unsigned long n) __attribute__((format_arg(1)))
__attribute__((format_arg(2)));
// Marks a text in a table for the catalogue; it is looked up with tr or tr_utf8 where used.
constexpr const char* tr_mark(const char* english) {
    return english;
}
// printf into a std::string, for messages put together from a translated format.
std::string tr_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A compiled catalogue as read from its file.
struct Catalogue {
    // Translations by the English text (for a plural, its singular form): one form, or one per
    // plural form of the language.
    std::map<std::string, std::vector<std::string>, std::less<>> texts;
    // The plural rule, as a small program over n; empty: n != 1 chooses the second form.
    std::vector<int64_t> plural;
    int plural_forms = 2;

    // Which form the rule gives for n (0 when the rule cannot say).
    unsigned long plural_form(unsigned long n) const;
};

// Reads a gettext .mo file's bytes. Every offset and length is checked against the bytes
// before it is used; a file that does not hold what it says gives false and why.
bool catalogue_parse(std::string_view bytes, Catalogue& out, std::string& why);

// Chooses the texts of a language by the folder of its data files ("" for English, which
// reads nothing). Found in the first data folder that holds <folder>/letravox.mo; a missing or
// damaged file leaves the texts English and says so once. LETRAVOX_CATALOGUE, when set, names
// a .mo file taken in place of the language's (a translator's look at a file not installed).
void catalogue_select(const std::string& folder, bool quiet_if_missing = false);
// Uses a catalogue already read (the tests, and catalogue_select).
void catalogue_use(std::unique_ptr<Catalogue> c);
// English texts, no catalogue.
void catalogue_english();
// The file name of a language's compiled catalogue in its data folder.
inline constexpr const char CATALOGUE_FILE[] = "letravox.mo";
