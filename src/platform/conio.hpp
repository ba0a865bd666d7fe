// SPDX-License-Identifier: GPL-3.0-or-later
// The console calls: keyboard, speaker tone and waits, on the program's one clock.
#pragma once

// True when a key is waiting. A poll that finds nothing, with nothing drawn or sounded since
// the previous polls, lets a little time pass, so that waiting loops do not spin.
int kbhit();

// Sleeps until input comes (a key in the buffer, or a mouse event for the driver's handler),
// leaving it for the program to take. For loops that do nothing but wait on kbhit or on the
// mouse handler: on a PC they spun, here they sleep. It may return without input now and then
// (at most a second apart), so it belongs inside such a loop.
void wait_for_input();

// The next key, waiting for one if none is queued. Keys come as DOS saw them: characters as
// typed, Ctrl+A to Ctrl+Z as 1 to 26, Esc 27, Enter 13, Backspace 8, Tab 9; an extended key
// as 0, then its scan code on the next call.
int getch();

// A steady square-wave tone on the speaker until nosound; below 19 Hz the call is ignored.
void sound(unsigned frequency);
void nosound();

// Wait this many milliseconds. The screen is shown first; keys typed meanwhile are queued.
void delay(unsigned milliseconds);

// The Ctrl-Break handler. Ctrl-Break never ends this program; the handler is kept only so
// that start-up reads as it always did.
void ctrlbrk(int (*handler)());
