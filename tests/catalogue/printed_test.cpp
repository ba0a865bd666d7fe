// SPDX-License-Identifier: GPL-3.0-or-later
// What the program prints to a parent comes in the chosen language, down to the reason under
// a message: the help, a key script's mistakes, each with where it is, and why a microphone
// asked for by name is not taken, what going back to the default voice did, in the language's
// own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_run.hpp"

namespace {

struct Case {
    const char* language;
    const char* keys;
    const char* told;  // the whole line printed, as the language's file words it
};

// The help in the language named before or after --help, else the locale's.
TEST(PrintedTexts, TheHelpIsInTheLanguage) {
    struct HelpCase {
        std::vector<std::string> args;
        const char* locale;
        const char* first_line;
    };
    const HelpCase cases[] = {
        {{"--language", "de", "--help"}, "C.UTF-8", "Aufruf: letravox [OPTION]...\n"},
        {{"--help", "--language=pl"}, "C.UTF-8", "Użycie: letravox [OPCJA]...\n"},
        {{"--help"}, "fr_FR.UTF-8", "Usage : letravox [OPTION]...\n"},
        {{"--language", "en", "--help"}, "fr_FR.UTF-8", "Usage: letravox [OPTION]...\n"},
    };
    for (const HelpCase& c : cases) {
        testsupport::RunOptions o;
        o.args = c.args;
        o.data_dir = "";  // the program's own search: --data-dir is not taken before --help
        o.env = {std::string("LC_ALL=") + c.locale};
        const testsupport::RunResult r = testsupport::run_headless(o);
        EXPECT_EQ(r.exit_code, 0) << c.locale << " " << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), c.first_line) << c.locale;
    }
}

TEST(PrintedTexts, AKeyScriptsMistakesAreToldInTheLanguage) {
    const Case cases[] = {
        {"de", "<bogus>", "letravox: im Tastenskript: unbekanntes Element <bogus> an Stelle 0\n"},
        {"pl", "ab<wait",
         "letravox: w skrypcie klawiszy: znak '<' na pozycji 2 nie jest zamknięty (wpisz <lt> "
         "zamiast '<')\n"},
        {"tr", "a<shot x/y>",
         "letravox: tuş betiğinde: görüntü adı 'x/y' yalnızca harf, rakam, '-', '_' ya da '.' "
         "içerebilir (1 konumunda)\n"},
        {"fr", "a<idle><nomouse>",
         "letravox : dans le script de touches : <nomouse> doit être le premier jeton à la "
         "position 7\n"},
        // English is the wording itself.
        {"en", "<bogus>", "letravox: in the key script: unknown token <bogus> at offset 0\n"},
    };
    for (const Case& c : cases) {
        testsupport::RunOptions o;
        o.keys = c.keys;
        o.args = {"--language", c.language};
        const testsupport::RunResult r = testsupport::run_headless(o);
        EXPECT_NE(r.exit_code, 0) << c.language << " " << c.keys;
        EXPECT_EQ(r.err, c.told) << c.language << " " << c.keys;
    }
}

TEST(PrintedTexts, AMicrophoneNotFoundIsToldInTheLanguage) {
    const Case cases[] = {
        {"pl", "", "letravox: mikrofon: nie ma mikrofonu o nazwie 'zzz': nie ma żadnego do wyboru"},
        {"de", "",
         "letravox: Mikrofon: es gibt kein Mikrofon namens 'zzz': es gibt keine zur Auswahl"},
        {"en", "",
         "letravox: microphone: there is no microphone called 'zzz': there are none to choose "
         "from"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir home;
        std::filesystem::create_directory(home.path() + "/mics");  // a folder of no microphones
        testsupport::RunOptions o;
        o.keys = "<Esc><idle>Y";
        o.args = {"--language", c.language,  "--record-voice",     "--microphone",
                  "zzz",        "--mic-wav", home.path() + "/mics"};
        o.env = {"XDG_DATA_HOME=" + home.path() + "/data",
                 "XDG_CONFIG_HOME=" + home.path() + "/config"};
        const testsupport::RunResult r = testsupport::run_headless(o);
        EXPECT_EQ(r.exit_code, 0) << c.language << " " << r.err;
        EXPECT_NE(r.err.find(std::string(c.told) + " ("), std::string::npos)
            << c.language << " " << r.err;
    }
}

TEST(PrintedTexts, GoingBackToTheDefaultVoiceIsToldInTheLanguage) {
    for (const auto& [language, told] :
         {std::pair{"pl", "letravox: używany jest domyślny głos; nie ma nic do usunięcia\n"},
          std::pair{"en", "letravox: the default voice is in use; nothing to remove\n"}}) {
        testsupport::TempDir home;
        testsupport::RunOptions o;
        o.args = {"--language", language, "--record-voice", "--reset"};
        o.env = {"XDG_DATA_HOME=" + home.path() + "/data"};
        const testsupport::RunResult r = testsupport::run_headless(o);
        EXPECT_EQ(r.exit_code, 0) << language << " " << r.err;
        EXPECT_EQ(r.out, told) << language;
    }
}

}  // namespace
