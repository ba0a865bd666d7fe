// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled into every test program: before any test runs, the cache of made words, the user's
// data folder and the messages log point into the build tree, so that no test ever writes to
// the real home or finds a parent's files there; and the defaults beside the program are
// switched off, so that a data folder a test names stands alone (run_headless gives the
// program its defaults back for its own search). Tests that need other folders set their own.
// The locale is English's, whoever runs the tests: the program speaks the locale's language.
#include <cstdlib>

namespace {

const bool kTestHome = [] {
    ::setenv("XDG_CACHE_HOME", LETRAVOX_TEST_HOME "/cache", 1);
    ::setenv("XDG_DATA_HOME", LETRAVOX_TEST_HOME "/data", 1);
    ::setenv("XDG_STATE_HOME", LETRAVOX_TEST_HOME "/state", 1);
    ::setenv("LETRAVOX_DEFAULT_DATA", "", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C.UTF-8", 1);
    return true;
}();

}  // namespace
