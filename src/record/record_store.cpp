// SPDX-License-Identifier: GPL-3.0-or-later
// The parent's speech libraries. Each library the parent has recorded into is kept twice in the
// user's data folder: the parent's recordings alone in recorded/NAME (so the screen knows what
// is theirs, and a new default voice can fill the rest later), and the whole library as NAME,
// which the program finds before the default: the parent's recordings, and the default voice's
// for every other key it says, so that nothing goes silent. Both are written through a
// temporary file and a rename, so that a crash, a full disk or a closed window leaves the old
// file or the new one, never a part; the defaults are only ever read.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/datafiles.hpp"
#include "platform/files.hpp"
#include "platform/stop.hpp"
#include "record/record.hpp"
#include "speech/slb_directory.hpp"
#include "speech/speech_keys.hpp"
#include "voice/slb_writer.hpp"

RecordLibraryState record_libraries[RECORD_LIBRARIES];

namespace {

// Far more than the program's libraries need: 76 recordings of 64 KiB each are under 5 MiB.
constexpr off_t kMaxLibraryBytes = 64 << 20;
// And far more entries than they hold.
constexpr size_t kMaxEntries = 65535;

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// mkdir -p, each new folder private to the user as the data folder's base should be.
bool make_dirs(const std::string& path, std::string& error) {
    std::string reason, part;
    if (::make_dirs(path, 0700, reason, &part)) return true;
    error = "cannot make the folder " + part + ": " + reason;
    return false;
}

std::string real(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// The parent's files must never land on the defaults (XDG_DATA_HOME pointed at /usr/share, say).
bool user_dir_is_a_default(const std::string& user) {
    const std::string u = real(user);
    if (u.empty()) return false;
    for (const std::string& d : data_default_dirs())
        if (real(d) == u) return true;
    return false;
}

std::vector<SlbEntry> entries_of(const RecordBits& bits, const std::vector<std::string>& order) {
    std::vector<SlbEntry> out;
    for (const std::string& k : order) {
        auto it = bits.find(slb_normalise_key(k));
        if (it != bits.end()) out.push_back({k, it->second});
    }
    // Any other key (the parent's own words) after, in key order.
    for (const auto& [k, b] : bits) {
        bool listed = false;
        for (const std::string& o : order) listed |= slb_normalise_key(o) == k;
        if (!listed) out.push_back({k, b});
    }
    return out;
}

// What the whole library holds: the parent's recordings, then the defaults for the rest.
RecordBits whole_library(const RecordLibraryState& s, int library) {
    RecordBits all = s.own;
    for (const std::string& k : record_library_keys(library)) {
        const std::string key = slb_normalise_key(k);
        if (all.count(key)) continue;
        auto d = s.defaults.find(key);
        if (d != s.defaults.end()) all[key] = d->second;
    }
    return all;
}

// Every spelling of a library's name in a folder.
std::vector<std::string> spellings_in(const std::string& dir, const std::string& name) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (::strcasecmp(e->d_name, name.c_str()) == 0) out.push_back(dir + "/" + e->d_name);
        ::closedir(d);
    }
    return out;
}

}  // namespace

std::vector<std::string> record_library_keys(int library) {
    std::vector<std::string> keys;
    if (library < 0 || library >= RECORD_LIBRARIES) return keys;
    for (const SpeechLibraryKeys& l : SPEECH_LIBRARY_KEYS)
        if (std::strcmp(l.library, record_library_names[library]) == 0)
            for (const char* k : l.keys) keys.emplace_back(k);
    return keys;
}

std::string record_user_dir() {
    return data_user_dir();
}

std::string record_takes_dir() {
    const std::string user = data_user_dir();
    return user.empty() ? "" : user + "/recorded";
}

std::string record_read_library(const std::string& path, RecordBits& out) {
    out.clear();
    // Opened without waiting and checked after: a FIFO or a device put in the library's place
    // is refused, not waited on, and a file far past any library is not loaded.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return path + ": cannot be opened";
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxLibraryBytes) {
        ::close(fd);
        return path + ": not a speech library (not a plain file, or far too big)";
    }
    // Each recording is read as the program's speech module reads it, so it is what the
    // program plays.
    SlbDirectory dir;
    std::string error;
    if (slb_read_directory(fd, dir, kMaxEntries) != SLB_OK) {
        error = path + ": not a speech library";
    } else {
        std::vector<uint8_t> packed(SPEECH_BUFFER_SIZE), play(SPEECH_BUFFER_SIZE);
        for (const SlbListedEntry& e : dir.entries) {
            // The first entry of a key is the one the program finds.
            if (e.name.empty() || !e.findable) continue;
            SlbItemHeader item;
            uint16_t length = 0;
            if (slb_read_item(fd, e.item_offset, item, packed.data(), play.data(), length) ==
                SLB_OK)
                out[e.name].assign(play.begin(), play.begin() + length);
        }
    }
    ::close(fd);
    return error;
}

