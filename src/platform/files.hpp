// SPDX-License-Identifier: GPL-3.0-or-later
// Whole files read and written with the care every reader and writer of the program needs: a
// read that never waits on a FIFO or a device nor fills the memory, a write that leaves the old
// file or the new one and never a part, and folders made parents and all.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What read_whole_file found.
enum class FileRead {
    ok,
    cannot_open,     // errno in `err`: ENOENT for a missing file, ELOOP for a link refused
    cannot_examine,  // fstat failed, errno in `err`
    folder,
    not_plain,    // a FIFO, a device or a socket
    too_big,      // past `limit` when opened, or grown past it while read
    cannot_read,  // errno in `err`
};

// Refuses a symbolic link in the file's own place (O_NOFOLLOW).
inline constexpr unsigned FILE_READ_NO_FOLLOW = 1;

// Reads the whole of the regular file at `path` into `out`, at most `limit` bytes. The open does
// not wait and what was opened is checked before anything is read, so that a FIFO or a device
// put under the name is refused, not waited on or read for ever.
FileRead read_whole_file(const std::string& path, size_t limit, std::string& out, int& err,
                         unsigned flags = 0);

// Who keeps a temporary file known while it is there, so that whoever ends the process on a
// signal can remove it first.
struct TemporaryFileWatch {
    // The file has been made, as `path`. Called with every signal of the thread blocked, so that
    // a handler never finds the file made but not yet known.
    void (*made)(const char* path);
    // Removes the file, unless a signal's handler already has (only one of them removes it).
    void (*remove)();
    // The file has taken the target's name: there is nothing to remove any more.
    void (*renamed)();
};

struct AtomicWrite {
    mode_t mode = 0;      // the file's permissions; 0 keeps mkstemp's, private to the user
    bool durable = true;  // the bytes reach the disk before the new name does, and the name too
    const TemporaryFileWatch* watch = nullptr;
};

// Puts `bytes` in the file at `path` through a temporary file beside it and a rename, so that a
// reader never finds half a file and a failure (a full disk, say) leaves any earlier file as it
// was and no temporary file. False with `error`: "cannot write beside PATH: REASON" when no
// temporary file can be made there, "cannot write PATH: REASON" after.
bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string& error, const AtomicWrite& how = {});

// Makes the folder `path` and every folder above it that is missing, each new one with `mode`
// (an existing one is left as it is). False, with the reason in `error` and the folder that
// could not be made in `failed`, when one cannot be made (a part of the path is a file, say).
bool make_dirs(const std::string& path, mode_t mode, std::string& error,
               std::string* failed = nullptr);
