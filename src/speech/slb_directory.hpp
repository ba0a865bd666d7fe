// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a speech library: its header, the walk through its directory and its items. The
// speech module reads through it, and so does everything else that looks into a library (the
// parent's words, the recording screen's store, slbtool), so that all of them see the same
// entries and the same items. Every read is bounded by what the file holds and by the buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "voice/slb_format.hpp"

// The results of the speech module (SpeechParams::result), which the reads here give too.
inline constexpr int16_t SLB_OK = 0;
// slb_open: the file is missing, shorter than its header, or not a library.
// Loads: no library is open.
inline constexpr int16_t SLB_NO_LIBRARY = -1;
// Load: no entry matches, the directory is damaged or ends early, or the item's header cannot
// be reached or lacks its marker.
inline constexpr int16_t SLB_NO_ITEM = -3;
// Load: the item is not a recording (its kind is not 1).
inline constexpr int16_t SLB_WRONG_KIND = -7;
// Load: the item's stored bytes or its decoded recording would pass the 65534-byte buffers.
// The old module did not check and wrote past them; here nothing is written and the play
// buffer keeps the last recording.
inline constexpr int16_t SLB_TOO_LONG = -8;
// Load: the file ends inside the item, before its header or its stored bytes are complete.
// The old module did not notice and decoded whatever the buffer held; here the load is
// refused and the play buffer keeps the last recording.
inline constexpr int16_t SLB_CUT_SHORT = -9;
// 256 + n: a file operation failed with DOS error code n (see slb_dos_error).
inline constexpr int16_t SLB_SYSTEM_ERROR = 256;

// The directory is read through a window of this many bytes, topped up by SLB_REFILL_SIZE at a
// time, as the old module read it. A field is at most 255 bytes, so at most 254 are ever left
// over when it is topped up and the window never overflows.
inline constexpr size_t SLB_WINDOW_SIZE = 4000;
inline constexpr size_t SLB_REFILL_SIZE = 2000;

// The header's check: SLB_OK and the directory's offset, SLB_NO_LIBRARY for a file shorter
// than the header or without the signature, or a system error (256 + n).
int16_t slb_read_header(int fd, uint32_t& directory_offset);

// One entry as the walk finds it. `name` lies in the walk's window, valid until its next step.
struct SlbDirEntryView {
    const uint8_t* name;
    size_t name_length;
    uint32_t item_offset;
    uint32_t number;  // its place in the directory, from 1
};

enum class SlbWalkStep {
    entry,         // an entry, whole
    end,           // the file ends where the next entry would start
    cut_short,     // the file ends inside an entry
    not_an_entry,  // bytes that do not start with the marker
    read_error,    // the file cannot be read (errno tells why)
};

// The walk from the directory's offset to the first thing that is not a whole entry. It reads
// the file by position, so it shares the descriptor's offset with nobody.
class SlbDirectoryWalk {
  public:
    // `window` holds SLB_WINDOW_SIZE bytes and is the walk's for as long as it lasts.
    SlbDirectoryWalk(int fd, uint32_t directory_offset, uint8_t* window);
    SlbWalkStep next(SlbDirEntryView& entry);
    // Where in the file the walk stands: after the last whole entry, or at what stopped it.
    uint64_t position() const { return position_; }

    // errno of the read that failed, after SlbWalkStep::read_error.
    int error() const { return error_; }

  private:
    bool need(size_t count);
    const uint8_t* take(size_t count);
    SlbWalkStep stop(SlbWalkStep step);

    int fd_;
    uint8_t* window_;
    uint64_t read_at_;        // the file offset of the window's next byte to read
    uint64_t position_;       // the file offset of the first unconsumed byte
    size_t window_pos_ = 0;   // where the unconsumed bytes start in the window
    size_t window_left_ = 0;  // how many there are
    bool started_ = false;
    bool failed_ = false;  // a read failed
    int error_ = 0;
    bool stopped_ = false;  // the walk is over, and last_ says why
    SlbWalkStep last_ = SlbWalkStep::end;
    uint32_t count_ = 0;
};

// The header of the item, as far as it was read.
struct SlbItemHeader {
    uint8_t item_kind = 0;
    uint8_t method = 0;
    uint16_t stored_length = 0;
};

// Reads the header of the item at `offset` as the program does: its marker and kind first
// (SLB_NO_ITEM when they cannot be read or the marker is wrong, SLB_WRONG_KIND), then its
// method and stored length (SLB_CUT_SHORT when the file ends first, a system error, or
// SLB_TOO_LONG for more stored bytes than a buffer holds). `item` keeps what was read.
int16_t slb_read_item_header(int fd, uint32_t offset, SlbItemHeader& item);

// Reads the item at `offset` and decodes its recording as the program plays it: the stored
// bytes into `packed`, the recording into `play` (each SPEECH_BUFFER_SIZE bytes) and its
// length into `play_length`. The results of slb_read_item_header, and SLB_CUT_SHORT when the
// file ends inside the stored bytes, SLB_TOO_LONG when the recording would pass `play`, or a
// system error. `play` and `play_length` are written only on success; `packed` may be written
// in part on a failure.
int16_t slb_read_item(int fd, uint32_t offset, SlbItemHeader& item, uint8_t* packed, uint8_t* play,
                      uint16_t& play_length);

// One entry of a whole directory, with its item's header checked.
struct SlbListedEntry {
    std::string name;  // the directory's bytes for it
    uint32_t number = 0;
    uint32_t item_offset = 0;
    SlbItemHeader item;
    // SLB_OK when the header is whole and its stored bytes lie inside the file, else the code
    // the program's load gives. (Whether the recording fits the play buffer shows only when
    // it is decoded: slb_read_item.)
    int16_t item_result = SLB_OK;
    // The program finds this entry by its name: no small letters a to z, at most SLB_KEY_MAX
    // bytes, and the first entry of the name.
    bool findable = false;
};

struct SlbDirectory {
    std::vector<SlbListedEntry> entries;
    // "" when the directory ran to the file's end; else why the entries stop where they do, or
    // why the file is not a library.
    std::string problem;
};

// Reads the header and the directory of the library open as `fd`, at most max_entries of its
// entries, each with its item's header. Returns the header's result (slb_read_header): on
// SLB_OK the entries up to anything that stops the walk, with `problem` telling what did.
int16_t slb_read_directory(int fd, SlbDirectory& out, size_t max_entries);
