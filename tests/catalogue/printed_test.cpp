// SPDX-License-Identifier: GPL-3.0-or-later
// What the program prints to a parent comes in the chosen language, down to the reason under
// a message: the help, a key script's mistakes, each with where it is, and why a microphone
// asked for by name is not taken, what going back to the default voice did, in the language's
// own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/headless_run.hpp"
#include "support/process.hpp"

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

// A mistake on the command line is found before the settings are read: it is told in the
// language of a --language anywhere on the line (after the mistake too), else the locale's,
// also when the mistake is that --language's own code.
TEST(PrintedTexts, AnEarlyMistakeIsToldInTheLanguage) {
    const std::string german_try = "Mehr dazu mit 'letravox --help'.\n";
    const std::string english_try = "Try 'letravox --help' for more information.\n";
    struct EarlyCase {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string told;
    };
    const std::vector<std::string> lang_de = {"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"};
    const std::vector<std::string> c_locale = {"LC_ALL=C.UTF-8"};
    const EarlyCase cases[] = {
        {{"--language", "xx"},
         lang_de,
         "letravox: unbekannte Sprache 'xx' (letravox --languages zeigt sie alle)\n" + german_try},
        {{"--language", "fr", "--voice", "maybe", "--language", "de"},
         c_locale,
         "letravox: --voice braucht on oder off\n" + german_try},
        {{"--mic-wav=", "--language=fr"},
         c_locale,
         "letravox : --mic-wav demande un fichier\nEssayez 'letravox --help' pour en savoir "
         "plus.\n"},
        {{"--language", "xx"},
         c_locale,
         "letravox: unknown language 'xx' (letravox --languages lists them)\n" + english_try},
        {{"--voice-sound", "loud"},
         c_locale,
         "letravox: --voice-sound needs speaker or clear\n" + english_try},
    };
    for (const EarlyCase& c : cases) {
        testsupport::RunOptions o;
        o.args = c.args;
        o.data_dir = "";  // the program's own search: --data-dir is not taken before a mistake
        o.env = c.env;
        const testsupport::RunResult r = testsupport::run_headless(o);
        EXPECT_EQ(r.exit_code, 2) << c.args[0];
        EXPECT_EQ(r.err, c.told) << c.args[0];
    }
}

// A settings file's mistake, and the line the messages log starts a run with, in the language
// of the command line.
TEST(PrintedTexts, ASettingsMistakeAndTheLogAreInTheLanguage) {
    for (const auto& [language, started, told] :
         {std::tuple{"de", "letravox gestartet (Prozess ",
                     "voice braucht on oder off (Zeile übergangen)"},
          std::tuple{"en", "letravox started (process ", "voice needs on or off (line ignored)"}}) {
        testsupport::TempDir home;
        std::filesystem::create_directories(home.path() + "/config/letravox");
        home.write("config/letravox/letravox.conf", "voice maybe\n");
        testsupport::RunOptions o;
        o.args = {"--language", language, "--log"};
        o.data_dir = "";  // the installed texts, as the settings are read before --data-dir counts
        o.env = {"XDG_CONFIG_HOME=" + home.path() + "/config",
                 "XDG_STATE_HOME=" + home.path() + "/state"};
        const testsupport::RunResult r = testsupport::run_headless(o);
        EXPECT_EQ(r.exit_code, 0) << language << " " << r.err;
        EXPECT_NE(r.err.find(told), std::string::npos) << language << " " << r.err;
        const std::string log =
            testsupport::read_file(home.path() + "/state/letravox/letravox.log");
        EXPECT_NE(log.find(started), std::string::npos) << language << " " << log;
        EXPECT_NE(log.find(told), std::string::npos) << language << " " << log;
    }
}

// The recording store's reasons, printed by --record-voice --reset.
TEST(PrintedTexts, TheRecordingStoresReasonsAreToldInTheLanguage) {
    for (const auto& [language, told] :
         {std::pair{"de",
                    "letravox: es gibt keinen Datenordner des Benutzers (weder XDG_DATA_HOME noch "
                    "HOME ist gesetzt)"},
          std::pair{"tr",
                    "letravox: kullanıcı veri klasörü yok (ne XDG_DATA_HOME ne de HOME ayarlı)"},
          std::pair{"en",
                    "letravox: there is no user data folder (neither XDG_DATA_HOME nor HOME is "
                    "set)"}}) {
        testsupport::RunOptions o;
        o.args = {"--language", language, "--record-voice", "--reset"};
        o.env = {"XDG_DATA_HOME=", "HOME="};
        const testsupport::RunResult r = testsupport::run_headless(o);
        EXPECT_EQ(r.exit_code, 1) << language << " " << r.err;
        EXPECT_EQ(r.err, told) << language;
    }
}

