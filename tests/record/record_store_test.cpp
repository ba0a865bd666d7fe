// SPDX-License-Identifier: GPL-3.0-or-later
// The parent's libraries: what is saved and where, that every key the program says is there,
// what a library made before is taken for, and that a failed write leaves what was there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/datafiles.hpp"
#include "record/record.hpp"
#include "record/record_fixture.hpp"
#include "voice/slb_writer.hpp"

using namespace recordtest;
namespace fs = std::filesystem;

namespace {

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Everything in a folder and below it, with the size and a hash of each file's bytes.
std::map<std::string, std::string> tree(const std::string& dir) {
    std::map<std::string, std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) {
            out[e.path().string()] = "folder";
            continue;
        }
        const std::string b = bytes_of(e.path().string());
        out[e.path().string()] =
            std::to_string(b.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(b));
    }
    return out;
}

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 5));
    return v;
}

class RecordStore : public testing::Test {
  protected:
    void SetUp() override { start(default_data()); }
    void TearDown() override {
        record_unlock();
        platform_end(0, "test");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
    }

    void start(const std::string& defaults) {
        user.set_in_process();
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.data_dir = defaults;
        ASSERT_TRUE(platform_begin(cfg));
        ASSERT_EQ(record_load(), "");
    }

    RecordBits read(const std::string& path) {
        RecordBits b;
        EXPECT_EQ(record_read_library(path, b), "") << path;
        return b;
    }

    UserFolders user;
};

TEST_F(RecordStore, SavesTheParentsRecordingsAndTheDefaultsForEveryOtherKey) {
    RecordLibraryState& alpha = record_libraries[LIB_ALPHABET];
    ASSERT_FALSE(alpha.defaults.empty());
    const RecordBits defaults = alpha.defaults;
    alpha.own["A"] = pattern(700, 1);
    alpha.own["TRYAGAIN"] = pattern(900, 2);
    ASSERT_EQ(record_save_library(LIB_ALPHABET), "");

    const RecordBits whole = read(user.voice() + "/alphabet.slb");
    for (const std::string& k : record_library_keys(LIB_ALPHABET)) {
        const std::string key = slb_normalise_key(k);
        ASSERT_TRUE(whole.count(key)) << key;
        EXPECT_EQ(whole.at(key), alpha.own.count(key) ? alpha.own.at(key) : defaults.at(key))
            << key;
    }
    EXPECT_EQ(whole.size(), record_library_keys(LIB_ALPHABET).size());
    EXPECT_EQ(read(user.voice() + "/recorded/alphabet.slb"), alpha.own);
    // Nothing else was written: no other library, no temporary file; the list of what the
    // screen saved, and the lock this screen holds until it ends.
    std::set<std::string> files;
    for (const auto& [p, b] : tree(user.data())) files.insert(p);
    EXPECT_EQ(files, (std::set<std::string>{
                         user.voice(), user.voice() + "/alphabet.slb",
                         user.voice() + "/alphabet.clear.opus", user.voice() + "/recorded",
                         user.voice() + "/recorded/alphabet.slb",
                         user.voice() + "/screen-saved.txt", user.voice() + "/recording.lock"}));

    // Read again, the recordings are known as the parent's and the rest as the defaults.
    ASSERT_EQ(record_load(), "");
    EXPECT_EQ(alpha.own.size(), 2u);
    EXPECT_EQ(alpha.own.at("TRYAGAIN"), pattern(900, 2));
    EXPECT_FALSE(alpha.stale);
    EXPECT_TRUE(record_libraries[LIB_BANGER].own.empty());
}

TEST_F(RecordStore, NoRecordingLeftGivesTheDefaultVoiceBack) {
    record_libraries[LIB_BANGER].own["HI"] = pattern(300, 3);
    ASSERT_EQ(record_save_library(LIB_BANGER), "");
    ASSERT_TRUE(fs::exists(user.voice() + "/banger.slb"));
    record_libraries[LIB_BANGER].own.clear();
    ASSERT_EQ(record_save_library(LIB_BANGER), "");
    EXPECT_FALSE(fs::exists(user.voice() + "/banger.slb"));
    EXPECT_FALSE(fs::exists(user.voice() + "/recorded/banger.slb"));
}

