// SPDX-License-Identifier: GPL-3.0-or-later
// The cache of made recordings. A file is the magic "LVXWORD1", the lengths of the id and of
// the recording and a check sum over both (32 bits each, little-endian), the id, the recording.
#include "speech/word_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool read_full(int fd, uint8_t* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool write_full(int fd, const uint8_t* buf, size_t n) {
    size_t put = 0;
    while (put < n) {
        ssize_t w = ::write(fd, buf + put, n - put);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        put += static_cast<size_t>(w);
    }
    return true;
}

// Makes the folder and any parent it lacks, private to the user as the cache's rules ask.
bool make_dirs(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const size_t slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0 && !make_dirs(dir.substr(0, slash))) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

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
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    bool ok = false;
    struct stat st;
    uint8_t head[kHeaderSize];
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_full(fd, head, kHeaderSize) &&
        std::memcmp(head, kMagic, sizeof kMagic) == 0) {
        const uint32_t id_len = get32(head + 8), n = get32(head + 12), sum = get32(head + 16);
        // The lengths must be this id's and fit the play buffer, and the file end just there.
        if (id_len == id.size() && n <= SPEECH_BUFFER_SIZE &&
            static_cast<uint64_t>(st.st_size) == kHeaderSize + id_len + uint64_t{n}) {
            std::string stored(id_len, '\0');
            bits.resize(n);
            ok = read_full(fd, reinterpret_cast<uint8_t*>(stored.data()), id_len) && stored == id &&
                 read_full(fd, bits.data(), n) && check_sum(id, bits.data(), n) == sum;
        }
    }
    ::close(fd);
    if (!ok) bits.clear();
    return ok;
}

bool word_cache_store(const std::string& id, const std::vector<uint8_t>& bits) {
    const std::string path = word_cache_path(id);
    if (path.empty() || id.size() > kMaxId || bits.size() > SPEECH_BUFFER_SIZE) return false;
    if (!make_dirs(word_cache_dir())) return false;
    // Written beside its place and renamed into it, so that a reader never finds half a file
    // and two runs that make the same word at once leave one whole file.
    std::string tmp = path + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    std::vector<uint8_t> data(kHeaderSize);
    std::memcpy(data.data(), kMagic, sizeof kMagic);
    put32(data.data() + 8, static_cast<uint32_t>(id.size()));
    put32(data.data() + 12, static_cast<uint32_t>(bits.size()));
    put32(data.data() + 16, check_sum(id, bits.data(), bits.size()));
    data.insert(data.end(), id.begin(), id.end());
    data.insert(data.end(), bits.begin(), bits.end());
    bool ok = write_full(fd, data.data(), data.size());
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}
