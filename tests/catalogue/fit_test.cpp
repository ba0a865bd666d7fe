// SPDX-License-Identifier: GPL-3.0-or-later
// Every text fits, in every language and on every display: each golden case's screens (and the
// recording screen) played with the program's text log on, and each text drawn checked to lie
// on the screen, inside the viewport it is drawn in, and inside the filled box it is drawn on.
// A catalogue whose texts are all made longer shows that what does not fit is found and named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless_run.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::RunOptions;
using testsupport::TempDir;

struct Rect {
    int l, t, r, b;
    bool holds(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
    bool holds(const Rect& o) const { return o.l >= l && o.r <= r && o.t >= t && o.b <= b; }
};

std::string show(const Rect& r) {
    std::ostringstream s;
    s << "x " << r.l << ".." << r.r << ", y " << r.t << ".." << r.b;
    return s.str();
}

struct Screen {
    std::string name;  // the case
    std::string keys;
    std::vector<std::string> args;
};

struct Language {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> env;
};

const char* const kDisplays[] = {"vga", "ega", "ega64", "cga", "mcga", "herc"};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<Screen> screens() {
    std::vector<Screen> out;
    std::vector<fs::path> cases;
    for (const auto& e :
         fs::directory_iterator(fs::path(LETRAVOX_SOURCE_DIR) / "tests/golden/cases"))
        if (e.path().extension() == ".keys") cases.push_back(e.path());
    std::sort(cases.begin(), cases.end());
    for (const fs::path& p : cases) out.push_back({p.stem().string(), read_file(p), {}});
    // The recording screen: its first item, the next part, a message, and out again.
    out.push_back(
        {"record-voice", "<idle><Right><idle><Down><idle>P<idle><Esc>", {"--record-voice"}});
    return out;
}

// A text that does not fit: where it was drawn from, and a line that names the language, the
// screen (the case, and when in it), the display, the text, and what it leaves.
struct Misfit {
    int from_x, from_y;
    std::string english, text, leaves, line;
};

std::vector<Misfit> misfits(const Language& lang, const Screen& screen,
                            const std::string& display) {
    TempDir dir;
    const std::string log = dir.path() + "/texts.log";
    RunOptions o;
    o.keys = screen.keys;
    o.display = display;
    o.seed = 7;
    o.args = screen.args;
    o.args.insert(o.args.end(), lang.args.begin(), lang.args.end());
    o.env = lang.env;
    o.env.push_back("LETRAVOX_TEXT_LOG=" + log);
    o.env.push_back("XDG_DATA_HOME=" + dir.path() + "/data");
    const testsupport::RunResult run = testsupport::run_headless(o);
    std::vector<Misfit> out;
    const std::string run_name = lang.name + ": " + screen.name + " on " + display;
    if (run.exit_code != 0 || run.timed_out) {
        out.push_back({-1, -1, "", "", "", run_name + " did not run to its end: " + run.err});
        return out;
    }
    std::ifstream in(log);
    if (!in) {
        out.push_back({-1, -1, "", "", "", run_name + " wrote no text log"});
        return out;
    }
    std::vector<Rect> bars;
    std::set<std::string> told;
    int texts = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string kind;
        std::getline(f, kind, '\t');
        if (kind == "bar") {
            Rect r{};
            f >> r.l >> r.t >> r.r >> r.b;
            bars.push_back(r);
            continue;
        }
        if (kind == "clear") {
            Rect c{};
            f >> c.l >> c.t >> c.r >> c.b;
            std::erase_if(bars, [&](const Rect& b) { return c.holds(b); });
            continue;
        }
        if (kind != "text") continue;
        double t = 0;
        Rect box{}, view{};
        int from_x = 0, from_y = 0, clip = 0, w = 0, h = 0;
        f >> t >> box.l >> box.t >> box.r >> box.b >> from_x >> from_y >> view.l >> view.t >>
            view.r >> view.b >> clip >> w >> h;
        f.get();
        std::string english, text;
        std::getline(f, english, '\t');
        std::getline(f, text);
        ++texts;
        std::string leaves;
        const Rect whole{0, 0, w - 1, h - 1};
        if (!whole.holds(box)) {
            leaves = "the screen (" + show(whole) + ")";
        } else if (clip && !view.holds(box)) {
            leaves = "its viewport (" + show(view) + ")";
        } else {
            // The box it is drawn on: the last filled bar under the point it is drawn from.
            const int x = std::clamp(from_x, box.l + 1, std::max(box.l + 1, box.r - 1));
            const int y = std::clamp(from_y, box.t + 1, std::max(box.t + 1, box.b - 1));
            for (auto b = bars.rbegin(); b != bars.rend(); ++b) {
                if (!b->holds(x, y)) continue;
                if (!b->holds(box)) leaves = "the box it is drawn on (" + show(*b) + ")";
                break;
            }
        }
        if (leaves.empty()) continue;
        std::ostringstream m;
        m << lang.name << ": screen " << screen.name << " (at " << t / 1000 << " s), display "
          << display << ": \"" << text << "\" (" << show(box) << ") leaves " << leaves;
        if (told.insert(text + leaves).second)
            out.push_back({from_x, from_y, english, text, leaves, m.str()});
    }
    if (texts == 0) out.push_back({-1, -1, "", "", "", run_name + " drew no text"});
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Where English itself leaves the screen, as the old program did: the keyboard banger's stamps
// fall anywhere and are cut where they fall (in any language), see and spell's word flies out to
// the right, and the 200-line displays get the adult page and the spelling score drawn for the
// taller ones.
struct Deliberate {
    const char* screen;    // "" for every screen
    const char* displays;  // "" for every display
    const char* english;   // the English text's start; "" for any
};
const Deliberate kDeliberate[] = {
    {"", "", "DA"},
    {"", "", "MOM"},
    {"f-see-spell", "", ""},
    {"i-adult", "cga mcga", "  "},
    {"i-adult", "cga mcga", "Imagine"},
    {"g-spelling", "cga mcga", "SCORE = "},
};

bool deliberate(const std::string& screen, const std::string& display, const Misfit& m) {
    for (const Deliberate& d : kDeliberate) {
        if ((*d.screen && screen != d.screen) || m.from_x < 0) continue;
        if (*d.displays &&
            (" " + std::string(d.displays) + " ").find(" " + display + " ") == std::string::npos)
            continue;
        if (m.english.rfind(d.english, 0) == 0) return true;
    }
    return false;
}

// A language's misfits, less the deliberate ones and those drawn from a point where English's
// text does not fit either (a translation cannot be asked to fit where the English never did).
std::vector<std::string> translation_misfits(const Language& lang, const Screen& screen,
                                             const std::string& display,
                                             const std::vector<Misfit>& english) {
    std::vector<std::string> out;
    for (const Misfit& m : misfits(lang, screen, display)) {
        bool excused = deliberate(screen.name, display, m);
        for (const Misfit& e : english)
            excused |= m.from_x >= 0 && e.from_x == m.from_x && e.from_y == m.from_y;
        if (!excused) out.push_back(m.line);
    }
    return out;
}

class TextsFit : public ::testing::TestWithParam<const char*> {};

const Language kEnglish{"en", {}, {}};

TEST_P(TextsFit, EveryEnglishTextFits) {
    std::vector<std::string> all;
    for (const Screen& s : screens())
        for (const Misfit& m : misfits(kEnglish, s, GetParam()))
            if (!deliberate(s.name, GetParam(), m)) all.push_back(m.line);
    EXPECT_TRUE(all.empty()) << joined(all);
}

// Each language whose texts the build compiled, chosen as a parent chooses it.
TEST_P(TextsFit, EveryTranslatedTextFits) {
    std::vector<Language> langs;
    for (const auto& e : fs::directory_iterator(fs::path(LETRAVOX_SOURCE_DIR) / "po"))
        if (e.path().extension() == ".po")
            langs.push_back(
                {e.path().stem().string(), {"--language", e.path().stem().string()}, {}});
    if (langs.empty()) GTEST_SKIP() << "no translations in po/ yet";
    std::sort(langs.begin(), langs.end(),
              [](const Language& a, const Language& b) { return a.name < b.name; });
    std::vector<std::string> all;
    for (const Screen& s : screens()) {
        const std::vector<Misfit> english = misfits(kEnglish, s, GetParam());
        for (const Language& l : langs) {
            const std::vector<std::string> m = translation_misfits(l, s, GetParam(), english);
            all.insert(all.end(), m.begin(), m.end());
        }
    }
    EXPECT_TRUE(all.empty()) << joined(all);
}

// Texts made longer than they can be are found, each named with its language, screen, display
// and wording.
TEST_P(TextsFit, TextsTooLongAreFoundAndNamed) {
    const Language longer{"longer", {}, {"LETRAVOX_CATALOGUE=" LONG_CATALOGUE}};
    const std::string display = GetParam();
    std::vector<std::string> all;
    for (const Screen& s : screens()) {
        const std::vector<std::string> m =
            translation_misfits(longer, s, display, misfits(kEnglish, s, display));
        all.insert(all.end(), m.begin(), m.end());
    }
    auto found = [&](const std::string& screen, const std::string& text) {
        for (const std::string& l : all)
            if (l.rfind("longer: screen " + screen + " ", 0) == 0 &&
                l.find("display " + display + ": \"" + text) != std::string::npos)
                return true;
        return false;
    };
    // The exit question overflows its box, the activities' title lines the screen, and so do
    // the recording screen's keys.
    EXPECT_TRUE(found("a-banger", "WOULD YOU LIKE TO EXIT ? Y/N LONGER")) << joined(all);
    EXPECT_TRUE(found("a-banger", "KEYBOARD BANGER for EARLY WORDS")) << joined(all);
    EXPECT_TRUE(found("c-alphabet", "  SAY THE LETTER  ")) << joined(all);
    EXPECT_TRUE(found("record-voice", " next microphone LONGER")) << joined(all);
}

INSTANTIATE_TEST_SUITE_P(Displays, TextsFit, ::testing::ValuesIn(kDisplays));

}  // namespace
