// The word list of the two word activities: the table of words read from "words1.lib", and the
// built-in speech keys said for them.
#include "activities/word_list.hpp"

#include <cstdio>
#include <string>

#include "kit/kit.hpp"
#include "platform/datafiles.hpp"
#include "platform/graphics.hpp"
#include "shell/shell.hpp"
#include "speech/speech.hpp"

char word_list[WORD_COUNT][WORD_SLOT_SIZE];
int16_t word_index;

// Said for word i whatever the file holds there: they agree when the file keeps this order.
const char* const word_speech_keys[WORD_COUNT] = {
    "GREAT", "HI",    "BYE",    "ON",      "OFF",     "UP",        "HUG",  "CUP",  "I",    "LOVE",
    "YOU",   "DADA",  "MAMA",   "GOOD",    "BALL",    "EAR",       "NOSE", "HAND", "FOOT", "HELP",
    "DRINK", "HAPPY", "PLEASE", "PERFECT", "CORRECT", "EXCELLENT", "1",    "2",    "3",    "4",
    "5",     "6",     "7",      "8",       "9",       "10",        "+",    "-"};

namespace {

// DOS text mode: a Ctrl-Z ends the data and carriage returns never reach the reader.
constexpr int CTRL_Z = 26;

// The white space that separated words for the old reader.
bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// The file as a text-mode read gives it: carriage returns dropped, and nothing after a Ctrl-Z.
struct TextReader {
    FILE* f;
    bool ended = false;

    int next() {
        while (!ended) {
            int c = std::fgetc(f);
            if (c == EOF || c == CTRL_Z) {
                ended = true;
            } else if (c != '\r') {
                return c;
            }
        }
        return EOF;
    }
};

// Reads the next word into slot, cut to the slot's 19 characters; the rest of a longer word
// is skipped, so it never runs on into the next slot. False, with the slot as it was, when no
// word is left.
bool read_word(TextReader& in, char* slot) {
    int c = in.next();
    while (c != EOF && is_blank(c)) c = in.next();
    if (c == EOF) return false;
    int n = 0;
    while (c != EOF && !is_blank(c)) {
        if (n < WORD_SLOT_SIZE - 1) slot[n++] = static_cast<char>(c);
        c = in.next();
    }
    slot[n] = '\0';
    return true;
}

}  // namespace

void load_word_list() {
    // Opened for reading only: nothing is ever written, and a list marked read-only or put in
    // place by the installation must load (the old update mode refused both).
    std::string path = data_find("words1.lib");
    FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) {
        outtextxy(center_x, center_y, "CAN NOT OPEN WORDS1.LIB FILE  ");
        return;
    }
    // A slot for which no word is left keeps what it held; anything after the 38th word is
    // not read.
    TextReader in{f};
    for (int i = 0; i < WORD_COUNT; ++i) {
        if (!read_word(in, word_list[i])) break;
    }
    std::fclose(f);
}

void say_word() {
    if (word_index >= 0 && word_index < WORD_COUNT) speech_say(word_speech_keys[word_index]);
}

void draw_word_screen(const char* title) {
    setbkcolor(0);
    setviewport(0, 0, max_x, max_y, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(14);
    rectangle(10, 24, max_x - 10, 25);
    rectangle(10, max_y - 24, max_x - 10, max_y - 25);
    draw_activity_frame(10, 5, static_cast<int16_t>(max_x - 10), static_cast<int16_t>(max_y - 5), 8,
                        15);
    setcolor(14);
    outtextxy(20, 14, title);
    outtextxy(20, max_y - 20,
              "         * * * With a SOUND BOARD you can change these words. * * *");
    setviewport(15, 26, max_x - 15, max_y - 10, 1);
}
