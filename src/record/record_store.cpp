// SPDX-License-Identifier: GPL-3.0-or-later
// The parent's speech libraries. Each library the parent has recorded into is kept twice in the
// user's data folder: the parent's recordings alone in recorded/NAME (so the screen knows what
// is theirs, and a new default voice can fill the rest later), and the whole library as NAME,
// which the program finds before the default: the parent's recordings, and the default voice's
// for every other key it says, so that nothing goes silent. Beside each is its clear sound
// companion (NAME.clear.opus): the clear sound of each take, and the default voice's for the
// rest, read from the default's companion. Both are written through a
// temporary file and a rename, so that a crash, a full disk or a closed window leaves the old
// file or the new one, never a part; the defaults are only ever read. A list beside them
// (screen-saved.txt) names what the screen wrote, so that going back to the default voice can
// tell it from what the parent made by hand; and a lock file keeps a second screen out.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/datafiles.hpp"
#include "platform/files.hpp"
#include "platform/language.hpp"
#include "platform/stop.hpp"
#include "platform/trace.hpp"
#include "record/record.hpp"
#include "speech/slb_directory.hpp"
#include "speech/speech_keys.hpp"
#include "speech/word_list.hpp"
#include "voice/clear_sound.hpp"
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
    error = tr_format(tr_utf8("cannot make the folder %s: %s"), part.c_str(), reason.c_str());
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
    const std::string lang = language_data_folder();
    for (const std::string& d : data_default_dirs())
        if (real(lang.empty() ? d : d + "/" + lang) == u) return true;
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

// What the whole library holds: the parent's recordings, then what was made for the rest,
// then the defaults.
RecordBits whole_library(const RecordLibraryState& s, int library) {
    RecordBits all = s.own;
    for (const auto& [key, bits] : s.made) all.emplace(key, bits);
    for (const std::string& k : record_library_keys(library)) {
        const std::string key = slb_normalise_key(k);
        if (all.count(key)) continue;
        auto d = s.defaults.find(key);
        if (d != s.defaults.end()) all[key] = d->second;
    }
    return all;
}

// From the companion beside the library at `library_path`, the clear sound of each key of
// `bits` that it holds made for that recording (and `out` lacks). A companion that is missing or
// damaged gives nothing: those keys play their bits.
void read_companion(const std::string& library_path, const RecordBits& bits, RecordClear& out) {
    ClearCompanion c;
    if (!c.open(clear_companion_path(library_path)).empty()) return;
    for (const auto& [key, b] : bits) {
        std::vector<float> samples;
        if (!out.count(key) && c.has(key, b.size()) && c.read(key, b.size(), samples).empty())
            out[key] = std::move(samples);
    }
}

const std::vector<float>* clear_in(const RecordClear& clear, const std::string& key,
                                   size_t nbytes) {
    auto it = clear.find(key);
    return it != clear.end() && it->second.size() == clear_frames_for(nbytes) ? &it->second
                                                                              : nullptr;
}

