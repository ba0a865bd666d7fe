// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the main menu and the exit question, through headless runs of the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_run.hpp"
#include "support/slb_fixture.hpp"

namespace {

using testsupport::palette;
using testsupport::RunOptions;
using testsupport::RunResult;

// A folder with a small banger.slb of the menu's four words, each of a known length.
class Menu : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so this library is written afresh into a new
    // folder every time. The recordings have known, differing lengths, which gives scripts with a
    // wait in them something definite to fall inside.
    void SetUp() override {
        dir_.write("banger.slb", testsupport::make_slb({
                                     {"HI", testsupport::recording_ms(400)},
                                     {"MENULETTER", testsupport::recording_ms(900)},
                                     {"THANKYOU", testsupport::recording_ms(500)},
                                     {"BYE", testsupport::recording_ms(300)},
                                 }));
    }
    // Runs the program once with the fixture's library. The time-out check is an EXPECT, so the
    // result still comes back and the caller's own checks add their detail. Tests that need
    // another folder or a time limit fill in RunOptions themselves and do without this check.
    RunResult run(const std::string& keys, const std::string& display = "vga") {
        RunOptions o;
        o.keys = keys;
        o.display = display;
        o.data_dir = dir_.path();
        RunResult r = testsupport::run_headless(o);
        EXPECT_FALSE(r.timed_out);
        return r;
    }
    // The menu as first drawn on `display`, which must be its size and in its layout.
    void menu_shot(const std::string& display, int w, int h, const std::string& layout,
                   testsupport::Image& img) {
        // The image goes out through a reference because ASSERT macros need a function that
        // returns void. A failed ASSERT here leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop before they read pixels of an image with the wrong size.
        RunResult r = run("<idle><shot menu>", display);
        img = r.shot("menu");
        ASSERT_EQ(img.w, w);
        ASSERT_EQ(img.h, h);
        EXPECT_EQ(r.events("menu").at(0).value("layout", ""), layout);
    }
    testsupport::TempDir dir_;
};

TEST_F(Menu, ScriptsGiveTheirWordsRedrawsAndEnd) {
    struct Case {
        const char* what;
        const char* keys;
        // Compared with its order and letter case: the program asks for "menuletter" and "bye" in
        // lower case though the library holds them in capitals.
        std::vector<std::string> said;
        size_t menus;        // times the menu is drawn
        const char* reason;  // how the run ends
    };
    const Case cases[] = {
        {"start-up greets once", "", {"HI"}, 1, "script end"},
        {"keys typed before the menu are discarded", "1234", {"HI"}, 1, "script end"},
        {"a digit, J to Z, Space and Enter prompt once each",
         "<idle>1<idle>J<idle>z<idle><Space><idle><Enter>",
         {"HI", "menuletter", "menuletter", "menuletter", "menuletter", "menuletter"},
         1,
         "script end"},
        {"keys typed during the prompt are discarded",
         "<idle>7<wait 100>89",
         {"HI", "menuletter"},
         1,
         "script end"},
        {"an extended key prompts once and its scan code is dropped",
         "<idle><F1>",
         {"HI", "menuletter"},
         1,
         "script end"},
        {"Ctrl+B is not a menu letter", "<idle><Ctrl-B>", {"HI", "menuletter"}, 1, "script end"},
        {"Esc then N stays", "<idle><Esc><idle>N", {"HI"}, 1, "script end"},
        {"Esc then another key stays", "<idle><Esc><idle>q", {"HI"}, 1, "script end"},
        {"Esc then Esc stays", "<idle><Esc><idle><Esc>", {"HI"}, 1, "script end"},
        {"Esc then Ctrl+Y shows the reset hint and stays",
         "<idle><Esc><idle><Ctrl-Y><idle>x",
         {"HI"},
         1,
         "script end"},
        {"Esc then Y leaves with bye", "<idle><Esc><idle>Y", {"HI", "bye"}, 1, "normal"},
        {"Esc then y leaves too", "<idle><Esc><idle>y", {"HI", "bye"}, 1, "normal"},
        {"keys before the question are discarded",
         "<idle><Esc>Y<wait 5><idle>N",
         {"HI"},
         1,
         "script end"},
    };
    // Every case is a separate run from start-up, which is why each expected list begins with
    // "HI". The reason "script end" means the keys ran out with the program still going, "normal"
    // that it left by itself; both give exit code 0.
    for (const Case& c : cases) {
        RunResult r = run(c.keys);
        EXPECT_EQ(r.said(), c.said) << c.what << "\n" << r.trace_text();
        // The count stays 1 even after the exit question is answered with N: the menu is not drawn
        // a second time, the picture under the question is put back instead.
        EXPECT_EQ(r.events("menu").size(), c.menus) << c.what;
        // Must be fatal, since back() on an empty list is undefined. It also ends the whole test,
        // so the cases after a failing one are not run.
        ASSERT_FALSE(r.events("exit").empty()) << c.what;
        EXPECT_EQ(r.events("exit").back().value("reason", ""), c.reason) << c.what;
        EXPECT_EQ(r.exit_code, 0) << c.what;
    }
}

