// SPDX-License-Identifier: GPL-3.0-or-later
// The program itself with the tests' languages in its table: linked with the program's own
// main, so that a test runs every option and screen as a user meets them.
#include "language/test_languages.hpp"

namespace {

const bool kInstalled = [] {
    langtest::install_test_languages();
    return true;
}();

}  // namespace
