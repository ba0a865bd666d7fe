// SPDX-License-Identifier: GPL-3.0-or-later
// The exit question: a small child presses Esc by accident, so only Y really leaves.
#include <cctype>
#include <string_view>

#include "kit/base/state.hpp"
#include "kit/base/widgets.hpp"
#include "platform/catalogue.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/touch.hpp"

textsettingstype saved_text_settings;

void confirm_exit() {
    while (kbhit()) getch();
    gettextsettings(&saved_text_settings);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    getimage(center_x - 150, center_y - 20, center_x + 150, center_y + 20, exit_image);
    setfillstyle(SOLID_FILL, 8);
    bar(center_x - 130, center_y - 10, center_x + 146, center_y + 15);
    const int box = (gfx_driver == HERCMONO || gfx_driver == CGA) ? 0 : 4;
    setfillstyle(SOLID_FILL, box);
    bar(center_x - 140, center_y - 15, center_x + 140, center_y + 10);
    setcolor(15);
    rectangle(center_x - 137, center_y - 13, center_x + 137, center_y + 8);
    // TRANSLATORS: Y is the key that leaves, whatever the language; any other key stays.
    const char* question = tr("WOULD YOU LIKE TO EXIT ? Y/N");
    outtextxy(max_x / 2, max_y / 2, question);
    // By touch: the Y and N keys, or, where the question ends as English's does, its "? Y"
    // and "/N".
    touch_push();
    touch_pad_chars("YN");
    if (std::string_view(question).ends_with("? Y/N")) {
        const int text_right = max_x / 2 + textwidth(question) / 2;
        touch_area(text_right - 48, center_y - 15, text_right - 13, center_y + 10, 'y');
        touch_area(text_right - 12, center_y - 15, center_x + 140, center_y + 10, 'n');
    }
    auto answer = static_cast<signed char>(std::toupper(getch()));
    if (answer != 'Y') {
        menu_key = 'A';
        last_key = 'N';
    }
    if (answer == 25) {
        // Ctrl+Y: the old keyboard-reset hint, then the caller leaves as after Esc.
        setcolor(box);
        outtextxy(max_x / 2, max_y / 2, tr("WOULD YOU LIKE TO EXIT ? Y/N"));
        setcolor(15);
        // TRANSLATORS: the old program's hint for a keyboard stuck under DOS; give its nearest
        // sense. It must fit the exit question's box.
        outtextxy(max_x / 2, max_y / 2, tr("Press Ctrl & R to RESET KEYBOARD"));
        getch();
        last_key = 27;
        menu_key = 'A';
    }
    settextjustify(saved_text_settings.horiz, saved_text_settings.vert);
    settextstyle(saved_text_settings.font, saved_text_settings.direction,
                 saved_text_settings.charsize);
    putimage(center_x - 150, center_y - 20, exit_image, COPY_PUT);
    touch_pop();
}
