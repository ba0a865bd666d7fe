// SPDX-License-Identifier: GPL-3.0-or-later
// Whole files read and written.
#include "platform/files.hpp"
#include "platform/catalogue.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Writes all of `bytes`; false with errno set.
bool write_all(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The new name, on the disk too.
void sync_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// mkstemp beside the target, made known to the watch before any signal can come in.
int make_temporary(std::string& name, const TemporaryFileWatch* watch) {
    if (!watch) return ::mkstemp(name.data());
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &old);
    const int fd = ::mkstemp(name.data());
    const int err = errno;
    if (fd >= 0) watch->made(name.c_str());
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return fd;
}

}  // namespace

FileRead read_whole_file(const std::string& path, size_t limit, std::string& out, int& err,
                         unsigned flags) {
    out.clear();
    err = 0;
    const int no_follow = flags & FILE_READ_NO_FOLLOW ? O_NOFOLLOW : 0;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | no_follow);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        err = errno;
        return FileRead::cannot_open;
    }
    struct stat st {};
    FileRead refused = FileRead::ok;
    if (::fstat(fd, &st) != 0) {
        err = errno;
        refused = FileRead::cannot_examine;
    } else if (S_ISDIR(st.st_mode)) {
        refused = FileRead::folder;
    } else if (!S_ISREG(st.st_mode)) {
        refused = FileRead::not_plain;
    } else if (static_cast<uint64_t>(st.st_size) > limit) {
        refused = FileRead::too_big;
    }
    if (refused != FileRead::ok) {
        ::close(fd);
        return refused;
    }
    // Reading a regular file never waits; the flag goes so that reads behave as usual. Up to
    // one byte past the limit is read, so that a file that grows meanwhile is caught too.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            refused = FileRead::cannot_read;
            break;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > limit) {
            refused = FileRead::too_big;
            break;
        }
    }
    ::close(fd);
    if (refused != FileRead::ok) out.clear();
    return refused;
}

bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string& error, const AtomicWrite& how) {
    std::string temporary = path + ".XXXXXX";
    int fd = make_temporary(temporary, how.watch);
    if (fd < 0) {
        error =
            tr_format(tr_utf8("cannot write beside %s: %s"), path.c_str(), std::strerror(errno));
        return false;
    }
    auto failed = [&] {
        error = tr_format(tr_utf8("cannot write %s: %s"), path.c_str(), std::strerror(errno));
        if (fd >= 0) ::close(fd);
        if (how.watch)
            how.watch->remove();
        else
            ::unlink(temporary.c_str());
        return false;
    };
    if (!write_all(fd, bytes)) return failed();
    if (how.mode != 0) ::fchmod(fd, how.mode);
    // The bytes reach the disk before the new name does, so that a crash leaves the old file or
    // the new one.
    if (how.durable && ::fsync(fd) != 0) return failed();
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return failed();
    if (::rename(temporary.c_str(), path.c_str()) != 0) return failed();
    if (how.watch) how.watch->renamed();
    if (how.durable) sync_folder_of(path);
    return true;
}

bool make_dirs(const std::string& path, mode_t mode, std::string& error, std::string* failed) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            error = std::strerror(errno);
            if (failed) *failed = part;
            return false;
        }
    }
    return true;
}
