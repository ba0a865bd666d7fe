// SPDX-License-Identifier: GPL-3.0-or-later
// The walk of the recording screen: every key the program says, from speech_keys.hpp, with the
// words to say and what the program says them for.
#include <strings.h>

#include <cstring>

#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/cp437.hpp"
#include "platform/language.hpp"
#include "record/record.hpp"
#include "speech/speech_keys.hpp"
#include "speech/word_list.hpp"
#include "voice/slb_writer.hpp"

const char* const record_library_names[RECORD_LIBRARIES] = {"alphabet.slb", "banger.slb",
                                                            "abcsong.slb", "words.slb"};

const char* const record_group_titles[RECORD_GROUPS] = {
    tr_mark("THE LETTERS"),        tr_mark("THE WORDS"), tr_mark("BABY WORDS AND THE MENU"),
    tr_mark("PRAISE AND PROMPTS"), tr_mark("THE SONG"),  tr_mark("YOUR WORD LIST")};

std::vector<RecordItem> record_items;

namespace {

// What a key says and what for. A null library matches any; the first match wins.
struct Phrase {
    const char* library;
    const char* key;
    int group;
    const char* text;
    const char* purpose;
};

constexpr const char* kBanger = "banger.slb";
constexpr const char* kAlphabet = "alphabet.slb";
constexpr const char* kBabyWord = tr_mark("a baby word of the keyboard banger (A)");
constexpr const char* kPraiseFound =
    tr_mark("praise when the letter is found (E) or the word spelled (G)");
constexpr const char* kRegret =
    tr_mark("said after a miss in find the letter (E) and the spelling test (G)");

const Phrase kPhrases[] = {
    // TRANSLATORS: on the recording screen, each phrase the parent records (in your language, as
    // the program's voice says it) and, below it, what the program says it for. The letters in
    // brackets are the menu's letters.
    // The menu and the keyboard banger.
    {kBanger, "HI", GROUP_BABY, tr_mark("Hi!"),
     tr_mark("said at the start, when the menu comes up")},
    {kBanger, "menuletter", GROUP_BABY, tr_mark("Please press a menu letter."),
     tr_mark("said at the menu when the key pressed is not a menu letter")},
    {kBanger, "THANKYOU", GROUP_BABY, tr_mark("Thank you!"),
     tr_mark("said when a menu item is chosen, and in the keyboard banger")},
    {kBanger, "bye", GROUP_BABY, tr_mark("Bye bye!"),
     tr_mark("said when the program ends, and in the keyboard banger")},
    {kBanger, "dada", GROUP_BABY, tr_mark("Dada"), kBabyWord},
    {kBanger, "mama", GROUP_BABY, tr_mark("Mama"), kBabyWord},
    {kBanger, "yousay", GROUP_BABY, tr_mark("You say"),
     tr_mark("said before a word in the keyboard banger's first turns")},
    {kBanger, "iloveu", GROUP_BABY, tr_mark("I love you"), kBabyWord},
    {kBanger, "please", GROUP_BABY, tr_mark("Please"), kBabyWord},
    {kBanger, "up", GROUP_BABY, tr_mark("Up"), kBabyWord},
    {kBanger, "drink", GROUP_BABY, tr_mark("Drink"), kBabyWord},
    {kBanger, "ball", GROUP_BABY, tr_mark("Ball"), kBabyWord},
    {kBanger, "nose", GROUP_BABY, tr_mark("Nose"), kBabyWord},
    {kBanger, "a", GROUP_BABY, "A", kBabyWord},
    {kBanger, "hug", GROUP_BABY, tr_mark("Hug"), kBabyWord},
    {kBanger, "abcd", GROUP_BABY, tr_mark("A, B, C, D"), kBabyWord},
    {kBanger, "happy", GROUP_BABY, tr_mark("Happy"), kBabyWord},
    {kBanger, "great", GROUP_BABY, tr_mark("Great!"), kBabyWord},
    {kBanger, "super", GROUP_PRAISE, tr_mark("Super!"),
     tr_mark("praise after the burst of colour in the keyboard banger")},
    {kBanger, "waytogo", GROUP_PRAISE, tr_mark("Way to go!"),
     tr_mark("praise after the burst of colour in the keyboard banger")},
    // The song.
    {"abcsong.slb", "abcsong", GROUP_SONG, tr_mark("The alphabet song"),
     tr_mark("the ABC song (B): sing it once through, in at most 31 seconds")},
    // The words of the word list whose recordings the program has by their place.
    {kAlphabet, "GREAT", GROUP_WORDS, tr_mark("Great!"),
     tr_mark("the 1st word of see and spell and the spelling test, and praise")},
    {kAlphabet, "HI", GROUP_WORDS, tr_mark("Hi!"), nullptr},
    {kAlphabet, "BYE", GROUP_WORDS, tr_mark("Bye"), nullptr},
    {kAlphabet, "ON", GROUP_WORDS, tr_mark("On"), nullptr},
    {kAlphabet, "OFF", GROUP_WORDS, tr_mark("Off"), nullptr},
    {kAlphabet, "UP", GROUP_WORDS, tr_mark("Up"), nullptr},
    {kAlphabet, "HUG", GROUP_WORDS, tr_mark("Hug"), nullptr},
    {kAlphabet, "CUP", GROUP_WORDS, tr_mark("Cup"), nullptr},
    {kAlphabet, "LOVE", GROUP_WORDS, tr_mark("Love"), nullptr},
    {kAlphabet, "YOU", GROUP_WORDS, tr_mark("You"), nullptr},
    {kAlphabet, "DADA", GROUP_WORDS, tr_mark("Dada"), nullptr},
    {kAlphabet, "MAMA", GROUP_WORDS, tr_mark("Mama"), nullptr},
    {kAlphabet, "GOOD", GROUP_WORDS, tr_mark("Good"), nullptr},
    {kAlphabet, "BALL", GROUP_WORDS, tr_mark("Ball"), nullptr},
    {kAlphabet, "EAR", GROUP_WORDS, tr_mark("Ear"), nullptr},
    {kAlphabet, "NOSE", GROUP_WORDS, tr_mark("Nose"), nullptr},
    {kAlphabet, "HAND", GROUP_WORDS, tr_mark("Hand"), nullptr},
    {kAlphabet, "FOOT", GROUP_WORDS, tr_mark("Foot"), nullptr},
    {kAlphabet, "HELP", GROUP_WORDS, tr_mark("Help"), nullptr},
    {kAlphabet, "DRINK", GROUP_WORDS, tr_mark("Drink"), nullptr},
    {kAlphabet, "HAPPY", GROUP_WORDS, tr_mark("Happy"), nullptr},
    {kAlphabet, "PLEASE", GROUP_WORDS, tr_mark("Please"),
     tr_mark("the 23rd word of F and G, and said before \"spell\" in the spelling test")},
    {kAlphabet, "PERFECT", GROUP_WORDS, tr_mark("Perfect"), nullptr},
    {kAlphabet, "CORRECT", GROUP_WORDS, tr_mark("Correct"), nullptr},
    {kAlphabet, "EXCELLENT", GROUP_WORDS, tr_mark("Excellent"), nullptr},
    {kAlphabet, "1", GROUP_WORDS, tr_mark("One"), nullptr},
    {kAlphabet, "2", GROUP_WORDS, tr_mark("Two"), nullptr},
    {kAlphabet, "3", GROUP_WORDS, tr_mark("Three"), nullptr},
    {kAlphabet, "4", GROUP_WORDS, tr_mark("Four"), nullptr},
    {kAlphabet, "5", GROUP_WORDS, tr_mark("Five"), nullptr},
    {kAlphabet, "6", GROUP_WORDS, tr_mark("Six"), nullptr},
    {kAlphabet, "7", GROUP_WORDS, tr_mark("Seven"), nullptr},
    {kAlphabet, "8", GROUP_WORDS, tr_mark("Eight"), nullptr},
    {kAlphabet, "9", GROUP_WORDS, tr_mark("Nine"), nullptr},
    {kAlphabet, "10", GROUP_WORDS, tr_mark("Ten"), nullptr},
    {kAlphabet, "+", GROUP_WORDS, tr_mark("Plus"), nullptr},
    {kAlphabet, "-", GROUP_WORDS, tr_mark("Minus"), nullptr},
    // Prompts, praise and regret of the letter and word games.
    {kAlphabet, "touch", GROUP_PRAISE, tr_mark("You touched"),
     tr_mark("talking keyboard (D): said before the letter of the first keys typed")},
    {kAlphabet, "oops", GROUP_PRAISE, tr_mark("Oops!"),
     tr_mark("said after a key that is wrong or not a letter (D, E, G)")},
    {kAlphabet, "tryagain", GROUP_PRAISE, tr_mark("Try again."),
     tr_mark("said after a key that is wrong or not a letter (D, E, G)")},
    {kAlphabet, "find", GROUP_PRAISE, tr_mark("Find the letter"),
     tr_mark("find the letter (E): said before the letter to find")},
    {kAlphabet, "waytogo", GROUP_PRAISE, tr_mark("Way to go!"),
     tr_mark("praise after a burst of colour, when a letter is found or a word spelled")},
    {kAlphabet, "thatit", GROUP_PRAISE, tr_mark("That's it!"), kPraiseFound},
    {kAlphabet, "yougotit", GROUP_PRAISE, tr_mark("You got it!"), kPraiseFound},
    {kAlphabet, "super", GROUP_PRAISE, tr_mark("Super!"),
     tr_mark("praise after a burst of colour, when a letter is found or a word spelled")},
    {kAlphabet, "alright", GROUP_PRAISE, tr_mark("All right!"), kPraiseFound},
    {kAlphabet, "almost", GROUP_PRAISE, tr_mark("Almost!"), kRegret},
    {kAlphabet, "nexttime", GROUP_PRAISE, tr_mark("Next time!"), kRegret},
    {kAlphabet, "spell", GROUP_PRAISE, tr_mark("Spell"),
     tr_mark("spelling test (G): said before the word to spell")},
    {kAlphabet, "thecorrect", GROUP_PRAISE, tr_mark("The correct letter is"),
     tr_mark("spelling test (G): said before the right letter, after three misses")},
};

std::string ordinal(int n) {
    // TRANSLATORS: the endings of English ordinal numbers (1st, 2nd, 3rd, 4th): give your
    // language's ending of an ordinal number after its figure (German ".", French "e"), the
    // same for all four where it has one.
    const char* suffix = tr_mark("th");
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1) suffix = tr_mark("st");
        if (n % 10 == 2) suffix = tr_mark("nd");
        if (n % 10 == 3) suffix = tr_mark("rd");
    }
    return std::to_string(n) + tr(suffix);
}

