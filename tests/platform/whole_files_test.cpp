// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-file helpers every reader and writer of the program uses: a read refuses what is not
// a plain file of a sensible size without waiting on it, a write that fails midway leaves the
// old file and no temporary file, and folders are made parents and all.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "support/headless_run.hpp"

namespace {

using testsupport::TempDir;
namespace fs = std::filesystem;

// The stream is a temporary that dies at the end of the statement, so the text is flushed and the
// file closed before the caller goes on. A file already there is replaced.
void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string got(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in a folder other than `except`.
std::vector<std::string> others_in(const std::string& dir, const std::string& except) {
    // Looks at one level only and keeps the order the system gives, which is not sorted; the tests
    // just ask whether the list is empty.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != except) names.push_back(e.path().filename());
    return names;
}

// What the watch was told, for the write's signal-safe bookkeeping.
struct WatchLog {
    // Empty until a temporary file is announced, so it also shows whether the watch was called at
    // all.
    std::string made;
    // Counts, not flags, so that a second call for one write is caught.
    int removed = 0, renamed = 0;
};
// The callbacks capture nothing and reach the log as a global. Each round of a test must reset it,
// or the counts run on from the round before.
WatchLog g_log;
const TemporaryFileWatch kLogWatch = {
    [](const char* path) {
        // Every signal is blocked while the file is made known.
        sigset_t now;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &now);
        // The null set above only queries the mask. Two signals stand for the rest; if either is
        // open, the word stored cannot begin with the target's path, and the prefix check on a
        // successful write fails.
        g_log.made = sigismember(&now, SIGINT) && sigismember(&now, SIGTERM) ? path : "unblocked";
    },
    [] {
        // This callback deletes the file itself, by the path noted when it was made, so it relies
        // on that call having come first.
        ++g_log.removed;
        ::unlink(g_log.made.c_str());
    },
    [] { ++g_log.renamed; }};

// The limit passed is 10 bytes: a file of exactly 10 is read, one of 11 is refused.
TEST(WholeFiles, AReadRefusesWhatIsNotAPlainFileOfASensibleSize) {
    TempDir dir;
    const std::string d = dir.path();
    put(d + "/ten", "0123456789");
    put(d + "/eleven", "0123456789a");
    ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0600), 0);
    fs::create_directory(d + "/folder");
    // The same link is read twice: followed by default, and refused with ELOOP under
    // FILE_READ_NO_FOLLOW.
    fs::create_symlink(d + "/ten", d + "/link");
    struct Case {
        const char* name;
        unsigned flags;
        FileRead result;
        // An errno only where the open itself failed; the other refusals expect 0.
        int err;
        const char* text;
    } cases[] = {
        {"ten", 0, FileRead::ok, 0, "0123456789"},
        {"eleven", 0, FileRead::too_big, 0, ""},
        {"fifo", 0, FileRead::not_plain, 0, ""},  // not waited on: no writer ever comes
        {"folder", 0, FileRead::folder, 0, ""},
        {"missing", 0, FileRead::cannot_open, ENOENT, ""},
        {"link", 0, FileRead::ok, 0, "0123456789"},
        {"link", FILE_READ_NO_FOLLOW, FileRead::cannot_open, ELOOP, ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with wrong values, so the checks prove that a refused read still
        // clears the text and sets the error.
        std::string out = "stale";
        int err = -1;
        EXPECT_EQ(read_whole_file(d + "/" + c.name, 10, out, err, c.flags), c.result) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
        EXPECT_EQ(out, c.text) << c.name;
    }
}

