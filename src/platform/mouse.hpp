// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse driver's services, over the window's pointer or a headless script's mouse events.
//
// Positions are in screen pixels of the emulated screen. The driver draws its own cursor over
// the presented screen; the cursor is never part of the framebuffer. Event bits, as the old
// driver defined them: 1 moved, 2 left pressed, 4 left released, 8 right pressed, 16 right
// released, 32 middle pressed, 64 middle released. Button bits: 1 left, 2 right, 4 middle.
#pragma once

enum mouse_event_bits {
    MOUSE_MOVED = 1,
    MOUSE_LEFT_DOWN = 2,
    MOUSE_LEFT_UP = 4,
    MOUSE_RIGHT_DOWN = 8,
    MOUSE_RIGHT_UP = 16,
    MOUSE_MIDDLE_DOWN = 32,
    MOUSE_MIDDLE_UP = 64
};

// The routine the driver calls for each event in its mask, from inside whichever platform call
// (a poll, a wait, a drawing call) takes the pointer's input. It must only store what it is given.
using MouseDriverHandler = void (*)(int event_bits, int buttons, int x, int y);

// Buttons (3), or 0 when no mouse answers. Cursor hidden, its range the whole screen, no
// handler; the cursor stays at the pointer, which the program cannot move.
int mousedrv_reset();
void mousedrv_show();  // cursor shown once the shows have caught up with the hides
void mousedrv_hide();
// Position and buttons now. Reads in quick succession that find nothing new let a little time
// pass, so a loop that waits for a button does not spin. Untouched without a mouse.
void mousedrv_get_status(int* x, int* y, int* buttons);
// The cursor's limits, min and max swapped when given the other way round; a cursor outside
// them is brought inside at once.
void mousedrv_set_x_range(int min, int max);
void mousedrv_set_y_range(int min, int max);
MouseDriverHandler mousedrv_set_handler(int mask, MouseDriverHandler handler);  // the previous
