// SPDX-License-Identifier: GPL-3.0-or-later
// The framed widgets: a bevelled frame, and a button or text box inside one.
#include "kit/base/widgets.hpp"

#include "platform/graphics.hpp"

namespace {

// Sizes the box from the text in the current font, so the caller sets font and size first. Left
// and top justification is needed too, as the text is placed by its top left corner. The current
// colour is left at ink.
void draw_text_framed(int16_t x, int16_t y, const char* text, int16_t fill, int16_t ink,
                      int16_t shade, int16_t light, int pad) {
    int w = textwidth(text), h = textheight(text);
    // A text 100 wide at x = 10 with pad 4 gives right = 120 and starts at 16, clear of the
    // three-pixel frame.
    int right = x + w + 2 * pad + 2, bottom = y + h + 2 * pad + 2;
    setfillstyle(SOLID_FILL, fill);
    // The fill covers the border area too, so it must come before the frame and the text.
    bar(x, y, right, bottom);
    draw_frame3d(x, y, static_cast<int16_t>(right), static_cast<int16_t>(bottom), shade, light);
    setcolor(ink);
    outtextxy(x + pad + 2, y + pad + 2, text);
}

}  // namespace

void draw_bevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade, int16_t light,
                int width) {
    setcolor(shade);
    // Ring i lies i pixels further in, so the bevel grows inward and never passes the given
    // corners.
    for (int i = 0; i < width; ++i) {
        moveto(x1 + i + 1, y2 - i);
        lineto(x2 - i, y2 - i);
        lineto(x2 - i, y1 + i + 1);
    }
    // The light edges last, so that they win where the edges meet.
    setcolor(light);
    for (int i = 0; i < width; ++i) {
        moveto(x1 + i, y2 - i - 1);
        lineto(x1 + i, y1 + i);
        lineto(x2 - i, y1 + i);
    }
}

void draw_frame3d(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade, int16_t light) {
    draw_bevel(x1, y1, x2, y2, shade, light, 3);
}

void draw_button(int16_t x, int16_t y, const char* label, int16_t fill, int16_t ink, int16_t shade,
                 int16_t light) {
    draw_text_framed(x, y, label, fill, ink, shade, light, 4);
}

void draw_text_box(int16_t x, int16_t y, const char* text, int16_t fill, int16_t ink, int16_t shade,
                   int16_t light) {
    draw_text_framed(x, y, text, fill, ink, shade, light, 8);
}
