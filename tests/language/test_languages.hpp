// SPDX-License-Identifier: GPL-3.0-or-later
// A few languages, made by hand for the tests of choosing a language and of its letters in
// every game: English, German, Swedish, Spanish, Polish, Turkish and Norwegian, each with what
// makes it differ (letters after Z, Ñ inside the alphabet, letters beyond code page 437, Turkish
// i).
#pragma once

#include <span>

#include "platform/language.hpp"

namespace langtest {

std::span<const Language> test_languages();
// Puts them in place of the program's table (language_set_table_for_tests).
void install_test_languages();

}  // namespace langtest
