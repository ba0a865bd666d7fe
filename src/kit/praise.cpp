// SPDX-License-Identifier: GPL-3.0-or-later
// The praise burst: a target of shrinking coloured ellipses over a rising tone sweep, then two
// words of praise.
#include "kit/base/state.hpp"
#include "kit/kit.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "speech/speech.hpp"

void praise_burst() {
    // No wait in the loop: each tone lasts as long as the next ellipse takes to draw. The first
    // tone is 0 Hz, too low to sound, as it always was.
    for (int n = 50; n >= 0; --n) {
        if (voice_on == 1) sound(static_cast<unsigned>(5000 - 100 * n));
        setcolor(0);
        setfillstyle(SOLID_FILL, n);
        fillellipse(max_x / 2, max_y / 2, 9 * n, 5 * n);
    }
    nosound();
    delay(500);
    if (voice_on == 1) speech_say("super");
    delay(1000);
    if (voice_on == 1) speech_say("waytogo");
    delay(2000);
}
