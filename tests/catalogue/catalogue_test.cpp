// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue: a file msgfmt made read back, texts drawn in the character set and printed in
// UTF-8, plural forms by the language's rule, English when a text or the file is missing, and
// every damaged file refused without a read outside it.
#include "platform/catalogue.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/charset.hpp"

namespace {

// Builds .mo files in memory, or reads one from disk, hands the bytes to catalogue_parse, and
// checks the texts, plural forms and refusals that come of it. Tests that look texts up through
// tr, tr_utf8 and tr_n share one current catalogue and character set, so they run in the
// CatalogueTest fixture, which puts both back afterwards. The plain tests parse into a Catalogue
// of their own and install nothing. The damaged files are small_file's bytes with one field
// overwritten at a fixed offset, so those offsets hold only while its entries keep their number
// and order.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A .mo file as the format lays it out: a 28-byte head, the table of originals, the table of
// translations (length and offset of each), no hash table, then the strings each ended by a
// zero. Written here from the format, not by the code under test.
struct MoFile {
    std::vector<std::pair<std::string, std::string>> entries;
    bool big_endian = false;

    // Works out every offset first and writes afterwards, since the tables come before the strings
    // they point to.
    std::string bytes() const {
        std::string out;
        auto put = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                // The lowest byte goes first unless big_endian is set: the shifts run 0, 8, 16,
                // 24, or 24 down to 0.
                const int shift = big_endian ? 24 - 8 * i : 8 * i;
                out += static_cast<char>((v >> shift) & 0xFF);
            }
        };
        const auto n = static_cast<uint32_t>(entries.size());
        const uint32_t originals = 28, translations = originals + 8 * n;
        // Strings start after both tables. For small_file's three entries the tables are at 28 and
        // 52 and the strings at 76.
        uint32_t at = translations + 8 * n;
        std::vector<uint32_t> id_at, str_at;
        for (const auto& e : entries) {
            id_at.push_back(at);
            // The extra one is the ending zero, which takes room but is not counted in the length
            // written to the table. In small_file the originals land at 76, 77 and 83, and the
            // first translation at 90.
            at += static_cast<uint32_t>(e.first.size()) + 1;
        }
        for (const auto& e : entries) {
            str_at.push_back(at);
            at += static_cast<uint32_t>(e.second.size()) + 1;
        }
        put(0x950412de);
        put(0);
        put(n);
        put(originals);
        put(translations);
        // A hash table of size zero; its offset, written next, is simply the end of the file.
        put(0);
        put(at);
        for (uint32_t i = 0; i < n; ++i) {
            put(static_cast<uint32_t>(entries[i].first.size()));
            put(id_at[i]);
        }
        for (uint32_t i = 0; i < n; ++i) {
            put(static_cast<uint32_t>(entries[i].second.size()));
            put(str_at[i]);
        }
        // These two loops must keep the order in which the offsets were added up above: all
        // originals, then all translations.
        for (const auto& e : entries) out += e.first + '\0';
        for (const auto& e : entries) out += e.second + '\0';
        return out;
    }
};

// The translation of the empty text is the file's header. By this rule 0 and 1 take the first form
// and 2 and up the second.
const std::string kHeader =
    "Content-Type: text/plain; charset=UTF-8\n"
    "Plural-Forms: nplurals=2; plural=(n > 1);\n";

// The plural entry holds both forms with a zero between them, so its length is given as 16 (7 + 1
// + 8); without it the string would end at the first zero. Tests reach the header as entries[0]
// and HELLO as entries[1].
MoFile small_file() {
    return MoFile{
        {{"", kHeader}, {"HELLO", "BONJOUR"}, {"%d cat", std::string("%d chat\0%d chats", 16)}}};
}

// Writes low byte first whatever the file's order, so it suits only little-endian bytes, which
// small_file gives by default. The four bytes must already be there.
void set_u32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Polish letters that code page 437 lacks, in the free codes in this order: Ś B3, Ć B4, Ł B5.
constexpr uint32_t kPolish[] = {0x015A, 0x0106, 0x0141};

class CatalogueTest : public ::testing::Test {
  protected:
    void TearDown() override {
        catalogue_english();
        charset::select_pc();
    }
    void use_polish() {
        ASSERT_TRUE(charset::select(kPolish, {}));
        auto c = std::make_unique<Catalogue>();
        std::string why;
        ASSERT_TRUE(catalogue_parse(read_file(PL_CATALOGUE), *c, why)) << why;
        // The catalogue is handed over here, and c is empty afterwards.
        catalogue_use(std::move(c));
    }
};

TEST_F(CatalogueTest, EnglishIsTheTextItselfAndItsGlyphsInThePage) {
    const char* text = "WOULD YOU LIKE TO EXIT ? Y/N";
    // Both sides are char pointers, so this compares addresses: the very text passed in must come
    // back, not a copy.
    EXPECT_EQ(tr(text), text);
    EXPECT_EQ(tr_utf8(text), text);
    // A drawn text's glyphs are written as the characters they show; drawn, they are the
    // page's codes again.
    EXPECT_STREQ(tr("\u25BA PRESS \u2190 \u2192"), "\x10 PRESS \x1b \x1a");
    EXPECT_STREQ(tr_n("%lu recording", "%lu recordings", 1), "%lu recording");
    EXPECT_STREQ(tr_n("%lu recording", "%lu recordings", 0), "%lu recordings");
    EXPECT_STREQ(tr_n("%lu recording", "%lu recordings", 2), "%lu recordings");
}

