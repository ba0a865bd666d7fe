// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the program's data files.
#include "platform/datafiles.hpp"
#include "platform/catalogue.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "platform/dosrt.hpp"
#include "platform/language.hpp"
#include "platform/platform.hpp"
#include "platform/trace.hpp"

#ifndef LETRAVOX_INSTALL_DATA_DIR
#define LETRAVOX_INSTALL_DATA_DIR "/usr/local/share/letravox"
#endif

namespace {

bool is_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string exe_dir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The entry of dir whose name is `name` without regard to case; the exact spelling first.
std::string find_in(const std::string& dir, const std::string& name) {
    std::string exact = dir + "/" + name;
    if (is_file(exact)) return exact;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return "";
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0 && is_file(dir + "/" + e->d_name)) {
            // Several spellings in one folder: take the first in name order, so it is stable.
            if (found.empty() || std::string(e->d_name) < found) found = e->d_name;
        }
    }
    ::closedir(d);
    return found.empty() ? "" : dir + "/" + found;
}

}  // namespace

std::string data_find_in(const std::string& dir, const std::string& name) {
    return find_in(dir, name);
}

std::string data_user_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/letravox";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/letravox";
    return "";
}

std::vector<std::string> data_installed_dirs() {
    if (const char* named = std::getenv("LETRAVOX_DEFAULT_DATA"))
        return *named ? std::vector<std::string>{named} : std::vector<std::string>{};
    std::vector<std::string> dirs;
    std::string exe = exe_dir();
    if (!exe.empty()) {
        dirs.push_back(exe + "/data");                  // run from the build tree
        dirs.push_back(exe + "/../share/letravox");     // installed under any prefix
        dirs.push_back(exe + "/../../share/letravox");  // installed in PREFIX/games
    }
    dirs.push_back(LETRAVOX_INSTALL_DATA_DIR);
    return dirs;
}

std::vector<std::string> data_default_dirs() {
    const PlatformConfig& cfg = platform_config();
    if (!cfg.data_dir.empty()) return data_search_dirs();
    return data_installed_dirs();
}

std::vector<std::string> data_search_dirs() {
    const PlatformConfig& cfg = platform_config();
    std::vector<std::string> dirs;
    if (!cfg.data_dir.empty()) {
        dirs.push_back(cfg.data_dir);
    } else {
        dirs.push_back(".");
        if (std::string user = data_user_dir(); !user.empty()) dirs.push_back(user);
    }
    for (std::string& d : data_installed_dirs()) dirs.push_back(std::move(d));
    return dirs;
}

std::string data_find(const std::string& name) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return is_file(name) ? name : "";
    const std::string& own = platform_config().data_dir;
    // A language's files are its own: its voice and its words, in its subfolder of each
    // folder. English's would speak and show another language, so none stands in for them.
    const std::string lang = language_data_folder();
    const std::string sub = lang.empty() ? "" : lang + "/";
    for (const std::string& dir : data_search_dirs()) {
        std::string p = find_in(lang.empty() ? dir : dir + "/" + lang, name);
        if (p.empty()) continue;
        // A parent's folder that lacks a file gets the installed one: said once a run, so that
        // whoever wonders whose voice speaks can find out.
        static std::set<std::string> told;
        if (!own.empty() && dir != own && told.insert(own + '\n' + sub + name).second) {
            dos::printf(tr_utf8("letravox: %s has no %s%s; the installed %s is used (%s)\n"),
                        own.c_str(), sub.c_str(), name.c_str(), name.c_str(), p.c_str());
            trace_event("data_fallback", {{"name", sub + name}, {"dir", own}, {"file", p}});
        }
        return p;
    }
    if (!lang.empty()) {
        static std::set<std::string> told;
        if (told.insert(sub + name).second) {
            dos::printf(tr_utf8("letravox: no folder holds %s%s, the %s of %s\n"), sub.c_str(),
                        name.c_str(), name.c_str(), language().name);
            trace_event("data_missing", {{"name", sub + name}});
        }
    }
    return "";
}

int data_open(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        const int err = known ? EINVAL : errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    // Reading a regular file never waits; the flag goes so that reads behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE* data_fopen(const std::string& path) {
    int fd = data_open(path);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}