TEST_F(Menu, LeavingSaysByeAfterTheEscButtonAndEndsCleanly) {
    RunResult r = run("<idle><Esc><idle>Y");
    // The Esc item is acknowledged without THANKYOU, "bye" comes from banger.slb, then the
    // 800 ms pause before graphics close.
    auto says = r.events("say");
    // Guards the index below: says[0] is the greeting and says[1] the "bye".
    ASSERT_EQ(says.size(), 2u);
    // The default of -99 makes a missing result fail instead of passing for 0.
    EXPECT_EQ(says[1].value("result", -99), 0);
    auto exits = r.events("exit");
    ASSERT_EQ(exits.size(), 1u);
    double bye_end = says[1].value("t", 0.0);
    // A lower bound in milliseconds: with "bye" stamped 2000, an exit at 2800 or later passes.
    EXPECT_GE(exits[0].value("t", 0.0) - bye_end, 800.0);
    EXPECT_EQ(exits[0].value("code", -1), 0);
}

TEST_F(Menu, NoGraphicsEndsWithTheErrorLineAndCodeOne) {
    RunResult r = run("", "none");
    EXPECT_EQ(r.exit_code, 1);
    // The whole output is compared, with its leading space and its line end, so any further line
    // printed in this case fails the test.
    EXPECT_EQ(r.out,
              " NO GRAPHIC DETECTED - Graphics System Error: Graphics hardware not detected\n");
    EXPECT_TRUE(r.said().empty());
    EXPECT_TRUE(r.events("menu").empty());
}

TEST_F(Menu, MissingLibraryIsReportedAndTheMenuGoesOn) {
    RunOptions o;
    o.keys = "<idle>5<idle><Esc><idle>Y";
    // A second, empty folder is needed because SetUp has already put a library in dir_.
    testsupport::TempDir empty;
    o.data_dir = empty.path();
    RunResult r = testsupport::run_headless(o);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("Speech Output Error -1"), std::string::npos) << r.out;
    // The same words as with a library present: said() lists what the program asked for, whether
    // or not it could be played.
    EXPECT_EQ(r.said(), (std::vector<std::string>{"HI", "menuletter", "bye"}));
}

TEST_F(Menu, EgaLayoutHasGreyButtonsWithRedTextTwentyEightApart) {
    testsupport::Image img;
    ASSERT_NO_FATAL_FAILURE(menu_shot("vga", 640, 350, "ega", img));
    for (int row = 0; row < 10; ++row) {
        // Tops run from 48 for row 0 to 300 for row 9, whose bottom edge at 326 still lies within
        // the 350 lines.
        int y = 48 + 28 * row;
        SCOPED_TRACE("button " + std::to_string(row));
        EXPECT_EQ(img.at(40, y), palette(15)) << "raised: light top edge";
        EXPECT_EQ(img.at(40, y + 26), palette(8)) << "raised: dark bottom edge, 26 below the top";
        EXPECT_EQ(img.at(40, y + 27), palette(7)) << "the screen's grey between buttons";
        EXPECT_EQ(img.at(30, y + 4), palette(7)) << "the button's grey fill";
        // Red text at size 2 (16 pixels high) inside the button.
        int red = 0;
        for (int yy = y + 6; yy < y + 22; ++yy)
            for (int x = 32; x < 400; ++x) red += img.at(x, yy) == palette(4);
        EXPECT_GT(red, 100);
    }
    // The age column " 1-4", " ALL", ... in red at x = 375 inside the first eight buttons.
    for (int row = 0; row < 8; ++row) {
        int red = 0;
        // The texts begin with a space, so the scan skips the first 8-pixel cell (375 to 382) and
        // covers the three characters after it, 383 to 406.
        for (int yy = 58 + 28 * row; yy < 66 + 28 * row; ++yy)
            for (int x = 383; x < 407; ++x) red += img.at(x, yy) == palette(4);
        EXPECT_GT(red, 10) << "age text of row " << row;
    }
}

