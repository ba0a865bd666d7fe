// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue reader over arbitrary file bytes: it reads nothing outside them, a file it
// refuses says why and leaves no texts, every text it keeps has a translation, and its plural
// rule gives a form for any count without a fault. Input: the file's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/catalogue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes in a buffer of their own size, so that a read past them is caught.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Catalogue c;
    std::string why;
    if (!catalogue_parse(bytes, c, why)) {
        if (why.empty() || !c.texts.empty()) std::abort();
        return 0;
    }
    for (const auto& [id, forms] : c.texts) {
        bool any = false;
        for (const std::string& f : forms) any = any || !f.empty();
        if (!any) std::abort();
    }
    for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 11ul, 22ul, 101ul, ~0ul}) (void)c.plural_form(n);
    return 0;
}
