// SPDX-License-Identifier: GPL-3.0-or-later
// slbtool words: the words.slb of a parent's list, made as the program makes its words, and
// then said by the program from that library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/synth.hpp"
#include "speech/word_voice.hpp"
#include "support/process.hpp"
#include "words/words_fixture.hpp"

namespace {

struct ToolRun {
    int code = -1;
    std::string out;  // standard output and error together
};

// Runs the real tool in `cwd`.
ToolRun slbtool(const std::string& cwd, const std::vector<std::string>& args) {
    testsupport::ProcessOptions opt;
    opt.cwd = cwd;
    opt.merge_output = true;
    std::vector<std::string> argv = {SLBTOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const testsupport::ProcessResult p = testsupport::run_process(argv, opt);
    return {p.exit_code, p.out};
}

TEST(WordsTool, MakesTheWordsTheVoiceLacksAndTheProgramSaysThem) {
    if (!synth_built()) {
        wordtest::VoiceDir dir;
        dir.words("CAT\n");
        ToolRun r = slbtool(dir.path(), {"words", "words1.lib"});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find("no speech synthesiser"), std::string::npos) << r.out;
        return;
    }
    wordtest::VoiceDir dir;
    // GREAT is its slot's default word and HI another slot's: the voice has them. The euro
    // sign cannot be shown; cat comes twice, once in small letters.
    dir.words("GREAT\nCAT\nHI\n\xC3\x84pfel\nEUR\xE2\x82\xAC\ncat\n");
    ToolRun r = slbtool(dir.path(), {"words", "words1.lib"});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("line 5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("words.slb: 3 recordings"), std::string::npos) << r.out;
    const std::string lib = dir.path() + "/words.slb";
    struct Case {
        const char* text;  // as the list holds it
        bool made;
    };
    const Case cases[] = {{"CAT", true},    {"\x8EPFEL", true}, {"\x8E", true},
                          {"GREAT", false}, {"HI", false},      {"P", false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bits;
        std::string err = words_library_load(lib, c.text, bits);
        EXPECT_EQ(err.empty(), c.made) << c.text << ": " << err;
        if (c.made) {
            EXPECT_GT(bits.size(), 300u) << c.text;
        }
    }

    // The program says the list's words from it: nothing is made.
    testsupport::TempDir cache;
    wordtest::WordRun run = wordtest::run_in(
        dir, wordtest::kRewardsOff + "<idle>F<idle>x<idle>x<idle><Esc>", 1, "vga", cache.path());
    int from_library = 0;
    for (const auto& s : run.r.events("say")) {
        EXPECT_NE(s.value("source", ""), "synth") << s.dump();
        from_library += s.value("source", "") == "words.slb";
    }
    EXPECT_GT(from_library, 0) << run.r.trace_text();

    // Another name for it, and the errors.
    r = slbtool(dir.path(), {"words", "words1.lib", "mine.slb"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("mine.slb: 3 recordings"), std::string::npos) << r.out;
    r = slbtool(dir.path(), {"words", "no-such-list"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("cannot read the word list"), std::string::npos) << r.out;
    r = slbtool(dir.path(), {"words"});
    EXPECT_EQ(r.code, 2) << r.out;
    dir.words("GREAT\nHI\n");
    r = slbtool(dir.path(), {"words", "words1.lib", "none.slb"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("nothing to make"), std::string::npos) << r.out;
}

}  // namespace
