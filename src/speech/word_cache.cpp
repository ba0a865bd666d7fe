// SPDX-License-Identifier: GPL-3.0-or-later
// The cache of made recordings. A file is the magic "LVXWORD2", the lengths of the id, of the
// recording and of its clear sound (0, or its samples' count) and a check sum over all three
// (32 bits each, little-endian), the id, the recording, the clear sound as 16-bit samples.
#include "speech/word_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.hpp"
#include "platform/language.hpp"
#include "speech/speech.hpp"
#include "voice/clear_sound.hpp"

namespace {

// Version 1 had no clear sound: its files are made again, with one.
constexpr char kMagic[8] = {'L', 'V', 'X', 'W', 'O', 'R', 'D', '2'};
constexpr size_t kHeaderSize = 8 + 4 * 4;
constexpr size_t kMaxId = 4096;

uint32_t fnv1a32(uint32_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

uint32_t check_sum(const std::string& id, const uint8_t* body, size_t n) {
    uint32_t h = fnv1a32(2166136261u, reinterpret_cast<const uint8_t*>(id.data()), id.size());
    return fnv1a32(h, body, n);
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

// Far more than any file of the cache's holds: the header, the longest id, a full buffer and
// its clear sound.
constexpr size_t kMaxFileBytes =
    kHeaderSize + kMaxId + SPEECH_BUFFER_SIZE + 2 * clear_frames_for(SPEECH_BUFFER_SIZE);

}  // namespace

std::string word_cache_dir() {
    // A relative XDG_CACHE_HOME is to be ignored, as for the data folder.
    std::string dir;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        dir = std::string(xdg) + "/letravox";
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        dir = std::string(home) + "/.cache/letravox";
    // Each language's words apart, as its voice makes them.
    const std::string lang = language_data_folder();
    return dir.empty() || lang.empty() ? dir : dir + "/" + lang;
}

std::string word_cache_path(const std::string& id) {
    const std::string dir = word_cache_dir();
    if (dir.empty()) return "";
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx.word", static_cast<unsigned long long>(fnv1a64(id)));
    return dir + name;
}

bool word_cache_load(const std::string& id, std::vector<uint8_t>& bits, std::vector<float>* clear) {
    bits.clear();
    if (clear) clear->clear();
    const std::string path = word_cache_path(id);
    if (path.empty() || id.size() > kMaxId) return false;
    // A link, a pipe or a device in a file's place is never followed, waited on or read.
    std::string file;
    int err = 0;
    if (read_whole_file(path, kMaxFileBytes, file, err, FILE_READ_NO_FOLLOW) != FileRead::ok ||
        file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const auto* head = reinterpret_cast<const uint8_t*>(file.data());
    const uint32_t id_len = get32(head + 8), n = get32(head + 12), m = get32(head + 16),
                   sum = get32(head + 20);
    // The lengths must be this id's, fit the play buffer, give a clear sound of none or of the
    // recording's length, and the file end just there.
    if (id_len != id.size() || n > SPEECH_BUFFER_SIZE || (m != 0 && m != clear_frames_for(n)) ||
        file.size() != kHeaderSize + id_len + uint64_t{n} + 2 * uint64_t{m} ||
        file.compare(kHeaderSize, id_len, id) != 0)
        return false;
    const uint8_t* body = head + kHeaderSize + id_len;
    if (check_sum(id, body, n + 2 * size_t{m}) != sum) return false;
    bits.assign(body, body + n);
    if (clear) {
        clear->resize(m);
        for (size_t i = 0; i < m; ++i) {
            const auto v = static_cast<int16_t>(body[n + 2 * i] | (body[n + 2 * i + 1] << 8));
            (*clear)[i] = static_cast<float>(v) / 32768.0f;
        }
    }
    return true;
}

bool word_cache_store(const std::string& id, const std::vector<uint8_t>& bits,
                      const std::vector<float>& clear) {
    const std::string path = word_cache_path(id);
    if (path.empty() || id.size() > kMaxId || bits.size() > SPEECH_BUFFER_SIZE) return false;
    // A clear sound of another length would never be played: it is not kept.
    const size_t m = clear.size() == clear_frames_for(bits.size()) ? clear.size() : 0;
    // Private to the user, as the cache's rules ask.
    std::string error;
    if (!make_dirs(word_cache_dir(), 0700, error)) return false;
    std::vector<uint8_t> data(kHeaderSize + id.size() + bits.size() + 2 * m);
    std::memcpy(data.data(), kMagic, sizeof kMagic);
    put32(data.data() + 8, static_cast<uint32_t>(id.size()));
    put32(data.data() + 12, static_cast<uint32_t>(bits.size()));
    put32(data.data() + 16, static_cast<uint32_t>(m));
    std::copy(id.begin(), id.end(), data.begin() + kHeaderSize);
    uint8_t* body = data.data() + kHeaderSize + id.size();
    std::copy(bits.begin(), bits.end(), body);
    for (size_t i = 0; i < m; ++i) {
        const float v = std::isfinite(clear[i]) ? std::clamp(clear[i], -1.0f, 1.0f) : 0.0f;
        const auto q = static_cast<int16_t>(std::lround(v * 32767.0f));
        body[bits.size() + 2 * i] = static_cast<uint8_t>(q & 0xff);
        body[bits.size() + 2 * i + 1] = static_cast<uint8_t>((q >> 8) & 0xff);
    }
    put32(data.data() + 20, check_sum(id, body, bits.size() + 2 * m));
    // Written beside its place and renamed into it, so that a reader never finds half a file
    // and two runs that make the same word at once leave one whole file. A cache file lost in
    // a crash is only made again, so it is not synced to the disk.
    AtomicWrite how;
    how.durable = false;
    return write_file_atomically(path, data, error, how);
}
