// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item H, free drawing with the mouse, and the mouse layer it works through.
#pragma once

#include <cstdint>

extern int16_t mouse_x, mouse_y, mouse_buttons, mouse_event;

int16_t mouse_reset();
void mouse_show();
void mouse_hide();
void mouse_read_status();
void mouse_set_x_range(int16_t min, int16_t max);
void mouse_set_y_range(int16_t min, int16_t max);
void mouse_set_handler(int16_t mask, void (*handler)(int, int, int, int));
void mouse_event_handler(int event_bits, int buttons, int x, int y);

void easy_draw();
void easy_draw_screen();
