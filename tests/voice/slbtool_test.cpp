// SPDX-License-Identifier: GPL-3.0-or-later
// The speech library tool at its hard edges: it plays on a sound device (SDL's disk driver
// writes what it plays to a file), builds only over a regular file or a new name that is none
// of its inputs, refuses inputs that are FIFOs, leaves no temporary file when interrupted or
// when the disk is full, lists a library of gigabytes without reading it into memory, and finds
// and lists keys beyond ASCII as the program reads them; and it writes, lists, extracts and
// plays each library's clear sound companion.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/speaker.hpp"
#include "slbtool/slb_library.hpp"
#include "support/headless_run.hpp"
#include "support/process.hpp"
#include "voice/clear_sound.hpp"

namespace fs = std::filesystem;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::TempDir;

namespace {

// Puts the tool's own path in front of the arguments, as argv[0], and hands back the whole result,
// so a caller can look at exit code, signal, output, timeout and peak memory.
ProcessResult slbtool(std::vector<std::string> args, ProcessOptions opt = {}) {
    args.insert(args.begin(), SLBTOOL_BINARY);
    // A timeout of 60 is taken as one the caller did not choose and is cut to 30 s. Other values
    // pass through, such as the 10 s of the FIFO input test; a caller who sets 60 on purpose gets
    // 30 as well.
    if (opt.timeout_s == 60) opt.timeout_s = 30;
    return testsupport::run_process(args, opt);
}

// A file that cannot be opened gives an empty string, just as an empty file does. Two missing
// files would therefore compare equal, so a test that compares recordings must first check that
// the wanted one has some size.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What SDL's disk driver was given: 32-bit floats, one channel at 48 kHz, as the program asks.
std::vector<float> device_samples(const std::string& file) {
    const std::string raw = contents(file);
    // The division drops a last float that was cut short: 4,003 bytes give 1,000 samples. The copy
    // below takes that many bytes, so it stays inside both buffers.
    std::vector<float> got(raw.size() / sizeof(float));
    std::memcpy(got.data(), raw.data(), got.size() * sizeof(float));
    return got;
}

// Where the sound begins: the device may be given silence first.
size_t first_sound(const std::vector<float>& v) {
    // Returns v.size() when the whole recording is silent, so callers check the index against the
    // size before they use it.
    size_t i = 0;
    while (i < v.size() && std::fabs(v[i]) < 1e-6f) ++i;
    return i;
}

// A short voiced sound with a pause in the middle, as a 16-bit WAV.
void write_wav(const std::string& path, double seconds, double hz) {
    const int rate = 22050;
    std::vector<short> x(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < x.size(); ++i) {
        // u runs from 0 to just under 1 over the sound whatever its length, so the pause and the
        // envelope scale with it.
        const double t = static_cast<double>(i) / rate, u = t / seconds;
        // Skipped samples keep the zero the vector was made with. At 0.5 s there are 11,025
        // samples, and the pause is samples 4,962 to 6,063, about 50 ms.
        if (u > 0.45 && u < 0.55) continue;
        // A voiced buzz with some breath in it, so that its one-bit form is not all runs.
        const double breath = static_cast<double>((i * 2654435761u) % 1000) / 500 - 1;
        // The breath comes from the sample's index and not from a random generator, so the same
        // arguments give the same WAV on each run. It lies from -1 to 0.998; for i = 1 the
        // remainder is 761, which gives 0.522. The three parts add up to at most 16,500, inside a
        // short's range, and the last sine fades the sound in and out.
        x[i] = static_cast<short>((9000 * std::sin(2 * 3.14159265 * hz * t) +
                                   5000 * std::sin(2 * 3.14159265 * 3.7 * hz * t) + 2500 * breath) *
                                  std::sin(3.14159265 * u));
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion returns from the function it stands in, which is why this helper returns
    // void. The calling test goes on after it, though marked as failed.
    ASSERT_NE(f, nullptr);
    sf_write_short(f, x.data(), static_cast<sf_count_t>(x.size()));
    sf_close(f);
}

// A folder of two recordings, its manifest, and an earlier library built from them.
struct Sources {
    TempDir dir;
    std::string in, manifest, lib;
    // GoogleTest's fatal assertions cannot be used in a constructor, so a failed build here is
    // recorded with EXPECT and the test body still runs.
    Sources() {
        in = dir.path() + "/in";
        fs::create_directory(in);
        write_wav(in + "/hi.wav", 0.5, 300);
        write_wav(in + "/bye.wav", 0.4, 500);
        manifest = dir.write("voice.txt", "hi\tin/hi.wav\nbye\tin/bye.wav\n");
        lib = dir.path() + "/banger.slb";
        // Built without --no-clear, so banger.clear.opus is written beside the library too; the
        // SlbtoolClear tests start from that file.
        ProcessResult r = slbtool({"build", lib, in});
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    // Gives paths below the folder, not contents. Comparing two of these lists shows files that
    // came or went, while a changed file needs its contents compared as well.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            names.push_back(e.path().string());
        // Directory iteration has no set order, so the names are sorted to make two lists
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(SlbtoolPlay, PlaysTheItemsSamplesOnASoundDevice) {
    const std::string lib = std::string(LETRAVOX_BUILD_DIR) + "/data/banger.slb";
    SlbLibrary reader;
    // The library calls return an error message, and the empty string means success; comparing
    // with "" prints the message when one fails.
    ASSERT_EQ(reader.open(lib), "");
    std::vector<uint8_t> bits;
    ASSERT_EQ(reader.load("HI", bits), "");

    TempDir dir;
    const std::string played = dir.path() + "/played.raw";
    ProcessOptions opt;
    opt.env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + played};
    ProcessResult r = slbtool({"play", lib, "HI", "--volume", "70"}, opt);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    // What the device was given: 32-bit floats, one channel at 48 kHz, as the program asks.
    const std::vector<float> got = device_samples(played);
    // Used for its length alone: the least the device must have been given after the item began.
    // The samples are compared with the longer rendering below.
    const std::vector<float> item = speaker_render_bits(bits.data(), bits.size(), 48000, 70);
    // The item, and then the quiet that follows it on the device: the speaker filter's decay.
    std::vector<uint8_t> followed = bits;
    // 4,000 zero bytes are 32,000 one-bit samples, close to 2 s of quiet. They are added before
    // rendering, so the filter carries its state from the item's end into the decay.
    followed.resize(bits.size() + 4000, 0);
    const std::vector<float> want =
        speaker_render_bits(followed.data(), followed.size(), 48000, 70);
    const size_t g0 = first_sound(got), w0 = first_sound(want);
    ASSERT_LT(w0, want.size());
    ASSERT_LT(g0, got.size()) << "the device was given silence only";
    // Both indexes are unsigned, so without this check a smaller g0 would make the offset wrap to
    // a huge number. With g0 = 2,400 and w0 = 3, the offset is 2,397.
    ASSERT_GE(g0, w0);
    const size_t offset = g0 - w0;  // where the device began the item: silence before
    ASSERT_GE(got.size(), offset + item.size()) << "the device was given only part of the item";
    size_t compared = 0, differing = 0;
    // Stops at the shorter of the two, since how long the device runs on after the item is not
    // fixed. The tolerance allows for float rounding.
    for (size_t i = 0; i < want.size() && offset + i < got.size(); ++i, ++compared)
        if (std::fabs(got[offset + i] - want[i]) > 1e-5f) ++differing;
    EXPECT_EQ(differing, 0u) << "of " << compared << " samples from " << offset;
    // More samples compared than the item holds means that part of the decay was checked too, and
    // that the loop did not pass by comparing nothing.
    EXPECT_GT(compared, item.size());
}

TEST(SlbtoolPlay, WithoutASoundDeviceSaysSoAndFails) {
    const std::string lib = std::string(LETRAVOX_BUILD_DIR) + "/data/banger.slb";
    ProcessOptions opt;
    // SDL has no driver of this name, so opening the sound device fails whether or not the machine
    // has one.
    opt.env = {"SDL_AUDIODRIVER=no-such-driver"};
    ProcessResult r = slbtool({"play", lib, "HI"}, opt);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("slbtool: no sound device to play on"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("going on silently"), std::string::npos) << r.err;
}

// A parent's words library with keys beyond ASCII: one in UTF-8 (as slbtool words writes
// them), one in the PC character set (0x99 is O diaeresis), and a plain one.
struct WordKeys {
    TempDir dir;
    std::string lib, all;
    WordKeys() {
        const std::string in = dir.path() + "/in";
        fs::create_directory(in);
        write_wav(in + "/\xC3\x84PFEL.wav", 0.5, 300);
        // A hex escape takes in the hex digits that follow it. L is not one, so the byte ends at
        // 0x99; a name going on with A to F would need the string split. Linux takes the byte in a
        // file name though it is not valid UTF-8.
        write_wav(in + "/\x99L.wav", 0.3, 400);
        write_wav(in + "/CAT.wav", 0.4, 500);
        lib = dir.path() + "/words.slb";
        ProcessResult r = slbtool({"build", lib, in});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        all = dir.path() + "/all";
        // Each entry extracted here serves as the reference for the key test. The files carry the
        // directory's own key bytes, so the second one is named with the raw 0x99.
        r = slbtool({"extract", lib, "--all", all});
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
};

struct TypedKey {
    std::string typed;  // on the command line, in UTF-8
    std::string entry;  // the directory's key it finds, or "" for none
};

TEST(SlbtoolKeys, AKeyTypedInUtf8FindsTheWordInAnyCaseAndCharacterSet) {
    WordKeys w;
    // The last two cases must find nothing: one is a key with a letter too many, the other just
    // the first letter of one, so a match on a prefix would be caught.
    const std::vector<TypedKey> cases = {
        {"\xC3\xA4pfel", "\xC3\x84PFEL"},  // äpfel
        {"\xC3\x84PFEL", "\xC3\x84PFEL"},  // ÄPFEL, as the directory has it
        {"\xC3\x84pfel", "\xC3\x84PFEL"},  // Äpfel
        {"\xC3\xB6l", "\x99L"},            // öl
        {"\xC3\x96L", "\x99L"},            // ÖL
        {"cat", "CAT"},
        {"\xC3\xA4pfelx", ""},
        {"\xC3\xA4", ""},
    };
    for (const TypedKey& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string out = w.dir.path() + "/typed.wav";
        // The cases share one output name. Without this, a file left by the case before could pass
        // for this one's result.
        fs::remove(out);
        ProcessResult r = slbtool({"extract", w.lib, c.typed, out});
        if (c.entry.empty()) {
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_NE(r.err.find("no"), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string want = contents(w.all + "/" + c.entry + ".wav");
        // Guards the comparison below: if both files were missing, both strings would be empty and
        // equal.
        ASSERT_GT(want.size(), 1000u);
        EXPECT_TRUE(contents(out) == want) << "not the recording of the entry";
    }
    // And played, as a parent would ask for it.
    const std::string played = w.dir.path() + "/played.raw";
    ProcessOptions opt;
    opt.env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + played};
    ProcessResult r = slbtool({"play", w.lib, "\xC3\xA4pfel"}, opt);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::vector<float> got = device_samples(played);
    size_t loud = 0;
    // Each comparison adds 0 or 1. More than 1,000 loud samples is some 21 ms of sound at 48 kHz,
    // enough to tell a played word from silence or a click.
    for (float v : got) loud += std::fabs(v) > 0.01f;
    EXPECT_GT(loud, 1000u) << "the device was given silence";
}

// The characters of a line of UTF-8.
size_t characters(const std::string& line) {
    size_t n = 0;
    // Counts the bytes that are not continuation bytes, which have the form 10xxxxxx. ÄPFEL is six
    // bytes, C3 84 50 46 45 4C; 84 masked with C0 gives 80 and is passed over, so the count is 5.
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(SlbtoolKeys, ListKeepsItsColumnsForKeysBeyondAscii) {
    WordKeys w;
    ProcessResult r = slbtool({"list", w.lib});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> lines;
    std::stringstream ss(r.out);
    for (std::string line; std::getline(ss, line);) lines.push_back(line);
    // A header and the three entries.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (const std::string& line : lines)
        EXPECT_EQ(characters(line), characters(lines[0])) << r.out;
    // Five letters with eight spaces here, and two letters with eleven below, both make 13
    // columns. Padding counted in bytes would leave ÄPFEL, six bytes long, one space short.
    EXPECT_NE(r.out.find("\xC3\x84PFEL        "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\xC3\x96L           "), std::string::npos)
        << "the key in the PC character set shown as its letters\n"
        << r.out;
}

TEST(SlbtoolBuild, RefusesAnOutputThatIsNotAFileOrIsOneOfItsInputs) {
    Sources s;
    const std::string fifo = s.dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(s.dir.path() + "/folder");
    fs::create_symlink(s.in + "/hi.wav", s.dir.path() + "/link-to-wav");
    fs::create_symlink(fifo, s.dir.path() + "/link-to-fifo");
    // Kept from before the refusals, because files() compares names and would not notice an input
    // overwritten in place.
    const std::string hi = contents(s.in + "/hi.wav"), manifest = contents(s.manifest);

    struct Case {
        const char* name;
        std::string out;
        bool from_manifest;
        const char* says;
    };
    const Case cases[] = {
        {"a FIFO", fifo, false, "is not a regular file"},
        {"a folder", s.dir.path() + "/folder", false, "is not a regular file"},
        {"a link to a FIFO", s.dir.path() + "/link-to-fifo", false, "is not a regular file"},
        {"an input recording", s.in + "/hi.wav", false, "is the recording of key \"HI\""},
        {"a link to an input", s.dir.path() + "/link-to-wav", true,
         "is the recording of key \"HI\""},
        {"the manifest", s.manifest, true, "is the manifest itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, so that a stray file is charged to the case that left it.
        const std::vector<std::string> before = s.files();
        ProcessResult r = c.from_manifest ? slbtool({"build", c.out, "--manifest", s.manifest})
                                          : slbtool({"build", c.out, s.in});
        // Opening a FIFO for writing waits until something reads from it, so a tool that opened
        // its output before looking at its type would hang here.
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
        EXPECT_EQ(s.files(), before);
    }
    struct stat st {};
    // lstat looks at the path itself and not at what a link leads to, so a FIFO replaced by a link
    // to one would fail too.
    EXPECT_TRUE(::lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO stays one";
    EXPECT_TRUE(fs::is_symlink(s.dir.path() + "/link-to-wav"));
    EXPECT_EQ(contents(s.in + "/hi.wav"), hi);
    EXPECT_EQ(contents(s.manifest), manifest);

    // A new name, and over the earlier library: both as before.
    EXPECT_EQ(slbtool({"build", s.dir.path() + "/new.slb", s.in}).exit_code, 0);
    EXPECT_EQ(slbtool({"build", s.lib, "--manifest", s.manifest}).exit_code, 0);
}

TEST(SlbtoolInputs, AFifoOrFolderGivenAsAnInputIsRefusedNotWaitedOn) {
    Sources s;
    const std::string fifo = s.dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(s.dir.path() + "/folder.wav");
    // The good recording comes first, so the refusal has to hold for an entry further down the
    // manifest, after one that was fine.
    const std::string with_fifo = s.dir.write("fifo.txt", "hi\tin/hi.wav\nbye\tfifo\n");
    const std::string with_folder = s.dir.write("folder.txt", "hi\tfolder.wav\n");
    fs::create_directory(s.dir.path() + "/in2");
    fs::copy(s.in + "/hi.wav", s.dir.path() + "/in2/hi.wav");
    // Named as a WAV, so that a build that collects the folder's recordings comes upon it.
    ASSERT_EQ(::mkfifo((s.dir.path() + "/in2/stuck.wav").c_str(), 0600), 0);
    const std::string out = s.dir.path() + "/out.slb";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {"manifest is a FIFO", {"build", out, "--manifest", fifo}, "not a regular file"},
        {"manifest names a FIFO", {"build", out, "--manifest", with_fifo}, "not a regular file"},
        {"manifest names a folder",
         {"build", out, "--manifest", with_folder},
         "not a regular file"},
        {"a FIFO among the WAVs", {"build", out, s.dir.path() + "/in2"}, "not a regular file"},
        {"list of a FIFO", {"list", fifo}, "not a regular file"},
        {"extract from a FIFO",
         {"extract", fifo, "HI", s.dir.path() + "/x.wav"},
         "not a regular file"},
        {"play from a FIFO", {"play", fifo, "HI"}, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessOptions opt;
        // Nothing writes to these FIFOs, so opening one for reading would block without end. The
        // short limit turns that into a quick failure.
        opt.timeout_s = 10;
        // SDL's dummy driver gives the play case a device on any machine, so that a missing device
        // cannot be the reason it fails.
        opt.env = {"SDL_AUDIODRIVER=dummy"};
        ProcessResult r = slbtool(c.args, opt);
        EXPECT_FALSE(r.timed_out) << "waited on the FIFO";
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// The temporary files beside a library: named after it, with six characters more.
std::vector<std::string> temporaries(const std::string& lib) {
    std::vector<std::string> found;
    const fs::path p(lib);
    for (const auto& e : fs::directory_iterator(p.parent_path())) {
        const std::string name = e.path().filename().string();
        // Seven more characters are the dot and the six: for banger.slb, 10 characters, a name of
        // 17. The companion banger.clear.opus is 17 long as well, so the length alone is not
        // enough and the prefix with its dot keeps it out.
        if (name.size() == p.filename().string().size() + 7 &&
            name.rfind(p.filename().string() + ".", 0) == 0)
            found.push_back(name);
    }
    return found;
}

TEST(SlbtoolBuild, AnInterruptedBuildLeavesNoTemporaryFile) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        Sources s;
        const std::string earlier = contents(s.lib);
        // The times set below fit inside one another: the watcher looks for the file for up to 15
        // s, fsync holds the tool for 20 s, and the run may last 30 s. The sanitizer options let
        // AddressSanitizer accept a library preloaded ahead of its own and keep its leak check
        // from changing the exit.
        ProcessOptions opt;
        // The library's sync to the disk is made slow, so that the signal comes while the
        // temporary file is there.
        opt.env = {"LD_PRELOAD=" SLOW_FSYNC_LIBRARY, "LETRAVOX_TEST_FSYNC_DELAY_MS=20000",
                   "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
        bool seen = false;
        // Looks once a millisecond and sends the signal as soon as the temporary file shows. It
        // sends it after 15 s without one too, so the tool is stopped and the assertion after the
        // run can say what went wrong.
        opt.while_running = [&](pid_t pid) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (!seen && std::chrono::steady_clock::now() < end) {
                seen = !temporaries(s.lib).empty();
                if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::kill(pid, sig);
        };
        ProcessResult r = slbtool({"build", s.lib, s.in}, opt);
        ASSERT_TRUE(seen) << "the temporary file never appeared: " << r.err;
        EXPECT_FALSE(r.timed_out);
        // The tool must die of the signal itself and not exit with a code of its own, so that a
        // shell or make that started it sees an interruption.
        EXPECT_EQ(r.signal, sig) << "the signal takes its usual course; exit " << r.exit_code;
        EXPECT_EQ(temporaries(s.lib), std::vector<std::string>{});
        EXPECT_EQ(contents(s.lib), earlier) << "the earlier library is as it was";
    }
}

TEST(SlbtoolBuild, ADiskThatFillsUpLeavesTheEarlierLibraryAndNoTemporaryFile) {
    Sources s;
    const std::string earlier = contents(s.lib);
    // The rebuild uses the same recordings, so it comes out about as large. It has to be well past
    // the 500-byte limit, or no write would fail and the test would prove nothing.
    ASSERT_GT(earlier.size(), 1000u);
    // Injected: writes past 500 bytes fail, as on a full disk.
    ProcessOptions opt;
    opt.file_size_limit = 500;
    ProcessResult r = slbtool({"build", s.lib, "--manifest", s.manifest}, opt);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("cannot write " + s.lib), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("was not written"), std::string::npos) << r.err;
    EXPECT_EQ(temporaries(s.lib), std::vector<std::string>{});
    EXPECT_EQ(contents(s.lib), earlier);

    // And on a small file system that is full (where one can be mounted).
    const std::string mnt = s.dir.path() + "/small";
    fs::create_directory(mnt);
    // Mounting needs privileges that a test run often lacks; the test then ends here, with the
    // size-limit half already checked.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=4k") != 0) return;
    // The stream is a temporary and closes at the end of this statement, so the page is taken
    // before the tool starts.
    std::ofstream(mnt + "/filler") << std::string(4096, 'x');  // the one page it has
    ProcessResult full = slbtool({"build", mnt + "/banger.slb", s.in});
    // This and the next line must look before the unmount. Afterwards the path shows the empty
    // folder underneath, and both checks would pass whatever the tool had left.
    const std::vector<std::string> left = temporaries(mnt + "/banger.slb");
    const bool made = fs::exists(mnt + "/banger.slb");
    ::umount(mnt.c_str());
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_FALSE(made);
}

TEST(SlbtoolList, ALibraryOfGigabytesIsListedWithoutReadingItIntoMemory) {
    Sources s;
    // The same items, with the directory moved 3 GiB into a sparse file.
    std::string lib = contents(s.lib);
    // The directory's offset is four bytes at 18, lowest first: 34 12 00 00 is 0x1234, or 4,660.
    // The masks undo the sign a char may carry (E0 can read as -32, and masked is 224), and the
    // top byte is made unsigned before it is shifted into the highest bit.
    const uint32_t dir = static_cast<uint32_t>(lib[18] & 0xFF) | (lib[19] & 0xFF) << 8 |
                         (lib[20] & 0xFF) << 16 | static_cast<uint32_t>(lib[21] & 0xFF) << 24;
    const std::string directory = lib.substr(dir);
    // 3,221,225,472 still fits the unsigned 32-bit field but is past what a signed one holds, so
    // an offset kept in an int would go wrong too. The literal must be unsigned for the same
    // reason.
    const uint32_t far = 3u << 30;
    // Written back lowest byte first, as 00 00 00 C0.
    for (int k = 0; k < 4; ++k) lib[18 + k] = static_cast<char>(far >> (8 * k));
    const std::string giant = s.dir.path() + "/giant.slb";
    {
        std::ofstream out(giant, std::ios::binary);
        // The items stay at their old offsets, so the directory's entries still lead to them after
        // the move.
        out.write(lib.data(), dir);
        // Writing after a seek past the end leaves a hole that reads as zeros and takes almost no
        // disk where sparse files are supported. The enclosing block closes the file before the
        // tool opens it.
        out.seekp(far);
        out.write(directory.data(), static_cast<std::streamsize>(directory.size()));
    }
    ASSERT_GT(fs::file_size(giant), far);

    ProcessResult listed = slbtool({"list", giant});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_NE(listed.out.find("HI "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("BYE "), std::string::npos) << listed.out;
    // The limit is 200 MiB, counted in kB, against a file of over 3 GiB.
    EXPECT_LT(listed.max_rss_kb, 200 * 1024) << "the library was read into memory";

    ProcessResult all = slbtool({"extract", giant, "--all", s.dir.path() + "/all"});
    EXPECT_EQ(all.exit_code, 0) << all.err;
    EXPECT_TRUE(fs::exists(s.dir.path() + "/all/HI.wav"));
    EXPECT_LT(all.max_rss_kb, 200 * 1024);
}

// The WAV's frames at its rate, or -1 when it cannot be read.
long long wav_frames(const std::string& path, int& rate) {
    // libsndfile wants the format field zero when it opens a file for reading, so the whole struct
    // is cleared.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return -1;
    sf_close(f);
    // Set on success alone, so callers start it at 0 and an unreadable WAV fails their rate check
    // as well. info is this function's own copy and outlives the closed handle.
    rate = info.samplerate;
    return info.frames;
}

// Each entry's key and decoded length, as the program loads them.
std::vector<std::pair<std::string, size_t>> items_of(const std::string& lib) {
    SlbLibrary l;
    EXPECT_EQ(l.open(lib), "");
    std::vector<std::pair<std::string, size_t>> out;
    for (const SlbListing& e : l.entries()) out.push_back({e.key, e.decoded_bytes});
    return out;
}

TEST(SlbtoolClear, BuildWritesACompanionWhoseEveryItemIsItsItemsLength) {
    Sources s;
    const std::string companion = s.dir.path() + "/banger.clear.opus";
    ASSERT_TRUE(fs::exists(companion)) << "written beside the library";
    ClearCompanion c;
    ASSERT_EQ(c.open(companion), "");
    const auto items = items_of(s.lib);
    // Makes sure the loop below has items to check, since over an empty list it would pass.
    ASSERT_EQ(items.size(), 2u);
    for (const auto& [key, nbytes] : items) {
        SCOPED_TRACE(key);
        std::vector<float> x;
        ASSERT_EQ(c.read(key, nbytes, x), "");
        EXPECT_EQ(x.size(), clear_frames_for(nbytes));
        // The recording itself, levelled as the conversion levels it: loud, not silence.
        float peak = 0;
        for (float v : x) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.6f);
        // The companion is asked with the length of the library's item, and a single byte more,
        // eight one-bit samples, must be refused.
        EXPECT_NE(c.read(key, nbytes + 1, x), "") << "not another recording's";
    }
    // Built again without it, the earlier companion (now of other recordings) goes.
    ProcessResult r = slbtool({"build", s.lib, s.dir.path() + "/in", "--no-clear"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(companion));
    const std::string other = s.dir.path() + "/other.slb";
    r = slbtool({"build", other, "--manifest", s.manifest, "--no-clear"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(s.dir.path() + "/other.clear.opus"));
}

TEST(SlbtoolClear, ListMarksWhichItemsTheCompanionPlays) {
    Sources s;
    // BYE recorded again longer, with the companion of the first build kept beside it.
    const std::string kept = s.dir.path() + "/kept.opus";
    // Copied before the rebuild, which writes a new companion over this one.
    fs::copy_file(s.dir.path() + "/banger.clear.opus", kept);
    write_wav(s.dir.path() + "/in/bye.wav", 0.7, 500);
    ProcessResult r = slbtool({"build", s.lib, s.dir.path() + "/in"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    struct Case {
        const char* what;
        std::string companion;  // copied over the built one; "" removes it
        const char *hi, *bye;
    };
    const Case cases[] = {
        {"the companion built with it", "", "yes", "yes"},
        {"the companion of the earlier build", kept, "yes", "stale"},
        {"no companion", "-", "no", "no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string companion = s.dir.path() + "/banger.clear.opus";
        // "-" removes the companion, "" leaves the one the rebuild wrote, and anything else is a
        // file copied over it. The case with "" must come first, while the built companion is
        // still in place.
        if (c.companion == "-")
            fs::remove(companion);
        else if (!c.companion.empty())
            fs::copy_file(c.companion, companion, fs::copy_options::overwrite_existing);
        ProcessResult l = slbtool({"list", s.lib});
        ASSERT_EQ(l.exit_code, 0) << l.err;
        std::stringstream ss(l.out);
        std::string header, line;
        std::getline(ss, header);
        EXPECT_EQ(header.substr(header.size() - 5), "clear") << l.out;
        std::map<std::string, std::string> marks;
        while (std::getline(ss, line)) {
            // The keys here are plain ASCII, so bytes and columns are the same.
            EXPECT_EQ(line.size(), header.size()) << l.out;
            // The key is what stands before the first space and the mark what follows the last
            // one, so the columns between can change without breaking this.
            const size_t last = line.find_last_of(' ');
            marks[line.substr(0, line.find(' '))] = line.substr(last + 1);
        }
        // A key missing from the list gives an empty mark, which fails the comparison instead of
        // stopping the test.
        EXPECT_EQ(marks["HI"], c.hi) << l.out;
        EXPECT_EQ(marks["BYE"], c.bye) << l.out;
    }
}

TEST(SlbtoolClear, ExtractWritesTheClearSoundForExactlyTheItemsDuration) {
    Sources s;
    const auto items = items_of(s.lib);
    struct Case {
        int rate;
        bool all;
    };
    for (const Case& c : {Case{44100, false}, Case{16000, false}, Case{22050, true}}) {
        SCOPED_TRACE(c.rate);
        const std::string out = s.dir.path() + "/x" + std::to_string(c.rate);
        for (const auto& [key, nbytes] : items) {
            const std::string wav = c.all ? out + "/" + key + ".wav" : out + key + ".wav";
            if (!c.all) {
                ProcessResult r = slbtool({"extract", s.lib, key, wav, "--sound", "clear", "--rate",
                                           std::to_string(c.rate)});
                ASSERT_EQ(r.exit_code, 0) << r.err;
            } else if (!fs::exists(out)) {
                // Runs for the first key alone: it makes the folder, and the second key finds it
                // there and just checks its own file.
                ProcessResult r = slbtool({"extract", s.lib, "--all", out, "--sound", "clear",
                                           "--rate", std::to_string(c.rate)});
                ASSERT_EQ(r.exit_code, 0) << r.err;
            }
            int rate = 0;
            const long long frames = wav_frames(wav, rate);
            EXPECT_EQ(rate, c.rate);
            // A byte is eight one-bit samples. The count is rounded up, so a last part of a frame
            // is still written and the sound is not shorter than the item.
            EXPECT_EQ(frames, static_cast<long long>(std::ceil(static_cast<double>(nbytes) * 8 *
                                                               c.rate / SPEAKER_SAMPLE_RATE)))
                << key;
        }
    }
    // Without a companion it says so, and writes nothing.
    fs::remove(s.dir.path() + "/banger.clear.opus");
    const std::string none = s.dir.path() + "/none.wav";
    ProcessResult r = slbtool({"extract", s.lib, "HI", none, "--sound", "clear"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("banger.clear.opus"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(none));
    r = slbtool({"extract", s.lib, "HI", none, "--sound", "loud"});
    // The companion is gone by now, so 2 and not 1 shows that the option is judged before the
    // companion is looked for.
    EXPECT_EQ(r.exit_code, 2) << "an unknown sound is a usage error";
}

TEST(SlbtoolClear, PlayGivesTheDeviceTheCompanionsSoundNotTheBits) {
    const std::string lib = std::string(LETRAVOX_BUILD_DIR) + "/data/banger.slb";
    SlbLibrary reader;
    ASSERT_EQ(reader.open(lib), "");
    std::vector<uint8_t> bits;
    ASSERT_EQ(reader.load("HI", bits), "");
    ClearCompanion c;
    ASSERT_EQ(c.open(clear_companion_path(lib)), "");
    std::vector<float> x;
    // The item's length from the library has to go with the key, which is why the bits are loaded
    // first though they are not what is played.
    ASSERT_EQ(c.read("HI", bits.size(), x), "");

    TempDir dir;
    const std::string played = dir.path() + "/played.raw";
    ProcessOptions opt;
    opt.env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + played};
    ProcessResult r = slbtool({"play", lib, "HI", "--volume", "70", "--sound", "clear"}, opt);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<float> got = device_samples(played);
    // The same comparison as for the one-bit sound, but against the companion's samples, so a tool
    // that played the bits would differ nearly throughout. No quiet is added after the item here;
    // the rendering itself is compared to its end.
    const std::vector<float> want =
        speaker_render_samples(x.data(), x.size(), CLEAR_RATE, bits.size(), 48000, 70);
    const size_t g0 = first_sound(got), w0 = first_sound(want);
    ASSERT_LT(w0, want.size());
    ASSERT_LT(g0, got.size()) << "the device was given silence only";
    ASSERT_GE(g0, w0);
    const size_t offset = g0 - w0;
    ASSERT_GE(got.size(), offset + want.size()) << "the device was given only part of it";
    size_t differing = 0;
    for (size_t i = 0; i < want.size(); ++i)
        if (std::fabs(got[offset + i] - want[i]) > 1e-5f) ++differing;
    EXPECT_EQ(differing, 0u) << "of " << want.size() << " samples from " << offset;
}

}  // namespace
