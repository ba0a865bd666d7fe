// SPDX-License-Identifier: GPL-3.0-or-later
// A speech library opened through the program's own speech module.
#include "slbtool/slb_library.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/datafiles.hpp"
#include "speech/speech.hpp"

namespace {

std::string result_text(int result) {
    switch (result) {
        case -1:
            return "not a speech library, or no library open";
        case -3:
            return "no such key in the library";
        case -7:
            return "the entry is not a recording";
        case -8:
            return "the recording is too long for the program's buffers";
        case -9:
            return "the file ends inside the recording";
        default:
            if (result >= 256) return "system error " + std::to_string(result - 256);
            return "result " + std::to_string(result);
    }
}

uint32_t le(const uint8_t* d, size_t at, int n) {
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = v << 8 | d[at + k];
    return v;
}

}  // namespace

SlbLibrary::SlbLibrary() : packed_(SPEECH_BUFFER_SIZE), play_(SPEECH_BUFFER_SIZE) {}

SlbLibrary::~SlbLibrary() {
    slb_close();
    if (fd_ >= 0) ::close(fd_);
}

std::string SlbLibrary::open(const std::string& path) {
    path_ = path;
    // The module takes at most 64 characters of path, as DOS did; the open file's name under
    // /proc is always short, whatever folder the library is in.
    // Opened and checked without waiting: a FIFO or a device is refused, not read for ever.
    fd_ = data_open(path);
    if (fd_ < 0)
        return path + (errno == EINVAL
                           ? ": not a regular file"
                           : ": cannot be opened (" + std::string(std::strerror(errno)) + ")");
    proc_path_ = "/proc/self/fd/" + std::to_string(fd_);
    slb_params.name_ptr = proc_path_.c_str();
    slb_open();
    if (slb_params.result != 0) return path + ": " + result_text(slb_params.result);
    return "";
}

std::string SlbLibrary::load(const std::string& key, std::vector<uint8_t>& bits) {
    key_ = key;
    slb_params.name_ptr = key_.c_str();
    slb_params.packed_seg = packed_.data();
    slb_params.play_seg = play_.data();
    slb_load_by_key();
    if (slb_params.result != 0)
        return path_ + ": \"" + key + "\": " + result_text(slb_params.result);
    bits.assign(play_.begin(), play_.begin() + slb_params.play_length);
    return "";
}

void SlbLibrary::play() {
    slb_params.play_seg = play_.data();
    slb_play();
}

std::vector<SlbListing> SlbLibrary::entries() {
    // The module finds entries by key but does not hand out its directory, so the names (and
    // the method and stored length of each item header, for the listing) are read here, a few
    // bytes at a time where they lie, however large the file; whether the program can load
    // each one is then asked of the module.
    std::vector<SlbListing> out;
    uint8_t head[22];
    if (!read_at(0, head, sizeof head)) return out;
    uint64_t pos = le(head, 18, 4);
    while (out.size() < kMaxListed) {
        uint8_t entry[3 + 255 + 4];
        if (!read_at(pos, entry, 3) || entry[0] != 0xBB || entry[1] != 0x55) break;
        const size_t n = entry[2];
        if (!read_at(pos + 3, entry + 3, n + 4)) break;
        SlbListing e;
        e.key.assign(entry + 3, entry + 3 + n);
        uint8_t item[12];
        if (read_at(le(entry, 3 + n, 4), item, sizeof item)) {
            e.method = item[7];
            e.stored_bytes = le(item, 8, 2);
        }
        std::vector<uint8_t> bits;
        e.found = load(e.key, bits).empty();
        e.result = slb_params.result;
        e.decoded_bytes = bits.size();
        out.push_back(e);
        pos += 3 + n + 4;
    }
    return out;
}

bool SlbLibrary::read_at(uint64_t offset, uint8_t* buf, size_t n) const {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd_, buf + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}
