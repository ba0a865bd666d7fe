// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in another language with the voices the build made: a word of the list said
// by the voice's recording of it, whatever the screen writes for it; the song from the
// language's own library; a parent's own words made in the language's synthesiser voice; the
// help and the mistakes of the command line in the language.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "slbtool/slb_library.hpp"
#include "support/headless_run.hpp"
#include "support/process.hpp"

namespace fs = std::filesystem;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

namespace {

std::string data_dir(const std::string& code) {
    return std::string(LETRAVOX_BUILD_DIR) + "/data/" + code;
}

bool built(const std::string& code) {
    std::stringstream ss(LETRAVOX_VOICE_LANGUAGES);
    for (std::string c; std::getline(ss, c, ',');)
        if (c == code) return true;
    return false;
}

// A word list of one word beside the language's voice; see and spell says it at once.
TEST(LanguageProgram, AWordIsSaidByTheVoicesRecordingOfItAsTheListHoldsIt) {
    struct Case {
        const char* code;
        const char* listed;  // the word list's text
        const char* key;     // the voice's key for it
    };
    const Case cases[] = {
        {"de", "FUß", "FUß"},                              // the screen writes FUSS
        {"de", "fuß", "FUß"},       {"de", "FUẞ", "FUß"},  // the capital sharp s some editors write
        {"tr", "iyi", "İYİ"},                              // Turkish i's capital is İ
        {"tr", "kapalı", "KAPALI"}, {"tr", "İYİ", "İYİ"}, {"pl", "żaba", "ŻABA"},
    };
    for (const Case& c : cases) {
        if (!built(c.code)) continue;
        SCOPED_TRACE(std::string(c.code) + " " + c.listed);
        // Only the words of the language's own list have a recording: a word outside it would
        // be made, which this test is not about.
        SlbLibrary voice;
        ASSERT_EQ(voice.open(data_dir(c.code) + "/alphabet.slb"), "");
        std::vector<uint8_t> bits;
        if (voice.load(c.key, bits) != "") continue;
        TempDir dir;
        const std::string lang = dir.path() + "/" + c.code;
        fs::create_directory(lang);
        for (const char* f :
             {"banger.slb", "abcsong.slb", "alphabet.slb", "alphabet.clear.opus", "letravox.mo"})
            if (fs::exists(data_dir(c.code) + "/" + f))
                fs::copy_file(data_dir(c.code) + "/" + f, lang + "/" + f);
        dir.write(std::string(c.code) + "/words1.lib", std::string(c.listed) + "\n");
        RunOptions opt;
        opt.data_dir = dir.path();
        opt.args = {"--language", c.code};
        opt.keys = "<idle>F<wait 3000><idle><Esc><idle><Esc><idle>Y";
        const RunResult r = testsupport::run_headless(opt);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        bool said = false;
        for (const nlohmann::json& e : r.events("say")) {
            const std::string source = e.value("source", "");
            EXPECT_TRUE(source != "synth" && source != "none") << e.dump();
            said |= e.value("key", "") == c.key && e.value("source", "") == "alphabet.slb" &&
                    e.value("result", -1) == 0;
        }
        EXPECT_TRUE(said) << r.trace_text();
    }
}

TEST(LanguageProgram, TheSongPlaysFromTheLanguagesOwnLibrary) {
    for (const char* code : {"de", "pl", "tr"}) {
        if (!built(code)) continue;
        SCOPED_TRACE(code);
        SlbLibrary song;
        ASSERT_EQ(song.open(data_dir(code) + "/abcsong.slb"), "");
        std::vector<uint8_t> bits;
        ASSERT_EQ(song.load("abcsong", bits), "");
        RunOptions opt;
        opt.args = {"--language", code};
        opt.keys = "<idle>B<wait 2000><Esc><idle><Esc><idle>Y";
        const RunResult r = testsupport::run_headless(opt);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::string opened;
        for (const nlohmann::json& e : r.events("speech_open"))
            if (e.value("path", "") == "abcsong.slb") opened = e.value("file", "");
        EXPECT_EQ(fs::path(opened), fs::path(data_dir(code)) / "abcsong.slb");
        bool sung = false;
        for (const nlohmann::json& e : r.events("say"))
            sung |= e.value("key", "") == "abcsong" && e.value("result", -1) == 0 &&
                    e.value("bytes", 0u) == bits.size();
        EXPECT_TRUE(sung) << r.trace_text();
    }
}

testsupport::ProcessResult slbtool_in(const std::string& cwd,
                                      const std::vector<std::string>& args) {
    std::vector<std::string> argv = {SLBTOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ProcessOptions po;
    po.cwd = cwd;
    po.env = {"LETRAVOX_DEFAULT_DATA=" + std::string(LETRAVOX_BUILD_DIR) + "/data"};
    return testsupport::run_process(argv, po);
}

// A parent's own words in another language: the tool makes those its voice lacks in that
// language's synthesiser voice, keyed as the program looks them up, and the program says them.
TEST(LanguageProgram, AParentsWordsAreMadeInTheLanguagesVoice) {
    if (!built("pl")) return;
    TempDir dir;
    dir.write("words1.lib", "ŁÓDKA\nŻABA\nKOT\nQUIZ\n");
    const testsupport::ProcessResult pl =
        slbtool_in(dir.path(), {"words", "--language", "pl", "words1.lib"});
    ASSERT_EQ(pl.exit_code, 0) << pl.out << pl.err;
    EXPECT_NE(pl.out.find("ŻABA"), std::string::npos) << "the voice's own: " << pl.out;
    SlbLibrary made;
    ASSERT_EQ(made.open(dir.path() + "/words.slb"), "");
    std::vector<std::string> keys;
    for (const SlbListing& e : made.entries()) keys.push_back(e.key);
    std::sort(keys.begin(), keys.end());
    // The letters of the Polish alphabet are the voice's; Q is not one of them.
    EXPECT_EQ(keys, (std::vector<std::string>{"KOT", "Q", "QUIZ", "ŁÓDKA"}));
    std::vector<uint8_t> polish, english;
    ASSERT_EQ(made.load("KOT", polish), "");
    TempDir other;
    other.write("words1.lib", "KOT\n");
    const testsupport::ProcessResult en =
        slbtool_in(other.path(), {"words", "--language=en", "words1.lib"});
    ASSERT_EQ(en.exit_code, 0) << en.out << en.err;
    SlbLibrary made_en;
    ASSERT_EQ(made_en.open(other.path() + "/words.slb"), "");
    ASSERT_EQ(made_en.load("KOT", english), "");
    EXPECT_NE(polish, english) << "made by another voice than English's";

    // The program in Polish says the made word from the parent's library.
    TempDir data;
    const std::string lang = data.path() + "/pl";
    fs::create_directory(lang);
    for (const char* f : {"banger.slb", "abcsong.slb", "alphabet.slb"})
        fs::copy_file(data_dir("pl") + "/" + f, lang + "/" + f);
    data.write("pl/words1.lib", "ŁÓDKA\n");
    fs::copy_file(dir.path() + "/words.slb", lang + "/words.slb");
    RunOptions opt;
    opt.data_dir = data.path();
    opt.args = {"--language", "pl"};
    opt.keys = "<idle>F<wait 3000><idle><Esc><idle><Esc><idle>Y";
    const RunResult r = testsupport::run_headless(opt);
    bool said = false;
    for (const nlohmann::json& e : r.events("say"))
        said |= e.value("key", "") == "ŁÓDKA" && e.value("source", "") == "words.slb";
    EXPECT_TRUE(said) << r.trace_text();
}

// --help and a mistake on the command line, told in the language of the command line's
// --language, else of the locale's.
TEST(LanguageProgram, HelpAndMistakesAreToldInTheChosenLanguage) {
    const std::string english = "To leave the program, press Esc at the main menu and answer Y.";
    const std::string german = "Zum Beenden im Hauptmenü Esc drücken und mit Y antworten.";
    const std::string polish = "Aby wyjść z programu, naciśnij Esc w menu głównym i odpowiedz Y.";
    struct Case {
        const char* locale;
        std::vector<std::string> args;
        int exit_code;
        std::string out, err;  // a text each must hold
    };
    const Case cases[] = {
        {"C", {"--language", "de", "--help"}, 0, german, ""},
        {"C", {"--help", "--language=DE"}, 0, german, ""},
        {"de_DE.UTF-8", {"--help"}, 0, german, ""},
        {"de_DE.UTF-8", {"--language", "pl", "--help"}, 0, polish, ""},
        {"C", {"--language", "de", "--language", "pl", "--help"}, 0, polish, ""},
        // The value of another option is not a language's option.
        {"C", {"--keys", "--language", "--help"}, 0, english, ""},
        {"C", {"--language", "de", "--bogus"}, 2, "", "unbekannte Option '--bogus'"},
        {"C", {"--language", "xx"}, 2, "", "--languages"},
        {"de_DE.UTF-8", {"--language", "xx"}, 2, "", "Mehr dazu mit 'letravox --help'"},
    };
    for (const Case& c : cases) {
        if (!built("de") || !built("pl")) break;
        std::string shown = c.locale;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        std::vector<std::string> argv = {LETRAVOX_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testsupport::ProcessOptions po;
        const std::string l = c.locale;
        po.env = {"LC_ALL=" + l, "LC_MESSAGES=" + l, "LANG=" + l,
                  "LETRAVOX_DEFAULT_DATA=" + std::string(LETRAVOX_BUILD_DIR) + "/data"};
        const testsupport::ProcessResult r = testsupport::run_process(argv, po);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

}  // namespace
