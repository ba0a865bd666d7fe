// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a speech library: the header, the directory's walk and the items, for the speech
// module and for everything else that looks into a library.
#include "speech/slb_directory.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "platform/catalogue.hpp"
#include "speech/slb_internal.hpp"

namespace {

// Library results are zero or negative and system errors start at 256, so the two ranges cannot
// meet: ENOENT maps to DOS code 2 and comes out as 258.
int16_t system_error(int err) {
    return static_cast<int16_t>(SLB_SYSTEM_ERROR + slb_dos_error(err));
}

// Reads until `n` bytes have come or the file ends; -1 on an error, with errno set.
ssize_t read_full_at(int fd, uint8_t* buf, size_t n, uint64_t offset) {
    // pread may hand over fewer bytes than asked before the file ends, hence the loop. A count
    // below `n` therefore means the end of the file, which callers test for separately from -1.
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, buf + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// Looks for a character that slb_key_char would change. Lookup keys pass through the same
// function, so a name holding one cannot equal a key.
bool has_small_letters(const std::string& name) {
    for (char c : name)
        if (slb_key_char(c) != c) return true;
    return false;
}

}  // namespace

int16_t slb_read_header(int fd, uint32_t& directory_offset) {
    uint8_t header[SLB_HEADER_SIZE];
    const ssize_t got = read_full_at(fd, header, SLB_HEADER_SIZE, 0);
    if (got < 0) return system_error(errno);
    // The length is tested first, so the signature is compared only against bytes that were really
    // read.
    if (static_cast<size_t>(got) < SLB_HEADER_SIZE ||
        std::memcmp(header, SLB_SIGNATURE, SLB_SIGNATURE_SIZE) != 0)
        return SLB_NO_LIBRARY;
    directory_offset = slb_get32(header + SLB_DIRECTORY_OFFSET_AT);
    return SLB_OK;
}

SlbDirectoryWalk::SlbDirectoryWalk(int fd, uint32_t directory_offset, uint8_t* window)
    : fd_(fd), window_(window), read_at_(directory_offset), position_(directory_offset) {}

// The refill rule: when the next field needs more bytes than the window holds, the unconsumed
// bytes move to its start and up to SLB_REFILL_SIZE more are read behind them. False when the
// bytes cannot be had.
bool SlbDirectoryWalk::need(size_t count) {
    if (window_left_ >= count) return true;
    // The move invalidates pointers that take() handed out earlier. With 100 bytes left over, they
    // go to the start and up to 2000 more land behind them.
    std::memmove(window_, window_ + window_pos_, window_left_);
    window_pos_ = 0;
    const ssize_t got =
        read_full_at(fd_, window_ + window_left_,
                     std::min(SLB_REFILL_SIZE, SLB_WINDOW_SIZE - window_left_), read_at_);
    // A failed read leaves the counts as they were, so position() still names the entry being
    // read.
    if (got < 0) {
        failed_ = true;
        error_ = errno;
        return false;
    }
    window_left_ += static_cast<size_t>(got);
    read_at_ += static_cast<uint64_t>(got);
    return window_left_ >= count;
}

// Does no check of its own: a need() covering `count` must have succeeded, or window_left_ would
// wrap around. position_ plus window_left_ equals read_at_ before and after.
const uint8_t* SlbDirectoryWalk::take(size_t count) {
    const uint8_t* p = window_ + window_pos_;
    window_pos_ += count;
    window_left_ -= count;
    position_ += count;
    return p;
}

// Makes the result final, and lets a failed read override whatever `step` the caller inferred from
// missing bytes, so next() need not test failed_ at each exit.
SlbWalkStep SlbDirectoryWalk::stop(SlbWalkStep step) {
    stopped_ = true;
    last_ = failed_ ? SlbWalkStep::read_error : step;
    return last_;
}

SlbWalkStep SlbDirectoryWalk::next(SlbDirEntryView& entry) {
    if (stopped_) return last_;
    if (!started_) {
        // The first read fills the whole window.
        started_ = true;
        const ssize_t got = read_full_at(fd_, window_, SLB_WINDOW_SIZE, read_at_);
        if (got < 0) {
            failed_ = true;
            error_ = errno;
        }
        // Zero bytes means the directory starts at or past the file's end, which counts as an
        // empty directory. After a failed read, stop() turns this into read_error.
        if (got <= 0) return stop(SlbWalkStep::end);
        window_left_ = static_cast<size_t>(got);
        read_at_ += static_cast<uint64_t>(got);
    }
    // No bytes left is a clean end between entries; one or more, but less than a head, is a broken
    // entry.
    if (!need(SLB_ENTRY_HEAD_SIZE))
        return stop(window_left_ == 0 ? SlbWalkStep::end : SlbWalkStep::cut_short);
    // The head is only looked at here, not taken, so a wrong marker or a cut entry leaves
    // position() at that entry's first byte.
    const uint8_t* head = window_ + window_pos_;
    if (head[0] != SLB_ENTRY_MARKER[0] || head[1] != SLB_ENTRY_MARKER[1])
        return stop(SlbWalkStep::not_an_entry);
    const size_t n = head[2];
    // The name and the offset behind it are had together, so that a refill for the offset
    // never moves the name from under the caller.
    if (!need(SLB_ENTRY_HEAD_SIZE + n + SLB_ENTRY_OFFSET_SIZE)) return stop(SlbWalkStep::cut_short);
    take(SLB_ENTRY_HEAD_SIZE);
    entry.name = take(n);
    entry.name_length = n;
    entry.item_offset = slb_get32(take(SLB_ENTRY_OFFSET_SIZE));
    entry.number = ++count_;
    return SlbWalkStep::entry;
}

int16_t slb_read_item_header(int fd, uint32_t offset, SlbItemHeader& item) {
    uint8_t head[SLB_ITEM_HEADER_SIZE];
    // The marker and the kind decide whether there is an item here at all.
    const size_t first = SLB_ITEM_KIND_AT + 1;
    // A read error and a short read both count as no item here, unlike the second read below,
    // which tells them apart. `item` is untouched on this return.
    if (read_full_at(fd, head, first, offset) != static_cast<ssize_t>(first) ||
        head[SLB_ITEM_MARKER_AT] != SLB_ITEM_MARKER[0] ||
        head[SLB_ITEM_MARKER_AT + 1] != SLB_ITEM_MARKER[1])
        return SLB_NO_ITEM;
    item.item_kind = head[SLB_ITEM_KIND_AT];
    if (item.item_kind != SLB_KIND_RECORDING) return SLB_WRONG_KIND;
    const size_t rest = SLB_ITEM_HEADER_SIZE - first;
    // Widened to 64 bits first, so an offset near the 32-bit limit does not wrap to the file's
    // start.
    const ssize_t got = read_full_at(fd, head + first, rest, uint64_t{offset} + first);
    if (got < 0) return system_error(errno);
    if (static_cast<size_t>(got) < rest) return SLB_CUT_SHORT;
    item.method = head[SLB_ITEM_METHOD_AT];
    item.stored_length = slb_get16(head + SLB_ITEM_STORED_AT);
    // The stored length is 16 bits wide and the buffers hold 65534 bytes, so 65535 is the one
    // value refused.
    if (item.stored_length > SPEECH_BUFFER_SIZE) return SLB_TOO_LONG;
    return SLB_OK;
}

int16_t slb_read_item(int fd, uint32_t offset, SlbItemHeader& item, uint8_t* packed, uint8_t* play,
                      uint16_t& play_length) {
    const int16_t r = slb_read_item_header(fd, offset, item);
    if (r != SLB_OK) return r;
    const size_t stored = item.stored_length;
    // The header check has already bounded `stored` by the size of `packed`.
    const ssize_t got = read_full_at(fd, packed, stored, uint64_t{offset} + SLB_ITEM_HEADER_SIZE);
    if (got < 0) return system_error(errno);
    if (static_cast<size_t>(got) < stored) return SLB_CUT_SHORT;
    // Measured first, so that an item too long for the play buffer leaves it untouched.
    const size_t length = slb_decode(packed, stored, item.method, nullptr, 0);
    if (length > SPEECH_BUFFER_SIZE) return SLB_TOO_LONG;
    slb_decode(packed, stored, item.method, play, SPEECH_BUFFER_SIZE);
    play_length = static_cast<uint16_t>(length);
    return SLB_OK;
}

int16_t slb_read_directory(int fd, SlbDirectory& out, size_t max_entries) {
    out = SlbDirectory{};
    uint32_t directory_offset = 0;
    const int16_t r = slb_read_header(fd, directory_offset);
    if (r == SLB_NO_LIBRARY) {
        out.problem =
            tr_utf8("not a speech library: shorter than its header, or without its signature");
        return r;
    }
    if (r != SLB_OK) {
        out.problem = tr_format(tr_utf8("cannot be read: %s"), std::strerror(errno));
        return r;
    }
    struct stat st {};
    // When the size is unknown, the largest value stands in, so neither size comparison below can
    // trip.
    const uint64_t size = ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : UINT64_MAX;
    // Without this test the walk would report a plain end, and a bad offset would look like an
    // empty directory. An offset equal to the size is accepted as empty.
    if (directory_offset > size) {
        out.problem =
            tr_format(tr_utf8("the directory's offset %s is past the file's end (%s bytes)"),
                      std::to_string(directory_offset).c_str(), std::to_string(size).c_str());
        return SLB_OK;
    }
    std::vector<uint8_t> window(SLB_WINDOW_SIZE);
    SlbDirectoryWalk walk(fd, directory_offset, window.data());
    std::unordered_set<std::string> names;
    for (;;) {
        SlbDirEntryView v{};
        const SlbWalkStep step = walk.next(v);
        const std::string at = std::to_string(walk.position());
        if (step == SlbWalkStep::end) break;
        if (step == SlbWalkStep::cut_short) {
            out.problem = tr_format(
                tr_utf8("the file ends inside the directory's entry at byte %s"), at.c_str());
            break;
        }
        if (step == SlbWalkStep::not_an_entry) {
            out.problem = tr_format(
                tr_utf8("the directory is damaged: the bytes at %s are not an entry"), at.c_str());
            break;
        }
        if (step == SlbWalkStep::read_error) {
            out.problem = tr_format(tr_utf8("cannot read the directory at byte %s: %s"), at.c_str(),
                                    std::strerror(walk.error()));
            break;
        }
        // Tested after a further entry has been found, so a directory of exactly max_entries is
        // listed without a problem.
        if (out.entries.size() == max_entries) {
            out.problem = tr_format(tr_utf8("more than %s entries; only the first are read"),
                                    std::to_string(max_entries).c_str());
            break;
        }
        SlbListedEntry e;
        // Copied because the walk's next step may move or overwrite the window the name lies in.
        e.name.assign(reinterpret_cast<const char*>(v.name), v.name_length);
        e.number = v.number;
        e.item_offset = v.item_offset;
        e.item_result = slb_read_item_header(fd, v.item_offset, e.item);
        // The header read does not look at the stored bytes themselves. An item at 100 with 50
        // stored bytes needs a file of at least 162.
        if (e.item_result == SLB_OK &&
            uint64_t{v.item_offset} + SLB_ITEM_HEADER_SIZE + e.item.stored_length > size)
            e.item_result = SLB_CUT_SHORT;
        // The name is recorded last, once the other tests pass, and insert() reports a repeat as
        // false. item_result plays no part: a lookup stops at the first matching name even if its
        // item is damaged.
        e.findable = e.name.size() <= SLB_KEY_MAX && !has_small_letters(e.name) &&
                     names.insert(e.name).second;
        out.entries.push_back(std::move(e));
    }
    return SLB_OK;
}