std::string record_load() {
    std::string problems;
    const std::string user = record_user_dir(), takes = record_takes_dir();
    for (int lib = 0; lib < RECORD_LIBRARIES; ++lib) {
        RecordLibraryState& s = record_libraries[lib];
        s = RecordLibraryState{};
        const char* name = record_library_names[lib];
        for (const std::string& dir : data_default_dirs()) {
            s.default_path = data_find_in(dir, name);
            if (!s.default_path.empty()) break;
        }
        if (!s.default_path.empty()) {
            std::string err = record_read_library(s.default_path, s.defaults);
            if (!err.empty()) problems += err + "\n";
        }
        if (user.empty()) continue;
        s.saved_path = data_find_in(user, name);
        RecordBits saved;
        if (!s.saved_path.empty()) {
            std::string err = record_read_library(s.saved_path, saved);
            if (!err.empty()) problems += err + "\n";
        }
        const std::string takes_path = data_find_in(takes, name);
        if (!takes_path.empty()) {
            std::string err = record_read_library(takes_path, s.own);
            if (!err.empty()) problems += err + "\n";
            s.stale = saved != whole_library(s, lib);
        } else {
            // A library the parent made before (with slbtool, say): what differs from the
            // default voice is theirs, and is kept.
            for (const auto& [key, bits] : saved) {
                auto d = s.defaults.find(key);
                if (d == s.defaults.end() || d->second != bits) s.own[key] = bits;
            }
        }
    }
    return problems;
}

std::string record_save_library(int library) {
    if (library < 0 || library >= RECORD_LIBRARIES) return "no such library";
    // A parent's second Ctrl-C lets the library and its takes reach the disk whole.
    FinishBeforeStop saving;
    RecordLibraryState& s = record_libraries[library];
    const std::string user = record_user_dir(), takes = record_takes_dir();
    if (user.empty()) return "there is no user data folder (neither XDG_DATA_HOME nor HOME is set)";
    const std::string name = record_library_names[library];
    if (user_dir_is_a_default(user))
        return user + " is where the default voice is; your recordings are not saved there";
    std::string error;
    if (!make_dirs(takes, error)) return error;
    const std::string whole_path = user + "/" + name, takes_path = takes + "/" + name;
    if (s.own.empty()) {
        // Nothing of the parent's left: the default voice is found again.
        for (const std::string& p : spellings_in(takes, name)) ::unlink(p.c_str());
        for (const std::string& p : spellings_in(user, name)) ::unlink(p.c_str());
        s.saved_path.clear();
        s.stale = false;
        return "";
    }
    const std::vector<std::string> order = record_library_keys(library);
    error = slb_write_library(takes_path, entries_of(s.own, order));
    if (!error.empty()) return error;
    error = slb_write_library(whole_path, entries_of(whole_library(s, library), order));
    if (!error.empty()) return error;
    // Another spelling of the name would be found instead of this one in some folders.
    for (const std::string& p : spellings_in(user, name))
        if (p != whole_path) ::unlink(p.c_str());
    s.saved_path = whole_path;
    s.stale = false;
    return "";
}

const std::vector<uint8_t>* record_bits_for(const RecordTarget& t) {
    if (t.library < 0 || t.library >= RECORD_LIBRARIES) return nullptr;
    const RecordLibraryState& s = record_libraries[t.library];
    const std::string key = slb_normalise_key(t.key);
    if (auto it = s.own.find(key); it != s.own.end()) return &it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return &it->second;
    return nullptr;
}

bool record_item_is_own(const RecordItem& item) {
    for (const RecordTarget& t : item.targets)
        if (record_libraries[t.library].own.count(slb_normalise_key(t.key))) return true;
    return false;
}

std::string record_reset(std::vector<std::string>& removed) {
    removed.clear();
    const std::string user = record_user_dir(), takes = record_takes_dir();
    if (user.empty()) return "there is no user data folder (neither XDG_DATA_HOME nor HOME is set)";
    if (user_dir_is_a_default(user))
        return user + " is where the default voice is; nothing removed";
    std::string error;
    for (const char* name : record_library_names) {
        for (const std::string& dir : {takes, user}) {
            for (const std::string& p : spellings_in(dir, name)) {
                if (::unlink(p.c_str()) == 0)
                    removed.push_back(p);
                else
                    error += "cannot remove " + p + ": " + std::strerror(errno) + "\n";
            }
        }
    }
    if (exists(takes)) ::rmdir(takes.c_str());  // left when it holds something else
    for (RecordLibraryState& s : record_libraries) {
        s.own.clear();
        s.saved_path.clear();
        s.stale = false;
    }
    return error;
}
