// SPDX-License-Identifier: GPL-3.0-or-later
// The run's trace, one JSON object a line.
#include "platform/trace.hpp"
#include "platform/catalogue.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/charset.hpp"
#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "platform/internal.hpp"

namespace plat {
namespace {
void put_code(std::string& out, uint32_t cp) {
    char buf[16];
    if (cp >= 0x10000) {
        cp -= 0x10000;
        std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x", 0xD800 + (cp >> 10),
                      0xDC00 + (cp & 0x3FF));
    } else {
        std::snprintf(buf, sizeof buf, "\\u%04x", cp);
    }
    out += buf;
}

// `pc`: the text is in the PC character set, else UTF-8, whose stray bytes that are not UTF-8
// are written as the replacement character.
void put_json_string(std::string& out, std::string_view s, bool pc = false) {
    out += '"';
    const std::string text(s);
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0x80 && pc) {
            cp = charset::unicode(c);
        } else if (c >= 0x80) {
            n = cp437::utf8_decode(text, i, cp);
            if (n == 0) n = 1, cp = 0xFFFD;
        }
        i += n;
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp < 0x20 || cp >= 0x7F) {
            put_code(out, cp);
        } else {
            out += static_cast<char>(cp);
        }
    }
    out += '"';
}
}  // namespace

FILE* g_trace = nullptr;
namespace {
std::string g_trace_path;
bool g_trace_failed = false;
bool g_trace_regular = false;  // a file of its own, which a failure removes
bool g_exit_written = false;   // the trace's last line: nothing follows it
double g_last_t = 0;
// Held while a line is written: the signal thread may write the exit event while the program
// runs. Never destroyed, as that thread may still take it during the process's exit.
std::timed_mutex& trace_mu() {
    static auto* mu = new std::timed_mutex;
    return *mu;
}

// A trace that cannot be written (a full disk) is said once; the run goes on, no more is
// written, what was written is removed (a trace with a hole in it would mislead), and the
// run ends with an error.
void trace_failed() {
    if (g_trace_failed) return;
    g_trace_failed = true;
    std::fprintf(stderr, tr_utf8("letravox: cannot write the trace file %s: %s\n"),
                 g_trace_path.c_str(), std::strerror(errno));
    if (g_trace_regular) ::unlink(g_trace_path.c_str());
    note_output_failure();
}

// Opens without waiting: a pipe that no one reads yet is waited on here, where a stop can end
// the wait.
int open_for_writing(const std::string& path) {
    for (;;) {
        int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || (errno != ENXIO && errno != EINTR)) return fd;
        if (errno == ENXIO) {
            check_signal();
            pollfd wake{signal_wake_fd(), POLLIN, 0};
            ::poll(&wake, wake.fd >= 0 ? 1 : 0, 50);
        }
    }
}
}  // namespace

bool trace_open(const std::string& path) {
    std::lock_guard<std::timed_mutex> lk(trace_mu());
    g_trace_path = path;
    g_trace_failed = false;
    g_exit_written = false;
    g_last_t = 0;
    g_trace = nullptr;
    int fd = open_for_writing(path);
    if (fd < 0) return false;
    struct stat st {};
    g_trace_regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Written as any file is from here on: a slow reader holds the program back.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    g_trace = ::fdopen(fd, "w");
    if (!g_trace) {
        const int err = errno;
        ::close(fd);
        if (g_trace_regular) ::unlink(path.c_str());
        errno = err;
    }
    return g_trace != nullptr;
}

void trace_close() {
    std::lock_guard<std::timed_mutex> lk(trace_mu());
    if (g_trace && std::fclose(g_trace) != 0) trace_failed();
    g_trace = nullptr;
}

void trace_exit_from_any_thread(int code, const std::string& reason) {
    std::unique_lock<std::timed_mutex> lk(trace_mu(), std::defer_lock);
    // A line the program is writing to a pipe no one empties is not waited for.
    if (!lk.try_lock_for(std::chrono::milliseconds(500))) return;
    if (!g_trace || g_trace_failed || g_exit_written) return;
    // The program's clock is not this thread's to read: the exit is put at the last event.
    char buf[64];
    std::snprintf(buf, sizeof buf, "{\"t\":%.3f,\"ev\":\"exit\",\"code\":%d,\"reason\":", g_last_t,
                  code);
    std::string out = buf;
    put_json_string(out, reason);
    out += "}\n";
    g_exit_written = true;
    if (std::fputs(out.c_str(), g_trace) == EOF || std::fflush(g_trace) != 0) {
        if (g_trace_regular) ::unlink(g_trace_path.c_str());
    }
}

}  // namespace plat

bool trace_on() {
    return plat::g_trace != nullptr && !plat::g_trace_failed && !plat::g_exit_written;
}

void trace_event(const char* ev, std::initializer_list<TraceField> fields) {
    if (!trace_on()) return;
    std::string out;
    char buf[64];
    const double t = plat::g_backend ? clock_now_ms() : 0.0;
    std::snprintf(buf, sizeof buf, "{\"t\":%.3f,\"ev\":", t);
    out += buf;
    plat::put_json_string(out, ev);
    for (const TraceField& f : fields) {
        out += ',';
        plat::put_json_string(out, f.key);
        out += ':';
        switch (f.kind) {
            case TraceField::Int:
                out += std::to_string(f.i);
                break;
            case TraceField::Num:
                std::snprintf(buf, sizeof buf, "%.3f", f.d);
                out += buf;
                break;
            case TraceField::Bool:
                out += f.i ? "true" : "false";
                break;
            case TraceField::Str:
                plat::put_json_string(out, f.s);
                break;
            case TraceField::Pc:
                plat::put_json_string(out, f.s, true);
                break;
        }
    }
    out += "}\n";
    std::lock_guard<std::timed_mutex> lk(plat::trace_mu());
    if (!trace_on()) return;  // the signal thread may have ended the trace meanwhile
    plat::g_last_t = t;
    if (std::strcmp(ev, "exit") == 0) plat::g_exit_written = true;
    if (std::fputs(out.c_str(), plat::g_trace) == EOF || std::fflush(plat::g_trace) != 0)
        plat::trace_failed();
}
