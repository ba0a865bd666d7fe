// A speech library opened through the program's own speech module.
#include "slbtool/slb_library.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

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

uint32_t le(const std::vector<uint8_t>& d, size_t at, int n) {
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
    fd_ = ::open(path.c_str(), O_RDONLY);
    if (fd_ < 0) return path + ": cannot be opened";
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
    // the method and stored length of each item header, for the listing) are read here;
    // whether the program can load each one is then asked of the module.
    std::vector<SlbListing> out;
    std::ifstream in(path_, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 22) return out;
    size_t pos = le(d, 18, 4);
    while (pos + 3 <= d.size() && d[pos] == 0xBB && d[pos + 1] == 0x55) {
        const size_t n = d[pos + 2];
        if (pos + 3 + n + 4 > d.size()) break;
        SlbListing e;
        e.key.assign(d.begin() + static_cast<std::ptrdiff_t>(pos + 3),
                     d.begin() + static_cast<std::ptrdiff_t>(pos + 3 + n));
        const size_t item = le(d, pos + 3 + n, 4);
        if (item + 12 <= d.size()) {
            e.method = d[item + 7];
            e.stored_bytes = le(d, item + 8, 2);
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
