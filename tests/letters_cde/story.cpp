// SPDX-License-Identifier: GPL-3.0-or-later
#include "letters_cde/story.hpp"

#include <set>
#include <sstream>

namespace letters {
namespace {

// Codes outside 33 to 126 are shown as decimal numbers, so Enter gives "[13]" and a space "[32]".
// No token then holds a blank, which split() relies on when it cuts the expected text.
std::string key_token(int code) {
    if (code == 27) return "[Esc]";
    if (code > 32 && code < 127) return std::string("[") + static_cast<char>(code) + "]";
    return "[" + std::to_string(code) + "]";
}

const std::set<std::string> kPraise = {"good",      "great", "waytogo", "thatit",  "yougotit",
                                       "excellent", "super", "correct", "perfect", "alright"};
const std::set<std::string> kRegret = {"oops", "almost", "nexttime"};

// PRAISE and REGRET stand for a whole word set only on the wanted side, so the order of the
// arguments matters.
bool token_matches(const std::string& got, const std::string& want) {
    if (want == "PRAISE") return kPraise.count(got) > 0;
    if (want == "REGRET") return kRegret.count(got) > 0;
    return got == want;
}

std::string join(const std::vector<std::string>& t, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to && i < t.size(); ++i) s += (s.empty() ? "" : " ") + t[i];
    return s;
}

}  // namespace

// Tones are counted until a key is read, a word is said or the sound stops; other events leave the
// count running. Four tones, a read Esc and then nosound give "~4 [Esc] .".
std::vector<std::string> story_tokens(const RunResult& r) {
    std::vector<std::string> out;
    int tones = 0;
    // A count of zero adds no token, so this can run before every other token.
    auto end_tones = [&] {
        if (tones) out.push_back("~" + std::to_string(tones));
        tones = 0;
    };
    for (const auto& e : r.trace) {
        const std::string ev = e.value("ev", "");
        if (ev == "tone") {
            ++tones;
            continue;
        }
        if (ev == "getch") {
            end_tones();
            out.push_back(key_token(e.value("code", -1)));
        } else if (ev == "say") {
            end_tones();
            out.push_back(e.value("key", ""));
        } else if (ev == "nosound") {
            end_tones();
            // Repeated silences with no token between them fold into one ".".
            if (out.empty() || out.back() != ".") out.push_back(".");
        }
    }
    // The trace may end while tones are still being counted.
    end_tones();
    return out;
}

std::string story(const RunResult& r) {
    auto t = story_tokens(r);
    return join(t, 0, t.size());
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// An empty result means a match. Otherwise i is the first differing token, or the length of the
// shorter story.
std::string story_mismatch(const std::vector<std::string>& got,
                           const std::vector<std::string>& want) {
    size_t i = 0;
    while (i < got.size() && i < want.size() && token_matches(got[i], want[i])) ++i;
    if (i == got.size() && i == want.size()) return "";
    // The subtraction is unsigned, so it is held at 0 near the start. With i = 12 the message
    // shows tokens 4 to 19.
    size_t from = i > 8 ? i - 8 : 0;
    std::ostringstream m;
    m << "stories part at token " << i << "\n  got:  ... " << join(got, from, i + 8)
      << "\n  want: ... " << join(want, from, i + 8);
    return m.str();
}

size_t find_event(const RunResult& r, const std::string& ev, size_t from) {
    for (size_t i = from; i < r.trace.size(); ++i)
        if (r.trace[i].value("ev", "") == ev) return i;
    return r.trace.size();
}

namespace {

// Not found is trace.size(), and a search started from there returns it again, so chained searches
// need only one check at the end.
size_t find_with(const RunResult& r, const std::string& ev, const char* field, int value,
                 size_t from) {
    for (size_t i = from; i < r.trace.size(); ++i) {
        const auto& e = r.trace[i];
        if (e.value("ev", "") == ev && e.value(field, -1) == value) return i;
    }
    return r.trace.size();
}

}  // namespace

size_t find_getch(const RunResult& r, int code, size_t from) {
    return find_with(r, "getch", "code", code, from);
}

size_t find_key_pushed(const RunResult& r, int code, size_t from) {
    return find_with(r, "key", "code", code, from);
}

size_t find_tone(const RunResult& r, int hz, size_t from) {
    return find_with(r, "tone", "hz", hz, from);
}

// A position past the end gives -1, so check positions before subtracting two times.
double time_of(const RunResult& r, size_t pos) {
    return pos < r.trace.size() ? r.trace[pos].value("t", -1.0) : -1.0;
}

// The range includes from and leaves out to.
std::vector<int> tones_between(const RunResult& r, size_t from, size_t to) {
    std::vector<int> hz;
    for (size_t i = from; i < to && i < r.trace.size(); ++i)
        if (r.trace[i].value("ev", "") == "tone") hz.push_back(r.trace[i].value("hz", -1));
    return hz;
}

// All four edges are inclusive, and pixels outside the image count as background.
bool has_ink(const Image& img, int left, int top, int right, int bottom, uint32_t bg) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (x >= 0 && y >= 0 && x < img.w && y < img.h && img.at(x, y) != bg) return true;
    return false;
}

}  // namespace letters
