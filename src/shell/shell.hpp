// SPDX-License-Identifier: GPL-3.0-or-later
// The program-wide state and the shell's operations: start-up, the main menu and its widgets,
// the exit question, adult control.
#pragma once

#include <cstdint>

#include "speech/speech.hpp"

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

// The program's main function: start-up, the menu loop and the goodbye. Returns the exit code.
int letravox_main();

// Start-up pieces.
void init_graphics();
int break_handler();

// The main menu and its framed widgets.
struct MenuItem {
    const char* label;  // null ends the table
    int16_t x, y;       // the button's top-left corner, set by each layout as it draws
};
extern MenuItem menu_items[11];

void draw_menu_screen();
void draw_menu_herc();
void draw_menu_cga();
void draw_menu_ega();
void acknowledge_choice();
// A bevelled frame `width` pixels thick inside the rectangle: bottom and right edges in shade,
// top and left in light (drawn last); light is left as the drawing colour.
void draw_bevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade, int16_t light,
                int width);
void draw_frame3d(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade, int16_t light);
void draw_button(int16_t x, int16_t y, const char* label, int16_t fill, int16_t ink, int16_t shade,
                 int16_t light);
void draw_text_box(int16_t x, int16_t y, const char* text, int16_t fill, int16_t ink, int16_t shade,
                   int16_t light);

// The exit question; it answers through menu_key and last_key.
void confirm_exit();

// Menu item I.
void adult_control();
