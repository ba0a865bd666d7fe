// SPDX-License-Identifier: GPL-3.0-or-later
// The program's speech module, the recording screen's store and slbtool read one library with
// odd entries in it (a name twice, one in small letters, one too long, an empty one, an item of
// another kind, each packing) and find the same keys with the same recordings.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "record/record.hpp"
#include "slbtool/slb_library.hpp"
#include "speech/speech.hpp"
#include "support/headless_run.hpp"
#include "support/slb_writer.hpp"
#include "voice/slb_writer.hpp"

namespace {

using testsupport::SlbWriter;

std::vector<uint8_t> load_in_module(const std::string& path, const std::string& key,
                                    int16_t& result) {
    static std::vector<uint8_t> packed(SPEECH_BUFFER_SIZE), play(SPEECH_BUFFER_SIZE);
    slb_params = SpeechParams{};
    slb_params.name_ptr = path.c_str();
    slb_open();
    result = slb_params.result;
    if (result != 0) return {};
    slb_params.name_ptr = key.c_str();
    slb_params.packed_seg = packed.data();
    slb_params.play_seg = play.data();
    slb_load_by_key();
    result = slb_params.result;
    std::vector<uint8_t> bits;
    if (result == 0) bits.assign(play.begin(), play.begin() + slb_params.play_length);
    slb_close();
    return bits;
}

TEST(LibraryReaders, TheProgramTheStoreAndSlbtoolFindTheSameRecordings) {
    testsupport::TempDir dir;
    const std::string forty(40, 'F');
    SlbWriter w;
    w.add("HI", std::string("\x10\x20\x30", 3));
    w.add("BYE", "\x41\x85\x03\x22", 1);                               // high-bit runs
    w.add("SONG", std::string("\xFE\x00\x11\xFE\x04\x22\x33", 7), 2);  // escape runs
    w.add("HI", "later HI, never found");              // the first HI is the one found
    w.add("hush", "small letters");                    // never found by its name
    w.add(forty, "forty");                             // the longest name found
    w.add(forty + "X", "forty-one");                   // too long to be found
    w.add("", "empty name");                           // found only by the empty key
    w.entry("KIND", w.item("not a recording", 0, 2));  // never loads
    w.add("ZEBRA", "last");
    const std::string path = dir.write("banger.slb", w.finish());

    // The store: every key the program finds, with its recording.
    RecordBits store;
    ASSERT_EQ(record_read_library(path, store), "");
    std::set<std::string> store_keys;
    for (const auto& [key, bits] : store) store_keys.insert(key);
    EXPECT_EQ(store_keys, (std::set<std::string>{"HI", "BYE", "SONG", forty, "ZEBRA"}));
    EXPECT_EQ(store["BYE"], (std::vector<uint8_t>{0x41, 0x05, 0x05, 0x05, 0x22}));
    EXPECT_EQ(store["SONG"], (std::vector<uint8_t>{0x11, 0x22, 0x22, 0x22, 0x22, 0x33}));
    EXPECT_EQ(store["HI"], (std::vector<uint8_t>{0x10, 0x20, 0x30}));

    // slbtool: every entry in file order, each loaded as the program loads it.
    SlbLibrary tool;
    ASSERT_EQ(tool.open(path), "");
    const std::vector<SlbListing> listed = tool.entries();
    std::vector<std::string> names;
    std::map<std::string, std::vector<uint8_t>> tool_found;
    for (const SlbListing& e : listed) {
        names.push_back(e.key);
        std::vector<uint8_t> bits;
        EXPECT_EQ(tool.load(e.key, bits).empty(), e.found) << e.key;
        // Looked up as the program looks a key up: in capitals, on its first 40 characters.
        if (e.found && !e.key.empty())
            tool_found[slb_normalise_key(e.key).substr(0, SLB_KEY_MAX)] = bits;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"HI", "BYE", "SONG", "HI", "hush", forty,
                                               forty + "X", "", "KIND", "ZEBRA"}));
    std::set<std::string> tool_keys;
    for (const auto& [key, bits] : tool_found) tool_keys.insert(key);
    EXPECT_EQ(tool_keys, store_keys);

    // The program's module, key by key.
    for (const auto& [key, bits] : store) {
        SCOPED_TRACE(key);
        int16_t result = 0;
        EXPECT_EQ(load_in_module(path, key, result), bits);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(tool_found[key], bits);
    }
    for (const std::string key : {"HUSH", "KIND"}) {
        int16_t result = 0;
        load_in_module(path, key, result);
        EXPECT_NE(result, 0) << key;
        EXPECT_FALSE(store.count(key)) << key;
    }
    int16_t result = 0;
    EXPECT_EQ(load_in_module(path, forty + "X", result), store[forty]) << "its first 40";
}

}  // namespace
