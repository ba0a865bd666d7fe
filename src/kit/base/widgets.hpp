// SPDX-License-Identifier: GPL-3.0-or-later
// The framed widgets of the menu and the activities, and the exit question.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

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
// Where a translated exit question names its answers' letters, Y then N, each standing alone
// ("AUFHÖREN? Y = JA, N = NEIN"): their offsets, or {0, 0} where it does not.
std::pair<size_t, size_t> exit_answer_letters(std::string_view question);
