// SPDX-License-Identifier: GPL-3.0-or-later
// The program run headless in another language, as a user meets it: the language chosen by
// option, locale and settings; its alphabet said, asked for and typed; its word lists shown,
// spelled and scored. No language here has a voice of its own yet, so these runs look at the
// trace's speech keys, which name what would be said whether or not a recording is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "language/test_languages.hpp"
#include "platform/charset.hpp"
#include "platform/cp437.hpp"
#include "support/headless_run.hpp"
#include "support/process.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::RunResult;

// The alphabet of a test language as UTF-8 capitals, one a letter.
std::vector<std::string> alphabet_of(const std::string& code) {
    for (const Language& l : langtest::test_languages()) {
        if (code != l.code) continue;
        std::vector<std::string> out;
        for (uint32_t cp : l.alphabet) {
            std::string s;
            cp437::append_utf8(cp, s);
            out.push_back(s);
        }
        return out;
    }
    ADD_FAILURE() << "no test language " << code;
    return {};
}

// The Unicode script token that types a letter given as UTF-8.
std::string typed(const std::string& utf8) {
    uint32_t cp = 0;
    cp437::utf8_decode(utf8, 0, cp);
    if (cp < 0x80) return utf8;
    char buf[16];
    std::snprintf(buf, sizeof buf, "<U+%04X>", cp);
    return buf;
}

RunResult run(const std::string& language, const std::string& keys,
              std::vector<std::string> args = {}, const std::string& data_dir = "default",
              std::vector<std::string> env = {}) {
    RunOptions opt;
    opt.binary = LETRAVOX_LANGTEST;
    opt.keys = keys;
    opt.data_dir = data_dir;
    opt.env = std::move(env);
    if (!language.empty()) args.insert(args.begin(), {"--language", language});
    opt.args = std::move(args);
    return testsupport::run_headless(opt);
}

// The "say" events' keys that are letters of the alphabet, in order.
std::vector<std::string> letters_said(const RunResult& r, const std::vector<std::string>& abc) {
    const std::set<std::string> letters(abc.begin(), abc.end());
    std::vector<std::string> out;
    for (const std::string& k : r.said())
        if (letters.count(k)) out.push_back(k);
    return out;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += x + " ";
    return s;
}

const char* const kLanguages[] = {"de", "sv", "es", "pl", "tr"};

TEST(LanguageRuns, SayTheAlphabetNamesEveryLetterInOrder) {
    for (const char* code : kLanguages) {
        const std::vector<std::string> abc = alphabet_of(code);
        // A key for each letter; then the first letter comes again and Esc ends it.
        std::string keys = "<idle>C";
        for (size_t i = 0; i < abc.size(); ++i) keys += "<idle>x";
        keys += "<idle><Esc><idle>Y";
        const RunResult r = run(code, keys, {"--rewards", "off"});
        EXPECT_EQ(r.exit_code, 0) << code << r.err;
        std::vector<std::string> want;
        for (const std::string& l : abc) want.insert(want.end(), {l, l});
        want.push_back(abc[0]);
        EXPECT_EQ(joined(letters_said(r, abc)), joined(want)) << code;
    }
}

// The letter each turn of find the letter asks for: the key said after the fly-in.
std::vector<std::string> asked_letters(const RunResult& r, const std::vector<std::string>& abc) {
    return letters_said(r, abc);
}

