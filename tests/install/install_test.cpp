// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program: what `cmake --install` puts in place finds its data from any folder,
// a parent's own files (voice and words) still win, and the manual page keeps up with the options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless_run.hpp"
#include "support/process.hpp"
#include "support/slb_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

// A library whose HI is a recording of `ms` milliseconds: which file was read shows in the
// "say" event's byte count at the menu's greeting.
std::string banger_with_hi(int ms) {
    return testsupport::make_slb({{"HI", testsupport::recording_ms(ms)}});
}

long hi_bytes(const RunResult& r) {
    for (const auto& e : r.events("say"))
        if (e.value("key", "") == "HI") return e.value("bytes", -1L);
    return -1;
}

// Sets an environment variable for the programs this test starts, and puts it back after.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (had_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    std::string name_, old_;
    bool had_ = false;
};

TEST(Installed, FindsItsDataFromAnyFolderAndTheParentsFilesWin) {
    TempDir prefix;
    int status = 0;
    std::string log = testsupport::run_shell(std::string(LETRAVOX_CMAKE) +
                                                 " --install " LETRAVOX_BUILD_DIR " --prefix " +
                                                 prefix.path() + "/usr 2>&1",
                                             status);
    ASSERT_EQ(status, 0) << log;
    const std::string program = prefix.path() + "/usr/bin/letravox";
    const std::string data = prefix.path() + "/usr/share/letravox";
    ASSERT_TRUE(fs::exists(program)) << log;
    for (const char* name : {"banger.slb", "abcsong.slb", "alphabet.slb", "words1.lib"})
        EXPECT_TRUE(fs::is_regular_file(data + "/" + name)) << name << " not installed";
    // Each other language's voice and word list, in its folder, as the build made them.
    std::stringstream languages(VOICE_LANGUAGES);
    for (std::string code; std::getline(languages, code, ',');) {
        if (code.empty()) continue;
        for (const char* name : {"banger.slb", "abcsong.slb", "alphabet.slb", "banger.clear.opus",
                                 "abcsong.clear.opus", "alphabet.clear.opus", "words1.lib"}) {
            const std::string file = code + "/" + name;
            const std::string installed = testsupport::read_file(data + "/" + file);
            EXPECT_FALSE(installed.empty()) << file << " not installed";
            EXPECT_TRUE(installed ==
                        testsupport::read_file(std::string(LETRAVOX_BUILD_DIR) + "/data/" + file))
                << file << " not installed as built";
        }
    }

    // What the default voice's HI holds, as the build's own program reads it.
    RunOptions defaults;
    defaults.data_dir = std::string(LETRAVOX_BUILD_DIR) + "/data";
    const long default_hi = hi_bytes(testsupport::run_headless(defaults));
    ASSERT_GT(default_hi, 0);
    const long cwd_hi = static_cast<long>(testsupport::recording_ms(300).size());
    const long user_hi = static_cast<long>(testsupport::recording_ms(500).size());

    struct Case {
        const char* what;
        const char* cwd_file;  // the parent's banger.slb in the starting folder, if any
        bool user_file;        // one in ~/.local/share/letravox (or $XDG_DATA_HOME/letravox)
        const char* xdg;       // XDG_DATA_HOME: "" unset, "home" an absolute folder, else as is
        long expected;         // HI's bytes
    };
    const Case cases[] = {
        {"from an empty folder: the installed voice", nullptr, false, "", default_hi},
        {"the parent's file in the folder wins", "banger.slb", false, "", cwd_hi},
        {"found without regard to case", "BANGER.SLB", false, "", cwd_hi},
        {"the user's data folder wins over the installed voice", nullptr, true, "", user_hi},
        {"the folder wins over the user's data folder", "Banger.slb", true, "", cwd_hi},
        {"XDG_DATA_HOME names the user's data folder", nullptr, true, "home", user_hi},
        {"a relative XDG_DATA_HOME is ignored", nullptr, true, "relative/share", user_hi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir home, cwd;
        std::string xdg = std::string(c.xdg) == "home" ? home.path() + "/xdg" : c.xdg;
        // With XDG_DATA_HOME absolute the user's folder is under it, else under ~/.local/share.
        std::string user_dir = std::string(c.xdg) == "home"
                                   ? xdg + "/letravox"
                                   : home.path() + "/.local/share/letravox";
        if (c.user_file) {
            fs::create_directories(user_dir);
            std::ofstream(user_dir + "/banger.slb", std::ios::binary) << banger_with_hi(500);
        }
        if (c.cwd_file) cwd.write(c.cwd_file, banger_with_hi(300));
        EnvVar set_home("HOME", home.path().c_str());
        EnvVar set_xdg("XDG_DATA_HOME", xdg.empty() ? nullptr : xdg.c_str());
        RunOptions o;
        o.binary = program;
        o.data_dir = "";  // the program's own search
        o.cwd = cwd.path();
        o.keys = "<idle><Esc>Y";
        RunResult r = testsupport::run_headless(o);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        ASSERT_FALSE(r.events("speech_open").empty()) << r.trace_text();
        EXPECT_EQ(r.events("speech_open")[0].value("result", -1), 0) << r.trace_text();
        EXPECT_EQ(hi_bytes(r), c.expected) << r.trace_text();
    }

    // See and spell shows the installed word list's words, or the parent's own list.
    std::vector<std::string> parents;
    for (int i = 0; i < 38; ++i) parents.push_back("WORD" + std::to_string(i));
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "the parent's words1.lib" : "the installed words1.lib");
        TempDir home, cwd;
        std::string list;
        for (const std::string& w : parents) list += w + "\r\n";
        if (own) cwd.write("words1.lib", list);
        std::istringstream in(
            testsupport::read_file(own ? cwd.path() + "/words1.lib" : data + "/words1.lib"));
        std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
        ASSERT_EQ(words.size(), 38u);
        EnvVar set_home("HOME", home.path().c_str());
        EnvVar set_xdg("XDG_DATA_HOME", nullptr);
        RunOptions o;
        o.binary = program;
        o.data_dir = "";
        o.cwd = cwd.path();
        o.keys = "<idle>F<idle><Esc><idle><Esc><idle>Y";
        RunResult r = testsupport::run_headless(o);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        auto shown = r.events("word");
        ASSERT_FALSE(shown.empty()) << r.trace_text();
        int index = shown[0].value("index", -1);
        ASSERT_TRUE(index >= 0 && index < 38) << r.trace_text();
        EXPECT_EQ(shown[0].value("word", ""), words[static_cast<size_t>(index)]);
    }
}