// The clear sound of a key of the whole library, from where its bits come (whole_library).
const std::vector<float>* whole_clear(RecordLibraryState& s, const std::string& key,
                                      size_t nbytes) {
    if (s.own.count(key)) return clear_in(s.own_clear, key, nbytes);
    if (s.made.count(key)) return clear_in(s.made_clear, key, nbytes);
    if (!s.default_clear_read && !s.default_path.empty())
        read_companion(s.default_path, s.defaults, s.default_clear);
    s.default_clear_read = true;
    return clear_in(s.default_clear, key, nbytes);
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

// Writes the companion of the library just written at `library_path` from what it holds, and
// removes any other spelling of its name. With no clear sound for any key, or when it cannot be
// written, none is left there, so that an old one is never played for new takes.
std::string write_companion(RecordLibraryState& s, const std::string& library_path,
                            const std::vector<SlbEntry>& entries, bool takes) {
    std::vector<ClearItem> items;
    for (const SlbEntry& e : entries) {
        const std::string key = slb_normalise_key(e.key);
        const std::vector<float>* clear =
            takes ? clear_in(s.own_clear, key, e.bits.size()) : whole_clear(s, key, e.bits.size());
        if (clear) items.push_back({e.key, e.bits.size(), *clear});
    }
    const size_t slash = library_path.rfind('/');
    const std::string dir = library_path.substr(0, slash),
                      name = clear_companion_name(library_path.substr(slash + 1)),
                      path = dir + "/" + name;
    std::string error = items.empty() ? "" : clear_write(path, items);
    for (const std::string& p : spellings_in(dir, name))
        if (items.empty() || !error.empty() || p != path) ::unlink(p.c_str());
    return error;
}

// Removes every spelling of the companion of the library `name` in `dir`.
void remove_companion(const std::string& dir, const std::string& name) {
    for (const std::string& p : spellings_in(dir, clear_companion_name(name))) ::unlink(p.c_str());
}

constexpr const char* kLockName = "recording.lock";
constexpr const char* kListName = "screen-saved.txt";
constexpr size_t kMaxListBytes = 1 << 20;

int lock_fd = -1;
std::string lock_dir;  // the folder lock_fd holds

bool locked_here(const std::string& user) {
    return lock_fd >= 0 && lock_dir == user;
}

// A file's size and FNV-1a hash of its bytes; false when it is no plain file that can be read.
bool file_sum(const std::string& path, long long& size, uint64_t& hash) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxLibraryBytes;
    hash = 14695981039346656037ull;
    size = 0;
    unsigned char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) hash = (hash ^ buf[i]) * 1099511628211ull;
        size += n;
    }
    ::close(fd);
    return ok;
}

// The list of what the screen saved: each file (its name in the user's folder, its size and
// hash when written) and the keys it carried over from a library made by hand, which are
// that library's, not a default voice's of the time.
struct SavedList {
    std::map<std::string, std::pair<long long, uint64_t>> files;
    std::map<std::string, std::set<std::string>> made;  // library name -> keys

    // Whether the file at `path` is what the screen saved as `rel`.
    bool matches(const std::string& rel, const std::string& path) const {
        auto it = files.find(rel);
        long long size = 0;
        uint64_t hash = 0;
        return it != files.end() && file_sum(path, size, hash) && it->second.first == size &&
               it->second.second == hash;
    }
};

bool known_name(const std::string& rel) {
    for (const char* name : record_library_names)
        if (rel == name || rel == std::string("recorded/") + name) return true;
    return false;
}

// Read as anything a folder may hold: a line that is not one of the list's is passed over.
SavedList read_saved_list(const std::string& user) {
    SavedList list;
    std::string text;
    int err = 0;
    if (read_whole_file(user + "/" + kListName, kMaxListBytes, text, err, FILE_READ_NO_FOLLOW) !=
        FileRead::ok)
        return list;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        char rel[256];
        long long size = 0;
        unsigned long long hash = 0;
        if (line.rfind("file ", 0) == 0 &&
            std::sscanf(line.c_str(), "file %255s %lld %llx", rel, &size, &hash) == 3 &&
            known_name(rel)) {
            list.files[rel] = {size, hash};
        } else if (line.rfind("made ", 0) == 0) {
            const size_t space = line.find(' ', 5);
            if (space == std::string::npos) continue;
            const std::string name = line.substr(5, space - 5), key = line.substr(space + 1);
            if (known_name(name) && !key.empty()) list.made[name].insert(key);
        }
    }
    return list;
}

// Written whole or not at all, as the libraries are.
std::string write_saved_list(const std::string& user, const SavedList& list) {
    const std::string path = user + "/" + kListName;
    if (list.files.empty()) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return tr_format(tr_utf8("cannot remove %s: %s"), path.c_str(), std::strerror(errno));
        return "";
    }
    std::string text =
        "# What the recording screen saved: file NAME SIZE HASH, and made NAME KEY\n";
    char line[400];
    for (const auto& [rel, sum] : list.files) {
        std::snprintf(line, sizeof line, "file %s %lld %016llx\n", rel.c_str(), sum.first,
                      static_cast<unsigned long long>(sum.second));
        text += line;
    }
    for (const auto& [name, keys] : list.made)
        if (list.files.count(name))
            for (const std::string& k : keys)
                if (k.find('\n') == std::string::npos) text += "made " + name + " " + k + "\n";
    std::string error;
    if (!write_file_atomically(path, std::vector<uint8_t>(text.begin(), text.end()), error))
        return error;
    return "";
}

