// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: the usage text, --help and --version, and each option checked
// before the settings files are read and applied over them.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/catalogue.hpp"
#include "platform/language.hpp"
#include "platform/message_log.hpp"
#include "shell/settings.hpp"

#ifndef LETRAVOX_VERSION
#define LETRAVOX_VERSION "0"
#endif

ShellConfig shell_config;

namespace {

// TRANSLATORS: the usage; keep the options, commands and their layout, translate what they do.
const char* const kUsage = tr_mark(
    "Usage: letravox [OPTION]...\n"
    "A talking alphabet and spelling program for young children.\n"
    "\n"
    "  --window             run in a window instead of full screen\n"
    "  --fullscreen         run full screen, the keyboard kept inside (the default)\n"
    "  --scale N            window size as N times the screen (with --window)\n"
    "  --display KIND       the display to emulate: vga (default), ega, ega64, cga,\n"
    "                       mcga, herc, or none (start-up fails as without graphics)\n"
    "  --volume N           loudness, 0 to 100 (default 50)\n"
    "  --speed X            pace of drawing; 2 is twice as fast (default 1)\n"
    "  --voice on|off       start with the voice on (the default) or off\n"
    "  --rewards on|off     start with the kaleidoscope rewards on (the default) or off\n"
    "  --voice-sound speaker|clear\n"
    "                       the speaker's one-bit sound (the default), or each\n"
    "                       recording's clear sound where the voice has one\n"
    "  --data-dir DIR       look for the speech libraries and the word list in DIR;\n"
    "                       what DIR lacks comes from the installed defaults\n"
    "  --language CODE      the language the program speaks and shows (de, fr, ...);\n"
    "                       the locale's by default, else English\n"
    "  --seed N             fix the random numbers\n"
    "\n"
    "  --record-voice       the parent's screen that records your own voice for the program\n"
    "  --record-voice --reset\n"
    "                       go back to the default voice: what the recording screen\n"
    "                       saved is removed, libraries made by hand are kept\n"
    "  --record-voice --reset --all\n"
    "                       go back to the default voice, removing those too\n"
    "  --microphone NAME    record from the microphone of that name, or the one whose\n"
    "                       name holds NAME (in any case); the desktop's default otherwise\n"
    "  --mic-wav FILE       with --record-voice: FILE stands in for the microphone (a\n"
    "                       folder: each WAV file in it is one, named by its file's name)\n"
    "\n"
    "Headless runs, for tests and scripting (no window, no sound, a virtual clock):\n"
    "  --headless           run without a window on a virtual clock\n"
    "  --keys SCRIPT        the input: characters type themselves; <Esc> <Enter> <F1>\n"
    "                       <Ctrl-A> <code N> <wait MS> <idle> <shot NAME> <move X Y>\n"
    "                       <down L> <up R> <nomouse> <close> <window W H> <touch X Y>\n"
    "                       <touchdown X Y> <touchmove X Y> <touchup X Y>\n"
    "                       <windowshot NAME> ...\n"
    "  --keys-file FILE     the input script, from a file\n"
    "  --trace FILE         write a trace of events, one JSON object a line\n"
    "  --shot-dir DIR       where <shot NAME> writes NAME.png\n"
    "  --max-time MS        end the run after MS virtual milliseconds (default 600000)\n"
    "  --log                write the messages log, as a run in a window does\n"
    "\n"
    "  --help               show this help and leave\n"
    "  --version            show the version and leave\n"
    "  --languages          list the languages, one a line: the code and its name\n");

}  // namespace

