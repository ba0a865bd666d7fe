// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom: a big letter (or word) that flies in as it grows, each frame with a pair of tones.
#include "kit/base/state.hpp"
#include "kit/kit.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "speech/speech.hpp"

int16_t zoom_x, zoom_y;

void zoom_style(int16_t k) {
    settextstyle(DEFAULT_FONT, 0, letter_size);
    setcolor(letter_color);
    zoom_x = static_cast<int16_t>((letter_size + k) * letter_size);
    zoom_y = center_y;
}

void zoom_show(const char* text, int16_t wait) {
    gprintf(&zoom_x, &zoom_y, "%s", text);
    // The same text drawn again at the same place now erases it.
    setcolor(0);
    if (voice_on == 1) sound(static_cast<unsigned>((letter_size + 60) * letter_size));
    delay(static_cast<unsigned>(wait < 0 ? 0 : wait));
    // The second tone sounds on until the next frame or a nosound.
    if (voice_on == 1) sound(static_cast<unsigned>((letter_size + 80) * letter_size));
}

void zoom_in_letter(bool poll) {
    const char text[2] = {static_cast<char>(current_letter), '\0'};
    letter_size = 1;
    while (letter_size <= 10 && last_key != 27) {
        zoom_style(22);
        zoom_show(text, 20);
        delay(15);
        // Every frame but the last is erased; the size-10 letter stays for the caller.
        if (letter_size != 10) gprintf(&zoom_x, &zoom_y, "%c", current_letter);
        if (poll) poll_key();
        letter_size += 1;
    }
    nosound();
}