// The place of a key in the built-in word keys, from 1; 0 when it is not one.
int word_place(const char* key) {
    for (int i = 0; i < WORD_COUNT; ++i)
        if (strcasecmp(word_speech_keys[i], key) == 0) return i + 1;
    return 0;
}

// One letter of the language's alphabet, as its capital in UTF-8.
bool is_letter_key(const char* key) {
    for (uint8_t code : language_alphabet())
        if (charset::to_utf8(std::string(1, static_cast<char>(code))) == key) return true;
    return false;
}

// The phrase of a key said from a library; a letter when nothing else says it.
Phrase phrase_of(const char* library, const char* key, std::string& purpose) {
    for (const Phrase& p : kPhrases) {
        if (std::strcmp(p.library, library) != 0 || std::strcmp(p.key, key) != 0) continue;
        if (p.purpose) {
            purpose = tr(p.purpose);
        } else {
            purpose = tr_format(tr("the %s word of see and spell (F) and the spelling test (G)"),
                                ordinal(word_place(key)).c_str());
        }
        return {p.library, p.key, p.group, tr(p.text), p.purpose};
    }
    if (std::strcmp(library, kAlphabet) == 0 && is_letter_key(key)) {
        purpose = tr("said when the letter is shown, typed or to be found");
        if (int place = word_place(key))
            purpose = tr_format(
                tr("said when the letter is shown, typed or found; the %s word of F and G"),
                ordinal(place).c_str());
        return {library, key, GROUP_LETTERS, key, nullptr};
    }
    // A key that has no phrase yet is still walked, shown by its key.
    purpose = tr_format(tr("said from %s"), library);
    return {library, key, GROUP_PRAISE, key, nullptr};
}

