// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse layer: one driver service an operation, its answers copied into the four mouse
// variables that easy draw reads.
#include "draw/easy_draw.hpp"
#include "platform/mouse.hpp"

// The old driver's interrupt could store into these between any two steps; here the driver
// calls the handler only from inside platform calls, so plain variables see every store.
int16_t mouse_x, mouse_y, mouse_buttons, mouse_event;

int16_t mouse_reset() {
    return static_cast<int16_t>(mousedrv_reset());
}

void mouse_show() {
    mousedrv_show();
}

void mouse_hide() {
    mousedrv_hide();
}

void mouse_read_status() {
    // Without a driver nothing answers, and the variables keep what they held.
    int x = mouse_x, y = mouse_y, buttons = mouse_buttons;
    mousedrv_get_status(&x, &y, &buttons);
    mouse_x = static_cast<int16_t>(x);
    mouse_y = static_cast<int16_t>(y);
    mouse_buttons = static_cast<int16_t>(buttons);
}

void mouse_set_x_range(int16_t min, int16_t max) {
    mousedrv_set_x_range(min, max);
}

void mouse_set_y_range(int16_t min, int16_t max) {
    mousedrv_set_y_range(min, max);
}

void mouse_set_handler(int16_t mask, void (*handler)(int, int, int, int)) {
    // The handler the driver had before is not kept: the next reset removes ours anyway.
    mousedrv_set_handler(mask, handler);
}

// Called by the driver for each event in its mask. It stores and returns, nothing more: the
// old driver called it from its interrupt, between any two steps of the program.
void mouse_event_handler(int event_bits, int buttons, int x, int y) {
    mouse_event = static_cast<int16_t>(event_bits);
    mouse_buttons = static_cast<int16_t>(buttons);
    mouse_x = static_cast<int16_t>(x);
    mouse_y = static_cast<int16_t>(y);
}