namespace {

// One word of the command line as the walk found it: an option with its value, or what is
// wrong with it.
struct Given {
    std::string arg;  // as written, before any "=VALUE"
    const plat::OptionInfo* opt = nullptr;
    std::string value;
    bool has_value = false;
    bool value_missing = false;  // the last word, an option that takes a value without one
};

// The words, each option's value taken with it (an option's value is never taken for an
// option, so "--keys --help" types "--help").
std::vector<Given> walk_args(int argc, char** argv) {
    std::vector<Given> words;
    for (int i = 1; i < argc; ++i) {
        Given g;
        g.arg = argv[i];
        if (size_t eq = g.arg.find('='); g.arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            g.value = g.arg.substr(eq + 1);
            g.arg.resize(eq);
            g.has_value = true;
        }
        if (g.arg.rfind("--", 0) == 0) g.opt = shell::find_option(g.arg.substr(2));
        if (g.opt && g.opt->takes_value && !g.has_value) {
            if (i + 1 < argc)
                g.value = argv[++i];
            else
                g.value_missing = true;
        }
        words.push_back(std::move(g));
    }
    return words;
}

// The language the help and the mistakes are told in: the command line's --language (its last,
// as the options are applied in order), else the locale's. The settings files are not read
// before --help or a mistake, so their language is not looked at here; an unknown code is left
// to the checks, which name it in the locale's language.
void select_messages_language(const std::vector<Given>& words) {
    std::string code;
    for (const Given& g : words) {
        if (!g.opt || std::strcmp(g.opt->name, "language") != 0 || g.value_missing) continue;
        std::string value = g.value;
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (language_find(value)) code = value;
    }
    if (code.empty() || !language_select_early(code)) language_select_early(language_from_locale());
}

}  // namespace

int shell_parse_args(int argc, char** argv, ShellConfig& cfg) {
    const std::vector<Given> words = walk_args(argc, argv);
    select_messages_language(words);
    auto bad = [](const std::string& msg) {
        std::fprintf(stderr, tr_utf8("letravox: %s\nTry 'letravox --help' for more information.\n"),
                     msg.c_str());
        return 2;
    };
    // The command line is checked first, on a copy, so that --help and a mistake are dealt
    // with before any settings file is read; then the files are applied and the command line
    // over them.
    ShellConfig checked = cfg;
    for (const Given& g : words) {
        const std::string& arg = g.arg;
        if (arg == "--help" || arg == "-h") {
            std::fputs(tr_utf8(kUsage), stdout);
            shell::SettingsFiles files = shell::settings_files();
            std::printf(
                tr_utf8(
                    "\nSettings a parent makes once: the options above from --window to "
                    "--language\n"
                    "and --microphone, one a line without the \"--\" (for example \"voice off\"), "
                    "in\n"
                    "%s\n"
                    "for the whole machine and in %s for this user.\n"
                    "The command line wins over the user's file, which wins over the machine's.\n"
                    "\nTo leave the program, press Esc at the main menu and answer Y.\n"),
                files.machine.empty() ? tr_utf8("(none)") : files.machine.c_str(),
                files.user.empty() ? tr_utf8("(none: HOME is not set)") : files.user.c_str());
            return 0;
        } else if (arg == "--version") {
            std::printf("letravox %s\n", LETRAVOX_VERSION);
            return 0;
        } else if (arg == "--languages") {
            for (const Language& l : languages()) std::printf("%s %s\n", l.code, l.name);
            return 0;
        }
        if (!g.opt) return bad(tr_format(tr_utf8("unknown option '%s'"), arg.c_str()));
        if (!g.opt->takes_value && g.has_value)
            return bad(tr_format(tr_utf8("%s takes no value"), arg.c_str()));
        if (g.value_missing) return bad(tr_format(tr_utf8("%s needs a value"), arg.c_str()));
        std::string why = shell::apply_option(*g.opt, g.value, arg, checked);
        if (!why.empty()) return bad(why);
    }
    // A run in a window keeps its messages for a parent who sees no terminal; a headless run
    // (a test or a script, with its trace) only when asked.
    message_log_enable(!checked.platform.headless || checked.platform.log);
    shell::settings_load(cfg);
    for (const Given& g : words) shell::apply_option(*g.opt, g.value, g.arg, cfg);
    if (!cfg.platform.headless && (!cfg.platform.keys.empty() || !cfg.platform.keys_file.empty()))
        return bad(tr_utf8("--keys and --keys-file need --headless"));
    // The recording screen is the parent's: a window, unless full screen is asked for here.
    bool fullscreen_asked = false;
    for (const Given& g : words) fullscreen_asked |= std::strcmp(g.opt->name, "fullscreen") == 0;
    if (cfg.record_voice && !fullscreen_asked) cfg.platform.window = true;
    if (cfg.reset_all && !(cfg.record_voice && cfg.reset_voice))
        return bad(tr_utf8("--all needs --record-voice --reset"));
    if (!cfg.record_voice && (cfg.reset_voice || !cfg.platform.mic_wav.empty()))
        return bad(cfg.reset_voice ? tr_utf8("--reset needs --record-voice")
                                   : tr_utf8("--mic-wav needs --record-voice"));
    return -1;
}