// The parent's part of one library, read from the user's folder: the takes from recorded/,
// and from the whole library what was made for it. Where the screen saved the library and it
// is unchanged since, a key the default voice says is the default's (a newer default voice
// then fills it) unless the screen carried it over from a library made by hand; in a library
// made or changed by hand, whatever differs from the default voice was made for it.
void load_user_library(int lib, const SavedList& list, std::string& problems) {
    RecordLibraryState& s = record_libraries[lib];
    s.own.clear();
    s.made.clear();
    s.saved_path.clear();
    s.stale = false;
    const std::string user = record_user_dir(), takes = record_takes_dir();
    if (user.empty()) {
        s.loaded.clear();
        return;
    }
    const std::string name = record_library_names[lib];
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
    }
    const bool screens = !takes_path.empty() && s.saved_path == user + "/" + name &&
                         list.matches(name, s.saved_path);
    const auto carried = list.made.find(name);
    for (const auto& [key, bits] : saved) {
        if (s.own.count(key)) continue;
        auto d = s.defaults.find(key);
        if (d == s.defaults.end() ||
            (d->second != bits &&
             (!screens || (carried != list.made.end() && carried->second.count(key)))))
            s.made[key] = bits;
    }
    if (!takes_path.empty()) s.stale = saved != whole_library(s, lib);
    s.loaded = s.own;
    s.own_clear.clear();
    s.made_clear.clear();
    if (!takes_path.empty()) read_companion(takes_path, s.own, s.own_clear);
    if (!s.saved_path.empty()) {
        read_companion(s.saved_path, s.own, s.own_clear);
        read_companion(s.saved_path, s.made, s.made_clear);
    }
}