int library_index(const char* name) {
    for (int i = 0; i < RECORD_LIBRARIES; ++i)
        if (std::strcmp(record_library_names[i], name) == 0) return i;
    return -1;
}

// Adds a target to the item that says the same under the same key, or starts a new item.
void add_target(int group, const std::string& text, int library, const std::string& key,
                const std::string& purpose) {
    const std::string norm = slb_normalise_key(key);
    for (RecordItem& item : record_items) {
        if (item.text != text) continue;
        for (const RecordTarget& t : item.targets) {
            if (slb_normalise_key(t.key) == norm && t.library != library) {
                item.targets.push_back({library, key, purpose});
                return;
            }
        }
    }
    record_items.push_back({group, text, {{library, key, purpose}}});
}

}  // namespace

void build_record_items(const std::vector<std::string>& own_words) {
    record_items.clear();
    for (int group = 0; group < RECORD_GROUPS; ++group) {
        if (group == GROUP_OWN_WORDS) {
            int n = 0;
            // Keyed in UTF-8, as slbtool words keys them; shown in the PC character set.
            for (const std::string& w : own_words)
                record_items.push_back(
                    {group,
                     charset::from_utf8(w),
                     {{LIB_WORDS, w,
                       tr_format(tr("the %s of your own words, in see and spell (F) and the "
                                    "spelling test (G)"),
                                 ordinal(++n).c_str())}}});
            continue;
        }
        // The libraries in the walk's order: alphabet.slb's letters and words come first.
        for (const char* lib : {kAlphabet, kBanger, "abcsong.slb"}) {
            for (const std::string& key : record_library_keys(library_index(lib))) {
                std::string purpose;
                Phrase p = phrase_of(lib, key.c_str(), purpose);
                // Shown in the PC character set, as every text of the screen is.
                if (p.group == group)
                    add_target(group, charset::from_utf8(p.text), library_index(lib), key, purpose);
            }
        }
    }
}

std::vector<std::string> record_own_words() {
    // Another language's list has no built-in words: each of its words is the list's own.
    const bool english = language_data_folder().empty();
    std::vector<std::string> words;
    for (int i = 0; i < WORD_COUNT; ++i) {
        const char* w = word_list[i];
        if (!*w || (english && strcasecmp(w, word_speech_keys[i]) == 0)) continue;
        const std::string key = slb_normalise_key(charset::to_utf8(w));
        bool seen = false;
        for (const std::string& s : words) seen |= s == key;
        // A word that is a built-in key elsewhere in the list is said by that recording.
        if (!seen && (!english || !word_place(key.c_str()))) words.push_back(key);
    }
    return words;
}
