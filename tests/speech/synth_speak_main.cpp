// SPDX-License-Identifier: GPL-3.0-or-later
// Says one text through the program's synthesiser, started afresh, and writes its samples
// (16-bit, native order) to a file and their rate to the standard output: a word made by a
// process of its own, as the build's command line makes each recording.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "speech/synth.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: synth_speak TEXT OUT\n");
        return 2;
    }
    std::vector<short> samples;
    int rate = 0;
    const std::string err = synth_speak(argv[1], samples, rate);
    if (!err.empty()) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(short)));
    if (!out) return 1;
    std::printf("%d\n", rate);
    return 0;
}