TEST(LanguageRuns, FindTheLetterAsksForTheLanguagesLettersAndTakesThemTyped) {
    for (const char* code : kLanguages) {
        const std::vector<std::string> abc = alphabet_of(code);
        // Forty turns answered wrongly twice with a digit: every letter asked is the
        // language's, and among them some beyond A to Z, where the alphabet has any.
        std::string keys = "<idle>E";
        for (int i = 0; i < 40; ++i) keys += "<idle>1<idle>1";
        keys += "<idle><Esc>";
        const RunResult r = run(code, keys);
        const std::vector<std::string> asked = asked_letters(r, abc);
        ASSERT_GE(asked.size(), 40u) << code << " " << joined(r.said());
        bool beyond = false;
        for (const std::string& a : asked) beyond |= static_cast<unsigned char>(a[0]) >= 0x80;
        EXPECT_TRUE(beyond) << code << ": " << joined(asked);
        // Said keys that are no letters of the language: none is a single capital of
        // another alphabet (a letter asked for must be the language's).
        for (const std::string& k : r.said()) {
            uint32_t cp = 0;
            const size_t n = cp437::utf8_decode(k, 0, cp);
            if (n == k.size() && ((cp >= 'A' && cp <= 'Z') || cp >= 0xC0)) {
                EXPECT_TRUE(std::find(abc.begin(), abc.end(), k) != abc.end())
                    << code << ": asked for " << k;
            }
        }

        // The same seed asks for the same first letter: typed, it is found at the first try.
        const std::string first = asked[0];
        const RunResult found = run(code, "<idle>E<idle>" + typed(first) + "<idle><Esc>");
        const std::vector<std::string> said = found.said();
        auto at = std::find(said.begin(), said.end(), first);
        ASSERT_NE(at, said.end()) << code << " " << joined(said);
        ASSERT_NE(at + 1, said.end()) << code << " " << joined(said);
        EXPECT_NE(*(at + 1), "tryagain") << code << ": " << first << " typed was not found";
    }
}

