// SPDX-License-Identifier: GPL-3.0-or-later
// The languages' table maker refuses a language folder with a fault in it, naming the language
// and the letter or word, and makes a table from a sound one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace fs = std::filesystem;

namespace {

// A copy of a few of the program's own languages: the checks see real data, faults are put in.
class LanggenFolder : public ::testing::Test {
  protected:
    // Builds a fresh folder for each test, so one test's edits can't reach another. mkdtemp
    // replaces the X's in its argument, which is why the pattern is a writable array and not a
    // string literal.
    void SetUp() override {
        char pattern[] = "/tmp/letravox-langgen-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const fs::path source = fs::path(LETRAVOX_SOURCE_DIR) / "data/lang";
        // The list stays open while the folders are copied. Its text is sure to be on disk only
        // when the stream is destroyed at the end of SetUp, which is still before a test body runs
        // the tool.
        std::ofstream list(dir_ / "languages.tsv");
        list << "en\tEnglish\ten\nde\tDeutsch\tde\npl\tPolski\tpl\ntr\tT\u00fcrk\u00e7e\ttr\n";
        for (const char* code : {"en", "de", "pl", "tr"})
            fs::copy(source / code, dir_ / code, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces the first `from` in a file by `to` (`from` empty: adds `to` at the end).
    void edit(const std::string& file, const std::string& from, const std::string& to) {
        // The file is handled as raw bytes, so a letter such as Ł is matched by its UTF-8
        // sequence. Only the first match changes. A missing `from` fails the test but returns from
        // this helper alone, leaving the file as it was.
        std::string text = testsupport::read_file(dir_ / file);
        if (from.empty()) {
            text += to;
        } else {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << file << " has no " << from;
            text.replace(at, from.size(), to);
        }
        // The unnamed stream closes at the end of this statement, so the tool started next reads
        // the whole edited file.
        std::ofstream(dir_ / file, std::ios::binary | std::ios::trunc) << text;
    }

    // Hands back the exit code and error text unchecked, since some tests expect a refusal.
    // Whatever is in `extra` goes after the fixed arguments.
    testsupport::ProcessResult run(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {LANGGEN_BINARY, "--data", dir_, "--out", table()};
        args.insert(args.end(), extra.begin(), extra.end());
        return testsupport::run_process(args);
    }

    // The table lies inside the test's own folder, so it is absent until the tool writes it and
    // goes away with the folder.
    std::string table() const { return dir_ / "table.cpp"; }

    fs::path dir_;
};

TEST_F(LanggenFolder, TheProgramsOwnLanguagesMakeATable) {
    const auto r = run();
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The pairs looked for below are {small, capital}, in four-digit hexadecimal.
    const std::string t = testsupport::read_file(table());
    // Turkish: i's capital is the dotted İ, the dotless ı's is I.
    EXPECT_NE(t.find("{0x0069, 0x0130}"), std::string::npos) << t;
    EXPECT_NE(t.find("{0x0131, 0x0049}"), std::string::npos) << t;
    EXPECT_NE(t.find("{0x0142, 0x0141}"), std::string::npos) << t;  // ł Ł
    EXPECT_NE(t.find("{\"de\", \"Deutsch\", \"de\", DE_ALPHABET, {}, {}, true}"), std::string::npos)
        << t;
    EXPECT_NE(t.find("{\"en\", \"English\", \"en\", EN_ALPHABET, {}, {}, false}"),
              std::string::npos)
        << t;
}

// One edit to the copied languages and the complaint it must bring.
struct Fault {
    const char* name;
    const char* file;
    const char* from;  // "": `to` is added at the end
    const char* to;
    // Matched as a part of the error output after "langgen: ", so it may stop before a detail that
    // varies, as "the song lasts" does.
    const char* message;
};

// Each row breaks one rule, often by the smallest step: taking out TOLL leaves 37 words of 38, the
// long word has 7 + 7 + 6 = 20 characters against a limit of 19, and dropping the line of ß leaves
// 29 notes for 30 letters.
const Fault kFaults[] = {
    {"ALetterCldrLacks", "de/alphabet.txt", "", "\u0141\n",
     "de: alphabet.txt: \u0141 is not a letter of the language"},
    {"ASmallLetterAsACapital", "de/alphabet.txt", "\u00c4\n", "\u00e4\n",
     "de: alphabet.txt: \u00e4 is not a capital: the capital of \u00e4 is \u00c4"},
    {"TheTurkishCapitalOfIWrittenI", "tr/alphabet.txt", "\u0130\n", "I\n",
     "tr: alphabet.txt: the capital \u0130 of the language's letter i is missing"},
    {"ALetterListedTwice", "pl/alphabet.txt", "\u0141\n", "\u0141\n\u0141\n",
     "pl: alphabet.txt: \u0141 is listed twice"},
    {"TwoCharactersForALetter", "pl/alphabet.txt", "C\n", "CH\n",
     "pl: alphabet.txt: \"CH\" is not one character"},
    {"AWordListOf37Words", "de/words1.lib", "TOLL\n", "", "de: words1.lib: 37 words, not 38"},
    {"AWordWithALetterOutsideTheLanguage", "pl/words1.lib", "KUBEK", "QUBEK",
     "pl: words1.lib: QUBEK has Q, which is not a letter of the language"},
    {"AWordInSmallLetters", "tr/words1.lib", "HAR\u0130KA", "Harika",
     "tr: words1.lib: Harika is not in capitals (a)"},
    {"AWordOf20Letters", "de/words1.lib", "TRINKEN\n", "TRINKENTRINKENTRINKE\n",
     "de: words1.lib: TRINKENTRINKENTRINKE is longer than 19 characters"},
    {"APromptLeftOut", "pl/phrases.tsv", "banger.slb\tmenuletter\t", "banger.slb\tmenu\t",
     "pl: phrases.tsv: banger.slb lacks the key MENULETTER"},
    {"ALetterWithoutItsRecording", "tr/phrases.tsv", "alphabet.slb\t\u011e\t", "alphabet.slb\tG2\t",
     "tr: phrases.tsv: alphabet.slb lacks the key \u011e"},
    {"ASongWithANoteTooFew", "de/song.tsv", "\u00df\tF3\t2\n", "",
     "de: song.tsv: 29 notes for 30 letters"},
    {"ASongTooLongForARecording", "de/song.tsv", "\u00df\tF3\t2\n", "\u00df\tF3\t40\n",
     "de: song.tsv: the song lasts"},
};

class LanggenFault : public LanggenFolder, public ::testing::WithParamInterface<Fault> {};

TEST_P(LanggenFault, IsRefusedWithTheLanguageAndWhatIsWrong) {
    const Fault& f = GetParam();
    edit(f.file, f.from, f.to);
    const auto r = run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(std::string("langgen: ") + f.message), std::string::npos) << r.err;
    // The folder began without a table, so finding one here would mean that the tool wrote it in
    // spite of the fault.
    EXPECT_FALSE(fs::exists(table()));
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Faults, LanggenFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A screen text's characters take free codes too: 40 fit, a 41st does not. (Circled and
// bracketed numbers: characters with no other case, so each takes one code.)
TEST_F(LanggenFolder, ScreenTextsFillTheFreeCodesUpToTheirNumber) {
    for (int count : {40, 41}) {
        std::string text = "Bitte: ";
        for (int i = 0; i < count; ++i) {
            // Built by hand as three UTF-8 bytes: 0xE2 leads, then come the middle six bits and
            // the low six. U+2460 gives E2 91 A0; from U+2480 on, the middle byte is 92.
            const char32_t cp = U'\u2460' + i;
            text += "\xe2";
            text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (cp & 0x3F));
        }
        const std::string file = dir_ / "de.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text << "\n";
        // Clears the table of the pass before, so that what is read below comes from this run. On
        // the first pass there is nothing to remove, which is no error.
        fs::remove(table());
        const auto r = run({"--text", "de=" + file});
        SCOPED_TRACE(count);
        if (count == 40) {
            ASSERT_EQ(r.exit_code, 0) << r.err;
            const std::string t = testsupport::read_file(table());
            EXPECT_NE(t.find("DE_ADDED"), std::string::npos);
            // The last of the 40 characters: 0x2460 + 39 = 0x2487.
            EXPECT_NE(t.find("0x2487"), std::string::npos);
        } else {
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_NE(r.err.find("langgen: de: 41 characters beyond code page 437, more than the "
                                 "40 free codes"),
                      std::string::npos)
                << r.err;
        }
    }
}

// A letter of a screen text comes with its other case, so that the set can upper-case it.
TEST_F(LanggenFolder, AScreenTextsLetterBringsItsCapital) {
    const std::string file = dir_ / "de.txt";
    std::ofstream(file) << "Gr\u00fc\u00dfe aus \u0142\u00f3d\u017a\n";  // ł, ó, ź
    const auto r = run({"--text", "de=" + file});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string t = testsupport::read_file(table());
    for (const char* pair : {"{0x0142, 0x0141}", "{0x017A, 0x0179}", "{0x00F3, 0x00D3}"})
        EXPECT_NE(t.find(pair), std::string::npos) << pair << "\n" << t;
    // Five codes in rising order. The small ó is not among them because code page 437 has it
    // already; only its capital, 0x00D3, needs a place. The ł and ź bring both of their cases.
    EXPECT_NE(t.find("constexpr uint32_t DE_ADDED[] = {\n    0x00D3, 0x0141, 0x0142, 0x0179, "
                     "0x017A,\n};"),
              std::string::npos)
        << t;
}

// The code xx is not in the languages.tsv that SetUp writes, so its text has no language to belong
// to.
TEST_F(LanggenFolder, AScreenTextOfALanguageNotListedIsRefused) {
    const std::string file = dir_ / "xx.txt";
    std::ofstream(file) << "text\n";
    const auto r = run({"--text", "xx=" + file});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("no language xx"), std::string::npos) << r.err;
}

}  // namespace
