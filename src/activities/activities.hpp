// SPDX-License-Identifier: GPL-3.0-or-later
// The activities of menu items A to G.
#pragma once

void keyboard_banger();
void abc_song();
void say_alphabet();
void talking_keyboard();
void find_the_letter();
void see_and_spell();
void spelling_test();
