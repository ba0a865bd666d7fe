// SPDX-License-Identifier: GPL-3.0-or-later
// The program's languages, as the build made their table: each one's alphabet in the
// character set once it is chosen, and its capitals by its own rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/charset.hpp"
#include "platform/language.hpp"

namespace {

class LanguageTable : public ::testing::Test {
  protected:
    void TearDown() override { language_select("en"); }
};

struct AlphabetSize {
    const char* code;
    size_t letters;
};

// The letters a child of each language learns.
const AlphabetSize kAlphabets[] = {
    {"en", 26}, {"de", 30}, {"fr", 26}, {"es", 27}, {"it", 26}, {"pt", 26}, {"nl", 26},
    {"sv", 29}, {"da", 29}, {"nb", 29}, {"fi", 29}, {"pl", 32}, {"tr", 29},
};

TEST_F(LanguageTable, EachAlphabetIsInTheCharacterSetOnceItsLanguageIsChosen) {
    ASSERT_EQ(languages().size(), std::size(kAlphabets));
    for (const AlphabetSize& a : kAlphabets) {
        SCOPED_TRACE(a.code);
        ASSERT_TRUE(language_select(a.code));
        const Language& l = language();
        EXPECT_EQ(l.alphabet.size(), a.letters);
        // Every letter has a code, and that code shows the letter again.
        ASSERT_EQ(language_alphabet().size(), l.alphabet.size());
        for (size_t i = 0; i < l.alphabet.size(); ++i) {
            EXPECT_EQ(charset::unicode(language_alphabet()[i]), l.alphabet[i]) << i;
            EXPECT_TRUE(charset::is_letter(language_alphabet()[i])) << i;
        }
        EXPECT_EQ(l.sharp_s_capital_ss, std::string(a.code) == "de");
    }
}

TEST_F(LanguageTable, EnglishIsFirstAndCodePage437Itself) {
    const Language& en = languages()[0];
    EXPECT_STREQ(en.code, "en");
    EXPECT_STREQ(en.name, "English");
    EXPECT_TRUE(en.added.empty());
    EXPECT_TRUE(en.cases.empty());
    ASSERT_TRUE(language_select("pl"));
    ASSERT_TRUE(language_select("en"));
    EXPECT_EQ(charset::unicode(0xB3), 0x2502u);  // the line that Polish's first letter took
    EXPECT_EQ(charset::to_upper('i'), 'I');
    EXPECT_EQ(charset::unicode_lower('I'), uint32_t{'i'});
}

struct CaseOf {
    const char* code;
    uint32_t small, capital;
};

const CaseOf kCases[] = {
    {"pl", 0x105, 0x104},  // ą Ą
    {"pl", 0x107, 0x106},  // ć Ć
    {"pl", 0x119, 0x118},  // ę Ę
    {"pl", 0x142, 0x141},  // ł Ł
    {"pl", 0x144, 0x143},  // ń Ń
    {"pl", 0xF3, 0xD3},    // ó Ó: the small letter is the page's, the capital is not
    {"pl", 0x15B, 0x15A},  // ś Ś
    {"pl", 0x17A, 0x179},  // ź Ź
    {"pl", 0x17C, 0x17B},  // ż Ż
    {"tr", 'i', 0x130},    // i İ
    {"tr", 0x131, 'I'},    // ı I
    {"tr", 0x11F, 0x11E},  // ğ Ğ
    {"tr", 0x15F, 0x15E},  // ş Ş
    {"tr", 0xE7, 0xC7},    // ç Ç, the page's own pair
    {"da", 0xF8, 0xD8},    // ø Ø
    {"es", 0xF1, 0xD1},    // ñ Ñ, the page's own pair
    {"es", 0xE1, 0xC1},    // á Á
    {"fr", 0xE0, 0xC0},    // à À
    {"pt", 0xE3, 0xC3},    // ã Ã
};

TEST_F(LanguageTable, SmallLettersTakeTheLanguagesCapitals) {
    for (const CaseOf& c : kCases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.small));
        ASSERT_TRUE(language_select(c.code));
        const int small = charset::from_unicode(c.small),
                  capital = charset::from_unicode(c.capital);
        ASSERT_GT(small, 0);
        ASSERT_GT(capital, 0);
        EXPECT_EQ(charset::to_upper(static_cast<uint8_t>(small)), capital);
        EXPECT_EQ(charset::unicode_lower(c.capital), c.small);
    }
}

}  // namespace
