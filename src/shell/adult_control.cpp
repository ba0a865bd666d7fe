// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item I: the parent's page. It explains the two switches and Esc, shows whether the voice
// and the reward screens are on, and takes one key: S or K flips a switch, any key returns.
#include <cctype>
#include <cstdint>
#include <string>

#include "kit/kit.hpp"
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
    {10, 10, 14, "  ADULT CONTROL "},
    {50, 25, 15, " Press  S  now to toggle the sound/voice ON or OFF. "},
    {50, 35, 15, " This is a handy feature, when your child masters saying the alphabet"},
    {50, 45, 15, " or spelling the words, you can turn the voice off and make it a"},
    {50, 55, 15, " little harder or PLAY A HANGMAN type game for menu G-Spelling Test."},
    {50, 85, 15, " Press  K  now to toggle the kaleidoscope ON or OFF. "},
    {50, 95, 15, " This will remove the reward screen. Use this to drill your child "},
    {50, 105, 15, " and see how fast they can answer the questions or run thru the"},
    {50, 115, 15, " alphabet and spelling words without displaying the reward screens."},
    {10, 145, 14, "  HELP "},
    {10, 160, 15, "  The ESCAPE (Esc) key is usually located on the upper left corner of the"},
    {10, 170, 15, "  keyboard. Press Esc to EXIT any of the menu programs or to EXIT TO DOS. "},
    {10, 180, 15, "  TUTORIX will verify if you would like to exit, Answer Y for YES, N for "},
    {10, 190, 15, "  NO to the verify question. This verify procedure will protect against   "},
    {10, 200, 15, "  pressing the Esc key accidentally during menu programs A, C and D. "},
    {10, 220, 15, "  For more information, refer to the README.DOC and MANUAL.EXE files"},
    {10, 230, 15, "  located on this disk. These file will give you a detailed explanation "},
    {10, 240, 15, "  of each of the menu items and how you can use then to teach your child."},
    {10, 265, 14, "  With a SOUND BOARD you can add your voice recordings to this package."},
    {7, 275, 14, "Imagine customizing this package with your speech, YOUR CHILD WILL LOVE IT."},
    {10, 295, 15, "                  WORK WITH YOUR CHILD -- IT'S FUN !!!!!"},
};

// Where this run's messages went, when it has had any: a parent who started the program from
// the desktop sees no terminal. In the gap above HELP, which every display shows.
void show_messages_line() {
    if (!message_log_written()) return;
    const std::string head = "MESSAGES: ";
    std::string path = message_log_shown_path();
    const size_t room = static_cast<size_t>((max_x - 30 - 50) / 8) - head.size();
    if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
    setcolor(14);
    outtextxy(50, 130, (head + path).c_str());
}

// "ON" or "OFF" under a switch's box, as the switch stood on entry.
void show_switch(int16_t value, int y) {
    if (value == 1)
        outtextxy(18, y, "ON");
    else
        outtextxy(15, y, "OFF");
}

}  // namespace

void adult_control() {
    clearviewport();
    setbkcolor(0);
    open_activity_screen("  ADULT CONTROL AND HELP                           PRESS ANY KEY TO EXIT",
                         12, 1, 9, 10);

    scratch_value = 4;
    setbkcolor(scratch_value);
    settextstyle(DEFAULT_FONT, 0, 1);
    for (const PageLine& l : kPage) {
        setcolor(l.colour);
        outtextxy(l.x, l.y, l.text);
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
