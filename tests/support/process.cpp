// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Starts programs for tests and collects how they ended and what they printed. run_process sends
// output to files in a temporary folder, so the parent need not drain a pipe while it polls for
// the end, and removes them once they are read into the result. signal_taken is meant for use
// while such a program runs, as from the while_running callback, and polls the kernel's view of
// its pending signals. run_shell is the simpler path: it reads a pipe to its end and has no
// deadline.
extern char** environ;

namespace testsupport {
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // When the file cannot be opened nothing is inserted, and the result is "".
    ss << in.rdbuf();
    return ss.str();
}

std::string run_shell(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    // pclose waits for the shell and returns a wait status, not an exit code, so it has to be
    // unpacked.
    const int rc = ::pclose(p);
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

ProcessResult run_process(const std::vector<std::string>& args, const ProcessOptions& opt) {
    char dir[] = "/tmp/letravox-proc-XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("mkdtemp failed");
    const std::string out_path = std::string(dir) + "/out", err_path = std::string(dir) + "/err";

    // Everything the child needs is made before the fork: after it, only plain system calls.
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool replaced = false;
        for (const std::string& add : opt.env)
            replaced |= s.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0;
        if (!replaced) env_strings.push_back(s);
    }
    env_strings.insert(env_strings.end(), opt.env.begin(), opt.env.end());
    std::vector<char*> envp, argv;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args_copy = args;
    for (std::string& a : args_copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
        // run and flush a second time.
        if (in < 0 || out < 0 || err < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(opt.merge_output ? out : err, 2);
        if (!opt.cwd.empty() && ::chdir(opt.cwd.c_str()) != 0) ::_exit(127);
        // The ignored signal and the limit both survive execve, so they hold for the program
        // itself, its captured output files included. A limit of 0 is a real one; only a negative
        // value means none.
        if (opt.file_size_limit >= 0) {
            // A write past the limit then fails (EFBIG) instead of ending the program.
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl;
            rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(opt.file_size_limit);
            ::setrlimit(RLIMIT_FSIZE, &rl);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // Runs in the parent before the deadline is set, so time spent here does not count against
    // timeout_s. The child may not have reached execve yet.
    if (opt.while_running) opt.while_running(pid);
    ProcessResult r;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(opt.timeout_s * 1000));
    int status = 0;
    // wait4 fills this in for the one child it reaps, so the memory figure is not mixed with that
    // of earlier children.
    struct rusage ru {};
    for (;;) {
        if (::wait4(pid, &status, WNOHANG, &ru) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &ru);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.max_rss_kb = ru.ru_maxrss;
    // After a timeout the child has normally died of SIGKILL, so `signal` is 9 and `exit_code`
    // keeps its -1.
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    ::unlink(out_path.c_str());
    ::unlink(err_path.c_str());
    ::rmdir(dir);
    return r;
}

bool signal_taken(pid_t pid, int sig, double timeout_s) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(timeout_s * 1000));
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    while (std::chrono::steady_clock::now() < deadline) {
        // The signals sent to the process and not yet taken, as a hexadecimal mask.
        const std::string text = read_file(status);
        const size_t at = text.find("ShdPnd:");
        if (at == std::string::npos) return false;  // it has ended
        // The label is 7 characters long, and strtoull skips the blank after it. Signal n is bit n
        // - 1: for SIGTERM (15) the bit is 0x4000, so a mask of 0x4000 means it is still waiting.
        const unsigned long long pending = std::strtoull(text.c_str() + at + 7, nullptr, 16);
        if (!(pending & (1ull << (sig - 1)))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace testsupport
