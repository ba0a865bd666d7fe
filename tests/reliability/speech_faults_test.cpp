// SPDX-License-Identifier: GPL-3.0-or-later
// Broken speech libraries: missing, empty, cut short at each of their structure's boundaries,
// with a damaged directory. Each failure gives its error line and the program goes on; what
// the file still holds whole is still said.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "reliability/reliability.hpp"
#include "speech/speech_fixture.hpp"

namespace {

using namespace reliability;

struct LibraryFault {
    const char* name;
    std::vector<std::string> missing, empty;
    std::set<int> say_failures;
};

void PrintTo(const LibraryFault& f, std::ostream* os) {
    *os << f.name;
}

class BrokenLibraries : public testing::TestWithParam<LibraryFault> {};

TEST_P(BrokenLibraries, TourGoesOnWithAnErrorLineForEachFailure) {
    const LibraryFault& f = GetParam();
    DataDir data;
    SpeechRule rule;
    for (const std::string& n : f.missing) {
        data.remove(n);
        rule.unusable.insert(n);
    }
    for (const std::string& n : f.empty) {
        data.put(n, "");
        rule.unusable.insert(n);
    }
    rule.say_failures = f.say_failures;
    testsupport::RunResult r = run(kTour, data.path());
    expect_went_on_to_the_end(r, kTourMenuShots);
    expect_speech_as(r, rule);
}

// An empty file opens with -1 and stays the open library (as any file with a bad header does),
// so its loads find no directory: -3.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLibraries,
    testing::Values(
        LibraryFault{"all_missing", {"banger.slb", "abcsong.slb", "alphabet.slb"}, {}, {-1}},
        LibraryFault{"banger_missing", {"banger.slb"}, {}, {-1}},
        LibraryFault{"abcsong_missing", {"abcsong.slb"}, {}, {-1}},
        LibraryFault{"alphabet_missing", {"alphabet.slb"}, {}, {-1}},
        LibraryFault{"banger_empty", {}, {"banger.slb"}, {-3}},
        LibraryFault{"abcsong_empty", {}, {"abcsong.slb"}, {-3}},
        LibraryFault{"alphabet_empty", {}, {"alphabet.slb"}, {-3}}),
    [](const testing::TestParamInfo<LibraryFault>& i) { return std::string(i.param.name); });

// The structure of a library file, as far as the reader follows it.
struct Entry {
    std::string name;
    uint32_t at;           // where the entry starts
    uint32_t item_offset;  // where its item's header starts
};

struct Layout {
    uint32_t directory = 0;
    std::vector<Entry> entries;
};

uint32_t get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

uint16_t get16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}

Layout layout_of(const std::string& b) {
    Layout l;
    l.directory = get32(b, 18);
    size_t p = l.directory;
    // Up to the end of the file or the first bytes that are not an entry's marker (the items,
    // when the directory comes first).
    while (p + 7 <= b.size() && b[p] == '\xBB' && b[p + 1] == '\x55') {
        size_t n = static_cast<uint8_t>(b[p + 2]);
        if (p + 7 + n > b.size()) break;
        l.entries.push_back({b.substr(p + 3, n), static_cast<uint32_t>(p), get32(b, p + 3 + n)});
        p += 7 + n;
    }
    return l;
}

// The same items with the directory in front of them, right after the header, so that cuts
// fall inside items whose entries are whole.
std::string directory_first(const std::string& b) {
    Layout l = layout_of(b);
    size_t dir_size = b.size() - l.directory;
    size_t items_size = l.directory - 22;
    std::string out = b.substr(0, 18);
    uint32_t dir = 22;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((dir >> (8 * i)) & 0xFF);
    for (const Entry& e : l.entries) {
        std::string entry = b.substr(e.at, 3 + e.name.size());
        uint32_t moved = static_cast<uint32_t>(e.item_offset + dir_size);
        for (int i = 0; i < 4; ++i) entry += static_cast<char>((moved >> (8 * i)) & 0xFF);
        out += entry;
    }
    return out + b.substr(22, items_size);
}