// A companion's temporary file (clear_write's .clear-XXXXXX).
bool is_companion_temporary(const char* entry) {
    if (std::strlen(entry) != 13 || std::strncmp(entry, ".clear-", 7) != 0) return false;
    for (size_t i = 7; i < 13; ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

bool is_temporary_of(const char* entry, const std::string& name) {
    const size_t n = name.size();
    if (std::strlen(entry) != n + 7 || std::strncmp(entry, name.c_str(), n) != 0 || entry[n] != '.')
        return false;
    for (size_t i = n + 1; i < n + 7; ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// A key of English's alphabet.slb that another language's voice has not: a letter A to Z, or
// one of English's default words (digits and signs are every language's).
bool english_letter_or_word(const char* key) {
    if (key[0] >= 'A' && key[0] <= 'Z' && key[1] == '\0') return true;
    for (const char* w : word_speech_keys)
        if (std::strcmp(w, key) == 0 && std::isalpha(static_cast<unsigned char>(key[0])))
            return true;
    return false;
}

}  // namespace

std::vector<std::string> record_library_keys(int library) {
    std::vector<std::string> keys;
    if (library < 0 || library >= RECORD_LIBRARIES) return keys;
    // Another language's letters are its alphabet's, keyed by their capitals in UTF-8, and its
    // words are its word list's (the parent's own words): English's A to Z and default words
    // are no keys of its voice.
    const bool english = language_data_folder().empty();
    if (!english && library == LIB_ALPHABET)
        for (uint8_t code : language_alphabet())
            keys.push_back(charset::to_utf8(std::string(1, static_cast<char>(code))));
    for (const SpeechLibraryKeys& l : SPEECH_LIBRARY_KEYS) {
        if (std::strcmp(l.library, record_library_names[library]) != 0) continue;
        for (const char* k : l.keys) {
            if (!english && library == LIB_ALPHABET && english_letter_or_word(k)) continue;
            keys.emplace_back(k);
        }
    }
    return keys;
}

std::string record_user_dir() {
    // A language's recordings are kept apart from every other's, where its voice is looked for.
    const std::string user = data_user_dir(), lang = language_data_folder();
    return user.empty() || lang.empty() ? user : user + "/" + lang;
}

std::string record_takes_dir() {
    const std::string user = record_user_dir();
    return user.empty() ? "" : user + "/recorded";
}

std::string record_read_library(const std::string& path, RecordBits& out) {
    out.clear();
    // Opened without waiting and checked after: a FIFO or a device put in the library's place
    // is refused, not waited on, and a file far past any library is not loaded.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return tr_format(tr_utf8("%s: cannot be opened"), path.c_str());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxLibraryBytes) {
        ::close(fd);
        return tr_format(tr_utf8("%s: not a speech library (not a plain file, or far too big)"),
                         path.c_str());
    }
    // Each recording is read as the program's speech module reads it, so it is what the
    // program plays.
    SlbDirectory dir;
    std::string error;
    if (slb_read_directory(fd, dir, kMaxEntries) != SLB_OK) {
        error = tr_format(tr_utf8("%s: not a speech library"), path.c_str());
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

std::string record_lock() {
    const std::string user = record_user_dir();
    if (locked_here(user)) return "";
    record_unlock();
    // A folder that is not there yet is made by the first save, which takes the lock then.
    if (user.empty() || !exists(user) || user_dir_is_a_default(user)) return "";
    const std::string path = user + "/" + kLockName;
    // The screen that has the folder removes the lock file as it lets go; one opened just
    // before that is no lock, so the file locked must still be the one of that name.
    for (int tries = 0; tries < 8; ++tries) {
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return "";
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return "";
        }
        int rc;
        while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            if (busy)
                return tr_format(tr_utf8("ANOTHER RECORDING SCREEN HAS YOUR RECORDINGS OPEN (%s). "
                                         "CLOSE IT FIRST, SO THAT NO TAKE IS LOST."),
                                 user.c_str());
            return "";
        }
        struct stat now {};
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino) {
            lock_fd = fd;
            lock_dir = user;
            return "";
        }
        ::close(fd);
    }
    return "";
}

void record_unlock() {
    if (lock_fd < 0) return;
    ::unlink((lock_dir + "/" + kLockName).c_str());
    ::close(lock_fd);
    lock_fd = -1;
    lock_dir.clear();
}

std::vector<std::string> record_clean_temporaries() {
    std::vector<std::string> removed;
    const std::string user = record_user_dir();
    // A temporary file of another screen's save in progress is never taken for a leftover.
    if (user.empty() || !locked_here(user)) return removed;
    std::vector<std::string> names(std::begin(record_library_names),
                                   std::end(record_library_names));
    names.emplace_back(kListName);
    for (const std::string& dir : {user, record_takes_dir()}) {
        DIR* d = ::opendir(dir.c_str());
        if (!d) continue;
        std::vector<std::string> found;
        while (dirent* e = ::readdir(d)) {
            bool temporary = is_companion_temporary(e->d_name);
            for (const std::string& name : names) temporary |= is_temporary_of(e->d_name, name);
            if (temporary) found.push_back(dir + "/" + e->d_name);
        }
        ::closedir(d);
        for (const std::string& p : found) {
            struct stat st {};
            if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(p.c_str()) == 0) {
                removed.push_back(p);
                trace_event("record_clean", {{"path", p}});
            }
        }
    }
    return removed;
}

std::string record_load() {
    std::string problems;
    record_clean_temporaries();
    const std::string user = record_user_dir();
    const SavedList list = user.empty() ? SavedList{} : read_saved_list(user);
    for (int lib = 0; lib < RECORD_LIBRARIES; ++lib) {
        RecordLibraryState& s = record_libraries[lib];
        s = RecordLibraryState{};
        const char* name = record_library_names[lib];
        const std::string lang = language_data_folder();
        for (const std::string& dir : data_default_dirs()) {
            s.default_path = data_find_in(lang.empty() ? dir : dir + "/" + lang, name);
            if (!s.default_path.empty()) break;
        }
        if (!s.default_path.empty()) {
            std::string err = record_read_library(s.default_path, s.defaults);
            if (!err.empty()) problems += err + "\n";
        }
        load_user_library(lib, list, problems);
    }
    return problems;
}

