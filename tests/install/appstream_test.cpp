// SPDX-License-Identifier: GPL-3.0-or-later
// What a software centre and the desktop's menu see: the metainfo names the screenshots the
// build made, launches the main desktop entry, and passes the validators (where installed:
// tools/install-deps --test brings them).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless_run.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;

// Holds the build's metainfo against the pictures, desktop entries and icons it refers to. The
// metainfo comes from the build tree, where its @VALUE@ marks are filled in, while the desktop
// entries and icons are read from the source tree. Its text is searched with regular expressions
// rather than an XML parser, so attribute order and spacing matter to the tests. The last two
// tests hand the same files to outside validators through the shell, and skip themselves where the
// tool is missing.
const std::string kBuild = LETRAVOX_BUILD_DIR;
const std::string kSource = LETRAVOX_SOURCE_DIR;
const std::string kMetainfo = kBuild + "/packaging/org.letravox.letravox.metainfo.xml";

// The output (standard output and error) of a command, and its exit status.
std::string run(const std::string& command, int& status) {
    // The redirection binds to the last command of the string, so callers pass a single simple
    // command.
    return testsupport::run_shell(command + " 2>&1", status);
}

// The shell's own lookup decides: `command -v` exits with 0 only when it can resolve the name.
bool have(const std::string& tool) {
    int status = 0;
    run("command -v " + tool, status);
    return status == 0;
}

std::vector<std::string> desktop_entries() {
    std::vector<std::string> out;
    // Directory order is unspecified and subfolders are not entered, so callers check each entry
    // on its own.
    for (const auto& e : fs::directory_iterator(kSource + "/packaging"))
        if (e.path().extension() == ".desktop") out.push_back(e.path().string());
    return out;
}

TEST(SoftwareCentre, MetainfoShowsTheScreenshotsTheBuildMade) {
    std::string xml = testsupport::read_file(kMetainfo);
    ASSERT_FALSE(xml.empty()) << kMetainfo;
    EXPECT_EQ(xml.find('@'), std::string::npos) << "every @VALUE@ filled in";
    // Other attributes may come before width, but height must follow it after one space. An image
    // written otherwise is passed over here and shows up as a missing name in the set compared at
    // the end.
    std::regex image_re(R"re(<image[^>]*width="(\d+)" height="(\d+)">([^<]*)</image>)re");
    std::set<std::string> names;
    std::set<uint64_t> looks;
    for (std::sregex_iterator it(xml.begin(), xml.end(), image_re), end; it != end; ++it) {
        std::string url = (*it)[3];
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        std::string name = url.substr(url.rfind('/') + 1);
        names.insert(name);
        testsupport::Image img = testsupport::load_png(kBuild + "/screenshots/" + name);
        ASSERT_FALSE(img.empty()) << "the build made no " << name;
        // As the window shows the screen, at the 4:3 of its monitor, and as the metainfo says.
        EXPECT_EQ(img.w, std::stoi((*it)[1])) << name;
        EXPECT_EQ(img.h, std::stoi((*it)[2])) << name;
        // Cross-multiplying tests 4:3 without rounding: 640 by 480 gives 1920 on both sides.
        EXPECT_EQ(img.w * 3, img.h * 4) << name;
        EXPECT_GE(img.w, 620) << name << ": narrower than software centres show";
        // Not a blank screen, and not the same screen as another shot.
        std::set<uint32_t> colours(img.rgb.begin(), img.rgb.end());
        EXPECT_GE(colours.size(), 3u) << name;
        // Folds the pixels, in order, into one number that wraps at 64 bits; insert() reports
        // false when an earlier shot gave the same number.
        uint64_t h = 1469598103934665603ull;
        for (uint32_t c : img.rgb) h = (h ^ c) * 1099511628211ull;
        EXPECT_TRUE(looks.insert(h).second) << name << " shows the same as another shot";
    }
    EXPECT_EQ(names, (std::set<std::string>{"menu.png", "letter.png", "song.png", "words.png",
                                            "draw.png"}));
}

TEST(SoftwareCentre, MetainfoLaunchesTheMainDesktopEntry) {
    std::string xml = testsupport::read_file(kMetainfo);
    std::smatch id, launchable;
    // The matches point into xml, which must stay alive and unchanged while id and launchable are
    // used.
    ASSERT_TRUE(std::regex_search(xml, id, std::regex("<id>([^<]*)</id>")));
    ASSERT_TRUE(std::regex_search(xml, launchable,
                                  std::regex(R"(<launchable type="desktop-id">([^<]*)<)")));
    EXPECT_EQ(launchable[1].str(), id[1].str() + ".desktop");
    EXPECT_TRUE(fs::exists(kSource + "/packaging/" + launchable[1].str()));
    // Every entry is named after the id, and all show the same icon.
    for (const std::string& entry : desktop_entries()) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(fs::path(entry).filename().string().rfind(id[1].str(), 0), 0u) << entry;
        // The newlines on both sides demand the whole line, so a longer icon name fails.
        EXPECT_NE(testsupport::read_file(entry).find("\nIcon=letravox\n"), std::string::npos)
            << entry;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string s = std::to_string(size);
        testsupport::Image icon = testsupport::load_png(kSource + "/data/icons/hicolor/" + s + "x" +
                                                        s + "/apps/letravox.png");
        EXPECT_EQ(icon.w, size);
        EXPECT_EQ(icon.h, size);
    }
}

TEST(SoftwareCentre, MetainfoIsPedanticallyValid) {
    if (!have("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed";
    int status = 0;
    std::string out = run("appstreamcli validate --pedantic --no-net " + kMetainfo, status);
    EXPECT_EQ(status, 0) << out;
    // Looks for finding lines in the output as well, so one that leaves the exit status at 0 still
    // fails.
    EXPECT_FALSE(std::regex_search(out, std::regex("(^|\n)[EWIP]: "))) << out;
}

TEST(SoftwareCentre, DesktopEntriesAreValid) {
    if (!have("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    std::vector<std::string> entries = desktop_entries();
    // Without this, an empty list would pass the loop unchecked.
    ASSERT_GE(entries.size(), 2u);
    for (const std::string& entry : entries) {
        int status = 0;
        std::string out = run("desktop-file-validate " + entry, status);
        EXPECT_EQ(status, 0) << entry << "\n" << out;
        EXPECT_EQ(out, "") << entry;
    }
}

}  // namespace
