// SPDX-License-Identifier: GPL-3.0-or-later
// The files a run reads and writes: a key script that is a folder or has no end is refused, a
// trace or a screenshot that cannot be written ends the run with an error, and a data file is
// checked once opened, so that a FIFO in its place is refused instead of waited on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/datafiles.hpp"
#include "speech/slb_internal.hpp"
#include "speech/speech.hpp"
#include "support/headless_run.hpp"
#include "support/process.hpp"

namespace {

using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::run_process;
using testsupport::TempDir;

const std::string kData = std::string(LETRAVOX_BUILD_DIR) + "/data";

ProcessResult letravox(std::vector<std::string> args, const ProcessOptions& opt = {}) {
    args.insert(args.begin(), {LETRAVOX_BINARY, "--headless", "--seed", "1", "--data-dir", kData});
    return run_process(args, opt);
}

// A FIFO with a writer that pours `bytes` bytes of `fill` into it (or until the reader goes).
class PouringFifo {
  public:
    PouringFifo(const std::string& path, size_t bytes, char fill) : path_(path) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        writer_ = std::thread([=] {
            int fd = ::open(path.c_str(), O_WRONLY);
            if (fd < 0) return;
            std::string chunk(65536, fill);
            for (size_t done = 0; done < bytes;) {
                ssize_t n = ::write(fd, chunk.data(), std::min(chunk.size(), bytes - done));
                if (n <= 0) break;  // the reader has gone (EPIPE)
                done += static_cast<size_t>(n);
            }
            ::close(fd);
        });
    }
    ~PouringFifo() {
        // A writer still waiting for a reader is let go by opening the other end.
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (fd >= 0) ::close(fd);
    }

  private:
    std::string path_;
    std::thread writer_;
};

class Files : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }
};

TEST_F(Files, AKeyScriptThatIsAFolderOrHasNoEndIsRefused) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() + "/folder");
    // Longer than any script needs: a file that does not end, as /dev/zero would be.
    const std::string long_file = dir.path() + "/long.keys";
    std::filesystem::resize_file(dir.write("long.keys", ""), 9u << 20);
    PouringFifo pouring(dir.path() + "/pouring", 64u << 20, 'x');

    struct Case {
        const char* name;
        std::string file;
        const char* says;
    };
    const Case cases[] = {
        {"folder", dir.path() + "/folder", "it is a folder"},
        {"long file", long_file, "longer than 8 MiB"},
        {"endless pipe", dir.path() + "/pouring", "longer than 8 MiB"},
        {"missing", dir.path() + "/nothing", "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessOptions opt;
        opt.timeout_s = 20;
        ProcessResult r = letravox({"--keys-file", c.file}, opt);
        EXPECT_FALSE(r.timed_out);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.err.find("cannot read the key script"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(Files, AKeyScriptFromAPipeIsRead) {
    TempDir dir;
    const std::string fifo = dir.path() + "/script";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo) << "<idle><Esc><idle>Y"; });
    ProcessOptions opt;
    opt.timeout_s = 20;
    ProcessResult r = letravox({"--keys-file", fifo, "--trace", dir.path() + "/t.jsonl"}, opt);
    writer.join();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::ifstream in(dir.path() + "/t.jsonl");
    std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(trace.find("\"reason\":\"normal\""), std::string::npos) << trace;
}

// A run long enough to write a trace of some kilobytes: the alphabet's first letters.
const char kLetters[] = "<idle>C<idle>x<idle>x<idle>x<idle><Esc><idle>Y<idle><Esc><idle>Y";

TEST_F(Files, ATraceThatCannotBeWrittenIsAnError) {
    TempDir dir;
    const std::string trace = dir.path() + "/t.jsonl";
    // As it should be, with room to write.
    ProcessResult fine = letravox({"--keys", kLetters, "--trace", trace});
    ASSERT_EQ(fine.exit_code, 0) << fine.err;
    ASSERT_GT(std::filesystem::file_size(trace), 6000u);

    // The disk fills up after 4 KB: an injected write error.
    ProcessOptions opt;
    opt.file_size_limit = 4096;
    ProcessResult full = letravox({"--keys", kLetters, "--trace", trace}, opt);
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_NE(full.err.find("cannot write the trace file " + trace), std::string::npos) << full.err;
    // Said once, not once for every event that followed.
    EXPECT_EQ(full.err.find("cannot write", full.err.find("cannot write") + 1), std::string::npos)
        << full.err;
    EXPECT_FALSE(std::filesystem::exists(trace)) << "a half-written trace is left";
}

TEST_F(Files, ATraceOnAFullFileSystemIsAnError) {
    TempDir dir;
    const std::string mnt = dir.path() + "/small";
    std::filesystem::create_directory(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    ProcessResult r = letravox({"--keys", kLetters, "--trace", mnt + "/t.jsonl"});
    const bool left = std::filesystem::exists(mnt + "/t.jsonl");
    ::umount(mnt.c_str());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_FALSE(left) << "a half-written trace is left";
}

TEST_F(Files, AScreenshotThatCannotBeWrittenIsAnErrorAndLeavesNoPart) {
    TempDir dir;
    const std::string shots = dir.path() + "/shots";
    std::filesystem::create_directory(shots);
    ProcessResult fine = letravox({"--keys", "<idle><shot menu>", "--shot-dir", shots});
    ASSERT_EQ(fine.exit_code, 0) << fine.err;
    ASSERT_GT(std::filesystem::file_size(shots + "/menu.png"), 2000u);
    std::filesystem::remove(shots + "/menu.png");

    ProcessOptions opt;
    opt.file_size_limit = 1000;
    ProcessResult full = letravox({"--keys", "<idle><shot menu>", "--shot-dir", shots}, opt);
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_NE(full.err.find("cannot write " + shots + "/menu.png"), std::string::npos) << full.err;
    EXPECT_FALSE(std::filesystem::exists(shots + "/menu.png")) << "a half-written picture is left";
}

// Runs `body` in a child process and gives its exit code, or -1 when it did not end within
// the time: a read that waits for ever must fail the test, not hang it.
template <typename Body>
int exit_code_within(double seconds, Body body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

TEST_F(Files, ADataFileIsCheckedOnceOpenedAndAFifoIsNotWaitedOn) {
    TempDir dir;
    const std::string file = dir.write("words1.lib", "CAT\nDOG\n");
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() + "/folder");

    int fd = data_open(file);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        char buf[3];
        EXPECT_EQ(::read(fd, buf, 3), 3) << "the descriptor reads as usual";
        ::close(fd);
    }
    for (const std::string& bad : {fifo, dir.path() + "/folder"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(exit_code_within(5,
                                   [&] {
                                       errno = 0;
                                       const int f = data_open(bad);
                                       ::_exit(f < 0 && errno == EINVAL ? 0 : 1);
                                   }),
                  0)
            << "refused at once as not a regular file (-1: it waited)";
    }
    EXPECT_EQ(data_fopen(fifo), nullptr);

    // The speech module's bare recording, named by a path that is a FIFO: refused at once, with
    // access denied, as a folder is.
    EXPECT_EQ(exit_code_within(5,
                               [&] {
                                   std::vector<uint8_t> play(SPEECH_BUFFER_SIZE);
                                   slb_params.name_ptr = fifo.c_str();
                                   slb_params.play_seg = play.data();
                                   slb_load_file();
                                   ::_exit(slb_params.result == SLB_SYSTEM_ERROR + 5 ? 0 : 3);
                               }),
              0)
        << "a FIFO named as a recording: -1 when it was waited on, 3 for another result";
}

}  // namespace
