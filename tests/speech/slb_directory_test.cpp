// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of a speech library over good and bad files: what it lists, what it says of
// each entry's item, and why its list stops; and that the speech module and the words
// library, which read through it, give the same answers for the same file.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "speech/slb_directory.hpp"
#include "speech/word_voice.hpp"
#include "speech_fixture.hpp"

namespace {

using testsupport::SlbWriter;

// Builds small speech libraries in memory, damages them in chosen ways, and checks what is read
// back against a table of expected results. Helpers make the good library and patch or cut its
// bytes; a row pairs the resulting bytes with the expected header result, entries and problem
// text. For each row the bytes go to disk, the directory is read through a descriptor, the module
// opens the same path, and the entries are loaded through both and compared. The module has to
// open the row's file before loading by number, because it keeps the open library between calls. A
// separate test covers the limit on listed entries.
std::string recording(size_t n, int seed) {
    std::string r(n, '\0');
    // The mask keeps each byte below 128, so none has the high bit that marks a run in HI's item.
    // With seed 1 the bytes go 17, 22, 27 and so on up to 127 at index 22, then wrap to 4.
    for (size_t i = 0; i < n; ++i)
        r[i] = static_cast<char>((i * 5 + static_cast<size_t>(seed) * 17) & 0x7F);
    return r;
}

// What one entry should be: its name, its item's header check, whether the program finds it
// by its name, and what loading it gives.
struct Want {
    // The defaults describe a healthy entry, so {"CAT"} alone means a good header, findable and
    // loadable. The header check and the load are kept apart because they can differ: RUNS has a
    // good header but is too long once decoded.
    std::string name;
    int16_t item_result = SLB_OK;
    bool findable = true;
    int16_t load = SLB_OK;
};

// A library whose items are CAT (stored) and HI (high-bit runs), with more entries after them
// and `tail` after the directory.
std::string library(const std::vector<std::pair<std::string, std::string>>& more_items = {},
                    const std::string& tail = "") {
    SlbWriter w;
    w.add("CAT", recording(300, 1));
    w.add("HI", "\x41\x85\x03", 1);
    // Extra items are written exactly as given, so callers pass bytes that already hold an item
    // header, as item_bytes makes them.
    for (const auto& [name, item] : more_items) w.entry(name, w.raw(item));
    return w.finish(tail);
}

const std::vector<Want> kGood = {{"CAT"}, {"HI"}};

// The good entries come first because the expected list is compared by position with the
// directory's order.
std::vector<Want> good_and(const std::vector<Want>& more) {
    std::vector<Want> all = kGood;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// A library of CAT and an entry CUT whose item is the first `keep` bytes of `item`, at the
// file's end after the directory, whose walk stops there: its bytes are not an entry.
std::string cut_at_end(const std::string& item, size_t keep) {
    auto build = [&](uint32_t at) {
        SlbWriter w;
        w.add("CAT", recording(300, 1));
        w.entry("CUT", at);
        return w.finish();
    };
    // The first build only measures the file. The offset field has a fixed width, so the second
    // build has the same length, and the item appended to it starts exactly at the offset that CUT
    // names.
    const std::string first = build(0);
    return build(static_cast<uint32_t>(first.size())) + item.substr(0, keep);
}

std::string with_byte(std::string bytes, size_t at, char v) {
    bytes[at] = v;
    return bytes;
}

std::string with_directory_at(std::string bytes, uint32_t offset) {
    // The offset is stored low byte first in bytes 18 to 21, the last four of the 22-byte header.
    // An offset of 349, 0x15D, becomes 5D 01 00 00. The input must hold at least 22 bytes.
    for (int i = 0; i < 4; ++i) bytes[18 + i] = static_cast<char>(offset >> (8 * i));
    return bytes;
}

struct Row {
    const char* what;
    std::string bytes;
    // The header result is independent of the directory's health: a directory that starts past the
    // end still gives SLB_OK, with the trouble told in the problem text and the entries before it
    // kept.
    int16_t header;
    std::vector<Want> entries;
    std::string problem;  // a part of the reader's problem, "" for none
};

TEST_F(SpeechTest, TheOneReaderAndItsUsersAgreeOnEveryKindOfFile) {
    const std::string good = library();
    // The header takes 22 bytes, CAT's item 12 + 300 and HI's 12 + 3, so the directory starts at
    // byte 349. The sums must follow any change to the items in library().
    const size_t directory = 22 + (12 + 300) + (12 + 3);
    const std::string forty(40, 'K');
    std::string runs;  // 257 runs of 255: one byte more than the play buffer
    // Each pair is a high-bit byte and a count of 255, so 514 stored bytes decode to 257 * 255 =
    // 65535. The stored form fits easily and only decoding can find it too long.
    for (int i = 0; i < 257; ++i) runs += "\xFF\xFF";
    const std::string item50 = SlbWriter::item_bytes(recording(50, 3), 0, 1, 100);
    const std::string after = SlbWriter::entry_bytes("C", 22);
    // Literals holding zero bytes are given an explicit length, since a plain conversion would
    // stop at the first zero. They are split before the letter C because C is a hex digit and
    // would be taken into the escape before it.
    const Row rows[] = {
        {"a good library", good, SLB_OK, kGood, ""},
        {"a bad signature",
         "Sonaweave Librarx" + good.substr(17),
         SLB_NO_LIBRARY,
         {},
         "not a speech library"},
        {"shorter than its header", good.substr(0, 21), SLB_NO_LIBRARY, {}, "not a speech library"},
        {"empty", "", SLB_NO_LIBRARY, {}, "not a speech library"},
        {"an empty directory",
         with_directory_at(good, static_cast<uint32_t>(good.size())),
         SLB_OK,
         {},
         ""},
        {"the directory past the end",
         with_directory_at(good, static_cast<uint32_t>(good.size()) + 1),
         SLB_OK,
         {},
         "past the file's end"},
        {"the directory far past the end",
         with_directory_at(good, 0xFFFFFFF0u),
         SLB_OK,
         {},
         "past the file's end"},
        {"the directory inside the header", with_directory_at(good, 2), SLB_OK, {}, "not an entry"},
        {"the first entry's marker damaged",
         with_byte(good, directory, '\x00'),
         SLB_OK,
         {},
         "the bytes at " + std::to_string(directory) + " are not an entry"},
        {"bytes after the directory that are not an entry",
         library({}, std::string("\xBB\x54\x01"
                                 "C\x16\x00\x00\x00",
                                 8) +
                         after),
         SLB_OK, kGood, "not an entry"},
        {"one byte of an entry", library({}, "\xBB"), SLB_OK, kGood, "ends inside"},
        {"an entry's name cut short", library({}, after.substr(0, 4)), SLB_OK, kGood,
         "ends inside"},
        {"a name longer than the file",
         library({}, std::string("\xBB\x55\x05"
                                 "C",
                                 4)),
         SLB_OK, kGood, "ends inside"},
        {"an entry's item offset cut short",
         good.substr(0, good.size() - 2),
         SLB_OK,
         {{"CAT"}},
         "ends inside the directory's entry at byte " + std::to_string(good.size() - 2 - 7)},
        {"an item's marker damaged",
         with_byte(good, 22 + 4, '\x00'),
         SLB_OK,
         {{"CAT", SLB_NO_ITEM, true, SLB_NO_ITEM}, {"HI"}},
         ""},
        {"an item of another kind",
         with_byte(good, 22 + 6, '\x02'),
         SLB_OK,
         {{"CAT", SLB_WRONG_KIND, true, SLB_WRONG_KIND}, {"HI"}},
         ""},
        {"stored bytes past the end",
         with_byte(good, 22 + 9, '\x7F'),
         SLB_OK,
         {{"CAT", SLB_CUT_SHORT, true, SLB_CUT_SHORT}, {"HI"}},
         ""},
        {"the item offset past the end",
         with_byte(good, good.size() - 1, '\x7F'),
         SLB_OK,
         {{"CAT"}, {"HI", SLB_NO_ITEM, true, SLB_NO_ITEM}},
         ""},
        {"the item offset at the file's header",
         library({{"OK", SlbWriter::item_bytes("x")}}) + SlbWriter::entry_bytes("AT0", 0), SLB_OK,
         good_and({{"OK"}, {"AT0", SLB_NO_ITEM, true, SLB_NO_ITEM}}), ""},
        {"an item header cut before its kind",
         cut_at_end(item50, 6),
         SLB_OK,
         {{"CAT"}, {"CUT", SLB_NO_ITEM, true, SLB_NO_ITEM}},
         "not an entry"},
        {"an item header cut after its kind",
         cut_at_end(item50, 10),
         SLB_OK,
         {{"CAT"}, {"CUT", SLB_CUT_SHORT, true, SLB_CUT_SHORT}},
         "not an entry"},
        {"an item's stored bytes cut short",
         cut_at_end(item50, 12 + 50),
         SLB_OK,
         {{"CAT"}, {"CUT", SLB_CUT_SHORT, true, SLB_CUT_SHORT}},
         "not an entry"},
        {"more stored bytes than a buffer holds",
         library({{"BIG", SlbWriter::item_bytes(std::string(SPEECH_BUFFER_SIZE + 1, 'x'))}}),
         SLB_OK, good_and({{"BIG", SLB_TOO_LONG, true, SLB_TOO_LONG}}), ""},
        {"a recording that decodes past the play buffer",
         library({{"RUNS", SlbWriter::item_bytes(runs, 1)}}), SLB_OK,
         good_and({{"RUNS", SLB_OK, true, SLB_TOO_LONG}}), ""},
        {"keys the program cannot find by name",
         library({{forty + "K", SlbWriter::item_bytes("a")},
                  {forty, SlbWriter::item_bytes("b")},
                  {"cat", SlbWriter::item_bytes("c")},
                  {"HI", SlbWriter::item_bytes("d")},
                  {"", SlbWriter::item_bytes("e")}}),
         SLB_OK,
         good_and({{forty + "K", SLB_OK, false},
                   {forty},
                   {"cat", SLB_OK, false},
                   {"HI", SLB_OK, false},
                   {""}}),
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = write("words.slb", row.bytes);
        // The leading colons matter: inside this fixture a plain open is the member that opens a
        // library in the module.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        SlbDirectory dir;
        // The limit of 100 is well above the entries in these rows, so the list ends for the row's
        // own reason and not at the limit.
        EXPECT_EQ(slb_read_directory(fd, dir, 100), row.header);
        if (!row.problem.empty()) {
            EXPECT_NE(dir.problem.find(row.problem), std::string::npos) << dir.problem;
        } else {
            EXPECT_EQ(dir.problem, "");
        }
        // A mismatch must end the test here, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(dir.entries.size(), row.entries.size());
        EXPECT_EQ(open(path), row.header) << "the module opens it alike";
        bool cat_said = false, cat_seen = false;
        for (size_t i = 0; i < row.entries.size(); ++i) {
            const Want& want = row.entries[i];
            const SlbListedEntry& got = dir.entries[i];
            SCOPED_TRACE("entry " + want.name);
            EXPECT_EQ(got.name, want.name);
            // Numbers count from 1, as load_number also expects.
            EXPECT_EQ(got.number, i + 1);
            EXPECT_EQ(got.item_result, want.item_result);
            EXPECT_EQ(got.findable, want.findable);
            // The reader is handed bare pointers without sizes, so both buffers have the full
            // size. They are new for each entry, so nothing from the last one can pass for a
            // result.
            std::vector<uint8_t> scratch(SPEECH_BUFFER_SIZE), bits(SPEECH_BUFFER_SIZE);
            SlbItemHeader item;
            uint16_t length = 0;
            EXPECT_EQ(slb_read_item(fd, got.item_offset, item, scratch.data(), bits.data(), length),
                      want.load);
            EXPECT_EQ(load_number(static_cast<uint16_t>(i + 1)), want.load) << "the module";
            if (want.load == SLB_OK) {
                // The decoded bytes must match too, not just the result codes. The play buffer
                // still holds this entry because the module loaded it just above.
                EXPECT_EQ(played(), std::string(bits.begin(), bits.begin() + length));
            }
            // Only the first entry spelled CAT or cat counts. When it is damaged, the word is
            // expected to be missing.
            if (!cat_seen && (want.name == "CAT" || want.name == "cat")) {
                cat_seen = true;
                cat_said = want.load == SLB_OK;
            }
        }
        if (row.header == SLB_OK) {
            // One past the last listed entry must be refused, which shows that the module's list
            // ends where the reader's does.
            EXPECT_EQ(load_number(static_cast<uint16_t>(row.entries.size() + 1)), SLB_NO_ITEM);
        }
        ::close(fd);
        // The parent's words library finds the word CAT where the first entry of it loads.
        std::vector<uint8_t> said = {1};
        // The vector starts with one byte, so finding it empty after a failure proves that old
        // content was cleared.
        const std::string err = words_library_load(path, "CAT", said);
        EXPECT_EQ(err.empty(), cat_said) << err;
        EXPECT_EQ(said.empty(), !cat_said);
    }
}

TEST(SlbDirectory, StopsAtItsLimitOfEntriesAndSaysSo) {
    testsupport::TempDir dir;
    SlbWriter w;
    const uint32_t item = w.item("x");
    // The five entries share one item, since only the number of entries matters here.
    for (int i = 0; i < 5; ++i) w.entry("E" + std::to_string(i), item);
    const int fd = ::open(dir.write("lib.slb", w.finish()).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    SlbDirectory listed;
    // A limit equal to the number of entries is not an overrun: five entries with a limit of 5
    // leave no problem.
    ASSERT_EQ(slb_read_directory(fd, listed, 5), SLB_OK);
    EXPECT_EQ(listed.entries.size(), 5u);
    EXPECT_EQ(listed.problem, "");
    // The same descriptor and the same result object are used again. The read must start from the
    // beginning and replace the five old entries, leaving E0, E1 and E2.
    ASSERT_EQ(slb_read_directory(fd, listed, 3), SLB_OK);
    ASSERT_EQ(listed.entries.size(), 3u);
    EXPECT_EQ(listed.entries[2].name, "E2");
    EXPECT_NE(listed.problem.find("more than 3 entries"), std::string::npos) << listed.problem;
    ::close(fd);
}

}  // namespace
