// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled into every test program: before any test runs, the cache of made words and the
// user's data folder point into the build tree, so that no test ever writes to the real
// home's cache or finds a parent's files there. Tests that need other folders set their own.
#include <cstdlib>

namespace {

const bool kTestHome = [] {
    ::setenv("XDG_CACHE_HOME", LETRAVOX_TEST_HOME "/cache", 1);
    ::setenv("XDG_DATA_HOME", LETRAVOX_TEST_HOME "/data", 1);
    return true;
}();

}  // namespace
