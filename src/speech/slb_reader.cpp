// SPDX-License-Identifier: GPL-3.0-or-later
// The speech library file: opening and closing it, finding an item by its key or its place in
// the directory, and loading the item's recording into the play buffer.
//
// A library starts with an 18-byte signature and the offset of its directory. The directory
// runs to the end of the file: entries of a marker (BB 55), a name length, the name and the
// offset of the item. An item is a 12-byte header (marker AA 55 at 4, kind 1 at 6, the packing
// method at 7, the stored length at 8) and its stored bytes. Numbers are little-endian.
//
// The old module wrapped every DOS call in its own critical-error handler and probed for a
// resident companion before each lookup. Here the host's errors are mapped to the DOS codes
// (slb_dos_error) and there is no companion to find.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

struct SlbItemHeader {
    uint8_t item_kind;
    uint8_t method;
    uint16_t stored_length;
};
SlbItemHeader slb_item;  // the last item found

uint8_t slb_window[SLB_WINDOW_SIZE];  // the directory window
size_t window_pos = 0;                // where the unconsumed bytes start
size_t window_left = 0;               // how many there are

int16_t system_error(int err) {
    return static_cast<int16_t>(SLB_SYSTEM_ERROR + slb_dos_error(err));
}

uint32_t get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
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

// The refill rule: when the next field needs more bytes than the window holds, the unconsumed
// bytes move to its start and up to 2000 more are read behind them. A field is at most 255
// bytes, so at most 254 are ever left over and the window never overflows. False when the
// bytes cannot be had: the directory has ended, is damaged, or cannot be read.
bool window_need(size_t count) {
    if (window_left >= count) return true;
    std::memmove(slb_window, slb_window + window_pos, window_left);
    window_pos = 0;
    ssize_t got = read_full(slb_handle, slb_window + window_left,
                            std::min(SLB_REFILL_SIZE, SLB_WINDOW_SIZE - window_left));
    if (got < 0) return false;
    window_left += static_cast<size_t>(got);
    return window_left >= count;
}

const uint8_t* window_take(size_t count) {
    const uint8_t* p = slb_window + window_pos;
    window_pos += count;
    window_left -= count;
    return p;
}

// Walks the directory for the entry that matches the key (by_key) or has the place
// entry_number (counted from 1). A damaged or cut-off directory ends the walk without a match.
bool slb_scan_directory(bool by_key, uint16_t entry_number, uint32_t& item_offset) {
    window_pos = 0;
    window_left = 0;
    if (::lseek(slb_handle, directory_offset, SEEK_SET) < 0) return false;
    ssize_t got = read_full(slb_handle, slb_window, SLB_WINDOW_SIZE);
    if (got <= 0) return false;
    window_left = static_cast<size_t>(got);
    for (uint32_t count = 1;; ++count) {
        if (!window_need(3)) return false;
        const uint8_t* head = window_take(3);
        if (head[0] != 0xBB || head[1] != 0x55) return false;
        const size_t n = head[2];
        if (!window_need(n)) return false;
        const uint8_t* name = window_take(n);
        bool match = by_key ? n == slb_key_length && std::memcmp(name, slb_key, n) == 0
                            : count == entry_number;
        if (!window_need(4)) return false;
        const uint8_t* offset = window_take(4);
        if (match) {
            item_offset = get32(offset);
            return true;
        }
    }
}

void slb_load(bool by_key) {
    SpeechParams& p = slb_params;
    if (by_key) {
        // Keys are upper-cased, a to z only, and compared on their first 40 characters.
        slb_copy_bounded(slb_key, p.name_ptr, SLB_KEY_MAX);
        slb_key_length = std::strlen(slb_key);
        for (size_t i = 0; i < slb_key_length; ++i) {
            if (slb_key[i] >= 'a' && slb_key[i] <= 'z')
                slb_key[i] = static_cast<char>(slb_key[i] - 32);
        }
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
    uint8_t head[SLB_ITEM_HEADER_SIZE];
    if (::lseek(slb_handle, item_offset, SEEK_SET) < 0 || read_full(slb_handle, head, 7) != 7 ||
        head[4] != 0xAA || head[5] != 0x55) {
        p.result = SLB_NO_ITEM;
        return;
    }
    slb_item.item_kind = head[6];
    if (slb_item.item_kind != 1) {
        p.result = SLB_WRONG_KIND;
        return;
    }
    ssize_t got = read_full(slb_handle, head + 7, 5);
    if (got < 0) {
        p.result = system_error(errno);
        return;
    }
    if (got < 5) {
        p.result = SLB_CUT_SHORT;
        return;
    }
    slb_item.method = head[7];
    slb_item.stored_length = static_cast<uint16_t>(head[8] | (head[9] << 8));
    const size_t stored = slb_item.stored_length;
    if (stored > SPEECH_BUFFER_SIZE) {
        p.result = SLB_TOO_LONG;
        return;
    }
    // A failed or short read may have overwritten part of the packed buffer, never the play
    // buffer, so the last recording can still be played.
    got = read_full(slb_handle, p.packed_seg, stored);
    if (got < 0) {
        p.result = system_error(errno);
        return;
    }
    if (static_cast<size_t>(got) < stored) {
        p.result = SLB_CUT_SHORT;
        return;
    }
    // Measured first, so that an item too long for the play buffer leaves it untouched.
    size_t length = slb_decode(p.packed_seg, stored, slb_item.method, nullptr, 0);
    if (length > SPEECH_BUFFER_SIZE) {
        p.result = SLB_TOO_LONG;
        return;
    }
    slb_decode(p.packed_seg, stored, slb_item.method, p.play_seg, SPEECH_BUFFER_SIZE);
    p.play_length = static_cast<uint16_t>(length);
    p.result = SLB_OK;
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
    uint8_t header[SLB_HEADER_SIZE];
    ssize_t got = read_full(fd, header, SLB_HEADER_SIZE);
    if (got < 0) {
        p.result = system_error(errno);
        return;
    }
    if (static_cast<size_t>(got) < SLB_HEADER_SIZE ||
        std::memcmp(header, SLB_SIGNATURE, SLB_SIGNATURE_SIZE) != 0) {
        p.result = SLB_NO_LIBRARY;
        return;
    }
    directory_offset = get32(header + SLB_SIGNATURE_SIZE);
    p.result = SLB_OK;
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
    p.result = SLB_OK;
}
