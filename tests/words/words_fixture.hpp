// SPDX-License-Identifier: GPL-3.0-or-later
// What the word tests share: a folder with a small voice that holds every key the word
// activities say, a word list written as a test wants it, and readers of the run's trace.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless_run.hpp"
#include "support/slb_fixture.hpp"

namespace wordtest {

// The 38 words of the default list, in its order.
inline const std::vector<std::string> kDefaultWords = {
    "GREAT", "HI",    "BYE",    "ON",      "OFF",     "UP",        "HUG",  "CUP",  "I",    "LOVE",
    "YOU",   "DADA",  "MAMA",   "GOOD",    "BALL",    "EAR",       "NOSE", "HAND", "FOOT", "HELP",
    "DRINK", "HAPPY", "PLEASE", "PERFECT", "CORRECT", "EXCELLENT", "1",    "2",    "3",    "4",
    "5",     "6",     "7",      "8",       "9",       "10",        "+",    "-"};

inline const std::set<std::string> kWrongTryWords = {"tryagain", "almost", "oops", "nexttime"};
inline const std::set<std::string> kPraiseWords = {"good",     "great",     "waytogo", "thatit",
                                                   "yougotit", "excellent", "super",   "correct",
                                                   "perfect",  "alright"};

// Every recording of the test voice lasts this long.
inline constexpr int kSayMs = 60;

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string joined(const std::vector<std::string>& words, const std::string& sep) {
    std::string s;
    for (const std::string& w : words) s += w + sep;
    return s;
}

// The script `keys` n times over.
inline std::string times(const std::string& keys, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
}

// What say_word says for `word` in slot `index`: the slot's own key where the word is the
// slot's default word, else the word itself (by its text).
inline std::string said_word(int index, const std::string& word) {
    const std::string& key = kDefaultWords.at(static_cast<size_t>(index));
    if (word.size() == key.size() &&
        std::equal(word.begin(), word.end(), key.begin(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) ==
                   std::toupper(static_cast<unsigned char>(b));
        }))
        return key;
    return word;
}

inline std::vector<std::string> repeated(const std::string& word, int n = 38) {
    return std::vector<std::string>(static_cast<size_t>(n), word);
}

// A data folder with banger.slb and alphabet.slb holding every key the menu and the word
// activities say (keys match without regard to case, so each is stored once).
class VoiceDir {
  public:
    VoiceDir() {
        dir_.write(
            "banger.slb",
            testsupport::make_slb(
                {{"HI", rec()}, {"MENULETTER", rec()}, {"THANKYOU", rec()}, {"BYE", rec()}}));
        std::vector<std::string> keys = kDefaultWords;
        for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(std::string(1, c));
        for (const char* k : {"please", "spell", "thecorrect", "super", "waytogo"})
            keys.push_back(k);
        keys.insert(keys.end(), kWrongTryWords.begin(), kWrongTryWords.end());
        keys.insert(keys.end(), kPraiseWords.begin(), kPraiseWords.end());
        std::vector<testsupport::SlbItem> items;
        std::set<std::string> seen;
        for (const std::string& k : keys) {
            std::string up = k;
            for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (seen.insert(up).second) items.push_back({up, rec()});
        }
        dir_.write("alphabet.slb", testsupport::make_slb(items));
    }
    void words(const std::string& bytes) const { dir_.write("words1.lib", bytes); }
    // A parent's words.slb with a recording of each word (of kSayMs, or `ms`).
    void words_library(const std::vector<std::string>& words, int ms = kSayMs) const {
        std::vector<testsupport::SlbItem> items;
        for (const std::string& w : words) items.push_back({w, testsupport::recording_ms(ms)});
        dir_.write("words.slb", testsupport::make_slb(items));
    }
    void default_words() const {
        words(file_bytes(std::string(LETRAVOX_SOURCE_DIR) + "/data/words1.lib"));
    }
    const std::string& path() const { return dir_.path(); }

  private:
    static std::vector<uint8_t> rec() { return testsupport::recording_ms(kSayMs); }
    testsupport::TempDir dir_;
};

// The parts of a run's trace that the word tests read.
struct WordRun {
    testsupport::RunResult r;

    // The "word" events of the activity's turns.
    std::vector<nlohmann::json> turns() const { return r.events("word"); }
    std::vector<int> turn_indexes() const {
        std::vector<int> out;
        for (const auto& e : turns()) out.push_back(e.value("index", -1));
        return out;
    }

    // The keys said between the n-th "word" event and the next one (or the return to the menu).
    std::vector<std::string> said_in_turn(size_t n) const {
        std::vector<std::string> out;
        size_t seen = 0;
        for (const auto& e : r.trace) {
            std::string ev = e.value("ev", "");
            if (ev == "word") ++seen;
            if (ev == "menu" && seen > n) break;
            if (seen == n + 2) break;
            if (ev == "say" && seen == n + 1) out.push_back(e.value("key", ""));
        }
        return out;
    }

    // The events of one name after the first event that matches `pred`.
    template <typename Pred>
    std::vector<nlohmann::json> after(Pred pred, const std::string& ev) const {
        std::vector<nlohmann::json> out;
        bool on = false;
        for (const auto& e : r.trace) {
            if (on && e.value("ev", "") == ev) out.push_back(e);
            if (!on && pred(e)) on = true;
        }
        return out;
    }

    // The events of one name after the getch that read `code`.
    std::vector<nlohmann::json> after_key(int code, const std::string& ev) const {
        return after(
            [code](const nlohmann::json& e) {
                return e.value("ev", "") == "getch" && e.value("code", -1) == code;
            },
            ev);
    }

    // The number of praise bursts: each ends its rising tone sweep at 5000 Hz.
    int bursts() const {
        int n = 0;
        for (const auto& e : r.events("tone")) n += e.value("hz", 0) == 5000;
        return n;
    }
    // The turn index (of the "word" events) in which each praise burst played.
    std::vector<int> burst_turns(const std::string& field = "index") const {
        std::vector<int> out;
        int current = -1;
        for (const auto& e : r.trace) {
            std::string ev = e.value("ev", "");
            if (ev == "word") current = e.value(field, -1);
            if (ev == "tone" && e.value("hz", 0) == 5000) out.push_back(current);
        }
        return out;
    }
    // The "getch" event that read `code`, the n-th such.
    nlohmann::json getch_of(int code, int nth = 0) const {
        for (const auto& e : r.events("getch"))
            if (e.value("code", -1) == code && nth-- == 0) return e;
        return {};
    }
    std::string ended() const {
        auto exits = r.events("exit");
        return exits.empty() ? "" : exits.back().value("reason", "");
    }
};

// A run on the voice folder; `cache_home` names the cache of made words (XDG_CACHE_HOME) where
// runs are to share one, else each run has an empty one of its own.
inline WordRun run_in(const VoiceDir& dir, const std::string& keys, long seed = 1,
                      const std::string& display = "vga", const std::string& cache_home = "") {
    testsupport::RunOptions o;
    o.keys = keys;
    o.seed = seed;
    o.display = display;
    o.data_dir = dir.path();
    o.cache_home = cache_home;
    WordRun run{testsupport::run_headless(o)};
    EXPECT_FALSE(run.r.timed_out);
    return run;
}

// The menu keys that switch the voice off and the rewards off (adult control, S and K).
inline const std::string kVoiceOff = "<idle>I<idle>S";
inline const std::string kRewardsOff = "<idle>I<idle>K";

}  // namespace wordtest
