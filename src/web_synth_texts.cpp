// SPDX-License-Identifier: GPL-3.0-or-later
// The page's synthesiser module has no catalogue of its own: the converter's reasons in it stay
// as written, and the page's program, which has the language's catalogue, tells the parent.
#include "platform/catalogue.hpp"

const char* tr(const char* english) {
    return english;
}
const char* tr_utf8(const char* english) {
    return english;
}
const char* tr_n(const char* one, const char* other, unsigned long n) {
    return n == 1 ? one : other;
}