TEST_F(CatalogueTest, AFileMadeByMsgfmtIsReadDrawnInTheSetAndPrintedInUtf8) {
    use_polish();
    EXPECT_STREQ(tr_utf8("WOULD YOU LIKE TO EXIT ? Y/N"), "CZY CHCESZ WYJŚĆ ? T/N");
    // The two added letters come out as the codes kPolish gave them, B3 and B4, where the UTF-8
    // text has two bytes for each.
    EXPECT_STREQ(tr("WOULD YOU LIKE TO EXIT ? Y/N"), "CZY CHCESZ WYJ\xB3\xB4 ? T/N");
    EXPECT_STREQ(tr("ON"), "W\xB5");
    EXPECT_STREQ(tr_utf8("ON"), "WŁ");
    // The page's own glyph and a letter the language adds, in one text.
    EXPECT_STREQ(tr("\u25BA PRESS A KEY"), "\x10 NACI\xB3NIJ KLAWISZ");
}

TEST_F(CatalogueTest, WhatTheFileLacksStaysEnglish) {
    use_polish();
    // By default msgfmt leaves out untranslated and fuzzy entries, so all three cases reach the
    // reader as missing.
    for (const char* text : {"NOT TRANSLATED", "A FUZZY ONE", "NOT IN THE FILE AT ALL"}) {
        EXPECT_EQ(tr_utf8(text), text) << text;
        EXPECT_STREQ(tr(text), text) << text;
    }
    // With no entry to choose from, the English rule applies: one takes the singular, 5 the
    // plural.
    EXPECT_STREQ(tr_n("%lu file", "%lu files", 5), "%lu files");
    // A file made by hand may hold a text with no translation: it is as good as missing.
    MoFile mo = small_file();
    mo.entries.push_back({"EMPTY", ""});
    auto c = std::make_unique<Catalogue>();
    std::string why;
    ASSERT_TRUE(catalogue_parse(mo.bytes(), *c, why)) << why;
    catalogue_use(std::move(c));
    EXPECT_STREQ(tr_utf8("EMPTY"), "EMPTY");
    EXPECT_STREQ(tr("EMPTY"), "EMPTY");
    EXPECT_STREQ(tr_utf8("HELLO"), "BONJOUR");
}

TEST_F(CatalogueTest, PluralFormsFollowTheLanguagesRule) {
    use_polish();
    // The last two digits matter as well as the last one: 22 ends in 2 and takes the form of 2,
    // but 112 ends in 12 and takes the form of 5.
    const std::pair<unsigned long, const char*> cases[] = {
        {1, "%lu nagranie"},   {2, "%lu nagrania"}, {4, "%lu nagrania"},  {5, "%lu nagrań"},
        {0, "%lu nagrań"},     {12, "%lu nagrań"},  {22, "%lu nagrania"}, {112, "%lu nagrań"},
        {104, "%lu nagrania"}, {111, "%lu nagrań"},
    };
    for (const auto& [n, want] : cases)
        EXPECT_STREQ(tr_n("%lu recording", "%lu recordings", n), want) << "n=" << n;
}

TEST(CataloguePlural, RulesOfSeveralLanguages) {
    struct Case {
        const char* forms;
        std::vector<std::pair<unsigned long, unsigned long>> n_form;
    };
    // Each pair is a number and the form it must get. In the fourth rule 13 ends in 3, but 13 %
    // 100 is neither below 10 nor at least 20, so it falls to form 2. In the fifth, 101 % 100 is
    // 1, which gives form 1.
    const Case cases[] = {
        {"nplurals=2; plural=n != 1;", {{0, 1}, {1, 0}, {2, 1}, {11, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}, {100, 1}}},
        {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {7, 0}}},
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
         "n%100>=20) ? 1 : 2);",
         {{1, 0}, {21, 0}, {11, 2}, {3, 1}, {13, 2}, {25, 2}}},
        {"nplurals=3; plural=n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2;",
         {{1, 0}, {0, 1}, {19, 1}, {20, 2}, {101, 1}}},
        {"nplurals=2; plural=!(n == 1);", {{1, 0}, {3, 1}}},
        {"nplurals=4; plural=n-1 < 3 ? n - 1 : 3 ;", {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {9, 3}}},
        // A rule that divides by zero cannot say: the first form.
        {"nplurals=2; plural=n / (n - n);", {{5, 0}}},
    };
    for (const Case& c : cases) {
        Catalogue cat;
        std::string why;
        MoFile mo{{{"", std::string("Content-Type: text/plain; charset=UTF-8\nPlural-Forms: ") +
                            c.forms + "\n"}}};
        ASSERT_TRUE(catalogue_parse(mo.bytes(), cat, why)) << c.forms << ": " << why;
        for (const auto& [n, form] : c.n_form)
            EXPECT_EQ(cat.plural_form(n), form) << c.forms << " n=" << n;
    }
}