TEST(LanguageRuns, TheTalkingKeyboardNamesTheLanguagesLetters) {
    struct Case {
        const char* language;
        const char* keys;  // after the first letter, a
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"pl", "<U+0141><idle><U+017C>", {"A", "Ł", "Ż"}},
        {"tr", "<U+015E><idle>i<idle><U+0131>", {"A", "Ş", "İ", "I"}},
        {"de", "<U+00E4><idle><U+00DF>", {"A", "Ä", "ß"}},
        {"sv", "<U+00E5>", {"A", "Å"}},
        {"es", "<U+00F1>", {"A", "Ñ"}},
        // English names A to Z alone: ä is not a letter there, answered as one that is not.
        {"en", "<U+00E4>", {"A"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> abc =
            c.language == std::string("en") ? alphabet_of("en") : alphabet_of(c.language);
        const RunResult r =
            run(c.language, std::string("<idle>D<idle>a<idle>") + c.keys + "<idle><Esc><idle>Y");
        EXPECT_EQ(r.exit_code, 0) << c.language << r.err;
        EXPECT_EQ(joined(letters_said(r, abc)), joined(c.said)) << c.language;
        const std::vector<std::string> all = r.said();
        const bool oops = std::find(all.begin(), all.end(), "oops") != all.end();
        EXPECT_EQ(oops, c.language == std::string("en")) << c.language << " " << joined(all);
    }
}

// The "word" events' words and the score each turn starts with.
struct Turn {
    std::string word;
    int score;
};
std::vector<Turn> turns(const RunResult& r) {
    std::vector<Turn> out;
    for (const auto& e : r.events("word"))
        out.push_back({e.value("word", ""), e.value("score", -1)});
    return out;
}

TEST(LanguageRuns, AWordListInTheLanguageIsShownSpelledAndScored) {
    struct Case {
        const char* language;
        const char* list;                  // UTF-8, in the language's folder
        const char* word;                  // as shown
        const char* typed;                 // the child's keys
        std::vector<std::string> spelled;  // see and spell's letters said
    };
    const Case cases[] = {
        {"pl", "łódź\n", "ŁÓDŹ", "<U+0142><U+00F3>d<U+017A>", {"Ł", "Ó", "D", "Ź"}},
        {"tr", "şişli\n", "ŞİŞLİ", "<U+015F>i<U+015F>li", {"Ş", "İ", "Ş", "L", "İ"}},
        // ß typed where the capitals have SS spells both.
        {"de", "Straße\n", "STRASSE", "stra<U+00DF>e", {"S", "T", "R", "A", "S", "S", "E"}},
        {"es", "niño\n", "NIÑO", "ni<U+00F1>o", {"N", "I", "Ñ", "O"}},
        {"sv", "båt\n", "BÅT", "b<U+00E5>t", {"B", "Å", "T"}},
    };
    for (const Case& c : cases) {
        testsupport::TempDir data;
        // English's list beside it is not the language's: it must not be the one shown.
        data.write("words1.lib", "CAT\n");
        std::filesystem::create_directory(data.path() + "/" + c.language);
        data.write(std::string(c.language) + "/words1.lib", c.list);

        // The spelling test: spelled right, the next turn starts with 10 points.
        const RunResult g =
            run(c.language, std::string("<idle>G<idle>") + c.typed + "<idle><Esc><idle>Y", {},
                data.path());
        const std::vector<Turn> t = turns(g);
        ASSERT_GE(t.size(), 2u) << c.language << g.out << g.trace_text();
        EXPECT_EQ(t[0].word, c.word) << c.language;
        EXPECT_EQ(t[0].score, 0) << c.language;
        EXPECT_EQ(t[1].score, 10) << c.language << ": " << c.typed << " did not spell " << c.word;

        // See and spell: shown, and each letter named.
        const RunResult f = run(c.language, "<idle>F<idle><Esc><idle>Y", {}, data.path());
        const std::vector<Turn> shown = turns(f);
        ASSERT_FALSE(shown.empty()) << c.language;
        EXPECT_EQ(shown[0].word, c.word) << c.language;
        EXPECT_EQ(joined(letters_said(f, alphabet_of(c.language))), joined(c.spelled))
            << c.language;
    }
}

TEST(LanguageRuns, ALanguageWithoutItsFilesTakesNoneOfEnglishs) {
    testsupport::TempDir data;
    data.write("words1.lib", "CAT\n");
    const RunResult r = run("pl", "<idle>G<idle>x<idle><Esc><idle>Y", {}, data.path());
    EXPECT_TRUE(turns(r).empty()) << r.trace_text();
    EXPECT_NE(r.out.find("no folder holds pl/words1.lib"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pl/alphabet.slb"), std::string::npos) << r.out;
}

TEST(LanguageRuns, TheLanguageIsChosenAndTraced) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* want;  // the trace's language, "" for none (English)
    };
    const Case cases[] = {
        {"LANG=de_DE.UTF-8", {}, {"LANG=de_DE.UTF-8"}, "de"},
        {"LANG=xx_YY", {}, {"LANG=xx_YY"}, ""},
        {"LC_ALL wins over LANG", {}, {"LC_ALL=tr_TR.UTF-8", "LANG=de_DE.UTF-8"}, "tr"},
        {"the option wins over the locale", {"--language", "sv"}, {"LANG=de_DE.UTF-8"}, "sv"},
        {"--language en", {"--language", "en"}, {"LANG=de_DE.UTF-8"}, ""},
    };
    for (const Case& c : cases) {
        const RunResult r = run("", "<idle><Esc><idle>Y", c.args, "default", c.env);
        EXPECT_EQ(r.exit_code, 0) << c.what << r.err;
        const auto ev = r.events("language");
        if (*c.want) {
            ASSERT_EQ(ev.size(), 1u) << c.what;
            EXPECT_EQ(ev[0].value("code", ""), c.want) << c.what;
            EXPECT_EQ(r.trace.front().value("ev", ""), "language") << c.what;
        } else {
            EXPECT_TRUE(ev.empty()) << c.what;
        }
    }
}

TEST(LanguageRuns, TheLanguagesAreListedAndAnUnknownOneRefused) {
    int status = -1;
    const std::string list =
        testsupport::run_shell(std::string(LETRAVOX_LANGTEST) + " --languages", status);
    EXPECT_EQ(status, 0);
    std::string want;
    for (const Language& l : langtest::test_languages())
        want += std::string(l.code) + " " + l.name + "\n";
    EXPECT_EQ(list, want);

    const std::string bad = testsupport::run_shell(
        std::string(LETRAVOX_LANGTEST) + " --headless --language xx 2>&1", status);
    EXPECT_EQ(status, 2) << bad;
    EXPECT_NE(bad.find("unknown language 'xx'"), std::string::npos) << bad;
    EXPECT_NE(bad.find("--languages"), std::string::npos) << bad;

    // In the user's settings file the same mistake is told and the program goes on, in
    // English.
    testsupport::TempDir conf;
    std::filesystem::create_directory(conf.path() + "/letravox");
    conf.write("letravox/letravox.conf", "language xx\n");
    const RunResult r =
        run("", "<idle><Esc><idle>Y", {}, "default", {"XDG_CONFIG_HOME=" + conf.path(), "LANG=C"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("letravox.conf:1: unknown language 'xx'"), std::string::npos) << r.err;
    EXPECT_TRUE(r.events("language").empty());
}

}  // namespace

namespace {

// The song's balloons for an alphabet longer than A to Z (Polish has 32 letters): four rows of
// eight stay inside the play area, none cut by its right edge, and every letter gets one.
TEST(LanguageRuns, TheSongsBalloonsFitALongerAlphabet) {
    const RunResult r = run("pl", "<idle>B<idle><shot song><Esc>");
    const testsupport::Image img = r.shot("song");
    ASSERT_FALSE(img.empty()) << r.trace_text();
    // Balloons and their strings are drawn in colours 2 to 13; the fan in 1, the letters in 14
    // or 15. The play area's last column is x = 624: a balloon that reaches it is cut there.
    auto balloon = [](uint32_t rgb) {
        for (int c = 2; c <= 13; ++c)
            if (rgb == testsupport::palette(c)) return true;
        return false;
    };
    int cut = 0;
    for (int y = 30; y < 290; ++y) cut += balloon(img.at(624, y));
    EXPECT_EQ(cut, 0) << "balloon pixels at the play area's right edge";
    // Each row's balloons, counted as runs of balloon colours wider than a string along a line
    // through their tops, above the letters (a row's letters stand 40 to 280 in the play area,
    // their balloons 2 higher and 26 round).
    int balloons = 0;
    for (int row = 0; row < 4; ++row) {
        const int y = 26 + 40 + 60 * row - 23;
        int run = 0;
        for (int x = 15; x <= 625; ++x) {
            const bool in = x <= 624 && balloon(img.at(x, y));
            if (in) {
                ++run;
            } else {
                if (run >= 8) ++balloons;
                run = 0;
            }
        }
    }
    EXPECT_EQ(balloons, 32);
}

}  // namespace

namespace {

// Going back to the default voice from the command line is the chosen language's: its
// folder's libraries go, another language's stay.
TEST(LanguageRuns, BackToTheDefaultVoiceIsTheLanguagesAlone) {
    struct Case {
        const char* options;
        bool english_kept, polish_kept;
    };
    const Case cases[] = {
        {"--language pl", true, false},
        {"", false, true},
    };
    for (const Case& c : cases) {
        testsupport::TempDir home;
        std::filesystem::create_directories(home.path() + "/letravox/pl");
        const std::string english = home.write("letravox/alphabet.slb", "made by hand");
        const std::string polish = home.write("letravox/pl/alphabet.slb", "made by hand");
        int status = -1;
        const std::string out =
            testsupport::run_shell("LANG=C XDG_DATA_HOME=" + home.path() + " " + LETRAVOX_LANGTEST +
                                       " --record-voice --reset --all " + c.options + " 2>&1",
                                   status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(std::filesystem::exists(english), c.english_kept) << c.options << out;
        EXPECT_EQ(std::filesystem::exists(polish), c.polish_kept) << c.options << out;
    }
}

}  // namespace
