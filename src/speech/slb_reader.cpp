// SPDX-License-Identifier: GPL-3.0-or-later
// The speech library file: opening and closing it, finding an item by its key or its place in
// the directory, and loading the item's recording into the play buffer.
//
// The file's layout is in voice/slb_format.hpp; its header, directory and items are read by
// speech/slb_directory.hpp, as every other reader of a library reads them.
//
// The old module wrapped every DOS call in its own critical-error handler and probed for a
// resident companion before each lookup. Here the host's errors are mapped to the DOS codes
// (slb_dos_error) and there is no companion to find.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/datafiles.hpp"
#include "speech/slb_internal.hpp"
#include "speech/speech.hpp"

namespace {

int slb_handle = -1;            // the open library, -1 for none
uint32_t directory_offset = 0;  // kept from the last good header
char slb_path[SLB_PATH_SIZE];   // the path the library was opened by
char slb_key[SLB_KEY_MAX + 1];  // the normalised key of the current lookup
size_t slb_key_length = 0;

SlbItemHeader slb_item;  // the last item found

uint8_t slb_window[SLB_WINDOW_SIZE];  // the directory window

int16_t system_error(int err) {
    return static_cast<int16_t>(SLB_SYSTEM_ERROR + slb_dos_error(err));
}

// Reads until `n` bytes have come or the file ends; -1 on an error, with errno set.
ssize_t read_full(int fd, uint8_t* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// The result for a library that the data search did not find. DOS's find-first, asked for
// normal files only, answered "file not found" or "no more files" (-1 both) for a missing file
// or a folder, and its own error for a path it could not follow.
int16_t missing_result(const char* path) {
    if (!std::strchr(path, '/')) return SLB_NO_LIBRARY;
    struct stat st;
    if (::stat(path, &st) == 0 || errno == ENOENT) return SLB_NO_LIBRARY;
    return system_error(errno);
}

// Opens a library or recording file. Only for reading: the module never writes, and an
// installed library is read-only (the old module asked for reading and writing, which such a
// file would refuse). What is opened must be a regular file: a folder, a FIFO or a device put
// in its place is refused at once, with access denied (what DOS said of a folder). -1 on
// failure, with errno set.
int open_for_reading(const std::string& path) {
    const int fd = data_open(path);
    if (fd < 0 && errno == EINVAL) errno = EACCES;
    return fd;
}

// Walks the directory for the entry that matches the key (by_key) or has the place
// entry_number (counted from 1). A damaged or cut-off directory ends the walk without a match.
bool slb_scan_directory(bool by_key, uint16_t entry_number, uint32_t& item_offset) {
    SlbDirectoryWalk walk(slb_handle, directory_offset, slb_window);
    SlbDirEntryView e{};
    while (walk.next(e) == SlbWalkStep::entry) {
        const bool match = by_key ? e.name_length == slb_key_length &&
                                        std::memcmp(e.name, slb_key, e.name_length) == 0
                                  : e.number == entry_number;
        if (match) {
            item_offset = e.item_offset;
            return true;
        }
    }
    return false;
}

void slb_load(bool by_key) {
    SpeechParams& p = slb_params;
    if (by_key) {
        // Keys are upper-cased, a to z only, and compared on their first 40 characters.
        slb_copy_bounded(slb_key, p.name_ptr, SLB_KEY_MAX);
        slb_key_length = std::strlen(slb_key);
        for (size_t i = 0; i < slb_key_length; ++i) slb_key[i] = slb_key_char(slb_key[i]);
    }
    if (slb_handle < 0) {
        p.result = SLB_NO_LIBRARY;
        return;
    }
    uint32_t item_offset = 0;
    if (!slb_scan_directory(by_key, p.entry_number, item_offset)) {
        p.result = SLB_NO_ITEM;
        return;
    }
    // A failed or short read may have overwritten part of the packed buffer, never the play
    // buffer, so the last recording can still be played.
    uint16_t length = 0;
    p.result = slb_read_item(slb_handle, item_offset, slb_item, p.packed_seg, p.play_seg, length);
    if (p.result == SLB_OK) {
        p.play_length = length;
        slb_clear_samples.clear();
    }
}

}  // namespace

// How the host's errors stand for the DOS error codes of the 256 + n results.
int slb_dos_error(int err) {
    switch (err) {
        case EINVAL:
            return 1;  // invalid function
        case ENOENT:
            return 2;  // file not found
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return 3;  // path not found
        case EMFILE:
        case ENFILE:
            return 4;  // too many open files
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return 5;  // access denied
        case EBADF:
            return 6;  // invalid handle
        case ENOMEM:
            return 8;  // insufficient memory
        case ENXIO:
        case ENODEV:
            return 15;  // invalid drive
        case ESPIPE:
        case EOVERFLOW:
            return 25;  // seek error
        case EIO:
            return 30;  // read fault
        case EBUSY:
        case ETXTBSY:
            return 32;  // sharing violation
        default:
            return 31;  // general failure
    }
}

void slb_open() {
    SpeechParams& p = slb_params;
    if (slb_handle >= 0) {
        // The old handle is forgotten even when closing it fails.
        int fd = slb_handle;
        slb_handle = -1;
        if (::close(fd) != 0) {
            p.result = system_error(errno);
            return;
        }
    }
    slb_copy_bounded(slb_path, p.name_ptr, SLB_PATH_SIZE - 1);
    std::string found = data_find(slb_path);
    if (found.empty()) {
        p.result = missing_result(slb_path);
        return;
    }
    int fd = open_for_reading(found);
    if (fd < 0) {
        p.result = system_error(errno);
        return;
    }
    slb_handle = fd;
    // A bad header leaves the file open, with the directory offset of the last good one.
    uint32_t offset = 0;
    p.result = slb_read_header(fd, offset);
    if (p.result == SLB_OK) directory_offset = offset;
}

void slb_close() {
    SpeechParams& p = slb_params;
    p.result = SLB_OK;
    if (slb_handle < 0) return;
    int fd = slb_handle;
    slb_handle = -1;
    if (::close(fd) != 0) p.result = system_error(errno);
}

void slb_load_by_key() {
    slb_load(true);
}

void slb_load_by_number() {
    slb_load(false);
}

// A whole file as a bare recording, with no header and no packing. The old module read up to
// 65535 bytes into the 65534-byte play buffer; here the read stops at the buffer's end.
void slb_load_file() {
    SpeechParams& p = slb_params;
    char path[SLB_PATH_SIZE];
    slb_copy_bounded(path, p.name_ptr, SLB_PATH_SIZE - 1);
    // Found as a library is, else taken as given, so that a missing file reports 258.
    std::string found = data_find(path);
    int fd = open_for_reading(found.empty() ? path : found);
    if (fd < 0) {
        p.result = system_error(errno);
        return;
    }
    ssize_t got = read_full(fd, p.play_seg, SPEECH_BUFFER_SIZE);
    int read_errno = errno;
    ::close(fd);
    if (got < 0) {
        p.result = system_error(read_errno);
        return;
    }
    p.play_length = static_cast<uint16_t>(got);
    slb_clear_samples.clear();
    p.result = SLB_OK;
}