TEST(CatalogueFile, BothByteOrdersAreRead) {
    for (bool big : {false, true}) {
        MoFile mo = small_file();
        mo.big_endian = big;
        Catalogue c;
        std::string why;
        ASSERT_TRUE(catalogue_parse(mo.bytes(), c, why)) << why;
        // Checked first because the [] below would add an empty entry for a missing key.
        ASSERT_EQ(c.texts.count("HELLO"), 1u);
        EXPECT_EQ(c.texts["HELLO"], std::vector<std::string>{"BONJOUR"});
        EXPECT_EQ(c.texts["%d cat"], (std::vector<std::string>{"%d chat", "%d chats"}));
        EXPECT_EQ(c.plural_form(2), 1u);
    }
}

TEST(CatalogueFile, ADamagedFileIsRefused) {
    const std::string good = small_file().bytes();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", ""});
    // One byte short of the 28-byte head.
    cases.push_back({"cut in its head", good.substr(0, 27)});
    {
        std::string b = good;
        b[0] = 'X';
        cases.push_back({"another magic number", b});
    }
    {
        std::string b = good;
        set_u32(b, 4, 2u << 16);
        cases.push_back({"a revision to come", b});
    }
    {
        std::string b = good;
        // At 8 bytes an entry this count makes 2^32 bytes, which is zero in 32-bit arithmetic, so
        // a size check done in 32 bits would pass it.
        set_u32(b, 8, 0x20000000);  // a count whose tables reach far past the end
        cases.push_back({"too many texts", b});
    }
    {
        std::string b = good;
        // Leaves room for one 8-byte entry where three are needed.
        set_u32(b, 12, static_cast<uint32_t>(good.size()) - 8);
        cases.push_back({"the originals' table past the end", b});
    }
    {
        std::string b = good;
        // Adding the table's 24 bytes wraps to 8 in 32 bits.
        set_u32(b, 16, 0xFFFFFFF0u);
        cases.push_back({"the translations' table past the end", b});
    }
    {
        std::string b = good;
        // 28 is the originals' table, 8 skips the header's entry, and 4 skips HELLO's length.
        set_u32(b, 28 + 8 + 4, static_cast<uint32_t>(good.size()));  // HELLO's offset
        cases.push_back({"a text that starts at the end", b});
    }
    {
        std::string b = good;
        // Adding one for the ending zero wraps this length to 0.
        set_u32(b, 28 + 8, 0xFFFFFFFFu);  // HELLO's length
        cases.push_back({"a text longer than the file", b});
    }
    {
        std::string b = good;
        // 28 + 24 is the translations' table. BONJOUR's 7 bytes and its ending zero bring this
        // offset to exactly 2^32.
        set_u32(b, 28 + 24 + 8 + 4, 0xFFFFFFF8u);  // BONJOUR's offset: wraps in 32 bits
        cases.push_back({"an offset that wraps", b});
    }
    {
        MoFile mo = small_file();
        // E9 opens a three-byte sequence in UTF-8, and the t after it cannot continue one.
        mo.entries[1].second = "BONJOUR \xE9t\xE9";
        cases.push_back({"a text not in UTF-8", mo.bytes()});
    }
    {
        MoFile mo = small_file();
        mo.entries[0].second = "Content-Type: text/plain; charset=ISO-8859-2\n";
        cases.push_back({"a file in another charset", mo.bytes()});
    }
    // In turn: a missing operand, an open bracket, a choice with no else, an unknown name, no such
    // operator, a number past 32 bits, and very deep nesting.
    for (const char* rule : {"n >", "(n", "n ? 1", "m", "n !! 1", "99999999999",
                             "((((((((((((((((((((((((((((((((((((((((((((n))))))))))))))))))))))"
                             "))))))))))))))))))))))"}) {
        MoFile mo = small_file();
        mo.entries[0].second = std::string("Plural-Forms: nplurals=2; plural=") + rule;
        cases.push_back({"a plural rule that cannot be read", mo.bytes()});
    }
    for (const Case& c : cases) {
        Catalogue cat;
        std::string why;
        EXPECT_FALSE(catalogue_parse(c.bytes, cat, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        // A refusal must also leave no texts behind in the caller's catalogue.
        EXPECT_TRUE(cat.texts.empty()) << c.what;
    }
}

TEST_F(CatalogueTest, AMissingFileLeavesEnglishAndIsToldOnce) {
    testing::internal::CaptureStderr();
    catalogue_select("no-such-language");
    catalogue_select("no-such-language");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(tr_utf8("WOULD YOU LIKE TO EXIT ? Y/N"), std::string("WOULD YOU LIKE TO EXIT ? Y/N"));
    // The first mention must be found before the search for a second, as npos + 1 is 0 and would
    // start again at the beginning.
    const size_t first = err.find("no-such-language/letravox.mo");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("no-such-language/letravox.mo", first + 1), std::string::npos) << err;
}

}  // namespace