// Every offset at which a field of the file starts or ends, and one byte into each field.
std::vector<size_t> boundaries(const std::string& b) {
    std::set<size_t> cuts = {0, 1, 17, 18, 19, 21, 22};
    Layout l = layout_of(b);
    for (const Entry& e : l.entries) {
        size_t n = e.name.size();
        for (size_t d : {0, 1, 2, 3}) cuts.insert(e.at + d);
        for (size_t d : {3 + n, 4 + n, 6 + n, 7 + n}) cuts.insert(e.at + d);
        size_t item = e.item_offset;
        for (size_t d : {0, 4, 5, 6, 7, 8, 9, 10, 12, 13}) cuts.insert(item + d);
        size_t stored = get16(b, item + 8);
        cuts.insert(item + 12 + stored - 1);
        cuts.insert(item + 12 + stored);
    }
    std::vector<size_t> out;
    for (size_t c : cuts)
        if (c <= b.size()) out.push_back(c);
    return out;
}

// What a load of entry k gives from the first `cut` bytes of the file.
int16_t expected_load(const std::string& b, const Layout& l, size_t k, size_t cut) {
    if (cut < 22) return SLB_NO_ITEM;  // open fails; the directory offset is the whole file's
    for (size_t j = 0; j <= k; ++j) {
        const Entry& e = l.entries[j];
        if (e.at + 7 + e.name.size() > cut) return SLB_NO_ITEM;  // the directory ends early
    }
    size_t item = l.entries[k].item_offset;
    if (item + 7 > cut) return SLB_NO_ITEM;
    if (item + 12 > cut) return SLB_CUT_SHORT;
    if (item + 12 + get16(b, item + 8) > cut) return SLB_CUT_SHORT;
    return SLB_OK;
}

class CutLibrary : public SpeechTest {};

// Each library of the default voice, as built and with its directory moved in front, cut at
// every boundary: each key loads exactly its whole recording while its entry, the entries
// before it and its item are whole in what is left, and is refused otherwise with the last
// recording kept.
TEST_F(CutLibrary, WholeItemsStillLoadAndCutOnesAreRefused) {
    long loads = 0, refused = 0, cuts_tried = 0;
    for (const std::string& name : kLibraries) {
        const std::string built = file_bytes(build_data(name));
        ASSERT_GT(built.size(), 22u) << name;
        const std::string layouts[2] = {built, directory_first(built)};
        for (int moved = 0; moved < 2; ++moved) {
            const std::string& bytes = layouts[moved];
            SCOPED_TRACE(name + (moved ? ", directory first" : ", as built"));
            const Layout l = layout_of(bytes);
            ASSERT_FALSE(l.entries.empty());
            // The whole recordings, for comparison.
            std::string path = write(name, bytes);
            ASSERT_EQ(open(path), SLB_OK);
            // A key stored twice is found at its first entry.
            std::map<std::string, std::string> whole;
            std::vector<size_t> firsts;
            for (size_t k = 0; k < l.entries.size(); ++k) {
                if (whole.count(l.entries[k].name)) continue;
                ASSERT_EQ(load(l.entries[k].name), SLB_OK) << l.entries[k].name;
                whole[l.entries[k].name] = played();
                firsts.push_back(k);
            }
            std::vector<size_t> cuts = boundaries(bytes);
            // Longest first, so that one file is cut shorter and shorter.
            for (auto c = cuts.rbegin(); c != cuts.rend(); ++c) {
                ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(*c)), 0);
                ++cuts_tried;
                int16_t opened = open(path);
                ASSERT_EQ(opened, *c < 22 ? SLB_NO_LIBRARY : SLB_OK) << name << " cut at " << *c;
                for (size_t k : firsts) {
                    const std::string before = played();
                    const int16_t want = expected_load(bytes, l, k, *c);
                    ASSERT_EQ(load(l.entries[k].name), want)
                        << name << " cut at " << *c << ", key " << l.entries[k].name;
                    ++loads;
                    if (want == SLB_OK) {
                        ASSERT_EQ(played(), whole[l.entries[k].name]);
                    } else {
                        ++refused;
                        ASSERT_EQ(played(), before) << "a refused load changed the recording";
                    }
                }
            }
        }
    }
    std::printf("%ld cuts, %ld loads, %ld refused\n", cuts_tried, loads, refused);
    // Both outcomes were met, many times over.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(loads - refused, 1000);
    EXPECT_GT(cuts_tried, 500);
}

