// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own options and the settings files: what each option sets, where the files are, and
// reading them so that no file, however odd, stops or stalls the start.
#include "shell/settings.hpp"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/catalogue.hpp"
#include "platform/files.hpp"
#include "platform/message_log.hpp"
#include "platform/options.hpp"
#include "platform/platform.hpp"

namespace shell {
namespace {

// The program's own; the rest are the platform's (platform/options.hpp).
const plat::OptionInfo kOptions[] = {
    {"voice", true, true},
    {"rewards", true, true},
    {"voice-sound", true, true},
    {"microphone", true, true},
    // The recording screen's, for the command line only.
    {"record-voice", false, false},
    {"reset", false, false},
    {"all", false, false},
    {"mic-wav", true, false},
};

// "on" or "off", in any case.
bool parse_switch(const std::string& s, bool& out) {
    std::string low;
    for (char c : s) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low == "on") return out = true, true;
    if (low == "off") return out = false, true;
    return false;
}

// A message about the settings: on `err` (the terminal), and in the messages log for a parent
// who started the program from the desktop.
void tell(std::FILE* err, const std::string& message) {
    std::fputs(message.c_str(), err);
    message_log(message);
}

// A folder or file named by the environment counts only as a full path (the XDG rule).
std::string env_path(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? v : "";
}

// The whole of a settings file, or false with the reason printed. Opened without blocking
// (a pipe with no writer would otherwise hang the start) and read only when it is a plain
// file of a sensible size.
bool read_settings_file(const std::string& path, std::string& text, std::FILE* err) {
    int error = 0;
    const FileRead got = read_whole_file(path, static_cast<size_t>(kSettingsMaxBytes), text, error);
    const char* refused = nullptr;
    switch (got) {
        case FileRead::ok:
            return true;
        case FileRead::cannot_open:
        case FileRead::cannot_read:
            if (got == FileRead::cannot_open && error == ENOENT) return false;
            tell(err,
                 tr_format(tr_utf8("letravox: cannot read the settings file %s: %s (skipped)\n"),
                           path.c_str(), std::strerror(error)));
            return false;
        case FileRead::cannot_examine:
            refused = tr_utf8("cannot be examined");
            break;
        case FileRead::folder:
            refused = tr_utf8("is a folder, not a file");
            break;
        case FileRead::not_plain:
            refused = tr_utf8("is not a plain file");
            break;
        case FileRead::too_big:
            refused = tr_utf8("is too big for a settings file (more than 64 KiB)");
            break;
    }
    // TRANSLATORS: the second %s is one of the reasons above ("is a folder, not a file" ...).
    tell(err, tr_format(tr_utf8("letravox: the settings file %s %s (skipped)\n"), path.c_str(),
                        refused));
    return false;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && is_space(s[a])) ++a;
    while (b > a && is_space(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// Why one line of a settings file will not do, or "" when it has been applied to cfg.
std::string apply_line(const std::string& raw, ShellConfig& cfg) {
    std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') return "";
    for (char c : line)
        if (c == '\0' || (static_cast<unsigned char>(c) < 0x20 && !is_space(c)))
            return tr_format(tr_utf8("not a setting: %s"), plat::quoted(line).c_str());
    if (line.rfind("--", 0) == 0) line.erase(0, 2);
    size_t end = 0;
    while (end < line.size() && line[end] != '=' && !is_space(line[end])) ++end;
    std::string name = line.substr(0, end), rest = trimmed(line.substr(end));
    bool has_value = !rest.empty();
    if (!rest.empty() && rest[0] == '=') rest = trimmed(rest.substr(1)), has_value = true;
    const plat::OptionInfo* opt = find_option(name);
    if (!opt) return tr_format(tr_utf8("unknown setting %s"), plat::quoted(name).c_str());
    if (!opt->in_settings)
        return tr_format(tr_utf8("'%s' is for the command line only, not for a settings file"),
                         name.c_str());
    if (!opt->takes_value) {
        if (has_value) return tr_format(tr_utf8("'%s' takes no value"), name.c_str());
    } else if (rest.empty()) {
        return tr_format(tr_utf8("'%s' needs a value"), name.c_str());
    }
    if (name == "data-dir") {
        // The shell is not there to expand ~, and a relative folder would depend on where the
        // program happens to be started.
        if (rest.rfind("~/", 0) == 0 || rest == "~") {
            std::string home = env_path("HOME");
            if (home.empty()) return tr_utf8("'data-dir ~/...' needs HOME to be set");
            rest = home + rest.substr(1);
        }
        if (rest[0] != '/') return tr_utf8("'data-dir' needs a full path (/... or ~/...)");
        // A folder that is not there would leave every file to the defaults without a word.
        struct stat st {};
        if (::stat(rest.c_str(), &st) != 0)
            return tr_format(tr_utf8("the folder %s for 'data-dir' cannot be used: %s"),
                             plat::quoted(rest).c_str(), std::strerror(errno));
        if (!S_ISDIR(st.st_mode))
            return tr_format(tr_utf8("'data-dir' needs a folder, and %s is not one"),
                             plat::quoted(rest).c_str());
    }
    return apply_option(*opt, rest, name, cfg);
}

}  // namespace

const plat::OptionInfo* find_option(const std::string& name) {
    for (const plat::OptionInfo& o : kOptions)
        if (name == o.name) return &o;
    return plat::find_platform_option(name);
}

std::string apply_option(const plat::OptionInfo& opt, const std::string& v,
                         const std::string& shown, ShellConfig& cfg) {
    const std::string name = opt.name;
    if (name == "voice") {
        if (!parse_switch(v, cfg.voice))
            return tr_format(tr_utf8("%s needs on or off"), shown.c_str());
    } else if (name == "rewards") {
        if (!parse_switch(v, cfg.rewards))
            return tr_format(tr_utf8("%s needs on or off"), shown.c_str());
    } else if (name == "voice-sound") {
        if (v == "speaker" || v == "clear")
            cfg.clear_sound = v == "clear";
        else
            return tr_format(tr_utf8("%s needs speaker or clear"), shown.c_str());
    } else if (name == "record-voice") {
        cfg.record_voice = true;
    } else if (name == "reset") {
        cfg.reset_voice = true;
    } else if (name == "all") {
        cfg.reset_all = true;
    } else if (name == "microphone") {
        cfg.platform.microphone = v;
    } else if (name == "mic-wav") {
        if (v.empty()) return tr_format(tr_utf8("%s needs a file"), shown.c_str());
        cfg.platform.mic_wav = v;
    } else {
        return plat::apply_platform_option(opt, v, shown, cfg.platform);
    }
    return "";
}

SettingsFiles settings_files() {
    SettingsFiles f;
    const char* machine = std::getenv("LETRAVOX_SYSTEM_CONF");
    f.machine = machine ? machine : "/etc/letravox.conf";
    std::string config = env_path("XDG_CONFIG_HOME");
    if (config.empty()) {
        std::string home = env_path("HOME");
        if (!home.empty()) config = home + "/.config";
    }
    if (!config.empty()) f.user = config + "/letravox/letravox.conf";
    return f;
}

void settings_apply_text(const std::string& file, const std::string& text, ShellConfig& cfg,
                         std::FILE* err) {
    // A byte-order mark, as some editors write at the head of UTF-8, is no part of line 1.
    size_t pos = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    for (int number = 1; pos < text.size(); ++number) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string why = apply_line(text.substr(pos, nl - pos), cfg);
        if (!why.empty())
            tell(err, tr_format(tr_utf8("letravox: %s:%d: %s (line ignored)\n"), file.c_str(),
                                number, why.c_str()));
        pos = nl + 1;
    }
}

void settings_load(ShellConfig& cfg, std::FILE* err) {
    SettingsFiles f = settings_files();
    for (const std::string& path : {f.machine, f.user}) {
        std::string text;
        if (!path.empty() && read_settings_file(path, text, err))
            settings_apply_text(path, text, cfg, err);
    }
}

}  // namespace shell
