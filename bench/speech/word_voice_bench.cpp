// SPDX-License-Identifier: GPL-3.0-or-later
// How long a parent's word takes to be ready to play: made by the synthesiser and the
// converter and kept (the first time), or read from the cache (every time after). Measures and
// prints, is not a test. Pinned to one core, as the program runs on one.
//
//   build/bench/speech/word_voice_bench [ROUNDS] [WORD...]
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "speech/synth.hpp"
#include "speech/word_cache.hpp"
#include "speech/word_voice.hpp"

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The resident memory, in KiB.
long rss_kib() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

struct Stats {
    double median, worst;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (!synth_built()) {
        std::fprintf(stderr, "this build has no speech synthesiser\n");
        return 1;
    }
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<std::string> words;
    for (int i = 2; i < argc; ++i) words.push_back(argv[i]);
    if (words.empty())
        words = {"CAT",
                 "APPLE",
                 "ELEPHANT",
                 "BUTTERFLY",
                 "CROCODILE",
                 "HIPPOPOTAMUS",
                 "INCOMPREHENSIBILITY",
                 "\x8EPFEL"};
    // One core, as the program has one thread.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    // A cache of the benchmark's own.
    char dir[] = "/tmp/letravox-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    setenv("XDG_CACHE_HOME", dir, 1);

    std::vector<uint8_t> bits;
    const long rss_before = rss_kib();
    auto t0 = std::chrono::steady_clock::now();
    std::string err = synth_make("start", bits);
    const double first = ms_since(t0);
    const long rss_after = rss_kib();
    if (!err.empty()) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    std::printf("synthesiser: %s\n", synth_id().c_str());
    std::printf("first word of a run, the synthesiser started with it: %.1f ms\n", first);
    std::printf("resident memory: %ld KiB before the synthesiser starts, %ld KiB after\n\n",
                rss_before, rss_after);
    std::printf("%-20s %7s %8s | %-20s | %-20s\n", "word", "letters", "length",
                "made (median/worst)", "cache (median/worst)");
    double worst_made = 0, worst_cache = 0;
    for (const std::string& w : words) {
        const std::string text = speech_made_text(w.c_str()), id = speech_made_id(w.c_str());
        std::vector<double> made, cached;
        size_t length = 0;
        for (int r = 0; r < rounds; ++r) {
            // As the program does it: the cache asked and missed, the word made, and kept.
            std::filesystem::remove(word_cache_path(id));
            t0 = std::chrono::steady_clock::now();
            if (word_cache_load(id, bits)) return 1;
            err = synth_make(text, bits);
            if (err.empty()) word_cache_store(id, bits);
            made.push_back(ms_since(t0));
            if (!err.empty()) {
                std::fprintf(stderr, "%s\n", err.c_str());
                return 1;
            }
            length = bits.size();
            t0 = std::chrono::steady_clock::now();
            const bool ok = word_cache_load(id, bits);
            cached.push_back(ms_since(t0));
            if (!ok) {
                std::fprintf(stderr, "the cache did not keep %s\n", text.c_str());
                return 1;
            }
        }
        Stats m = stats(made), c = stats(cached);
        worst_made = std::max(worst_made, m.worst);
        worst_cache = std::max(worst_cache, c.worst);
        std::printf("%-20s %7zu %6.2f s | %8.1f / %6.1f ms | %8.3f / %6.3f ms\n", text.c_str(),
                    w.size(), length * 8 / 16571.97, m.median, m.worst, c.median, c.worst);
    }
    std::printf("\nworst: made %.1f ms (target 150), from the cache %.3f ms (target 5)\n",
                worst_made, worst_cache);
    std::filesystem::remove_all(dir);
    return 0;
}