std::string record_save_library(int library) {
    if (library < 0 || library >= RECORD_LIBRARIES) return tr_utf8("no such library");
    // A parent's second Ctrl-C lets the library and its takes reach the disk whole.
    FinishBeforeStop saving;
    RecordLibraryState& s = record_libraries[library];
    const std::string user = record_user_dir(), takes = record_takes_dir();
    if (user.empty())
        return tr_utf8("there is no user data folder (neither XDG_DATA_HOME nor HOME is set)");
    const std::string name = record_library_names[library];
    if (user_dir_is_a_default(user))
        return tr_format(
            tr_utf8("%s is where the default voice is; your recordings are not saved there"),
            user.c_str());
    std::string error;
    if (!make_dirs(takes, error)) return error;
    if (std::string busy = record_lock(); !busy.empty()) return busy;
    // What this screen changed since it read the library, applied to what is there now: a
    // take another screen (or slbtool) saved meanwhile stays.
    RecordBits kept;
    RecordClear kept_clear;
    std::vector<std::string> dropped;
    for (const auto& [key, bits] : s.own) {
        auto was = s.loaded.find(key);
        if (was != s.loaded.end() && was->second == bits) continue;
        kept[key] = bits;
        if (auto c = s.own_clear.find(key); c != s.own_clear.end()) kept_clear[key] = c->second;
    }
    for (const auto& [key, bits] : s.loaded)
        if (!s.own.count(key)) dropped.push_back(key);
    SavedList list = read_saved_list(user);
    std::string unread;  // a library that cannot be read now is written anew from what is known
    load_user_library(library, list, unread);
    for (const auto& [key, bits] : kept) {
        s.own[key] = bits;
        s.own_clear.erase(key);
        if (auto c = kept_clear.find(key); c != kept_clear.end()) s.own_clear[key] = c->second;
    }
    for (const std::string& key : dropped) {
        s.own.erase(key);
        s.own_clear.erase(key);
    }

    const std::string whole_path = user + "/" + name, takes_path = takes + "/" + name;
    const std::vector<std::string> order = record_library_keys(library);
    list.files.erase(name);
    list.files.erase("recorded/" + name);
    list.made.erase(name);
    if (s.own.empty()) {
        // Nothing of the parent's left: the default voice is found again, or what was made for
        // the library before, which is then the parent's own work again, not the screen's.
        for (const std::string& p : spellings_in(takes, name)) ::unlink(p.c_str());
        remove_companion(takes, name);
        std::string clear_error;
        if (s.made.empty()) {
            for (const std::string& p : spellings_in(user, name)) ::unlink(p.c_str());
            remove_companion(user, name);
            s.saved_path.clear();
        } else {
            const std::vector<SlbEntry> entries = entries_of(whole_library(s, library), order);
            error = slb_write_library(whole_path, entries);
            if (!error.empty()) return error;
            for (const std::string& p : spellings_in(user, name))
                if (p != whole_path) ::unlink(p.c_str());
            s.saved_path = whole_path;
            clear_error = write_companion(s, whole_path, entries, false);
        }
        s.stale = false;
        s.loaded.clear();
        error = write_saved_list(user, list);
        return error.empty() ? clear_error : error;
    }
    const std::vector<SlbEntry> takes_entries = entries_of(s.own, order),
                                whole_entries = entries_of(whole_library(s, library), order);
    error = slb_write_library(takes_path, takes_entries);
    if (!error.empty()) return error;
    // Each companion follows its library, so that a stop between them leaves at most an old
    // companion whose items no longer fit the new recordings: those play their bits.
    std::string clear_error = write_companion(s, takes_path, takes_entries, true);
    error = slb_write_library(whole_path, whole_entries);
    if (!error.empty()) return error;
    if (std::string e = write_companion(s, whole_path, whole_entries, false); clear_error.empty())
        clear_error = e;
    // Another spelling of the name would be found instead of this one in some folders.
    for (const std::string& p : spellings_in(user, name))
        if (p != whole_path) ::unlink(p.c_str());
    s.saved_path = whole_path;
    s.stale = false;
    s.loaded = s.own;
    for (const auto& [rel, path] :
         {std::pair{name, whole_path}, {"recorded/" + name, takes_path}}) {
        long long size = 0;
        uint64_t hash = 0;
        if (file_sum(path, size, hash)) list.files[rel] = {size, hash};
    }
    for (const auto& [key, bits] : s.made) list.made[name].insert(key);
    error = write_saved_list(user, list);
    return error.empty() ? clear_error : error;
}

