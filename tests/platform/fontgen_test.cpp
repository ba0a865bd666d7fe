// SPDX-License-Identifier: GPL-3.0-or-later
// fontgen, the build's font generator, on the build's console font and on copies of it that
// lack letters: the languages' letters are required, the other Latin letters taken where the
// font has them, in Unicode order.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "support/headless_run.hpp"
#include "support/process.hpp"

namespace {

std::string read_gz(const char* path) {
    std::string data;
    gzFile f = gzopen(path, "rb");
    if (!f) return data;
    char buf[4096];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    gzclose(f);
    return data;
}

// The console font with the given characters gone from its Unicode table (each made the
// replacement character, which no letter is).
std::string without(std::string font, const std::vector<uint16_t>& gone) {
    const size_t glyphs = (static_cast<unsigned char>(font[2]) & 1) ? 512 : 256;
    for (size_t pos = 4 + glyphs * static_cast<unsigned char>(font[3]); pos + 1 < font.size();
         pos += 2) {
        const uint16_t u = static_cast<uint16_t>(static_cast<unsigned char>(font[pos]) |
                                                 static_cast<unsigned char>(font[pos + 1]) << 8);
        for (uint16_t g : gone)
            if (u == g) font[pos] = '\xFD', font[pos + 1] = '\xFF';
    }
    return font;
}

// The Unicode characters of the generated Latin table, in the order it lists them.
std::vector<unsigned> latin_entries(const std::string& generated) {
    std::vector<unsigned> out;
    const size_t start = generated.find("latin_glyphs[] = {");
    const size_t end = generated.find("};", start);
    if (start == std::string::npos || end == std::string::npos) return out;
    const std::string table = generated.substr(start, end - start);
    const std::regex entry(R"(\{0x([0-9a-f]+), \{)");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), entry);
         it != std::sregex_iterator(); ++it)
        out.push_back(static_cast<unsigned>(std::stoul((*it)[1].str(), nullptr, 16)));
    return out;
}

TEST(Fontgen, TheLanguagesLettersAreRequiredAndTheRestTakenWhereThere) {
    const std::string font = read_gz(LETRAVOX_CONSOLE_FONT);
    ASSERT_GT(font.size(), 4096u);
    struct Case {
        const char* what;
        std::vector<uint16_t> gone;
        bool builds;
        std::vector<std::string> named;  // in the refusal
    };
    const Case cases[] = {
        {"the font as it is", {}, true, {}},
        {"without L stroke", {0x0141}, false, {"U+0141"}},
        {"without s cedilla and the dotless i", {0x015F, 0x0131}, false, {"U+015F", "U+0131"}},
        {"without the capital A acute", {0x00C1}, false, {"U+00C1"}},
        {"without C circumflex, which no language needs", {0x0108}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string in = dir.write("font.psf", without(font, c.gone));
        const std::string out = dir.path() + "/font_data.cpp";
        const auto r = testsupport::run_process({FONTGEN_BINARY, in, LETRAVOX_STROKE_FONT, out});
        EXPECT_EQ(r.exit_code == 0, c.builds) << r.err;
        for (const std::string& n : c.named) EXPECT_NE(r.err.find(n), std::string::npos) << r.err;
        if (!c.builds) continue;
        const std::vector<unsigned> latin = latin_entries(testsupport::read_file(out));
        ASSERT_GT(latin.size(), 100u);
        for (size_t i = 1; i < latin.size(); ++i) EXPECT_LT(latin[i - 1], latin[i]) << "in order";
        EXPECT_EQ(latin.front(), 0x00C0u);
        EXPECT_LE(latin.back(), 0x017Fu);
        for (unsigned sign : {0x00D7u, 0x00F7u})
            EXPECT_EQ(std::count(latin.begin(), latin.end(), sign), 0) << "no signs";
        for (unsigned u : {0x0141u, 0x0130u, 0x0153u})
            EXPECT_EQ(std::count(latin.begin(), latin.end(), u), 1) << std::hex << u;
        for (uint16_t g : c.gone)
            EXPECT_EQ(std::count(latin.begin(), latin.end(), unsigned{g}), 0) << "left out";
    }
}

}  // namespace
