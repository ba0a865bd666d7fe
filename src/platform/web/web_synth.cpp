// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_synth.hpp"

#include <cstdlib>
#include <cstring>

// web_library.js: waits for the page's synthesiser module, then hands over what it made in
// memory of the program's, which the program frees. Returns 1, or 0 with the message in `err`.
extern "C" int lvx_web_synth(const char* utf8, const char* voice, int want_clear, uint8_t** bits,
                             int* nbits, float** clear, int* nclear, char* err, int err_size);

std::string web_synth_make(const std::string& utf8, const char* voice, std::vector<uint8_t>& bits,
                           std::vector<float>* clear) {
    bits.clear();
    if (clear) clear->clear();
    uint8_t* b = nullptr;
    float* c = nullptr;
    int nb = 0, nc = 0;
    char err[512] = {0};
    const int ok = lvx_web_synth(utf8.c_str(), voice, clear ? 1 : 0, &b, &nb, &c, &nc, err,
                                 static_cast<int>(sizeof err));
    if (ok && b && nb > 0) bits.assign(b, b + nb);
    if (ok && clear && c && nc > 0) clear->assign(c, c + nc);
    std::free(b);
    std::free(c);
    if (!ok) return err[0] ? std::string(err) : std::string("the speech synthesiser failed");
    return "";
}