const std::vector<uint8_t>* record_bits_for(const RecordTarget& t) {
    if (t.library < 0 || t.library >= RECORD_LIBRARIES) return nullptr;
    const RecordLibraryState& s = record_libraries[t.library];
    const std::string key = slb_normalise_key(t.key);
    if (auto it = s.own.find(key); it != s.own.end()) return &it->second;
    if (auto it = s.made.find(key); it != s.made.end()) return &it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return &it->second;
    return nullptr;
}

const std::vector<float>* record_clear_for(const RecordTarget& t) {
    const std::vector<uint8_t>* bits = record_bits_for(t);
    if (!bits) return nullptr;
    return whole_clear(record_libraries[t.library], slb_normalise_key(t.key), bits->size());
}

bool record_item_is_own(const RecordItem& item) {
    for (const RecordTarget& t : item.targets)
        if (record_libraries[t.library].own.count(slb_normalise_key(t.key))) return true;
    return false;
}

std::string record_reset(std::vector<std::string>& removed, std::vector<std::string>& kept,
                         bool all) {
    removed.clear();
    kept.clear();
    const std::string user = record_user_dir(), takes = record_takes_dir();
    if (user.empty())
        return tr_utf8("there is no user data folder (neither XDG_DATA_HOME nor HOME is set)");
    if (user_dir_is_a_default(user))
        return tr_format(tr_utf8("%s is where the default voice is; nothing removed"),
                         user.c_str());
    const bool had_lock = locked_here(user);
    if (std::string busy = record_lock(); !busy.empty())
        return tr_format(tr_utf8("%s NOTHING REMOVED.\n"), busy.c_str());
    removed = record_clean_temporaries();
    std::string unread = record_load();  // what was made for each library is known then
    const SavedList list = read_saved_list(user);
    std::string error;
    for (int lib = 0; lib < RECORD_LIBRARIES; ++lib) {
        const std::string name = record_library_names[lib];
        RecordLibraryState& s = record_libraries[lib];
        for (const std::string& dir : {takes, user}) {
            const std::string rel = dir == takes ? "recorded/" + name : name;
            for (const std::string& p : spellings_in(dir, name)) {
                const bool screens = p == dir + "/" + name && list.matches(rel, p);
                if (!all && screens && dir == user && !s.made.empty()) {
                    // A library made by hand that the screen recorded into: what was made for
                    // it stays, without the parent's takes.
                    s.own.clear();
                    s.own_clear.clear();
                    const std::vector<SlbEntry> entries =
                        entries_of(whole_library(s, lib), record_library_keys(lib));
                    std::string err = slb_write_library(p, entries);
                    if (err.empty()) err = write_companion(s, p, entries, false);
                    if (err.empty())
                        kept.push_back(p);
                    else
                        error += err + "\n";
                } else if (!all && !screens) {
                    kept.push_back(p);
                } else if (::unlink(p.c_str()) == 0) {
                    removed.push_back(p);
                    // Its clear sound goes with it.
                    for (const std::string& c : spellings_in(dir, clear_companion_name(name)))
                        if (::unlink(c.c_str()) == 0) removed.push_back(c);
                } else {
                    error += tr_format(tr_utf8("cannot remove %s: %s"), p.c_str(),
                                       std::strerror(errno)) +
                             "\n";
                }
            }
        }
    }
    const std::string list_path = user + "/" + kListName;
    if (::unlink(list_path.c_str()) != 0 && errno != ENOENT)
        error +=
            tr_format(tr_utf8("cannot remove %s: %s"), list_path.c_str(), std::strerror(errno)) +
            "\n";
    if (exists(takes)) ::rmdir(takes.c_str());  // left when it holds something else
    for (int lib = 0; lib < RECORD_LIBRARIES; ++lib) load_user_library(lib, {}, unread);
    if (!had_lock) record_unlock();
    return error;
}

std::string record_reset(std::vector<std::string>& removed) {
    std::vector<std::string> kept;
    return record_reset(removed, kept, false);
}