// A library the parent made before (with slbtool, say): what differs from the default voice is
// kept when the screen saves, but is no take of the screen's, so not counted the parent's; the
// rest is the default's. Carried over, it stays the library's through later saves.
TEST_F(RecordStore, ALibraryMadeBeforeKeepsItsRecordings) {
    const RecordBits defaults = record_libraries[LIB_BANGER].defaults;
    std::vector<SlbEntry> made;
    for (const auto& [k, b] : defaults) made.push_back({k, b});
    made[0].bits = pattern(400, 4);
    const std::string changed = made[0].key;
    fs::create_directories(user.voice());
    ASSERT_EQ(slb_write_library(user.voice() + "/BANGER.SLB", made), "");
    ASSERT_EQ(record_load(), "");
    RecordLibraryState& banger = record_libraries[LIB_BANGER];
    EXPECT_TRUE(banger.own.empty());
    ASSERT_EQ(banger.made.size(), 1u);
    EXPECT_EQ(banger.made.at(changed), pattern(400, 4));
    EXPECT_EQ(*record_bits_for({LIB_BANGER, changed, ""}), pattern(400, 4));

    banger.own["MENULETTER"] = pattern(500, 5);
    ASSERT_EQ(record_save_library(LIB_BANGER), "");
    const RecordBits whole = read(user.voice() + "/banger.slb");
    EXPECT_EQ(whole.at(changed), pattern(400, 4));
    EXPECT_EQ(whole.at("MENULETTER"), pattern(500, 5));
    EXPECT_EQ(read(user.voice() + "/recorded/banger.slb"),
              (RecordBits{{"MENULETTER", pattern(500, 5)}}));
    // The old spelling is gone, so the search cannot find it instead.
    EXPECT_FALSE(fs::exists(user.voice() + "/BANGER.SLB"));

    ASSERT_EQ(record_load(), "");
    EXPECT_EQ(banger.own.size(), 1u);
    EXPECT_EQ(banger.made.at(changed), pattern(400, 4));
    EXPECT_FALSE(banger.stale);
}

// A save cut short between its two files (the recordings written, the whole library not) is
// noticed when the screen opens again, so that it can be put right.
TEST_F(RecordStore, AHalfDoneSaveIsNoticed) {
    record_libraries[LIB_ALPHABET].own["B"] = pattern(600, 6);
    ASSERT_EQ(record_save_library(LIB_ALPHABET), "");
    const std::string whole = bytes_of(user.voice() + "/alphabet.slb");
    record_libraries[LIB_ALPHABET].own["C"] = pattern(650, 7);
    ASSERT_EQ(slb_write_library(user.voice() + "/recorded/alphabet.slb",
                                {{"B", pattern(600, 6)}, {"C", pattern(650, 7)}}),
              "");
    ASSERT_EQ(record_load(), "");
    EXPECT_TRUE(record_libraries[LIB_ALPHABET].stale);
    EXPECT_EQ(bytes_of(user.voice() + "/alphabet.slb"), whole);
    ASSERT_EQ(record_save_library(LIB_ALPHABET), "");
    EXPECT_EQ(read(user.voice() + "/alphabet.slb").at("C"), pattern(650, 7));
    ASSERT_EQ(record_load(), "");
    EXPECT_FALSE(record_libraries[LIB_ALPHABET].stale);
}

// A full disk, met here as the file size limit: the earlier library stays as it was, and no
// temporary file is left.
TEST_F(RecordStore, AFailedWriteLeavesTheEarlierLibrary) {
    record_libraries[LIB_ALPHABET].own["A"] = pattern(700, 8);
    ASSERT_EQ(record_save_library(LIB_ALPHABET), "");
    const auto before = tree(user.data());
    record_libraries[LIB_ALPHABET].own["A"] = pattern(800, 9);

    struct Limit {
        rlim_t bytes;
        bool takes_written;
    };
    for (const Limit& l : {Limit{512, false}, Limit{20000, true}}) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        lim.rlim_cur = l.bytes;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
        const std::string err = record_save_library(LIB_ALPHABET);
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, SIG_DFL);
        EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
        auto after = tree(user.data());
        EXPECT_EQ(after.at(user.voice() + "/alphabet.slb"),
                  before.at(user.voice() + "/alphabet.slb"));
        if (!l.takes_written) {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(after.size(), before.size()) << "a temporary file was left";
    }
}

// XDG_DATA_HOME pointed where the defaults are: nothing is written there.
TEST_F(RecordStore, TheDefaultsAreNeverWritten) {
    platform_end(0, "test");
    const std::string shared = user.data() + "/letravox";
    fs::create_directories(shared);
    for (const char* name : {"banger.slb", "alphabet.slb", "abcsong.slb"})
        fs::copy_file(default_data() + "/" + name, shared + "/" + name);
    const auto before = tree(shared);
    start(shared);
    record_libraries[LIB_ALPHABET].own["A"] = pattern(700, 10);
    EXPECT_NE(record_save_library(LIB_ALPHABET).find("where the default voice is"),
              std::string::npos);
    std::vector<std::string> removed;
    EXPECT_NE(record_reset(removed), "");
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(tree(shared), before);
}