// slbtool speaks the locale's language: a usage mistake and a manifest's bad line.
TEST(PrintedTexts, SlbtoolsMistakesAreToldInTheLocalesLanguage) {
    testsupport::TempDir dir;
    const std::string manifest = dir.write("voice.txt", "HI hi.wav\n");
    std::filesystem::create_directory(dir.path() + "/takes");
    dir.write("takes/HI.wav", "not a sound at all");
    const std::string take = dir.path() + "/takes/HI.wav";
    struct ToolCase {
        const char* lang;
        std::vector<std::string> args;
        std::string told;  // how the standard error starts
    };
    const ToolCase cases[] = {
        {"de_DE.UTF-8", {"list"}, "slbtool: list braucht eine Bibliothek\n"},
        {"de_DE.UTF-8",
         {"build", dir.path() + "/out.slb", "--manifest", manifest},
         "slbtool: " + manifest + ":1: nicht KEY<TAB>FILE\n"},
        {"pl_PL.UTF-8", {"frobnicate"}, "slbtool: nieznane polecenie frobnicate\n"},
        {"fr_FR.UTF-8", {"list"}, "slbtool : list demande une bibliothèque\n"},
        // The voice module's reason, under the tool's own words; the sound library's own
        // reason after it is its own English.
        {"de_DE.UTF-8",
         {"build", dir.path() + "/out.slb", dir.path() + "/takes"},
         "slbtool: Schlüssel \"HI\": " + take + ": keine lesbare Tondatei ("},
        {"C.UTF-8",
         {"build", dir.path() + "/out.slb", dir.path() + "/takes"},
         "slbtool: key \"HI\": " + take + ": not a sound file that can be read ("},
        {"C.UTF-8", {"list"}, "slbtool: list needs one library\n"},
        {"C.UTF-8",
         {"build", dir.path() + "/out.slb", "--manifest", manifest},
         "slbtool: " + manifest + ":1: not KEY<TAB>FILE\n"},
    };
    for (const ToolCase& c : cases) {
        std::vector<std::string> argv = {SLBTOOL_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testsupport::ProcessOptions po;
        po.env = {"LC_ALL=", "LC_MESSAGES=", std::string("LANG=") + c.lang,
                  "LETRAVOX_DEFAULT_DATA=" + std::string(LETRAVOX_BUILD_DIR) + "/data"};
        const testsupport::ProcessResult r = testsupport::run_process(argv, po);
        EXPECT_NE(r.exit_code, 0) << c.lang << " " << c.args[0];
        EXPECT_EQ(r.err.substr(0, c.told.size()), c.told) << c.lang << " " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out.slb"));
}

// The recording screen's own messages are drawn in the language too: R with no microphone.
TEST(PrintedTexts, TheRecordingScreensMessagesAreInTheLanguage) {
    for (const auto& [language, shown] :
         {std::pair{"de", "KEIN MIKROFON: "}, std::pair{"nl", "GEEN MICROFOON: "},
          std::pair{"en", "NO MICROPHONE: "}}) {
        testsupport::TempDir home;
        std::filesystem::create_directory(home.path() + "/mics");  // a folder of no microphones
        testsupport::RunOptions o;
        o.keys = "<idle>R<idle><Esc><idle>Y";
        o.args = {"--language", language, "--record-voice", "--mic-wav", home.path() + "/mics"};
        o.env = {"XDG_DATA_HOME=" + home.path() + "/data"};
        const testsupport::RunResult r = testsupport::run_headless(o);
        EXPECT_EQ(r.exit_code, 0) << language << " " << r.err;
        bool told = false;
        for (const nlohmann::json& e : r.events("record_message"))
            told |= e.value("text", "").rfind(std::string(shown) + home.path() + "/mics", 0) == 0;
        EXPECT_TRUE(told) << language << " " << r.trace_text();
    }
}

}  // namespace
