// SPDX-License-Identifier: GPL-3.0-or-later
// The walk of the recording screen: every key the program says, from speech_keys.hpp, with the
// words to say and what the program says them for.
#include <strings.h>

#include <cstring>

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
    "THE LETTERS",        "THE WORDS", "BABY WORDS AND THE MENU",
    "PRAISE AND PROMPTS", "THE SONG",  "YOUR WORD LIST"};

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
constexpr const char* kBabyWord = "a baby word of the keyboard banger (A)";
constexpr const char* kPraiseFound = "praise when the letter is found (E) or the word spelled (G)";
constexpr const char* kRegret =
    "said after a miss in find the letter (E) and the spelling test (G)";

const Phrase kPhrases[] = {
    // The menu and the keyboard banger.
    {kBanger, "HI", GROUP_BABY, "Hi!", "said at the start, when the menu comes up"},
    {kBanger, "menuletter", GROUP_BABY, "Please press a menu letter.",
     "said at the menu when the key pressed is not a menu letter"},
    {kBanger, "THANKYOU", GROUP_BABY, "Thank you!",
     "said when a menu item is chosen, and in the keyboard banger"},
    {kBanger, "bye", GROUP_BABY, "Bye bye!",
     "said when the program ends, and in the keyboard banger"},
    {kBanger, "dada", GROUP_BABY, "Dada", kBabyWord},
    {kBanger, "mama", GROUP_BABY, "Mama", kBabyWord},
    {kBanger, "yousay", GROUP_BABY, "You say",
     "said before a word in the keyboard banger's first turns"},
    {kBanger, "iloveu", GROUP_BABY, "I love you", kBabyWord},
    {kBanger, "please", GROUP_BABY, "Please", kBabyWord},
    {kBanger, "up", GROUP_BABY, "Up", kBabyWord},
    {kBanger, "drink", GROUP_BABY, "Drink", kBabyWord},
    {kBanger, "ball", GROUP_BABY, "Ball", kBabyWord},
    {kBanger, "nose", GROUP_BABY, "Nose", kBabyWord},
    {kBanger, "a", GROUP_BABY, "A", kBabyWord},
    {kBanger, "hug", GROUP_BABY, "Hug", kBabyWord},
    {kBanger, "abcd", GROUP_BABY, "A, B, C, D", kBabyWord},
    {kBanger, "happy", GROUP_BABY, "Happy", kBabyWord},
    {kBanger, "great", GROUP_BABY, "Great!", kBabyWord},
    {kBanger, "super", GROUP_PRAISE, "Super!",
     "praise after the burst of colour in the keyboard banger"},
    {kBanger, "waytogo", GROUP_PRAISE, "Way to go!",
     "praise after the burst of colour in the keyboard banger"},
    // The song.
    {"abcsong.slb", "abcsong", GROUP_SONG, "The alphabet song",
     "the ABC song (B): sing it once through, in at most 31 seconds"},
    // The words of the word list whose recordings the program has by their place.
    {kAlphabet, "GREAT", GROUP_WORDS, "Great!",
     "the 1st word of see and spell and the spelling test, and praise"},
    {kAlphabet, "HI", GROUP_WORDS, "Hi!", nullptr},
    {kAlphabet, "BYE", GROUP_WORDS, "Bye", nullptr},
    {kAlphabet, "ON", GROUP_WORDS, "On", nullptr},
    {kAlphabet, "OFF", GROUP_WORDS, "Off", nullptr},
    {kAlphabet, "UP", GROUP_WORDS, "Up", nullptr},
    {kAlphabet, "HUG", GROUP_WORDS, "Hug", nullptr},
    {kAlphabet, "CUP", GROUP_WORDS, "Cup", nullptr},
    {kAlphabet, "LOVE", GROUP_WORDS, "Love", nullptr},
    {kAlphabet, "YOU", GROUP_WORDS, "You", nullptr},
    {kAlphabet, "DADA", GROUP_WORDS, "Dada", nullptr},
    {kAlphabet, "MAMA", GROUP_WORDS, "Mama", nullptr},
    {kAlphabet, "GOOD", GROUP_WORDS, "Good", nullptr},
    {kAlphabet, "BALL", GROUP_WORDS, "Ball", nullptr},
    {kAlphabet, "EAR", GROUP_WORDS, "Ear", nullptr},
    {kAlphabet, "NOSE", GROUP_WORDS, "Nose", nullptr},
    {kAlphabet, "HAND", GROUP_WORDS, "Hand", nullptr},
    {kAlphabet, "FOOT", GROUP_WORDS, "Foot", nullptr},
    {kAlphabet, "HELP", GROUP_WORDS, "Help", nullptr},
    {kAlphabet, "DRINK", GROUP_WORDS, "Drink", nullptr},
    {kAlphabet, "HAPPY", GROUP_WORDS, "Happy", nullptr},
    {kAlphabet, "PLEASE", GROUP_WORDS, "Please",
     "the 23rd word of F and G, and said before \"spell\" in the spelling test"},
    {kAlphabet, "PERFECT", GROUP_WORDS, "Perfect", nullptr},
    {kAlphabet, "CORRECT", GROUP_WORDS, "Correct", nullptr},
    {kAlphabet, "EXCELLENT", GROUP_WORDS, "Excellent", nullptr},
    {kAlphabet, "1", GROUP_WORDS, "One", nullptr},
    {kAlphabet, "2", GROUP_WORDS, "Two", nullptr},
    {kAlphabet, "3", GROUP_WORDS, "Three", nullptr},
    {kAlphabet, "4", GROUP_WORDS, "Four", nullptr},
    {kAlphabet, "5", GROUP_WORDS, "Five", nullptr},
    {kAlphabet, "6", GROUP_WORDS, "Six", nullptr},
    {kAlphabet, "7", GROUP_WORDS, "Seven", nullptr},
    {kAlphabet, "8", GROUP_WORDS, "Eight", nullptr},
    {kAlphabet, "9", GROUP_WORDS, "Nine", nullptr},
    {kAlphabet, "10", GROUP_WORDS, "Ten", nullptr},
    {kAlphabet, "+", GROUP_WORDS, "Plus", nullptr},
    {kAlphabet, "-", GROUP_WORDS, "Minus", nullptr},
    // Prompts, praise and regret of the letter and word games.
    {kAlphabet, "touch", GROUP_PRAISE, "You touched",
     "talking keyboard (D): said before the letter of the first keys typed"},
    {kAlphabet, "oops", GROUP_PRAISE, "Oops!",
     "said after a key that is wrong or not a letter (D, E, G)"},
    {kAlphabet, "tryagain", GROUP_PRAISE, "Try again.",
     "said after a key that is wrong or not a letter (D, E, G)"},
    {kAlphabet, "find", GROUP_PRAISE, "Find the letter",
     "find the letter (E): said before the letter to find"},
    {kAlphabet, "waytogo", GROUP_PRAISE, "Way to go!",
     "praise after a burst of colour, when a letter is found or a word spelled"},
    {kAlphabet, "thatit", GROUP_PRAISE, "That's it!", kPraiseFound},
    {kAlphabet, "yougotit", GROUP_PRAISE, "You got it!", kPraiseFound},
    {kAlphabet, "super", GROUP_PRAISE, "Super!",
     "praise after a burst of colour, when a letter is found or a word spelled"},
    {kAlphabet, "alright", GROUP_PRAISE, "All right!", kPraiseFound},
    {kAlphabet, "almost", GROUP_PRAISE, "Almost!", kRegret},
    {kAlphabet, "nexttime", GROUP_PRAISE, "Next time!", kRegret},
    {kAlphabet, "spell", GROUP_PRAISE, "Spell", "spelling test (G): said before the word to spell"},
    {kAlphabet, "thecorrect", GROUP_PRAISE, "The correct letter is",
     "spelling test (G): said before the right letter, after three misses"},
};

std::string ordinal(int n) {
    const char* suffix = "th";
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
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
            purpose = p.purpose;
        } else {
            purpose = "the " + ordinal(word_place(key)) +
                      " word of see and spell (F) and the spelling test (G)";
        }
        return p;
    }
    if (std::strcmp(library, kAlphabet) == 0 && is_letter_key(key)) {
        purpose = "said when the letter is shown, typed or to be found";
        if (int place = word_place(key))
            purpose = "said when the letter is shown, typed or found; the " + ordinal(place) +
                      " word of F and G";
        return {library, key, GROUP_LETTERS, key, nullptr};
    }
    // A key that has no phrase yet is still walked, shown by its key.
    purpose = std::string("said from ") + library;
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
                       "the " + ordinal(++n) +
                           " of your own words, in see and spell (F) and the spelling test (G)"}}});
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
