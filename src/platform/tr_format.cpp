// SPDX-License-Identifier: GPL-3.0-or-later
// Filling in a looked-up text, apart from the catalogue so that the page's synthesiser module
// (the converter without the rest of the platform) has it too.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/catalogue.hpp"

std::string tr_format(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list again;
    va_copy(again, ap);
    const int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}
