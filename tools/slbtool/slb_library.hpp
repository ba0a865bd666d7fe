// SPDX-License-Identifier: GPL-3.0-or-later
// A speech library opened through the program's own speech module, for the tool's commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SlbListing {
    std::string key;     // the directory's name for the entry
    bool found = false;  // the program finds and loads it by that key
    int result = 0;      // the module's result when it does not
    int method = 0;
    size_t stored_bytes = 0;
    size_t decoded_bytes = 0;
};

class SlbLibrary {
  public:
    SlbLibrary();
    ~SlbLibrary();
    SlbLibrary(const SlbLibrary&) = delete;
    SlbLibrary& operator=(const SlbLibrary&) = delete;

    // "" or the message.
    std::string open(const std::string& path);
    // Every directory entry, in file order, each loaded by its key through the module; at
    // most kMaxListed of them (no library of the program comes near).
    static constexpr size_t kMaxListed = 65535;
    std::vector<SlbListing> entries();
    // The decoded recording of a key, as the program loads it. "" or the message.
    std::string load(const std::string& key, std::vector<uint8_t>& bits);
    // Plays what the last load left in the play buffer, through the program's playback.
    void play();

  private:
    std::string path_;
    std::string proc_path_;  // a short name for the open file, for the module's 64 characters
    int fd_ = -1;
    std::vector<uint8_t> packed_, play_;
    std::string key_;
};
