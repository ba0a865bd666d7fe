// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item D, the talking keyboard, run headless from the menu.
#include <gtest/gtest.h>

#include <string>

#include "letters_cde/story.hpp"

namespace letters {
namespace {

RunResult run(const std::string& keys) {
    RunOptions opt;
    opt.keys = keys;
    return testsupport::run_headless(opt);
}

void expect_story(const RunResult& r, const std::string& want, const std::string& what) {
    EXPECT_FALSE(r.timed_out) << what;
    std::string m = story_mismatch(story_tokens(r), split(want));
    EXPECT_TRUE(m.empty()) << what << "\n" << m << "\nwhole story: " << story(r);
}

// "~20 ." is the fly-in; the fly-out reads the waiting key after its first tone pair ("~2 [b]")
// and runs on for eight more pairs ("~16 .") unless the key was Esc.
TEST(TalkingKeyboard, ScriptsGiveTheirStories) {
    struct Case {
        const char* what;
        const char* keys;
        const char* story;
    };
    const Case cases[] = {
        {"Esc as the first key ends the game at once, without the question", "<idle>D<idle><Esc>",
         "HI [D] THANKYOU [Esc]"},
        {"\"touch\" before the 1st, 2nd and 5th character only; small letters named as capitals",
         "<idle>D<idle>a<idle>b<idle>c<idle>d<idle>e<idle>f<idle><Esc><idle>Y",
         "HI [D] THANKYOU [a] touch ~20 . A ~2 [b] ~16 . touch ~20 . B ~2 [c] ~16 . ~20 . C ~2 "
         "[d] ~16 . ~20 . D ~2 [e] ~16 . touch ~20 . E ~2 [f] ~16 . ~20 . F ~2 [Esc] . [Y]"},
        {"the first key is taken as it is; the same key later is not a letter",
         "<idle>D<idle>7<idle>7<idle><Esc><idle>Y",
         "HI [D] THANKYOU [7] touch ~20 . ~2 [7] ~16 . touch ~20 . oops tryagain ~2 [Esc] . "
         "[Y]"},
        {"a function key later is not a letter, and its second code (59, ';') is dropped",
         "<idle>D<idle>a<idle><F1><idle><Esc><idle>Y",
         "HI [D] THANKYOU [a] touch ~20 . A ~2 [0] [;] ~16 . touch ~20 . oops tryagain ~2 [Esc] "
         ". [Y]"},
        {"a code of the upper half counts as below A",
         "<idle>D<idle>a<idle><code 200><idle><Esc><idle>Y",
         "HI [D] THANKYOU [a] touch ~20 . A ~2 [200] ~16 . touch ~20 . oops tryagain ~2 [Esc] . "
         "[Y]"},
        {"a quick run of letters: one is read a step, the last one comes next",
         "<idle>D<idle>a<idle>xyz<idle><Esc><idle>Y",
         "HI [D] THANKYOU [a] touch ~20 . A ~2 [x] ~2 [y] ~2 [z] ~12 . touch ~20 . Z ~2 [Esc] . "
         "[Y]"},
        {"a key typed during the fly-in waits for the prompt", "<idle>D<idle>ab<idle><Esc><idle>Y",
         "HI [D] THANKYOU [a] touch ~20 . A ~2 [b] ~16 . touch ~20 . B ~2 [Esc] . [Y]"},
        {"after N at the question the next character is N",
         "<idle>D<idle>a<idle><Esc><idle>N<idle><Esc><idle>Y",
         "HI [D] THANKYOU [a] touch ~20 . A ~2 [Esc] . [N] touch ~20 . N ~2 [Esc] . [Y]"},
        {"Ctrl+Y at the question leaves after the hint",
         "<idle>D<idle>a<idle><Esc><idle><Ctrl-Y><idle>q",
         "HI [D] THANKYOU [a] touch ~20 . A ~2 [Esc] . [25] [q]"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.keys);
        expect_story(r, c.story, c.what);
        EXPECT_EQ(r.events("speech_open").size(), r.events("speech_close").size()) << c.what;
    }
}

TEST(TalkingKeyboard, FlyOutRisesInPitchWhileTheCharacterShrinks) {
    RunResult r = run("<idle>D<idle>a<idle>b<idle><Esc><idle>Y");
    size_t from = find_key_pushed(r, 'b'), to = find_key_pushed(r, 27, from);
    ASSERT_LT(to, r.trace.size()) << r.trace_text();
    std::vector<int> got = tones_between(r, from, to);
    const std::vector<int> fly_out = {61,  81,  124, 164, 189, 249, 256, 336, 325,
                                      425, 396, 516, 469, 609, 544, 704, 621, 801};
    ASSERT_GE(got.size(), fly_out.size());
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 18), fly_out);
}

// The praise bursts come after the fly-outs of the 20th and the 50th character, before the
// next character; the burst's tones follow the fly-out's without a pause.
TEST(TalkingKeyboard, PraiseAfterThe20thAnd50thCharacter) {
    std::string keys = "<idle>D<idle>a", want = "HI [D] THANKYOU [a]";
    const int turns = 51;
    for (int k = 1; k <= turns; ++k) {
        if (k == 1 || k == 2 || k == 5) want += " touch";
        want += " ~20 . A";
        if (k == turns) {
            keys += "<idle><Esc><idle>Y";
            want += " ~2 [Esc] . [Y]";
        } else {
            keys += "<idle>a";
            want += (k == 20 || k == 50) ? " ~2 [a] ~67 . super waytogo ." : " ~2 [a] ~16 .";
        }
    }
    expect_story(run(keys), want, "51 characters");
}

// "THAT WAS NOT A LETTER " stands under the rows only for a key that was filtered.
TEST(TalkingKeyboard, NotALetterMessageOnlyAfterAFilteredKey) {
    RunResult r = run("<idle>D<idle>7<idle><shot first>7<idle><shot later>");
    Image first = r.shot("first"), later = r.shot("later");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(later.empty());
    // The message's line: size 2, centred on (320, max_y - 60) of the play area.
    auto message_line = [](const Image& img) {
        const uint32_t bg = img.at(20, 150);
        return has_ink(img, 160, 308, 510, 322, bg);
    };
    EXPECT_FALSE(message_line(first));
    EXPECT_TRUE(message_line(later));
}

}  // namespace
}  // namespace letters
