// SPDX-License-Identifier: GPL-3.0-or-later
// The program-wide state that start-up sets and every screen shares, and the graphics start
// that every screen's start-up makes.
#pragma once

#include <cstdint>

// Shared state, with the start values that start-up gives it.
extern int16_t gfx_driver;  // 1 CGA (also MCGA), 3 EGA (also VGA), 4 EGA64, 7 Hercules
extern int16_t gfx_mode;
extern int16_t max_x, max_y;  // largest pixel coordinates of the screen
extern int16_t center_x, center_y;
extern int16_t voice_on;      // speech and tones only while exactly 1; off is -2 (bitwise NOT)
extern int16_t reward_on;     // kaleidoscope rewards only while exactly 1
extern signed char menu_key;  // the key last read by the menu, upper-cased
extern signed char last_key;  // the key last read by an activity
extern float menu_pos;        // the chosen menu item: 0 for A up to 8 for I, 9 for Esc
extern signed char current_letter;
extern int16_t letter_color;
extern int16_t letter_size;
extern int16_t scratch_value;  // each activity's own work value
extern int16_t picture_kind;
extern int16_t herc_shift;  // 40 on Hercules: the keyboard banger's word boxes move right
extern uint16_t swirl_x, swirl_y, swirl_rule;
extern int16_t swirl_items, swirl_steps;
extern uint16_t exit_image_size;
extern uint8_t* exit_image;  // the screen area under the exit question

// Starts the graphics as the program always has (VGA runs as EGA, MCGA as CGA) and sets
// gfx_driver and gfx_mode; no graphics ends the run with the old message.
void init_graphics();
