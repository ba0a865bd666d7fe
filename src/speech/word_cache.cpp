// SPDX-License-Identifier: GPL-3.0-or-later
// The cache of made recordings. A file is the magic "LVXWORD1", the lengths of the id and of
// the recording and a check sum over both (32 bits each, little-endian), the id, the recording.
#include "speech/word_cache.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.hpp"
#include "speech/speech.hpp"

namespace {

constexpr char kMagic[8] = {'L', 'V', 'X', 'W', 'O', 'R', 'D', '1'};
constexpr size_t kHeaderSize = 8 + 3 * 4;
constexpr size_t kMaxId = 4096;

uint32_t fnv1a32(uint32_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

uint32_t check_sum(const std::string& id, const uint8_t* bits, size_t n) {
    uint32_t h = fnv1a32(2166136261u, reinterpret_cast<const uint8_t*>(id.data()), id.size());
    return fnv1a32(h, bits, n);
}

uint64_t fnv1a64(const std::string& s) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Far more than any file of the cache's holds: the header, the longest id and a full buffer.
constexpr size_t kMaxFileBytes = kHeaderSize + kMaxId + SPEECH_BUFFER_SIZE;

}  // namespace

std::string word_cache_dir() {
    // A relative XDG_CACHE_HOME is to be ignored, as for the data folder.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/letravox";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.cache/letravox";
    return "";
}

std::string word_cache_path(const std::string& id) {
    const std::string dir = word_cache_dir();
    if (dir.empty()) return "";
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx.word", static_cast<unsigned long long>(fnv1a64(id)));
    return dir + name;
}

bool word_cache_load(const std::string& id, std::vector<uint8_t>& bits) {
    bits.clear();
    const std::string path = word_cache_path(id);
    if (path.empty() || id.size() > kMaxId) return false;
    // A link, a pipe or a device in a file's place is never followed, waited on or read.
    std::string file;
    int err = 0;
    if (read_whole_file(path, kMaxFileBytes, file, err, FILE_READ_NO_FOLLOW) != FileRead::ok ||
        file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const auto* head = reinterpret_cast<const uint8_t*>(file.data());
    const uint32_t id_len = get32(head + 8), n = get32(head + 12), sum = get32(head + 16);
    // The lengths must be this id's and fit the play buffer, and the file end just there.
    if (id_len != id.size() || n > SPEECH_BUFFER_SIZE ||
        file.size() != kHeaderSize + id_len + uint64_t{n} ||
        file.compare(kHeaderSize, id_len, id) != 0)
        return false;
    const uint8_t* recording = head + kHeaderSize + id_len;
    if (check_sum(id, recording, n) != sum) return false;
    bits.assign(recording, recording + n);
    return true;
}

bool word_cache_store(const std::string& id, const std::vector<uint8_t>& bits) {
    const std::string path = word_cache_path(id);
    if (path.empty() || id.size() > kMaxId || bits.size() > SPEECH_BUFFER_SIZE) return false;
    // Private to the user, as the cache's rules ask.
    std::string error;
    if (!make_dirs(word_cache_dir(), 0700, error)) return false;
    std::vector<uint8_t> data(kHeaderSize + id.size() + bits.size());
    std::memcpy(data.data(), kMagic, sizeof kMagic);
    put32(data.data() + 8, static_cast<uint32_t>(id.size()));
    put32(data.data() + 12, static_cast<uint32_t>(bits.size()));
    put32(data.data() + 16, check_sum(id, bits.data(), bits.size()));
    std::copy(id.begin(), id.end(), data.begin() + kHeaderSize);
    std::copy(bits.begin(), bits.end(), data.begin() + static_cast<long>(kHeaderSize + id.size()));
    // Written beside its place and renamed into it, so that a reader never finds half a file
    // and two runs that make the same word at once leave one whole file. A cache file lost in
    // a crash is only made again, so it is not synced to the disk.
    AtomicWrite how;
    how.durable = false;
    return write_file_atomically(path, data, error, how);
}
