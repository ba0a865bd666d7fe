// SPDX-License-Identifier: GPL-3.0-or-later
// The trace's strings: text in the PC character set names its letters by their Unicode
// characters, UTF-8 text (paths, printed lines) by its own, and each line stays plain ASCII.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/internal.hpp"
#include "platform/trace.hpp"
#include "support/headless_run.hpp"

namespace {

struct TraceCase {
    std::string name;
    std::string bytes;
    bool pc;              // in the PC character set, else UTF-8
    std::string written;  // the JSON string as the line holds it
    std::string read;     // as a JSON reader gives it back, in UTF-8
};

void PrintTo(const TraceCase& c, std::ostream* os) {
    *os << c.name;
}

class TraceText : public testing::TestWithParam<TraceCase> {};

TEST_P(TraceText, IsWrittenAsItsUnicodeCharacters) {
    const TraceCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/trace.jsonl";
    ASSERT_TRUE(plat::trace_open(path));
    if (c.pc)
        trace_event("word", {{"word", pc_text(c.bytes)}});
    else
        trace_event("stdout", {{"text", c.bytes}});
    plat::trace_close();
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const std::string field = c.pc ? "\"word\":" : "\"text\":";
    EXPECT_NE(line.find(field + "\"" + c.written + "\"}"), std::string::npos) << line;
    for (unsigned char ch : line) EXPECT_LT(ch, 0x80) << line;
    const nlohmann::json e = nlohmann::json::parse(line);
    EXPECT_EQ(e.value(c.pc ? "word" : "text", ""), c.read);
}

INSTANTIATE_TEST_SUITE_P(Fields, TraceText,
                         testing::ValuesIn(std::vector<TraceCase>{
                             {"PcUmlaut", "\x8EPFEL", true, "\\u00c4PFEL", "\xC3\x84PFEL"},
                             {"PcSmallLetters", "\x81\x84\x94\xE1", true,
                              "\\u00fc\\u00e4\\u00f6\\u00df", "\xC3\xBC\xC3\xA4\xC3\xB6\xC3\x9F"},
                             {"PcGreekAndSigns", "\xE4\x9C\xFB", true, "\\u03a3\\u00a3\\u221a",
                              "\xCE\xA3\xC2\xA3\xE2\x88\x9A"},
                             {"PcPlainAndQuoted", "C\"A\\T\n", true, "C\\\"A\\\\T\\u000a",
                              "C\"A\\T\n"},
                             {"Utf8Path", "/tmp/\xC3\xA4pfel/words1.lib", false,
                              "/tmp/\\u00e4pfel/words1.lib", "/tmp/\xC3\xA4pfel/words1.lib"},
                             {"Utf8Euro", "\xE2\x82\xAC", false, "\\u20ac", "\xE2\x82\xAC"},
                             {"Utf8BeyondTheFirstPlane", "\xF0\x9F\x98\x80", false,
                              "\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
                             {"Utf8StrayByte",
                              "a\xFF"
                              "b",
                              false, "a\\ufffdb",
                              "a\xEF\xBF\xBD"
                              "b"},
                         }),
                         [](const testing::TestParamInfo<TraceCase>& i) { return i.param.name; });

}  // namespace
