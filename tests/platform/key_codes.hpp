// SPDX-License-Identifier: GPL-3.0-or-later
// The codes getch would give for translated keys, for the backends' key table tests.
#pragma once

#include <vector>

#include "platform/internal.hpp"

namespace keytest {

// A character, or 0 and the scan code, a key.
inline std::vector<int> codes(const std::vector<plat::Key>& keys) {
    std::vector<int> out;
    for (const plat::Key& k : keys) {
        if (k.extended) {
            out.push_back(0);
            out.push_back(k.scan);
        } else {
            out.push_back(k.ascii);
        }
    }
    return out;
}

}  // namespace keytest
