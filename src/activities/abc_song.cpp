// SPDX-License-Identifier: GPL-3.0-or-later
// Menu item B, the ABC song: the language's alphabet on balloons over a fan of lines while the song
// plays, with one repeat on the space bar.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <vector>

#include "activities/activities.hpp"
#include "kit/base/state.hpp"
#include "kit/kit.hpp"
#include "platform/conio.hpp"
#include "platform/graphics.hpp"
#include "platform/language.hpp"
#include "speech/speech.hpp"

namespace {

// One row of balloons: x steps by 80 from the first while it stays at or below the limit.
struct BalloonRow {
    int16_t y, first_x, limit;
};

const BalloonRow balloon_rows[4] = {
    {38, 46, 600},
    {98, 86, 620},
    {158, 46, 600},
    {218, 88, 420},
};

struct LetterRow {
    int16_t y;
    const char* text;
};

// At size 5 a character is 40 pixels wide, so these letters sit on the balloons.
const LetterRow kLargeLetters[4] = {
    {40, "A B C D E F G"},
    {100, " H I J K L M N"},
    {160, "O P Q R S T U"},
    {220, " V W X Y Z"},
};

// The 200-line displays get smaller letters and no balloons.
const LetterRow kSmallLetters[4] = {
    {20, " A B C D E F G"},
    {60, "  H I J K L M N"},
    {100, " O P Q R S T U"},
    {140, "  V W X Y Z"},
};

// The rows above were laid out for A to Z; another alphabet gets rows made alike.
bool alphabet_is_a_to_z() {
    const std::span<const uint8_t> letters = language_alphabet();
    if (letters.size() != 26) return false;
    for (size_t i = 0; i < letters.size(); ++i)
        if (letters[i] != 'A' + i) return false;
    return true;
}

// Where each letter of another alphabet stands: four rows as even as they can be, the second
// and fourth set in by half a step, as A to Z's are, and the step narrowed where a row would
// run past the play area. `size` is the bitmap font's (5 on balloons, 4 on the small screens).
struct SongLetter {
    int16_t x, y;  // left edge and centre line, as the rows are drawn
    char letter;
};
std::vector<SongLetter> song_letters(int size) {
    const std::span<const uint8_t> letters = language_alphabet();
    const int n = static_cast<int>(letters.size());
    const int per_row = (n + 3) / 4;
    const int width = 8 * size;
    const int left = size == 5 ? 30 : 30 + width;
    // The last letter of a set-in row, and its balloon (30 pixels round a point 16 in from the
    // letter's left), end by the play area's right edge (x = 610).
    const int room = 610 - left - (size == 5 ? 46 : width);
    const int step = std::min(2 * width, 2 * room / (2 * per_row - 1));
    std::vector<SongLetter> out;
    for (int i = 0; i < n; ++i) {
        const int row = i / per_row, col = i % per_row;
        const int x = left + (row % 2 ? step / 2 : 0) + col * step;
        const int y = size == 5 ? 40 + 60 * row : 20 + 40 * row;
        out.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y),
                       static_cast<char>(letters[static_cast<size_t>(i)])});
    }
    return out;
}

void drop_waiting_keys() {
    while (kbhit()) getch();
}

void draw_fan() {
    for (int x = 0; x < max_x; x += 3) line(x, 0, center_x, center_y);
    for (int y = 0; y < max_y; y += 2) line(max_x, y, center_x, center_y);
    for (int x = max_x; x > 1; x -= 3) line(x, max_y, center_x, center_y);
    for (int y = max_y; y > 1; y -= 2) line(1, y, center_x, center_y);
}

void draw_balloon(int x, int y) {
    letter_color = static_cast<int16_t>(rand_scaled(12) + 2);
    setfillstyle(SOLID_FILL, letter_color);
    setcolor(letter_color);
    line(x, y, max_x / 2, max_y - 25);  // the string first, under the balloon
    fillellipse(x, y, 30, 26);
}

void draw_balloons() {
    if (!alphabet_is_a_to_z()) {
        for (const SongLetter& l : song_letters(5)) draw_balloon(l.x + 16, l.y - 2);
        return;
    }
    for (const BalloonRow& row : balloon_rows)
        for (int x = row.first_x; x <= row.limit; x += 80) draw_balloon(x, row.y);
}

void draw_letters(bool small) {
    if (!alphabet_is_a_to_z()) {
        for (const SongLetter& l : song_letters(small ? 4 : 5)) {
            const char text[2] = {l.letter, '\0'};
            outtextxy(l.x, l.y, text);
        }
        return;
    }
    for (const LetterRow& row : small ? kSmallLetters : kLargeLetters)
        outtextxy(30, row.y, row.text);
}

}  // namespace

void abc_song() {
    if (voice_on == 1) speech_open("abcsong.slb");
    clearviewport();
    setbkcolor(0);
    open_activity_screen(
        "  ABC SONG                                        PRESS  ANY KEY  TO QUIT", 14, 8, 15, 14);
    if (gfx_driver != HERCMONO) {
        setcolor(1);
        draw_fan();
    }
    setviewport(15, 26, max_x - 15, max_y - 10, 1);
    last_key = 'A';
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, 0, 5);
    setbkcolor(0);
    drop_waiting_keys();

    const bool small = gfx_driver == CGA || gfx_driver == EGA64;
    if (!small) draw_balloons();
    letter_color = static_cast<int16_t>(rand_scaled(2) + 14);
    setcolor(letter_color);
    if (gfx_driver == CGA || gfx_driver == HERCMONO) setcolor(0);
    if (small) settextstyle(DEFAULT_FONT, 0, 4);
    draw_letters(small);

    // The picture is complete before the song starts; keys typed while it plays wait, and are
    // dropped before the prompt so that the child answers it afresh.
    if (voice_on == 1) speech_say("abcsong");
    setcolor(14);
    drop_waiting_keys();
    settextstyle(DEFAULT_FONT, 0, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    const char* const prompt = "Press SPACE BAR to repeat the song or press any other key to exit.";
    if (gfx_driver == CGA) {
        // On the two-colour CGA and MCGA screens the prompt would be white on the white fan:
        // it gets a black strip of its own to be read on.
        setfillstyle(SOLID_FILL, 0);
        bar(43, max_y - 47, 46 + textwidth(prompt), max_y - 44 + textheight(prompt));
    }
    outtextxy(45, max_y - 45, prompt);
    last_key = static_cast<signed char>(std::toupper(getch()));
    if (last_key == ' ' && voice_on == 1) speech_say("abcsong");
    drop_waiting_keys();
    if (voice_on == 1) speech_close();
    drop_waiting_keys();
}
