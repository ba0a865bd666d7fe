// SPDX-License-Identifier: GPL-3.0-or-later
// A clear sound companion's index (see clear_sound.hpp), read without any sound library: from
// the text of the stream's comment, and that comment from the Ogg Opus file's own bytes. The
// reader through libsndfile and a build that has the companion decoded by other means (a web
// page's browser) share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The index's first line.
inline constexpr const char* CLEAR_INDEX_MAGIC = "letravox-clear 1";

// The companion's name for a library's file name: "alphabet.slb" -> "alphabet.clear.opus".
std::string clear_companion_name(const std::string& library_file);
// Where the companion of the library at `library_path` is: beside it, found without regard to
// case, else the name it would have there.
std::string clear_companion_path(const std::string& library_path);

struct ClearIndexEntry {
    std::string key;  // normalised as the library's reader compares keys
    size_t nbytes = 0, offset = 0, frames = 0;
};

// The entries of the index `comment` of a stream of `total_frames` samples: "" or why it is
// not one ("no index", "a damaged index"). Every entry is checked against the stream.
std::string clear_index_parse(const std::string& comment, size_t total_frames,
                              std::vector<ClearIndexEntry>& out);
// The entry of `key` (cut and compared as the library's reader does), or nullptr.
const ClearIndexEntry* clear_index_find(const std::vector<ClearIndexEntry>& entries,
                                        const std::string& key);
// The comment of an Ogg Opus file's tags: "" or why it has none to give.
std::string clear_ogg_comment(const uint8_t* data, size_t size, std::string& comment);