TEST_F(Menu, CgaLayoutOverlapsItsButtonsByFourPixels) {
    testsupport::Image img;
    ASSERT_NO_FATAL_FAILURE(menu_shot("cga", 640, 200, "cga", img));
    // Starts at 1 because the first button has none above it to cover.
    for (int row = 1; row < 10; ++row) {
        int y = 35 + 14 * row;
        SCOPED_TRACE("button " + std::to_string(row));
        EXPECT_EQ(img.at(40, y), palette(15)) << "the top edge of this button";
        // The button above ends 18 below its top, that is 4 rows into this one, whose black
        // fill covers its bottom edge.
        EXPECT_EQ(img.at(40, y + 3), palette(0));
    }
    // Nothing is drawn over row 9, so its edge shows at 35 + 126 + 18 = 179, inside the 200 lines.
    EXPECT_EQ(img.at(40, 35 + 14 * 9 + 18), palette(15)) << "the last button keeps its bottom edge";
}

TEST_F(Menu, HerculesLayoutIsWhiteOnBlackWithoutAgeColumn) {
    testsupport::Image img;
    ASSERT_NO_FATAL_FAILURE(menu_shot("herc", 720, 348, "herc", img));
    for (int row = 0; row < 10; ++row) {
        int y = 48 + 28 * row;
        EXPECT_EQ(img.at(40, y), palette(15)) << row;
        EXPECT_EQ(img.at(30, y + 4), palette(0)) << row;
    }
    // Covers the whole screen, not just the buttons. ASSERT stops at the first wrong pixel; EXPECT
    // could report up to 720 * 348 of them.
    for (uint32_t c : img.rgb) ASSERT_TRUE(c == palette(0) || c == palette(15));
}

TEST_F(Menu, ExitQuestionPutsTheScreenBackExactly) {
    for (const char* display : {"vga", "cga", "herc"}) {
        RunResult r = run("<idle><shot before><Esc><idle><shot asked>N<idle><shot after>", display);
        auto shots = r.events("shot");
        ASSERT_EQ(shots.size(), 3u) << display;
        EXPECT_EQ(shots[0]["hash"], shots[2]["hash"]) << display;
        // Without this the test would also pass if the question were never drawn, as the first and
        // last shots would then match anyway.
        EXPECT_NE(shots[0]["hash"], shots[1]["hash"]) << display;
        EXPECT_EQ(r.shot("before").rgb, r.shot("after").rgb) << display;
    }
}

TEST_F(Menu, ExitQuestionIsRedWithAShadowOnEgaAndBlackOnTwoColourDisplays) {
    struct Case {
        const char* display;
        // The middle of the screen, (width - 1) / 2 and (height - 1) / 2 rounded down: 640 by 350
        // gives 319 and 174. All sample points below are offsets from it.
        int cx, cy;
        uint32_t box, shadow;
    };
    const Case cases[] = {
        {"vga", 319, 174, palette(4), palette(8)},
        {"cga", 319, 99, palette(0), palette(15)},
        {"herc", 359, 173, palette(0), palette(15)},
    };
    for (const Case& c : cases) {
        RunResult r = run("<idle><Esc><idle><shot asked>", c.display);
        auto img = r.shot("asked");
        ASSERT_FALSE(img.empty()) << c.display;
        // Two pixels further out than the white frame at 137, so this reads the box's own colour
        // in its margin.
        EXPECT_EQ(img.at(c.cx - 139, c.cy - 14), c.box) << c.display;
        EXPECT_EQ(img.at(c.cx - 137, c.cy), palette(15)) << c.display << ": white frame";
        EXPECT_EQ(img.at(c.cx + 137, c.cy), palette(15)) << c.display << ": white frame";
        EXPECT_EQ(img.at(c.cx + 143, c.cy + 13), c.shadow) << c.display << ": shadow";
        int white = 0;
        // The 28 characters of the question at 8 pixels each are 224 wide, hence 112 to either
        // side of the middle.
        for (int y = c.cy - 4; y <= c.cy + 4; ++y)
            for (int x = c.cx - 112; x <= c.cx + 112; ++x) white += img.at(x, y) == palette(15);
        EXPECT_GT(white, 150) << c.display << ": the question in white";
    }
}

