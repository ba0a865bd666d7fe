// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item I: the parent's page. It explains the two switches and Esc, shows whether the voice
// and the reward screens are on, and takes one key: S or K flips a switch, any key returns.
#include <cctype>
#include <cstdint>
#include <string>

#include "kit/kit.hpp"
#include "platform/catalogue.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/message_log.hpp"
#include "platform/touch.hpp"
#include "shell/shell.hpp"

namespace {

struct PageLine {
    int16_t x, y;
    int colour;
    const char* text;
};

// The page, in play-area coordinates.
const PageLine kPage[] = {
    // TRANSLATORS: the adult page's lines, each drawn where English has it: keep each about as
    // long. The old program's talk of DOS, its disk and its files (README.DOC, MANUAL.EXE) is
    // given its nearest sense. S and K stay the keys that switch, in any language.
    {10, 10, 14, tr_mark("  ADULT CONTROL ")},
    {50, 25, 15, tr_mark(" Press  S  now to toggle the sound/voice ON or OFF. ")},
    {50, 35, 15, tr_mark(" This is a handy feature, when your child masters saying the alphabet")},
    {50, 45, 15, tr_mark(" or spelling the words, you can turn the voice off and make it a")},
    {50, 55, 15, tr_mark(" little harder or PLAY A HANGMAN type game for menu G-Spelling Test.")},
    {50, 85, 15, tr_mark(" Press  K  now to toggle the kaleidoscope ON or OFF. ")},
    {50, 95, 15, tr_mark(" This will remove the reward screen. Use this to drill your child ")},
    {50, 105, 15, tr_mark(" and see how fast they can answer the questions or run thru the")},
    {50, 115, 15, tr_mark(" alphabet and spelling words without displaying the reward screens.")},
    {10, 145, 14, tr_mark("  HELP ")},
    {10, 160, 15,
     tr_mark("  The ESCAPE (Esc) key is usually located on the upper left corner of the")},
    {10, 170, 15,
     tr_mark("  keyboard. Press Esc to EXIT any of the menu programs or to EXIT TO DOS. ")},
    {10, 180, 15,
     tr_mark("  TUTORIX will verify if you would like to exit, Answer Y for YES, N for ")},
    {10, 190, 15,
     tr_mark("  NO to the verify question. This verify procedure will protect against   ")},
    {10, 200, 15, tr_mark("  pressing the Esc key accidentally during menu programs A, C and D. ")},
    {10, 220, 15, tr_mark("  For more information, refer to the README.DOC and MANUAL.EXE files")},
    {10, 230, 15,
     tr_mark("  located on this disk. These file will give you a detailed explanation ")},
    {10, 240, 15,
     tr_mark("  of each of the menu items and how you can use then to teach your child.")},
    {10, 265, 14,
     tr_mark("  With a SOUND BOARD you can add your voice recordings to this package.")},
    {7, 275, 14,
     tr_mark("Imagine customizing this package with your speech, YOUR CHILD WILL LOVE IT.")},
    {10, 295, 15, tr_mark("                  WORK WITH YOUR CHILD -- IT'S FUN !!!!!")},
};

// Where this run's messages went, when it has had any: a parent who started the program from
// the desktop sees no terminal. In the gap above HELP, which every display shows.
void show_messages_line() {
    if (!message_log_written()) return;
    const std::string head = tr("MESSAGES: ");
    std::string path = message_log_shown_path();
    const size_t room = static_cast<size_t>((max_x - 30 - 50) / 8) - head.size();
    if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
    setcolor(14);
    outtextxy(50, 130, (head + path).c_str());
}

// "ON" or "OFF" under a switch's box, as the switch stood on entry.
void show_switch(int16_t value, int y) {
    if (value == 1)
        outtextxy(18, y, tr("ON"));
    else
        outtextxy(15, y, tr("OFF"));
}

}  // namespace

void adult_control() {
    clearviewport();
    setbkcolor(0);
    open_activity_screen(
        tr("  ADULT CONTROL AND HELP                           PRESS ANY KEY TO EXIT"), 12, 1, 9,
        10);

    scratch_value = 4;
    setbkcolor(scratch_value);
    settextstyle(DEFAULT_FONT, 0, 1);
    for (const PageLine& l : kPage) {
        setcolor(l.colour);
        outtextxy(l.x, l.y, tr(l.text));
    }
    show_messages_line();

    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 2);
    draw_text_box(10, 25, "S", 3, 1, 8, 15);
    draw_text_box(10, 85, "K", 3, 1, 8, 15);
    setcolor(11);
    settextstyle(DEFAULT_FONT, 0, 1);
    show_switch(voice_on, 62);
    show_switch(reward_on, 122);

    touch_pad_chars("SK");
    touch_area(10, 25, 44, 59, 's');  // the boxes of S and K, as drawn at size 2 above
    touch_area(10, 85, 44, 119, 'k');
    touch_tap(KEY_ENTER);  // "press any key to exit"
    last_key = static_cast<signed char>(std::toupper(getch()));
    // Switched by bitwise NOT, as always: on is 1, off is -2, and a second switch gives 1.
    if (last_key == 'S') voice_on = static_cast<int16_t>(~voice_on);
    if (last_key == 'K') reward_on = static_cast<int16_t>(~reward_on);
    clearviewport();
}
