// SPDX-License-Identifier: GPL-3.0-or-later
// A speech library opened through the program's own speech module.
#include "slbtool/slb_library.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/catalogue.hpp"
#include "platform/datafiles.hpp"
#include "speech/slb_directory.hpp"
#include "speech/speech.hpp"

namespace {

std::string result_text(int result) {
    switch (result) {
        case SLB_NO_LIBRARY:
            return tr_utf8("not a speech library, or no library open");
        case SLB_NO_ITEM:
            return tr_utf8("no such key in the library");
        case SLB_WRONG_KIND:
            return tr_utf8("the entry is not a recording");
        case SLB_TOO_LONG:
            return tr_utf8("the recording is too long for the program's buffers");
        case SLB_CUT_SHORT:
            return tr_utf8("the file ends inside the recording");
        default:
            if (result >= SLB_SYSTEM_ERROR)
                return tr_format(tr_utf8("system error %d"), result - SLB_SYSTEM_ERROR);
            return tr_format(tr_utf8("result %d"), result);
    }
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
        return errno == EINVAL ? tr_format(tr_utf8("%s: not a regular file"), path.c_str())
                               : tr_format(tr_utf8("%s: cannot be opened (%s)"), path.c_str(),
                                           std::strerror(errno));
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
    // The directory as the program's reader walks it, each item's method and stored length
    // from its header; whether the program can load each entry by its key is then asked of the
    // module. The directory is read a window at a time, however large the file.
    std::vector<SlbListing> out;
    SlbDirectory dir;
    if (slb_read_directory(fd_, dir, kMaxListed) != SLB_OK) return out;
    for (const SlbListedEntry& d : dir.entries) {
        SlbListing e;
        e.key = d.name;
        e.method = d.item.method;
        e.stored_bytes = d.item.stored_length;
        std::vector<uint8_t> bits;
        e.found = load(e.key, bits).empty();
        e.result = slb_params.result;
        e.decoded_bytes = bits.size();
        out.push_back(e);
    }
    return out;
}
