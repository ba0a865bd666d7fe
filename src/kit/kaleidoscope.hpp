// SPDX-License-Identifier: GPL-3.0-or-later
// The kaleidoscope reward screens and their swirl motion engine.
#pragma once

void swirl_step();
void kaleidoscope_letter();
void kaleidoscope_word(const char* word);
void kaleidoscope_shapes();