// Every option that --help shows is in the manual page, and the page names the version.
TEST(ManualPage, ListsEveryOptionOfHelp) {
    int status = 0;
    std::string help = testsupport::run_shell(std::string(LETRAVOX_BINARY) + " --help", status);
    ASSERT_EQ(status, 0);
    std::string version =
        testsupport::run_shell(std::string(LETRAVOX_BINARY) + " --version", status);
    std::string page =
        testsupport::read_file(std::string(LETRAVOX_SOURCE_DIR) + "/docs/letravox.6");
    ASSERT_FALSE(page.empty());

    std::set<std::string> options;
    std::regex option_re(R"((^|[\s,])(--?[a-z][a-z-]*))");
    for (std::sregex_iterator it(help.begin(), help.end(), option_re), end; it != end; ++it)
        options.insert((*it)[2]);
    ASSERT_GE(options.size(), 10u) << help;
    for (const std::string& opt : options) {
        // roff writes a minus sign as \-.
        std::string roff = std::regex_replace(opt, std::regex("-"), R"(\-)");
        EXPECT_NE(page.find(roff), std::string::npos) << opt << " is not in docs/letravox.6";
    }
    // "letravox 3.2.0" from --version; the page's title line carries "Letravox 3.2.0".
    std::string number = version.substr(version.find(' ') + 1);
    number.erase(number.find_last_not_of("\n") + 1);
    // The title line (.TH), after any comment lines.
    const size_t nl_th = page.find("\n.TH ");
    const size_t th = page.rfind(".TH ", 0) == 0   ? 0
                      : nl_th == std::string::npos ? nl_th
                                                   : nl_th + 1;
    ASSERT_NE(th, std::string::npos) << "no .TH line in docs/letravox.6";
    std::string title = page.substr(th, page.find('\n', th) - th);
    EXPECT_NE(title.find("Letravox " + number), std::string::npos) << title;
}

}  // namespace
