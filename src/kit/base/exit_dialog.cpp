// SPDX-License-Identifier: GPL-3.0-or-later
// The exit question: a small child presses Esc by accident, so only Y really leaves.
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "kit/base/state.hpp"
#include "kit/base/widgets.hpp"
#include "platform/catalogue.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/touch.hpp"

textsettingstype saved_text_settings;

std::pair<size_t, size_t> exit_answer_letters(std::string_view question) {
    // A letter standing as a word of its own: after a space, a slash or a comma (or the start),
    // and before a space, "=", "/" or the end.
    auto alone = [&](size_t at) {
        const bool before =
            at == 0 || std::string_view(" /,").find(question[at - 1]) != std::string_view::npos;
        const bool after = at + 1 == question.size() ||
                           std::string_view(" =/").find(question[at + 1]) != std::string_view::npos;
        return before && after;
    };
    for (size_t n_at = question.size(); n_at-- > 1;) {
        if (question[n_at] != 'N' || !alone(n_at)) continue;
        for (size_t y_at = n_at; y_at-- > 0;)
            if (question[y_at] == 'Y' && alone(y_at)) return {y_at, n_at};
        break;
    }
    return {0, 0};
}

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
    // By touch: the Y and N keys, and the question's own Y and N: English's "? Y" and "/N",
    // or, in a language that spells the answers out ("Y = JA, N = NEIN"), each answer's words.
    touch_push();
    touch_pad_chars("YN");
    const std::string_view text(question);
    const int text_left = max_x / 2 - textwidth(question) / 2;
    const int text_right = text_left + textwidth(question);
    if (text.ends_with("? Y/N")) {
        touch_area(text_right - 48, center_y - 15, text_right - 13, center_y + 10, 'y');
        touch_area(text_right - 12, center_y - 15, center_x + 140, center_y + 10, 'n');
    } else if (const auto [y_at, n_at] = exit_answer_letters(text); n_at > 0) {
        auto left_of = [&](size_t at) {
            return text_left + textwidth(std::string(text.substr(0, at)).c_str());
        };
        touch_area(left_of(y_at) - 4, center_y - 15, left_of(n_at) - 1, center_y + 10, 'y');
        touch_area(left_of(n_at), center_y - 15, center_x + 140, center_y + 10, 'n');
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
