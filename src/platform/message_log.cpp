// SPDX-License-Identifier: GPL-3.0-or-later
// The messages log.
#include "platform/message_log.hpp"
#include "platform/catalogue.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

std::mutex g_mutex;
bool g_enabled = false;
bool g_written = false;
bool g_failed = false;  // the log could not be written: not tried again this run

std::string env_path(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? v : "";
}

// mkdir -p, each new folder the user's alone, as the XDG state folder should be.
bool make_folders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        if (::mkdir(path.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string now() {
    char buf[32];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

bool write_all(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string message_log_path() {
    std::string state = env_path("XDG_STATE_HOME");
    if (state.empty()) {
        const std::string home = env_path("HOME");
        if (home.empty()) return "";
        state = home + "/.local/state";
    }
    return state + "/letravox/letravox.log";
}

std::string message_log_shown_path() {
    const std::string path = message_log_path(), home = env_path("HOME");
    if (!home.empty() && home != "/" && path.rfind(home + "/", 0) == 0)
        return "~" + path.substr(home.size());
    return path;
}

void message_log_enable(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_enabled = on;
}

void message_log(const std::string& text) {
    // Looked up before the log's lock is taken: the catalogue tells its own troubles here.
    // TRANSLATORS: the first line a run writes to the messages log; %ld is the process's number.
    const char* started = tr_utf8("letravox started (process %ld)");
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_enabled || g_failed) return;
    const std::string stamp = now();
    std::string lines;
    for (size_t pos = 0; pos < text.size();) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) lines += stamp + " " + line + "\n";
        pos = nl + 1;
    }
    if (lines.empty()) return;
    const std::string path = message_log_path();
    const size_t slash = path.rfind('/');
    if (path.empty() || !make_folders(path.substr(0, slash))) {
        g_failed = true;
        return;
    }
    // Kept to a bounded size: a full log makes way for a new one, the last one kept beside it.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size >= MESSAGE_LOG_MAX_BYTES)
        ::rename(path.c_str(), (path + ".1").c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        g_failed = true;
        return;
    }
    if (!g_written)
        lines = stamp + " " + tr_format(started, static_cast<long>(::getpid())) + "\n" + lines;
    if (write_all(fd, lines))
        g_written = true;
    else
        g_failed = true;
    ::close(fd);
}

bool message_log_written() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_written;
}
