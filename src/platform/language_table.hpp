// SPDX-License-Identifier: GPL-3.0-or-later
// The languages' table, made at build time from the language folder (data/lang) by
// tools/langgen, which checks each alphabet against the locale data: English first.
#pragma once

#include <cstddef>

#include "platform/language.hpp"

extern const Language LANGUAGE_TABLE[];
extern const size_t LANGUAGE_COUNT;
