// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing the headless input script: characters type themselves, tokens in angle brackets.
#include "platform/headless/script.hpp"

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/cp437.hpp"

namespace plat {
namespace {

// The script's names of the PC's keys; what each gives is the keyboard's own table's.
struct NamedKey {
    // Lower case here, though every lookup goes through strcasecmp, so <Esc> and <ESC> find the
    // same entry.
    const char* name;
    DosKey key;
};
const NamedKey kNamedKeys[] = {
    {"esc", DosKey::Esc},   {"enter", DosKey::Enter},
    {"tab", DosKey::Tab},   {"backspace", DosKey::Backspace},
    {"f1", DosKey::F1},     {"f2", DosKey::F2},
    {"f3", DosKey::F3},     {"f4", DosKey::F4},
    {"f5", DosKey::F5},     {"f6", DosKey::F6},
    {"f7", DosKey::F7},     {"f8", DosKey::F8},
    {"f9", DosKey::F9},     {"f10", DosKey::F10},
    {"f11", DosKey::F11},   {"f12", DosKey::F12},
    {"up", DosKey::Up},     {"down", DosKey::Down},
    {"left", DosKey::Left}, {"right", DosKey::Right},
    {"home", DosKey::Home}, {"end", DosKey::End},
    {"pgup", DosKey::PgUp}, {"pgdn", DosKey::PgDn},
    {"ins", DosKey::Ins},   {"del", DosKey::Del},
};

// Succeeds only when the whole word is a decimal number from lo to hi. On failure out keeps its
// old value, so a caller's default survives.
bool parse_int(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // *end is non-zero when something follows the digits, as in "12x". A number too big for
    // strtoll comes back as the largest or smallest long long, which the range check refuses
    // because every caller's bounds are far narrower.
    if (*end || v < lo || v > hi) return false;
    out = v;
    return true;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        // Trailing blanks bring i to the end of the text with j equal to it; without this test
        // they would add an empty word.
        if (j > i) w.push_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

// The driver's bit for a button letter. 0 means no such button, and parse_step_token relies on
// that to refuse the token.
int button_bit(const std::string& b) {
    if (b == "L" || b == "l") return 1;
    if (b == "R" || b == "r") return 2;
    if (b == "M" || b == "m") return 4;
    return 0;
}

// With no '/' allowed and no leading '.', a name can't hold a folder, nor be "." or "..".
bool safe_name(const std::string& n) {
    if (n.empty() || n.size() > 100 || n[0] == '.') return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// No means "not mine" and lets parse_token try the next reading; Error means the token was
// recognised but is wrong, with the message already set, and stops the parse.
enum class Parsed { No, Yes, Error };

// A one-word token that types a key: a named key, <Ctrl-X>, or <U+XXXX>.
Parsed parse_key_token(const std::string& head, Key& key, std::string& error) {
    // Names match in any case. key is written only when the answer is Yes.
    auto is = [&](const char* n) { return ::strcasecmp(head.c_str(), n) == 0; };
    // Inside brackets a blank only separates words and a bare '<' opens a token, so these two
    // characters have names as well.
    if (is("space") || is("lt")) {
        key = key_char(is("space") ? ' ' : '<');
        return Parsed::Yes;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (is(k.name)) {
            key = key_of(dos_key_code(k.key, 0));
            return Parsed::Yes;
        }
    }
    // Five characters of "ctrl-" and exactly one letter make six; anything longer falls through to
    // the later checks.
    if (head.size() == 6 && ::strncasecmp(head.c_str(), "ctrl-", 5) == 0 &&
        std::isalpha(static_cast<unsigned char>(head[5]))) {
        // Letters count from 0: <Ctrl-C> gives 'C' - 'A' = 2, whichever case it was written in.
        const int letter = std::toupper(static_cast<unsigned char>(head[5])) - 'A';
        key = key_of(dos_key_code(dos_letter(letter), MOD_CTRL));
        return Parsed::Yes;
    }
    // <U+00C4>: the character with that Unicode number, as a keyboard that has it types it.
    if (head.size() >= 3 && head.size() <= 8 && (head[0] == 'u' || head[0] == 'U') &&
        head[1] == '+' &&
        head.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos) {
        // The length limit of 8 leaves at most six hex digits after "U+", so the value fits in 32
        // bits. U+00C4 is read from "00C4" as 196.
        const int code = charset::from_unicode(
            static_cast<uint32_t>(std::strtoul(head.c_str() + 2, nullptr, 16)));
        // Zero is refused here along with the negative results; <code 0> is the token that gives a
        // zero character.
        if (code <= 0)
            return error = tr_format(tr_utf8("<%s> is not in the PC character set"), head.c_str()),
                   Parsed::Error;
        key = key_char(static_cast<uint8_t>(code));
        return Parsed::Yes;
    }
    return Parsed::No;
}

// A token with arguments: <code N>, <wait MS>, <shot NAME>, <move X Y>, <down B>, <up B>.
Parsed parse_step_token(const std::vector<std::string>& w, ScriptStep& st, std::string& error) {
    // Needs at least one word in w. st is changed only once all of a token's arguments have
    // passed, so No leaves it untouched. A wrong count or a number out of range gives No, which
    // parse_token reports as an unknown token; only a bad shot name has its own message.
    auto is = [&](const char* n) { return ::strcasecmp(w[0].c_str(), n) == 0; };
    long long v = 0;
    if (is("code") && w.size() == 2 && parse_int(w[1], 0, 255, v)) {
        // The kind stays at its default, KeyPress, so only the character needs setting.
        st.key.ascii = static_cast<uint8_t>(v);
        return Parsed::Yes;
    }
    if (is("wait") && w.size() == 2 && parse_int(w[1], 0, 1000000000000LL, v)) {
        st.kind = ScriptStep::Wait;
        st.ms = v;
        return Parsed::Yes;
    }
    if (is("shot") && w.size() == 2) {
        if (!safe_name(w[1]))
            return error =
                       tr_format(tr_utf8("shot name '%s' must be letters, digits, '-', '_' or '.'"),
                                 w[1].c_str()),
                   Parsed::Error;
        st.kind = ScriptStep::Shot;
        st.name = w[1];
        return Parsed::Yes;
    }
    long long x = 0, y = 0;
    if (is("move") && w.size() == 3 && parse_int(w[1], -100000, 100000, x) &&
        parse_int(w[2], -100000, 100000, y)) {
        st.kind = ScriptStep::Move;
        st.x = static_cast<int>(x);
        st.y = static_cast<int>(y);
        return Parsed::Yes;
    }
    // <touch X Y>, <touchdown X Y>, <touchmove X Y>, <touchup X Y>, each with an optional
    // finger number after the place; and <window W H>, the size the touches fall in.
    const bool touch = is("touchdown") || is("touchmove") || is("touchup");
    // Stays 0 when no finger is given, as parse_int runs only if there is a fourth word.
    long long finger = 0;
    if (touch && (w.size() == 3 || (w.size() == 4 && parse_int(w[3], 0, 9, finger))) &&
        parse_int(w[1], -100000, 100000, x) && parse_int(w[2], -100000, 100000, y)) {
        st.kind = is("touchdown")   ? ScriptStep::TouchDown
                  : is("touchmove") ? ScriptStep::TouchMove
                                    : ScriptStep::TouchUp;
        st.x = static_cast<int>(x);
        st.y = static_cast<int>(y);
        st.finger = static_cast<int>(finger);
        return Parsed::Yes;
    }
    // A size starts at 1, unlike a position, which may be negative and so lie outside the window.
    if (is("window") && w.size() == 3 && parse_int(w[1], 1, 8192, x) &&
        parse_int(w[2], 1, 8192, y)) {
        st.kind = ScriptStep::Window;
        st.x = static_cast<int>(x);
        st.y = static_cast<int>(y);
        return Parsed::Yes;
    }
    if (is("windowshot") && w.size() == 2) {
        if (!safe_name(w[1]))
            return error =
                       tr_format(tr_utf8("shot name '%s' must be letters, digits, '-', '_' or '.'"),
                                 w[1].c_str()),
                   Parsed::Error;
        st.kind = ScriptStep::WindowShot;
        st.name = w[1];
        return Parsed::Yes;
    }
    if ((is("down") || is("up")) && w.size() == 2 && button_bit(w[1])) {
        st.kind = is("down") ? ScriptStep::Down : ScriptStep::Up;
        st.button = button_bit(w[1]);
        return Parsed::Yes;
    }
    return Parsed::No;
}

// One token's text, without its brackets.
bool parse_token(const std::string& body, bool first, Script& out, std::string& error) {
    // Tries the readings in turn: a key, then the other one-word tokens, then the tokens with
    // arguments, then <touch>. Each runs only while the answer is still No. Steps are appended to
    // out only on success.
    std::vector<std::string> w = words(body);
    if (w.empty()) return error = tr_utf8("empty token <>"), false;
    const std::string& head = w[0];
    auto is = [&](const char* n) { return ::strcasecmp(head.c_str(), n) == 0; };
    ScriptStep st;
    Parsed p = Parsed::No;
    if (w.size() == 1) {
        p = parse_key_token(head, st.key, error);
        if (p == Parsed::No && (is("idle") || is("close"))) {
            st.kind = is("idle") ? ScriptStep::Idle : ScriptStep::Close;
            p = Parsed::Yes;
        }
        if (p == Parsed::No && is("nomouse")) {
            // <nomouse> sets a flag for the whole run and adds no step. A second one is refused
            // too, since the first already counts as a token.
            if (!first) return error = tr_utf8("<nomouse> must be the first token"), false;
            out.no_mouse = true;
            return true;
        }
    }
    if (p == Parsed::No) p = parse_step_token(w, st, error);
    if (p == Parsed::Error) return false;
    if (p == Parsed::No && is("touch") && (w.size() == 3 || w.size() == 4)) {
        // A tap: the finger down and up again at once.
        std::vector<std::string> down = w;
        // Renaming a copy of the words lets the <touchdown> branch check the place and finger for
        // both halves of the tap.
        down[0] = "touchdown";
        p = parse_step_token(down, st, error);
        if (p == Parsed::Yes) {
            // The finger-down step is stored here, and the same st, turned into TouchUp, is stored
            // by the push at the end. <touch 10 20 1> thus gives TouchDown and TouchUp, both at
            // 10, 20 with finger 1.
            out.steps.push_back(st);
            st.kind = ScriptStep::TouchUp;
        }
    }
    if (p == Parsed::No)
        return error = tr_format(tr_utf8("unknown token <%s>"), body.c_str()), false;
    out.steps.push_back(st);
    return true;
}

}  // namespace

// Whatever out held is discarded first. After a failure it still holds the steps read before the
// mistake, so only a true result makes it a complete script. Offsets in messages are bytes counted
// from 0.
bool parse_script(const std::string& text, Script& out, std::string& error) {
    out = Script{};
    bool first = true;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Line breaks only lay out the script and type nothing; Enter has to be written <enter>.
        // They leave first alone, so <nomouse> may follow blank lines.
        if (c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '<') {
            size_t close = text.find('>', i + 1);
            if (close == std::string::npos) {
                error =
                    tr_format(tr_utf8("a '<' at offset %zu is not closed (type <lt> for '<')"), i);
                return false;
            }
            // The text between the brackets: for <esc> at offset 0, close is 4 and the length 3.
            if (!parse_token(text.substr(i + 1, close - i - 1), first, out, error)) {
                error = tr_format(tr_utf8("%s at offset %zu"), error.c_str(), i);
                return false;
            }
            i = close + 1;
            first = false;
            continue;
        }
        // A character types itself; text beyond ASCII is taken as UTF-8.
        uint32_t cp = c;
        size_t len = 1;
        if (c >= 0x80) {
            // The lead byte tells the length, tested from the highest range down. 0 marks 0x80 to
            // 0xBF, bytes that can only continue a character.
            len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            // The length check also keeps the loop below from reading past the end of the text.
            if (len == 0 || i + len > text.size()) {
                error = tr_format(tr_utf8("bad UTF-8 at offset %zu"), i);
                return false;
            }
            // The shift leaves just the lead byte's payload bits. For the bytes C3 84, len is 2
            // and the mask 0x1F, giving 3; the loop then makes 3 * 64 + 4 = 196, which is U+00C4.
            cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // ASCII is its own code and skips the character set's lookup.
        int code = cp < 0x80 ? static_cast<int>(cp) : charset::from_unicode(cp);
        if (code < 0) {
            error =
                tr_format(tr_utf8("a character at offset %zu is not in the PC character set"), i);
            return false;
        }
        ScriptStep st;
        st.key.ascii = static_cast<uint8_t>(code);
        out.steps.push_back(st);
        // Steps over the whole UTF-8 sequence, so its later bytes aren't taken as characters of
        // their own.
        i += len;
        first = false;
    }
    return true;
}

}  // namespace plat