// What the user's folder holds in a library's place is never waited on or trusted: a FIFO is
// passed over, bytes that are no library are reported, and the default voice is still there.
TEST_F(RecordStore, AStrangeFileInALibrarysPlaceIsReportedNotWaitedOn) {
    fs::create_directories(user.voice());
    ASSERT_EQ(::mkfifo((user.voice() + "/alphabet.slb").c_str(), 0600), 0);
    std::ofstream(user.voice() + "/banger.slb") << "not a library at all";
    // The FIFO is passed over (the search takes plain files only); the other is refused.
    const std::string problems = record_load();
    EXPECT_EQ(problems.find("alphabet.slb"), std::string::npos) << problems;
    EXPECT_NE(problems.find(user.voice() + "/banger.slb: not a speech library"), std::string::npos)
        << problems;
    EXPECT_TRUE(record_libraries[LIB_ALPHABET].own.empty());
    EXPECT_TRUE(record_libraries[LIB_BANGER].own.empty());
    EXPECT_FALSE(record_libraries[LIB_ALPHABET].defaults.empty());
}

TEST_F(RecordStore, ResetRemovesEveryLibraryOfTheParentsAndNothingElse) {
    record_libraries[LIB_ALPHABET].own["A"] = pattern(700, 11);
    record_libraries[LIB_WORDS].own["CAT"] = pattern(700, 12);
    ASSERT_EQ(record_save_library(LIB_ALPHABET), "");
    ASSERT_EQ(record_save_library(LIB_WORDS), "");
    std::ofstream(user.voice() + "/Banger.SLB") << "made by hand";
    std::ofstream(user.voice() + "/words1.lib") << "CAT\nDOG\n";
    std::vector<std::string> removed, kept;
    ASSERT_EQ(record_reset(removed, kept, false), "");
    EXPECT_EQ(removed.size(), 5u);  // the libraries, their takes and alphabet's clear sound
    // A library made by hand is kept, and named.
    EXPECT_EQ(kept, std::vector<std::string>{user.voice() + "/Banger.SLB"});
    std::set<std::string> left;
    for (const auto& [p, b] : tree(user.data())) left.insert(p);
    EXPECT_EQ(left, (std::set<std::string>{user.voice(), user.voice() + "/words1.lib",
                                           user.voice() + "/Banger.SLB",
                                           user.voice() + "/recording.lock"}));
    EXPECT_TRUE(record_libraries[LIB_ALPHABET].own.empty());
}

// A save reads what is on disk again and applies this screen's changes to it: a take saved
// meanwhile (by slbtool, or a screen of an older program that took no lock) is kept, and a take
// given back to the default voice here goes, and only that one.
TEST_F(RecordStore, ASaveKeepsWhatWasSavedMeanwhile) {
    RecordLibraryState& alpha = record_libraries[LIB_ALPHABET];
    alpha.own["A"] = pattern(500, 21);
    ASSERT_EQ(record_save_library(LIB_ALPHABET), "");
    // Meanwhile, elsewhere: B recorded and saved, both files.
    ASSERT_EQ(slb_write_library(user.voice() + "/recorded/alphabet.slb",
                                {{"A", pattern(500, 21)}, {"B", pattern(510, 22)}}),
              "");
    RecordBits elsewhere = read(user.voice() + "/alphabet.slb");
    elsewhere["B"] = pattern(510, 22);
    std::vector<SlbEntry> entries;
    for (const auto& [k, b] : elsewhere) entries.push_back({k, b});
    ASSERT_EQ(slb_write_library(user.voice() + "/alphabet.slb", entries), "");

    alpha.own["C"] = pattern(520, 23);
    ASSERT_EQ(record_save_library(LIB_ALPHABET), "");
    EXPECT_EQ(
        read(user.voice() + "/recorded/alphabet.slb"),
        (RecordBits{{"A", pattern(500, 21)}, {"B", pattern(510, 22)}, {"C", pattern(520, 23)}}));
    EXPECT_EQ(read(user.voice() + "/alphabet.slb").at("B"), pattern(510, 22));
    EXPECT_EQ(alpha.own.size(), 3u);

    alpha.own.erase("A");
    ASSERT_EQ(record_save_library(LIB_ALPHABET), "");
    EXPECT_EQ(read(user.voice() + "/recorded/alphabet.slb"),
              (RecordBits{{"B", pattern(510, 22)}, {"C", pattern(520, 23)}}));
    EXPECT_EQ(read(user.voice() + "/alphabet.slb").at("A"), alpha.defaults.at("A"));
}

}  // namespace
