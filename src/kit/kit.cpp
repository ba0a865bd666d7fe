// SPDX-License-Identifier: GPL-3.0-or-later
// The activity kit: text at a graphics position, the activity screen head, the spoken letter,
// the two rows of big letters, the scaled random draw and the key poll.
#include "kit/kit.hpp"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "kit/base/state.hpp"
#include "kit/base/widgets.hpp"
#include "platform/charset.hpp"
#include "platform/conio.hpp"
#include "platform/dosrt.hpp"
#include "platform/graphics.hpp"
#include "platform/language.hpp"
#include "speech/speech.hpp"
#include "speech/word_list.hpp"

namespace {

// The old program formatted into a fixed buffer of this size.
constexpr int GPRINTF_BUFFER = 140;

// Left edges of the seven copies in each letter row.
constexpr int16_t kRowX[7] = {120, 180, 240, 300, 360, 420, 480};

struct RowLayout {
    int size;  // triplex size
    int16_t upper_y, lower_y;
};

RowLayout row_layout(LetterRows layout) {
    switch (layout) {
        case ROWS_OUTER:
            return {6, 40, 225};
        case ROWS_INNER:
            return {6, 50, 220};
        case ROWS_BIG:
        default:
            return {7, 40, 225};
    }
}

// Both rows of seven copies of current_letter in the given colour.
void letter_rows(LetterRows layout, int colour) {
    RowLayout l = row_layout(layout);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(colour);
    settextstyle(TRIPLEX_FONT, 0, l.size);
    for (const int16_t& x : kRowX) gprintf(&x, &l.upper_y, "%c", current_letter);
    setcolor(colour);
    settextstyle(TRIPLEX_FONT, 0, l.size);
    for (const int16_t& x : kRowX) gprintf(&x, &l.lower_y, "%c", current_letter);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
}

}  // namespace

int gprintf(const int16_t* x_ref, const int16_t* y_ref, const char* format, ...) {
    char buffer[GPRINTF_BUFFER];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    // The old vsprintf wrote past the buffer when given too much; here the text is cut to
    // what the buffer holds, and the count says what was drawn.
    if (n < 0) {
        buffer[0] = '\0';
    } else if (n >= GPRINTF_BUFFER) {
        n = GPRINTF_BUFFER - 1;
    }
    outtextxy(*x_ref, *y_ref, buffer);
    return n;
}

void draw_activity_frame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t shadow,
                         int16_t light) {
    draw_bevel(left, top, right, bottom, shadow, light, 5);
}

void open_activity_screen(const char* title, int16_t rule, int16_t shadow, int16_t light,
                          int16_t title_colour) {
    setviewport(0, 0, max_x, max_y, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(rule);
    rectangle(10, 24, max_x - 10, 25);
    draw_activity_frame(10, 5, static_cast<int16_t>(max_x - 10), static_cast<int16_t>(max_y - 5),
                        shadow, light);
    setcolor(title_colour);
    outtextxy(20, 14, title);
    setviewport(15, 26, max_x - 15, max_y - 10, 1);
}

void say_letter() {
    if (alphabet_position(current_letter) < 0) return;
    const char text[2] = {static_cast<char>(current_letter), '\0'};
    speech_say(charset::to_utf8(text).c_str());
}

int alphabet_position(signed char c) {
    const std::span<const uint8_t> letters = language_alphabet();
    for (size_t i = 0; i < letters.size(); ++i)
        if (letters[i] == static_cast<uint8_t>(c)) return static_cast<int>(i);
    return -1;
}

signed char key_upper(int key) {
    if (&language() == &languages()[0]) return static_cast<signed char>(std::toupper(key));
    return static_cast<signed char>(charset::to_upper(static_cast<uint8_t>(key)));
}

int16_t centred_box_x(const char* shown, const char* english, int16_t english_x) {
    if (std::strcmp(shown, english) == 0) return english_x;
    // A box is the text and 18 pixels of frame; English's words centre on x = 319.
    return static_cast<int16_t>(319 - (textwidth(shown) + 18) / 2);
}

void draw_letter_rows(LetterRows layout) {
    letter_rows(layout, letter_color);
}

void erase_letter_rows(LetterRows layout) {
    letter_rows(layout, 0);
    setcolor(letter_color);
}

int rand_scaled(int n) {
    // 64 bits so that no n can overflow; for every n the program uses (up to 35535) the
    // product fits the old 32-bit arithmetic and the result is the same.
    return static_cast<int>(static_cast<int64_t>(dos::rand()) * n / dos::DOS_RAND_MAX);
}

void poll_key() {
    if (kbhit()) last_key = static_cast<signed char>(std::toupper(getch()));
}

// Drawn as the old program drew it, in the ink the menu leaves; but that ink is 0 on the
// two-colour displays, which shows as their black: there the message takes white ink for its
// drawing alone.
void show_word_list_message(const char* text) {
    const int ink = getcolor();
    const bool two_colour = gfx_driver == HERCMONO || gfx_driver == CGA;
    if (two_colour && ink == 0) setcolor(15);
    outtextxy(center_x, center_y, text);
    setcolor(ink);
}

void load_word_list() {
    if (const char* message = word_list_load()) show_word_list_message(message);
}