// Damage that the reader meets by following the directory: a broken marker ends the directory
// there, an entry whose offset leads outside the file or to something other than an item
// header is not found, and an item of another kind gives -7. The entries not touched load.
TEST_F(CutLibrary, DamagedDirectoryLosesOnlyWhatItDamages) {
    const std::string built = file_bytes(build_data("alphabet.slb"));
    const Layout l = layout_of(built);
    ASSERT_GT(l.entries.size(), 20u);
    struct Damage {
        const char* what;
        size_t entry;
        std::function<void(std::string&, const Entry&)> apply;
        int16_t at_entry;  // what the damaged entry gives
        bool later_entries_found;
    };
    auto set32 = [](std::string& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::vector<Damage> damages = {
        {"broken marker", 10, [](std::string& b, const Entry& e) { b[e.at + 1] = 0x56; },
         SLB_NO_ITEM, false},
        {"offset past the end", 11,
         [&](std::string& b, const Entry& e) { set32(b, e.at + 3 + e.name.size(), 0xFFFFFFF0u); },
         SLB_NO_ITEM, true},
        {"offset into the directory", 12,
         [&](std::string& b, const Entry& e) { set32(b, e.at + 3 + e.name.size(), e.at); },
         SLB_NO_ITEM, true},
        {"item of another kind", 13,
         [](std::string& b, const Entry& e) { b[e.item_offset + 6] = 2; }, SLB_WRONG_KIND, true},
        {"stored length past the end", 14,
         [&](std::string& b, const Entry& e) {
             b[e.item_offset + 8] = '\xFF';
             b[e.item_offset + 9] = '\xFF';
         },
         SLB_TOO_LONG, true},
        {"name length past the end", static_cast<size_t>(l.entries.size() - 1),
         [](std::string& b, const Entry& e) { b[e.at + 2] = '\xFF'; }, SLB_NO_ITEM, true},
    };
    for (const Damage& d : damages) {
        std::string bytes = built;
        const Entry& target = l.entries[d.entry];
        d.apply(bytes, target);
        ASSERT_EQ(open_library(bytes), SLB_OK) << d.what;
        for (size_t k = 0; k < l.entries.size(); ++k) {
            int16_t want = k < d.entry             ? SLB_OK
                           : k == d.entry          ? d.at_entry
                           : d.later_entries_found ? SLB_OK
                                                   : SLB_NO_ITEM;
            EXPECT_EQ(load(l.entries[k].name), want) << d.what << ", key " << l.entries[k].name;
        }
    }
}

// The program with a cut and a damaged alphabet.slb: whatever is still whole is said, the
// rest gives its error line, and every menu item is still played.
TEST(BrokenLibraryRun, CutAndDamagedAlphabetStillPlaysEveryItem) {
    const std::string built = file_bytes(build_data("alphabet.slb"));
    const Layout l = layout_of(built);
    for (int variant = 0; variant < 2; ++variant) {
        DataDir data;
        if (variant == 0) {
            // Cut in the middle of the directory's 30th entry's name.
            const Entry& e = l.entries[30];
            data.put("alphabet.slb", built.substr(0, e.at + 4));
        } else {
            std::string damaged = built;
            damaged[l.entries[5].at] = 0;  // the directory ends at the sixth entry
            data.put("alphabet.slb", damaged);
        }
        SpeechRule rule;
        rule.unusable = {"alphabet.slb"};
        rule.open_failure = 0;
        rule.say_failures = {SLB_NO_ITEM};
        rule.some_items_usable = true;
        testsupport::RunResult r = run(kTour, data.path());
        SCOPED_TRACE(variant == 0 ? "cut" : "damaged");
        expect_went_on_to_the_end(r, kTourMenuShots);
        expect_speech_as(r, rule);
    }
}

}  // namespace
