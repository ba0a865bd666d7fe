// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's operations: start-up, the main menu, adult control.
#pragma once

#include <cstdint>

#include "kit/base/state.hpp"
#include "kit/base/widgets.hpp"
#include "speech/speech.hpp"

// The program's main function: start-up, the menu loop and the goodbye. Returns the exit code.
int letravox_main();

// Start-up pieces.
int break_handler();

// The main menu.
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

// Menu item I.
void adult_control();
