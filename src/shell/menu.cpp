// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu screen in its three layouts.
#include "platform/catalogue.hpp"
#include "platform/graphics.hpp"
#include "platform/touch.hpp"
#include "platform/trace.hpp"
#include "shell/shell.hpp"
#include "speech/speech.hpp"

MenuItem menu_items[11] = {
    // TRANSLATORS: the menu's ten buttons are each as wide as its text: keep them all the same
    // length, padded with spaces. The letter is the key that chooses the item: keep it. "EXIT to
    // DOS" is the old program's wording: give the nearest sense (leaving the program).
    {tr_mark(" A - KEYBOARD BANGER    "), 0, 0},
    {tr_mark(" B - ABC SONG           "), 0, 0},
    {tr_mark(" C - SAY THE ALPHABET   "), 0, 0},
    {tr_mark(" D - TALKING KEYBOARD   "), 0, 0},
    {tr_mark(" E - FIND THE LETTER    "), 0, 0},
    {tr_mark(" F - SEE AND SPELL      "), 0, 0},
    {tr_mark(" G - SPELLING TEST      "), 0, 0},
    {tr_mark(" H - EASY MOUSE DRAW    "), 0, 0},
    {tr_mark(" I - ADULT CONTROL      "), 0, 0},
    {tr_mark(" Esc - EXIT to DOS      "), 0, 0},
    {nullptr, 0, 0},
};

namespace {

const char* const kTitle = tr_mark("LETRAVOX for the ALPHABET and SPELLING   Vers 3.2SW ");
const char* const kPrompt = tr_mark("PLEASE ENTER A MENU LETTER (A-I) ?");

// What distinguishes the three layouts.
struct Layout {
    int background, fill;
    int rule_colour, rule_y;
    int inset;
    int title_colour, title_y;
    int prompt_offset;
    int button_size;
    int button_x, first_y, spacing;
    int button_fill, button_ink;
};

const Layout kHerc = {0, 0, 15, 25, 5, 15, 12, 20, 1, 26, 48, 28, 0, 15};
const Layout kCga = {10, 0, 15, 20, 3, 15, 10, 15, 1, 20, 35, 14, 0, 15};
const Layout kEga = {0, 7, 0, 25, 5, 1, 12, 20, 2, 26, 48, 28, 7, 4};

void draw_layout(const Layout& l, void (*heading)()) {
    touch_clear();
    setbkcolor(l.background);
    setfillstyle(SOLID_FILL, l.fill);
    setviewport(0, 0, max_x - 1, max_y, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    bar(0, 0, getmaxx(), getmaxy());
    setcolor(l.rule_colour);
    rectangle(5, l.rule_y, max_x - 6, l.rule_y + 1);
    draw_frame3d(static_cast<int16_t>(l.inset), static_cast<int16_t>(l.inset),
                 static_cast<int16_t>(max_x - l.inset), static_cast<int16_t>(max_y - l.inset), 8,
                 15);
    setcolor(l.title_colour);
    outtextxy((max_x - textwidth(tr(kTitle))) / 2, l.title_y, tr(kTitle));
    heading();
    setcolor(l.title_colour);
    settextstyle(DEFAULT_FONT, 0, 1);
    outtextxy(40, max_y - l.prompt_offset, tr(kPrompt));
    settextstyle(DEFAULT_FONT, 0, l.button_size);
    for (menu_pos = 0; menu_items[static_cast<int>(menu_pos)].label; menu_pos += 1) {
        MenuItem& item = menu_items[static_cast<int>(menu_pos)];
        item.x = static_cast<int16_t>(l.button_x);
        item.y = static_cast<int16_t>(l.first_y + menu_pos * l.spacing);
        draw_button(item.x, item.y, tr(item.label), static_cast<int16_t>(l.button_fill),
                    static_cast<int16_t>(l.button_ink), 8, 15);
        // A tap on a line chooses it as its letter does; the Esc line is left out, so that
        // a child's finger does not find the way out.
        if (menu_pos < 9)
            touch_area(item.x, item.y, item.x + textwidth(item.label) + 10,
                       item.y + textheight(item.label) + 10, 'a' + static_cast<int>(menu_pos));
    }
}

}  // namespace

void draw_menu_herc() {
    draw_layout(kHerc, [] {
        settextstyle(DEFAULT_FONT, 0, 1);
        outtextxy(40, 35, tr("M A I N   M E N U            AGE GROUP "));
    });
}

void draw_menu_cga() {
    draw_layout(kCga, [] {
        settextstyle(DEFAULT_FONT, 0, 1);
        outtextxy(40, 25, tr("M A I N   M E N U            AGE GROUP "));
    });
}

void draw_menu_ega() {
    draw_layout(kEga, [] {
        settextstyle(TRIPLEX_FONT, 0, 1);
        outtextxy(40, 27, tr("M A I N   M E N U     "));
        settextstyle(DEFAULT_FONT, 0, 1);
        outtextxy(270, 35, tr("              AGE"));
    });
    // TRANSLATORS: the age group beside each menu button; ALL is for every age.
    static const char* const kAges[8] = {" 1-4", tr_mark(" ALL"), " 2-5", " 3-6",
                                         " 4-7", " 5-8",          " 6-8", tr_mark(" ALL")};
    setcolor(4);
    settextstyle(DEFAULT_FONT, 0, 1);
    for (int row = 0; row < 8; ++row) outtextxy(375, 58 + 28 * row, tr(kAges[row]));
    outtextxy(270, 81, tr("CHILDS"));
    outtextxy(270, 91, tr("VOICE"));
}

void draw_menu_screen() {
    // Each test on its own, as always: a driver other than 1, 4 or 7 in mode 0 gets no menu.
    if (gfx_driver == CGA) {
        draw_menu_cga();
        trace_event("menu", {{"layout", "cga"}});
    }
    if (gfx_driver == EGA64 && gfx_mode == 0) {
        draw_menu_cga();
        trace_event("menu", {{"layout", "cga"}});
    }
    if (gfx_driver == HERCMONO) {
        draw_menu_herc();
        trace_event("menu", {{"layout", "herc"}});
    }
    if (gfx_driver != HERCMONO && gfx_mode != 0 && gfx_driver != CGA) {
        draw_menu_ega();
        trace_event("menu", {{"layout", "ega"}});
    }
}

void acknowledge_choice() {
    settextstyle(DEFAULT_FONT, 0, 2);
    const MenuItem& item = menu_items[static_cast<int>(menu_pos)];
    draw_button(item.x, item.y, tr(item.label), 0, 10, 15, 8);
    if (gfx_driver == HERCMONO || gfx_driver == CGA)
        draw_button(item.x, item.y, tr(item.label), 15, 0, 15, 15);
    if (voice_on == 1) {
        speech_open("banger.slb");
        if (menu_pos != 9) speech_say("THANKYOU");
        speech_close();
    }
    settextstyle(DEFAULT_FONT, 0, 1);
}
