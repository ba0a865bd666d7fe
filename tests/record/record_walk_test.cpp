// SPDX-License-Identifier: GPL-3.0-or-later
// The walk of the recording screen: every key the program says, once, in the order of the parts,
// with the words to say and what they are for.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "record/record.hpp"
#include "speech/speech_keys.hpp"
#include "speech/word_list.hpp"
#include "voice/slb_writer.hpp"

namespace {

// Where each (library, key) is walked: the items that target it.
std::map<std::pair<std::string, std::string>, std::vector<size_t>> targets_walked() {
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> seen;
    for (size_t i = 0; i < record_items.size(); ++i)
        for (const RecordTarget& t : record_items[i].targets)
            seen[{record_library_names[t.library], slb_normalise_key(t.key)}].push_back(i);
    return seen;
}

TEST(Walk, EveryKeyTheProgramSaysIsRecordedOnce) {
    build_record_items({});
    auto seen = targets_walked();
    size_t keys = 0;
    for (const SpeechLibraryKeys& l : SPEECH_LIBRARY_KEYS) {
        for (const char* key : l.keys) {
            ++keys;
            auto it = seen.find({l.library, slb_normalise_key(key)});
            ASSERT_NE(it, seen.end()) << l.library << " " << key << " is not walked";
            EXPECT_EQ(it->second.size(), 1u) << l.library << " " << key;
        }
    }
    // Nothing walked that the program does not say.
    EXPECT_EQ(seen.size(), keys);
    for (const RecordItem& item : record_items) {
        EXPECT_FALSE(item.text.empty());
        for (const RecordTarget& t : item.targets) {
            EXPECT_FALSE(t.purpose.empty()) << item.text;
            // One line of the 8-pixel font across the play area of the 640-pixel screen.
            EXPECT_LE(t.purpose.size(), 74u) << t.purpose;
        }
    }
}

// One recording where two libraries say the same words under one key; two where the words
// differ (the goodbye is "Bye bye!", the word of the list "Bye").
TEST(Walk, ItemsSaidAlikeAreRecordedOnce) {
    build_record_items({});
    auto item_of = [](const char* lib, const char* key) -> const RecordItem& {
        auto seen = targets_walked();
        return record_items[seen.at({lib, slb_normalise_key(key)}).front()];
    };
    const RecordItem& super = item_of("banger.slb", "super");
    EXPECT_EQ(&super, &item_of("alphabet.slb", "super"));
    EXPECT_EQ(super.text, "Super!");
    EXPECT_EQ(super.targets.size(), 2u);
    EXPECT_EQ(&item_of("banger.slb", "a"), &item_of("alphabet.slb", "A"));
    EXPECT_EQ(&item_of("banger.slb", "HI"), &item_of("alphabet.slb", "HI"));
    EXPECT_NE(&item_of("banger.slb", "bye"), &item_of("alphabet.slb", "BYE"));
    EXPECT_EQ(item_of("banger.slb", "bye").text, "Bye bye!");
    EXPECT_EQ(item_of("alphabet.slb", "BYE").text, "Bye");
    EXPECT_EQ(item_of("abcsong.slb", "abcsong").group, GROUP_SONG);
}

TEST(Walk, PartsComeInOrderAndTheParentsWordsLast) {
    build_record_items({"CAT", "DOG"});
    int group = 0;
    std::map<int, int> count;
    for (const RecordItem& item : record_items) {
        EXPECT_GE(item.group, group) << item.text;
        group = item.group;
        ++count[item.group];
    }
    EXPECT_EQ(count[GROUP_LETTERS], 26);
    EXPECT_EQ(record_items.front().text, "A");
    EXPECT_EQ(count[GROUP_SONG], 1);
    ASSERT_EQ(count[GROUP_OWN_WORDS], 2);
    const RecordItem& dog = record_items.back();
    EXPECT_EQ(dog.text, "DOG");
    ASSERT_EQ(dog.targets.size(), 1u);
    EXPECT_EQ(dog.targets[0].library, LIB_WORDS);
    EXPECT_EQ(dog.targets[0].key, "DOG");
}

// The parent's words are those of the list that the default voice has no recording for.
TEST(Walk, TheParentsWordsAreTheNewWordsOfTheList) {
    for (int i = 0; i < WORD_COUNT; ++i) std::strcpy(word_list[i], word_speech_keys[i]);
    EXPECT_TRUE(record_own_words().empty());
    std::strcpy(word_list[0], "cat");
    std::strcpy(word_list[5], "DOG");
    std::strcpy(word_list[7], "CAT");
    std::strcpy(word_list[9], "");
    EXPECT_EQ(record_own_words(), (std::vector<std::string>{"CAT", "DOG"}));

    // The list holds its words in the PC character set; words.slb keys them in UTF-8, as
    // slbtool words does, and the screen shows them as the list has them.
    std::strcpy(word_list[11], "\x8EPFEL");
    const auto own = record_own_words();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[2], "\xC3\x84PFEL");
    build_record_items(own);
    const RecordItem& apfel = record_items.back();
    EXPECT_EQ(apfel.text, "\x8EPFEL");
    EXPECT_EQ(apfel.targets.at(0).key, "\xC3\x84PFEL");
}

}  // namespace
