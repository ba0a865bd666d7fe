// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's options: their names and what each sets.
#include "platform/options.hpp"
#include "platform/catalogue.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/language.hpp"
#include "platform/platform.hpp"

namespace plat {
namespace {

// Turns an option's name and text value into a checked field of PlatformConfig. A caller first
// looks the name up in the table below, then passes the entry it got with the value to
// apply_platform_option, which picks the field by comparing names. Numbers go through one
// range-checked parser, and a refused value comes back as a translated message. Nothing here
// starts or opens anything; platform_begin acts on the finished config.
const OptionInfo kOptions[] = {
    {"window", false, true},   {"fullscreen", false, true}, {"scale", true, true},
    {"display", true, true},   {"volume", true, true},      {"speed", true, true},
    {"data-dir", true, true},  {"seed", true, false},       {"headless", false, false},
    {"keys", true, false},     {"keys-file", true, false},  {"trace", true, false},
    {"shot-dir", true, false}, {"max-time", true, false},   {"log", false, false},
    {"language", true, true},
};

// The whole string must be a decimal number from lo to hi; on failure out is left as it was. "12x"
// fails because end stops at the x, and the empty string is refused first since strtoll would give
// 0 for it with end at the terminator.
bool parse_long(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so an old error would otherwise
    // refuse a good number.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// At most this much of a bad line is quoted back.
}  // namespace

// The limit counts bytes. If a two-byte letter fills bytes 59 and 60 of a longer string, cut steps
// back from 60 to 59 and the letter is dropped whole.
std::string quoted(const std::string& s) {
    // Cut where a character starts, so that a UTF-8 line is never quoted back half a letter.
    size_t cut = s.size() > 60 ? 60 : s.size();
    while (cut > 0 && cut < s.size() && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    std::string q;
    for (char c : s.substr(0, cut)) {
        unsigned char u = static_cast<unsigned char>(c);
        q += u < 0x20 || u == 0x7F ? '?' : c;
    }
    return "'" + q + (cut < s.size() ? "...'" : "'");
}

const OptionInfo* find_platform_option(const std::string& name) {
    for (const OptionInfo& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// Each value is checked before its field is written, so a refused one leaves cfg unchanged. A
// table entry with no branch here would be accepted and set nothing.
std::string apply_platform_option(const OptionInfo& opt, const std::string& v,
                                  const std::string& shown, PlatformConfig& cfg) {
    const std::string name = opt.name;
    long long n = 0;
    if (name == "window") {
        cfg.window = true;
    } else if (name == "fullscreen") {
        // Shares its field with "window", so whichever is applied last wins.
        cfg.window = false;
    } else if (name == "headless") {
        cfg.headless = true;
    } else if (name == "log") {
        cfg.log = true;
    } else if (name == "display") {
        // A keyword is a keyword in any case, as "voice OFF" is.
        std::string kind;
        for (char c : v) kind += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        static const char* kinds[] = {"vga", "ega", "ega64", "cga", "mcga", "herc", "none"};
        bool ok = false;
        for (const char* k : kinds) ok |= kind == k;
        if (!ok) return tr_format(tr_utf8("unknown display kind %s"), quoted(v).c_str());
        cfg.display = kind;
    } else if (name == "scale") {
        if (!parse_long(v, 1, 16, n)) return tr_format(tr_utf8("%s needs 1 to 16"), shown.c_str());
        cfg.scale = static_cast<int>(n);
    } else if (name == "volume") {
        if (!parse_long(v, 0, 100, n))
            return tr_format(tr_utf8("%s needs 0 to 100"), shown.c_str());
        cfg.volume = static_cast<int>(n);
    } else if (name == "speed") {
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        // Written as a negated range so that "nan", which strtod accepts, is refused too: every
        // comparison with it is false.
        if (v.empty() || *end || !(d >= 0.01 && d <= 1000))
            return tr_format(tr_utf8("%s needs 0.01 to 1000"), shown.c_str());
        cfg.speed = d;
    } else if (name == "seed") {
        if (!parse_long(v, 0, 4294967295LL, n))
            return tr_format(tr_utf8("%s needs a number from 0 to 4294967295"), shown.c_str());
        // Tells a given seed of 0 from no seed at all.
        cfg.seed_given = true;
        cfg.seed = static_cast<unsigned long>(n);
    } else if (name == "keys") {
        cfg.keys = v;
    } else if (name == "keys-file") {
        cfg.keys_file = v;
    } else if (name == "trace") {
        cfg.trace_file = v;
    } else if (name == "shot-dir") {
        cfg.shot_dir = v;
    } else if (name == "max-time") {
        if (!parse_long(v, 1, 1000000000000LL, n))
            return tr_format(tr_utf8("%s needs a number of milliseconds"), shown.c_str());
        cfg.max_time_ms = n;
    } else if (name == "language") {
        std::string code;
        for (char c : v) code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!language_find(code))
            return tr_format(tr_utf8("unknown language %s (letravox --languages lists them)"),
                             quoted(v).c_str());
        // Stored in lower case, the form just looked up, because select_language later passes it
        // on as it stands.
        cfg.language = code;
    } else if (name == "data-dir") {
        if (v.empty()) return tr_format(tr_utf8("%s needs a folder"), shown.c_str());
        cfg.data_dir = v;
    }
    return "";
}

}  // namespace plat