TEST_F(Menu, CtrlYShowsTheKeyboardResetHint) {
    RunResult a = run("<idle><Esc><idle><shot asked>");
    RunResult b = run("<idle><Esc><idle><Ctrl-Y><idle><shot hint>");
    auto asked = a.shot("asked"), hint = b.shot("hint");
    ASSERT_FALSE(asked.empty());
    ASSERT_FALSE(hint.empty());
    EXPECT_NE(asked.rgb, hint.rgb) << "the question is replaced by the hint";
    // The hint is 32 characters, wider than the 28 of the question.
    int hint_left = 640, asked_left = 640;
    for (int x = 0; x < 640; ++x)
        for (int y = 170; y < 178; ++y) {
            // The white frame stands at 319 - 137 = 182, so columns up to 185 are skipped to find
            // the text itself. Centred text of 32 characters starts about 128 left of the middle,
            // that of 28 about 112, which puts the hint some 16 pixels further left.
            if (hint.at(x, y) == palette(15) && x > 185) hint_left = std::min(hint_left, x);
            if (asked.at(x, y) == palette(15) && x > 185) asked_left = std::min(asked_left, x);
        }
    EXPECT_LT(hint_left, asked_left);
}

}  // namespace

namespace {

TEST_F(Menu, EachLetterInLowerCaseShowsItsButtonPressedAndStartsItsActivity) {
    struct Case {
        char key;
        int row;
        const char* opens;  // the speech library the activity opens first, or "" for none
    };
    const Case cases[] = {
        {'a', 0, "banger.slb"},
        {'b', 1, "abcsong.slb"},
        {'c', 2, "ALPHABET.slb"},
        {'d', 3, "alphabet.slb"},
        {'e', 4, "alphabet.slb"},
        {'f', 5, "alphabet.slb"},
        {'g', 6, "alphabet.slb"},
        {'h', 7, ""},
        {'i', 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        RunOptions o;
        o.keys = std::string("<idle>") + c.key + "<wait 100><shot pressed>";
        o.data_dir = dir_.path();
        // An activity goes on until it is left, and the script has no key for that, so the run is
        // given a limit.
        o.max_time_ms = 3000;
        RunResult r = testsupport::run_headless(o);
        auto said = r.said();
        ASSERT_GE(said.size(), 2u);
        EXPECT_EQ(said[1], "THANKYOU");
        // The pressed button: black, a dark top edge and a white bottom edge, green text.
        auto img = r.shot("pressed");
        ASSERT_FALSE(img.empty());
        int y = 48 + 28 * c.row;
        EXPECT_EQ(img.at(40, y), palette(8));
        EXPECT_EQ(img.at(40, y + 26), palette(15));
        EXPECT_EQ(img.at(30, y + 4), palette(0));
        int green = 0;
        for (int yy = y + 6; yy < y + 22; ++yy)
            for (int x = 32; x < 400; ++x) green += img.at(x, yy) == palette(10);
        EXPECT_GT(green, 100);
        // The activity's own library is opened after the menu's "THANKYOU".
        auto opens = r.events("speech_open");
        std::vector<std::string> after;
        // The first two openings belong to "HI" and "THANKYOU", each of which opens banger.slb
        // anew. Skipping them matters most for A, whose activity opens that same file again.
        for (size_t i = 2; i < opens.size(); ++i) after.push_back(opens[i].value("path", ""));
        if (*c.opens) {
            ASSERT_FALSE(after.empty());
            EXPECT_EQ(after[0], c.opens);
        } else {
            EXPECT_TRUE(after.empty());
        }
    }
}

TEST_F(Menu, WithTheVoiceOffTheMenuIsSilentButStillSaysBye) {
    // I then S switches the voice off; a wrong key, a choice and leaving follow.
    RunResult r = run("<idle>I<idle>S<idle>7<idle>b<idle>x<idle><Esc><idle>Y");
    EXPECT_EQ(r.said(), (std::vector<std::string>{"HI", "THANKYOU", "bye"}));
    std::vector<std::string> opened;
    for (const auto& e : r.events("speech_open")) opened.push_back(e.value("path", ""));
    // One opening for each of the three words above.
    EXPECT_EQ(opened, (std::vector<std::string>{"banger.slb", "banger.slb", "banger.slb"}))
        << "no library opened for the wrong key, the choice of B or the song";
    EXPECT_EQ(r.events("exit").back().value("reason", ""), "normal");
}

TEST_F(Menu, LeavingShowsTheEscButtonPressed) {
    // The shot falls 100 ms after the Y, well before the end of the 800 ms pause that precedes the
    // closing of graphics.
    RunResult r = run("<idle><Esc><idle>Y<wait 100><shot leaving>");
    auto img = r.shot("leaving");
    ASSERT_FALSE(img.empty());
    int y = 48 + 28 * 9;
    EXPECT_EQ(img.at(40, y), palette(8));
    EXPECT_EQ(img.at(30, y + 4), palette(0));
}

}  // namespace