TEST(WholeFiles, AWriteReplacesTheFileAndLeavesNothingBeside) {
    TempDir dir;
    const std::string path = dir.path() + "/lib.slb";
    put(path, "old");
    // The second round replaces what the first wrote, and the texts differ in their last byte, so
    // a write that did nothing would show.
    for (bool watched : {false, true}) {
        g_log = WatchLog{};
        AtomicWrite how;
        how.mode = 0644;
        how.watch = watched ? &kLogWatch : nullptr;
        std::string error;
        const std::vector<uint8_t> bytes = {'n', 'e', 'w', uint8_t(watched ? '2' : '1')};
        ASSERT_TRUE(write_file_atomically(path, bytes, error, how)) << error;
        EXPECT_EQ(got(path), watched ? "new2" : "new1");
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read);
        EXPECT_TRUE(others_in(dir.path(), "lib.slb").empty());
        if (watched) {
            // Searching back from position 0 tests for a prefix. The temporary file's name is the
            // target's plus a dot and more, which puts it in the same folder, and a rename works
            // only within one file system.
            EXPECT_EQ(g_log.made.rfind(path + ".", 0), 0u) << g_log.made;
            EXPECT_EQ(g_log.renamed, 1);
            EXPECT_EQ(g_log.removed, 0);
        }
    }
}

TEST(WholeFiles, AWriteThatFailsMidwayLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string mnt = dir.path() + "/small";
    fs::create_directory(mnt);
    // Mounting needs privileges that many test runs lack, so the test is skipped there, not
    // failed.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    const std::string path = mnt + "/lib.slb";
    // Written after the mount, so the old library lies on the small file system itself.
    put(path, "the old library");
    for (bool durable : {false, true}) {
        for (bool watched : {false, true}) {
            SCOPED_TRACE(std::string(durable ? "durable" : "not synced") +
                         (watched ? ", watched" : ""));
            // Cleared for each of the four combinations, so `removed` must be exactly 1 every
            // time.
            g_log = WatchLog{};
            AtomicWrite how;
            how.durable = durable;
            how.watch = watched ? &kLogWatch : nullptr;
            std::string error;
            // Four times what the file system holds: the write runs out of room partway.
            const std::vector<uint8_t> bytes(256 * 1024, 'x');
            EXPECT_FALSE(write_file_atomically(path, bytes, error, how));
            // The message names the target, not the temporary file, and gives the reason the write
            // failed, so the cleanup must not overwrite that errno.
            EXPECT_EQ(error, "cannot write " + path + ": " + std::strerror(ENOSPC));
            EXPECT_EQ(got(path), "the old library");
            EXPECT_TRUE(others_in(mnt, "lib.slb").empty());
            if (watched) {
                // A watched failure is announced and then removed, never renamed.
                EXPECT_FALSE(g_log.made.empty());
                EXPECT_EQ(g_log.removed, 1);
                EXPECT_EQ(g_log.renamed, 0);
            }
        }
    }
    ::umount(mnt.c_str());
}

// The parent folder does not exist and the write does not make it. Its message says "beside",
// unlike that of a write that fails midway.
TEST(WholeFiles, AWriteWhereNoTemporaryFileCanBeMadeSaysWhere) {
    TempDir dir;
    const std::string path = dir.path() + "/none/lib.slb";
    std::string error;
    EXPECT_FALSE(write_file_atomically(path, {'x'}, error));
    EXPECT_EQ(error, "cannot write beside " + path + ": " + std::strerror(ENOENT));
}

TEST(WholeFiles, FoldersAreMadeNestedAndAFileInThePathIsAnError) {
    TempDir dir;
    const std::string d = dir.path();
    std::string error, failed;
    ASSERT_TRUE(make_dirs(d + "/a/b/c", 0700, error, &failed)) << error;
    EXPECT_TRUE(fs::is_directory(d + "/a/b/c"));
    // The mode holds for the folders made on the way, not just for the last one.
    EXPECT_EQ(fs::status(d + "/a/b").permissions() & fs::perms::all, fs::perms::owner_all);
    // Again: every folder is there, which is no error.
    EXPECT_TRUE(make_dirs(d + "/a/b/c", 0700, error, &failed)) << error;

    put(d + "/a/file", "");
    EXPECT_FALSE(make_dirs(d + "/a/file/x/y", 0700, error, &failed));
    // `failed` names the first folder that could not be made, x, and not the whole path down to y.
    EXPECT_EQ(failed, d + "/a/file/x");
    EXPECT_EQ(error, std::strerror(ENOTDIR));
    EXPECT_FALSE(fs::exists(d + "/a/file/x"));
}

}  // namespace
