// SPDX-License-Identifier: GPL-3.0-or-later
// Where each text is drawn, for the test that every screen's texts fit in every language: with
// LETRAVOX_TEXT_LOG naming a file, each text of more than one character is written there with
// its box on the screen, the point it was drawn from and the viewport, and so is each filled
// bar (the boxes texts are drawn in) and each cleared viewport. Off, it costs a test of a flag.
#pragma once

namespace plat {

bool text_log_on();
// Screen pixels, inclusive.
void text_log_text(int left, int top, int right, int bottom, int from_x, int from_y,
                   const char* text);
void text_log_bar(int left, int top, int right, int bottom);
void text_log_clear(int left, int top, int right, int bottom);

}  // namespace plat
