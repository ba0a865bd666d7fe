// SPDX-License-Identifier: GPL-3.0-or-later
// The soak run's input: a headless key script that plays every menu item for a given stretch of
// virtual time with random keys, storms of keys, Esc answered Y and N, and mouse strokes in easy
// draw, and then leaves the program through the exit question.
//
// A script cannot see the screen, so the generator keeps to what it can know: every key that
// moves the program from one screen to another follows an <idle> (the program waits for a key
// with nothing left in its buffer), and the random keys typed in between are chosen so that
// they cannot leave the screen they are typed into. Each return to the main menu is marked with
// a <shot menu-N>, whose hash in the trace must be the menu's: that is how a run shows that the
// script and the program stayed in step all along.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct SoakPlan {
    std::string script;
    long long waited_ms = 0;  // virtual time the script's waits add up to (the run takes longer)
    std::array<long, 9> sessions{};  // times each menu item A to I was played
    long keys = 0;                   // key presses in the script
    long storms = 0;                 // bursts of keys a few milliseconds apart
    long mouse_steps = 0;            // moves and button changes
    long esc_yes = 0, esc_no = 0;    // exit questions answered Y, and otherwise
    long menu_checks = 0;            // <shot menu-N> marks
};

// Same seed and length, same script. `max_x` and `max_y` are the screen's (639 and 349 on VGA
// and EGA), for the mouse strokes.
SoakPlan make_soak_script(uint32_t seed, long long virtual_ms, int max_x = 639, int max_y = 349);
