// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the language (locale, option, settings line, page address), its rules for capitals
// as the letter games read keys, and word lists read in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.hpp"
#include "kit/kit_fixture.hpp"
#include "language/test_languages.hpp"
#include "platform/charset.hpp"
#include "platform/language.hpp"
#include "platform/options.hpp"
#include "record/record.hpp"
#include "shell/settings.hpp"
#include "shell/web_options.hpp"
#include "speech/word_cache.hpp"
#include "speech/word_list.hpp"
#include "support/headless_run.hpp"

namespace {

// Each test starts with the tests' languages, English selected, and the locale unset.
class Languages : public ::testing::Test {
  protected:
    void SetUp() override {
        langtest::install_test_languages();
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* was = std::getenv(v);
            saved_.push_back({v, was ? was : "", was != nullptr});
            ::unsetenv(v);
        }
    }
    void TearDown() override {
        for (const Saved& s : saved_) {
            if (s.set)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
        language_set_table_for_tests({});
    }

  private:
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved_;
};

// A Unicode character as the character set's code, for comparing keys.
uint8_t code_of(uint32_t cp) {
    const int code = charset::from_unicode(cp);
    EXPECT_GT(code, 0) << "U+" << std::hex << cp << " is not in the set";
    return static_cast<uint8_t>(code);
}

TEST_F(Languages, TheLocaleGivesTheLanguage) {
    struct Case {
        const char *lc_all, *lc_messages, *lang, *want;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, "xx_YY", "en"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "tr_TR@euro", "tr"},
        {nullptr, nullptr, "pl", "pl"},
        {nullptr, nullptr, "no_NO.UTF-8", "nb"},
        {nullptr, nullptr, "nn_NO", "nb"},
        {nullptr, nullptr, "nb_NO", "nb"},
        // LC_ALL, then LC_MESSAGES, then LANG: the first that is set decides, even when it
        // names no language of the program's.
        {"sv_SE.UTF-8", "de_DE", "es_ES", "sv"},
        {nullptr, "de_DE", "es_ES", "de"},
        {"", "es_ES", "sv_SE", "es"},
        {"C", "de_DE", "de_DE", "en"},
        {nullptr, "xx", "de_DE", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const Case& c : cases) {
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        const char* values[] = {c.lc_all, c.lc_messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
        EXPECT_EQ(language_from_locale(), c.want)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST_F(Languages, TheOptionTheSettingAndThePageNameALanguageOrAreRefused) {
    // The command line's and the settings' own check.
    const plat::OptionInfo* opt = shell::find_option("language");
    ASSERT_NE(opt, nullptr);
    EXPECT_TRUE(opt->takes_value);
    EXPECT_TRUE(opt->in_settings);
    ShellConfig cfg;
    EXPECT_EQ(shell::apply_option(*opt, "DE", "--language", cfg), "");
    EXPECT_EQ(cfg.platform.language, "de");
    const std::string why = shell::apply_option(*opt, "xx", "--language", cfg);
    EXPECT_NE(why.find("'xx'"), std::string::npos) << why;
    EXPECT_NE(why.find("--languages"), std::string::npos) << why;
    EXPECT_EQ(cfg.platform.language, "de") << "a refused code leaves the language as it was";

    // A bad line in a settings file is told with its place and passed over; the rest applies.
    testsupport::TempDir dir;
    const std::string err_path = dir.path() + "/err";
    std::FILE* err = std::fopen(err_path.c_str(), "w+");
    ASSERT_NE(err, nullptr);
    ShellConfig file_cfg;
    shell::settings_apply_text("/etc/x.conf", "language klingon\nvoice off\nlanguage tr\n",
                               file_cfg, err);
    std::fflush(err);
    std::rewind(err);
    char buf[512] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, err);
    std::fclose(err);
    const std::string told(buf, n);
    EXPECT_NE(told.find("/etc/x.conf:1: unknown language 'klingon'"), std::string::npos) << told;
    EXPECT_NE(told.find("--languages"), std::string::npos) << told;
    EXPECT_EQ(told.find(":3:"), std::string::npos) << told;
    EXPECT_FALSE(file_cfg.voice);
    EXPECT_EQ(file_cfg.platform.language, "tr");

    // The page's address: ?language=sv, and an unknown one left out.
    ShellConfig page;
    EXPECT_TRUE(shell::web_read_options({{"language", "sv"}}, page).empty());
    EXPECT_EQ(page.platform.language, "sv");
    const auto left = shell::web_read_options({{"language", "zz"}}, page);
    EXPECT_EQ(left, std::vector<std::string>{"language"});
    EXPECT_EQ(page.platform.language, "sv");
}

// Keys as the letter games take them, and the alphabet that counts as letters.
TEST_F(Languages, KeysAreCapitalsByTheLanguagesRules) {
    struct Case {
        const char* language;
        uint32_t typed, want;  // Unicode
        bool letter;           // the capital is one of the alphabet's
    };
    const Case cases[] = {
        {"tr", 'i', 0x130, true},    // i is the capital İ
        {"tr", 0x131, 'I', true},    // and ı is I
        {"tr", 0x15F, 0x15E, true},  // ş, Ş
        {"tr", 'q', 'Q', false},     // no Q in Turkish
        {"pl", 0x142, 0x141, true},  // ł, Ł
        {"pl", 0xF3, 0xD3, true},    // ó (in the page), Ó (added)
        {"pl", 0x17C, 0x17B, true},  // ż, Ż
        {"de", 0xE4, 0xC4, true},    // ä, Ä
        {"de", 0xDF, 0xDF, true},    // ß stays ß: a letter of its own
        {"sv", 0xE5, 0xC5, true},    // å, Å
        {"es", 0xF1, 0xD1, true},    // ñ, Ñ
        {"es", 0xE4, 0xC4, false},   // Ä is no Spanish letter
        {"nb", 0xF8, 0xD8, true},    // ø, Ø
        {"en", 'i', 'I', true},      // English's i is I
        {"en", 0xE4, 0xE4, false},   // and its keys beyond ASCII stay as typed
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(language_select(c.language)) << c.language;
        const uint8_t typed = code_of(c.typed);
        const signed char got = key_upper(typed);
        EXPECT_EQ(charset::unicode(static_cast<uint8_t>(got)), c.want)
            << c.language << " U+" << std::hex << c.typed;
        EXPECT_EQ(alphabet_position(got) >= 0, c.letter)
            << c.language << " U+" << std::hex << c.typed;
    }
}

TEST_F(Languages, ALanguagesFilesAndRecordingsAreKeptInItsOwnFolder) {
    ::setenv("XDG_DATA_HOME", "/tmp/lx-data", 1);
    ::setenv("XDG_CACHE_HOME", "/tmp/lx-cache", 1);
    struct Case {
        const char* language;
        const char *user, *takes, *cache;
    };
    const Case cases[] = {
        {"en", "/tmp/lx-data/letravox", "/tmp/lx-data/letravox/recorded", "/tmp/lx-cache/letravox"},
        {"pl", "/tmp/lx-data/letravox/pl", "/tmp/lx-data/letravox/pl/recorded",
         "/tmp/lx-cache/letravox/pl"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(language_select(c.language));
        EXPECT_EQ(language_data_folder(), c.language == std::string("en") ? "" : c.language);
        EXPECT_EQ(record_user_dir(), c.user);
        EXPECT_EQ(record_takes_dir(), c.takes);
        EXPECT_EQ(word_cache_dir(), c.cache);
    }
    ::setenv("XDG_DATA_HOME", LETRAVOX_TEST_HOME "/data", 1);
    ::setenv("XDG_CACHE_HOME", LETRAVOX_TEST_HOME "/cache", 1);
}

TEST_F(Languages, WordListsAreReadInTheLanguage) {
    struct Case {
        const char* what;
        const char* language;
        std::string bytes;
        std::vector<std::string> words;  // UTF-8; "" for a word left out
    };
    const Case cases[] = {
        {"German capitals: ß is SS, the capital ẞ too",
         "de",
         "Straße\nÄpfel ẞ\n",
         {"STRASSE", "ÄPFEL", "SS"}},
        {"English keeps ß", "en", "Straße\n", {"STRAßE"}},
        {"Turkish: i is İ, ı is I", "tr", "istanbul ılık\n", {"İSTANBUL", "ILIK"}},
        {"Polish letters beyond the page, as UTF-8", "pl", "łódź żółw\n", {"ŁÓDŹ", "ŻÓŁW"}},
        {"an old list's bytes are code page 437's: Ä in a Polish run",
         "pl",
         std::string("\x8E"
                     "pfel \x99l\n"),
         {"ÄPFEL", "ÖL"}},
        {"a line-drawing byte of an old list is no Polish letter",
         "pl",
         std::string("\xB3"
                     "ab ok\n"),
         {"", "OK"}},
        {"a Polish letter in a German run cannot be shown", "de", "łódź ja\n", {"", "JA"}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(language_select(c.language));
        const std::string path = dir.write("words1.lib", c.bytes);
        WordListFile list;
        ASSERT_TRUE(read_word_list(path, list)) << c.what;
        std::vector<std::string> got;
        for (const std::string& w : list.words) got.push_back(charset::to_utf8(w));
        EXPECT_EQ(got, c.words) << c.what;
        for (const WordListFile::LeftOut& l : list.left_out)
            EXPECT_EQ(l.text.find("Ą"), std::string::npos)
                << c.what << ": the word left out is shown as read, not as a Polish letter";
    }
}

}  // namespace

namespace {

class BangerBox : public kittest::KitRun {};

// Another language's words stand in the banger's box where English's would: centred on the
// place English's own words centre on, at the size they are drawn.
TEST_F(BangerBox, AWordNotEnglishsIsCentredWhereEnglishsAre) {
    start();
    settextstyle(DEFAULT_FONT, 0, 5);
    struct Case {
        const char* english;
        int16_t x;  // where English's box starts
    };
    const Case english[] = {{"HI", 270},        {"DADDY", 210},  {"I LOVE YOU", 110},
                            {"THANK YOU", 130}, {"PLEASE", 190}, {"A", 290},
                            {"ABCD", 230},      {"HUG", 250}};
    for (const Case& c : english) {
        EXPECT_EQ(centred_box_x(c.english, c.english, c.x), c.x) << c.english;
        // The same text taken as another language's lands on the same place.
        const std::string other = c.english;
        EXPECT_EQ(centred_box_x(other.c_str(), "", 0), c.x) << c.english;
    }
    const char* const others[] = {"HALLO", "ICH HAB DICH LIEB", "DZIĘKUJĘ", "Ø"};
    for (const char* text : others) {
        const std::string shown = charset::from_utf8(text);
        const int x = centred_box_x(shown.c_str(), "HI", 270);
        const int right = x + textwidth(shown.c_str()) + 18;
        EXPECT_LE(std::abs((x + right) / 2 - 319), 1) << text << " from " << x << " to " << right;
    }
    finish();
}

}  // namespace

namespace {

// The recording screen's walk in another language: its letters to record, under their
// capitals, and its word list's words as the parent's own; none of English's letters or words.
TEST_F(Languages, TheRecordingWalkHasTheLanguagesLettersAndWords) {
    struct Case {
        const char* language;
        std::vector<std::string> words;  // the word list, UTF-8
        std::vector<std::string> own;    // the words the parent records as their own
    };
    const Case cases[] = {
        {"pl", {"ŁÓDŹ", "BALL", "1"}, {"ŁÓDŹ", "BALL", "1"}},
        // A word that stands where English has the same default word is still the list's own.
        {"de", {"STRASSE", "HI"}, {"STRASSE", "HI"}},
        // English: A to Z, and only the words that are not its defaults.
        {"en", {"GREAT", "CAT"}, {"CAT"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(language_select(c.language));
        std::vector<std::string> abc;
        for (uint8_t code : language_alphabet())
            abc.push_back(charset::to_utf8(std::string(1, static_cast<char>(code))));
        std::memset(word_list, 0, sizeof word_list);
        for (size_t i = 0; i < c.words.size(); ++i) {
            const std::string w = charset::from_utf8(c.words[i]);
            std::memcpy(word_list[i], w.c_str(), w.size() + 1);
        }
        const std::vector<std::string> own = record_own_words();
        EXPECT_EQ(own, c.own) << c.language;
        build_record_items(own);
        std::vector<std::string> letters, letter_keys, word_keys;
        for (const RecordItem& item : record_items) {
            if (item.group == GROUP_LETTERS) {
                letters.push_back(charset::to_utf8(item.text));
                letter_keys.push_back(item.targets.at(0).key);
            }
            if (item.group == GROUP_WORDS) word_keys.push_back(item.targets.at(0).key);
        }
        EXPECT_EQ(letters, abc) << c.language;
        EXPECT_EQ(letter_keys, abc) << c.language;
        const std::vector<std::string> keys = record_library_keys(LIB_ALPHABET);
        const bool has_great = std::find(keys.begin(), keys.end(), "GREAT") != keys.end();
        EXPECT_EQ(has_great, c.language == std::string("en")) << c.language;
        // The words group keeps the digits and signs, which every language's voice says.
        bool english_word = false;
        for (const std::string& k : word_keys) english_word |= std::isalpha(k[0]) != 0;
        EXPECT_EQ(english_word, c.language == std::string("en")) << c.language;
        EXPECT_FALSE(word_keys.empty()) << c.language;
    }
    std::memset(word_list, 0, sizeof word_list);
}

}  // namespace
