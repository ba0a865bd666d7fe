// SPDX-License-Identifier: GPL-3.0-or-later
// The recording screen's drawing: the item with what it is for and whether it is the parent's,
// the microphone it records from, the level meter and its two signs, the message lines and the
// keys at the foot.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/base/state.hpp"
#include "kit/base/widgets.hpp"
#include "kit/kit.hpp"
#include "platform/capture.hpp"
#include "platform/catalogue.hpp"
#include "platform/graphics.hpp"
#include "platform/speaker.hpp"
#include "platform/trace.hpp"
#include "record/record_internal.hpp"

namespace recscreen {

bool two_colour;

namespace {

// Where things go in the play area, for screens of 350 lines and of 200.
struct RecordLayout {
    int group_y;
    int big_top, big_h;
    int purpose_y, purpose_lines;
    int targets_y;  // -1: not shown
    int status_y;
    int mic_y;
    int meter_y, meter_h;
    int message_y;
    int keys_y, keys_step;
};
constexpr RecordLayout kTall = {6, 22, 84, 112, 3, 146, 162, 174, 188, 14, 210, 244, 23};
// Every line counts on 200: the words to say a little smaller, so that the microphone's line
// fits and the third row of keys still ends inside the frame.
constexpr RecordLayout kShort = {2, 11, 24, 36, 2, -1, 57, 67, 77, 9, 88, 110, 18};

RecordLayout lay = kTall;
int area_w, area_h;  // the play area

std::string message_text[2];
int message_colour = 15;

// Colours that read on the blue background, or white on two-colour displays.
int ink(int colour) {
    return two_colour ? 15 : colour;
}

void draw_message() {
    setfillstyle(SOLID_FILL, 0);
    bar(0, lay.message_y, area_w, lay.message_y + 21);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(ink(message_colour));
    for (int i = 0; i < 2; ++i) outtextxy(14, lay.message_y + 2 + 11 * i, message_text[i].c_str());
}

}  // namespace

// One or two lines under the meter; a long text is broken at a space.
void show_message(const std::string& text, int colour) {
    const size_t width = static_cast<size_t>((area_w - 28) / 8);
    message_text[0] = text;
    message_text[1].clear();
    if (text.size() > width) {
        size_t cut = text.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        message_text[0] = text.substr(0, cut);
        message_text[1] = text.substr(text[cut] == ' ' ? cut + 1 : cut, width);
    }
    message_colour = colour;
    trace_event("record_message", {{"text", text}});
    draw_message();
}

namespace {

double bits_seconds(size_t n) {
    return static_cast<double>(speaker_bytes_duration_us(n)) / 1e6;
}

}  // namespace

void draw_status() {
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    char text[120];
    int colour = 7;
    if (take_waiting) {
        std::snprintf(text, sizeof text, tr("NEW TAKE: %.1f s, NOT KEPT YET"),
                      bits_seconds(take_bits.size()));
        colour = 14;
    } else if (record_item_is_own(item)) {
        const std::vector<uint8_t>* b = record_bits_for(item.targets.front());
        std::snprintf(text, sizeof text, tr("YOUR RECORDING: %.1f s"),
                      b ? bits_seconds(b->size()) : 0.0);
        colour = 10;
    } else {
        std::snprintf(text, sizeof text, "%s", tr("NOT RECORDED YET: THE DEFAULT VOICE SAYS IT"));
    }
    setfillstyle(SOLID_FILL, 0);
    bar(0, lay.status_y - 1, area_w, lay.status_y + 9);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(ink(colour));
    outtextxy(area_w / 2, lay.status_y, text);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

void draw_microphone() {
    const size_t width = static_cast<size_t>((area_w - 28) / 8);
    std::string name = mic_name(), text;
    if (name.empty()) name = tr("THE DESKTOP'S DEFAULT");
    int colour = 7;
    // A monitor hears what the computer plays: the parent should see that before a take.
    std::string head = tr("MICROPHONE: "), tail;
    if (mic_is_monitor(name)) {
        head = tr("THIS RECORDS THE COMPUTER'S OWN SOUND: ");
        colour = 12;
    } else if (!mic_ok) {
        tail = tr(" (CANNOT BE OPENED)");
        colour = 12;
    }
    const size_t room = width - std::min(width, head.size() + tail.size());
    if (name.size() > room) name = name.substr(0, room > 3 ? room - 3 : 0) + "...";
    text = head + name + tail;
    setfillstyle(SOLID_FILL, 0);
    bar(0, lay.mic_y - 1, area_w, lay.mic_y + 9);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(ink(colour));
    outtextxy(area_w / 2, lay.mic_y, text.c_str());
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

namespace {

// The meter: -48 dB to full scale, green, then yellow from -12 dB, red from -3 dB; a mark at the
// loudest so far; and the two signs, lit when the take clips or the voice is too quiet.
int meter_left() {
    return 64;
}
int meter_right() {
    return area_w - 216;
}

int level_px(float level) {
    const int w = meter_right() - meter_left() - 3;
    if (level <= 0) return 0;
    double db = 20 * std::log10(level);
    double f = std::clamp((db + 48) / 48, 0.0, 1.0);
    return static_cast<int>(f * w);
}

void draw_lamp(int x, const char* label, bool lit, int colour) {
    const int y = lay.meter_y, h = lay.meter_h;
    setfillstyle(SOLID_FILL, lit ? ink(colour) : 0);
    bar(x, y, x + 64, y + h);
    setcolor(ink(lit ? colour : 8));
    rectangle(x, y, x + 64, y + h);
    setcolor(lit ? (two_colour ? 0 : 15) : ink(8));
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    outtextxy(x + 33, y + h / 2 + 1, label);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

}  // namespace

void draw_meter(float level, float loudest, bool clipped, bool quiet) {
    const int y = lay.meter_y, h = lay.meter_h, left = meter_left() + 2;
    const int n = level_px(level), mark = level_px(loudest);
    const int w = meter_right() - meter_left() - 3;
    const int yellow = level_px(0.251f), red = level_px(0.708f);
    // Filled part in its zones, the rest cleared, then the mark.
    struct Zone {
        int from, to, colour;
    };
    const Zone zones[] = {{0, yellow, 10}, {yellow, red, 14}, {red, w, 12}};
    for (const Zone& z : zones) {
        const int to = std::min(n, z.to);
        if (to > z.from) {
            setfillstyle(SOLID_FILL, ink(z.colour));
            bar(left + z.from, y + 2, left + to - 1, y + h - 2);
        }
    }
    setfillstyle(SOLID_FILL, 0);
    if (n < w) bar(left + n, y + 2, left + w, y + h - 2);
    if (mark > 0) {
        setcolor(ink(15));
        line(left + mark - 1, y + 2, left + mark - 1, y + h - 2);
    }
    draw_lamp(area_w - 140, tr("CLIPPED"), clipped, 12);
    draw_lamp(area_w - 70, tr("QUIET"), quiet, 14);
}

namespace {

void draw_meter_frame() {
    const int y = lay.meter_y, h = lay.meter_h;
    setcolor(ink(7));
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    outtextxy(14, y + h / 2 + 1, tr("LEVEL"));
    rectangle(meter_left(), y, meter_right(), y + h);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

}  // namespace

void draw_elapsed(double secs) {
    char text[24];
    std::snprintf(text, sizeof text, "%5.1f s", secs);
    setfillstyle(SOLID_FILL, 0);
    bar(meter_right() + 2, lay.meter_y, area_w - 144, lay.meter_y + lay.meter_h);
    setcolor(ink(15));
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    outtextxy(meter_right() + 6, lay.meter_y + lay.meter_h / 2 + 1, text);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

namespace {

// The words to say, as big as fit: the stroked font, or the bitmap font for a word with
// characters past plain ASCII, which only it shows.
void draw_big_text(const std::string& text) {
    bool plain = true;
    for (unsigned char c : text) plain &= c >= 32 && c < 127;
    const int font = plain ? TRIPLEX_FONT : DEFAULT_FONT;
    int size = plain ? 10 : 6;
    for (; size > 1; --size) {
        settextstyle(font, 0, size);
        if (textwidth(text.c_str()) <= area_w - 20 && textheight(text.c_str()) <= lay.big_h - 4)
            break;
    }
    settextstyle(font, 0, size);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    setcolor(ink(14));
    outtextxy(area_w / 2, lay.big_top + lay.big_h / 2, text.c_str());
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
}

struct KeyHint {
    const char* key;
    const char* label;
};

void draw_hints(int y, const std::vector<KeyHint>& hints) {
    int x = 14;
    for (const KeyHint& h : hints) {
        settextstyle(DEFAULT_FONT, 0, 1);
        const char* const key = tr(h.key);
        const char* const label = tr(h.label);
        draw_button(static_cast<int16_t>(x), static_cast<int16_t>(y), key, ink(7), 0, 8, 15);
        x += textwidth(key) + 14;
        setcolor(ink(15));
        settextjustify(LEFT_TEXT, TOP_TEXT);
        outtextxy(x, y + 5, label);
        x += textwidth(label) + 18;
    }
}

void draw_keys() {
    const int y = lay.keys_y, step = lay.keys_step;
    // TRANSLATORS: the keys of the recording screen, each a key's name as the keyboard shows it
    // and what it does; the letters stay the keys they are. The three rows must fit the width.
    draw_hints(y, {{tr_mark("Space"), tr_mark(" start/stop a take")},
                   {"P", tr_mark(" play")},
                   {tr_mark("Enter"), tr_mark(" keep, go on")},
                   {"R", tr_mark(" record again")}});
    draw_hints(y + step, {{"N", tr_mark(" leave the default")},
                          {"← →", tr_mark(" item")},
                          {"↑ ↓", tr_mark(" part")},
                          {tr_mark("Esc"), tr_mark(" save and leave")}});
    draw_hints(y + 2 * step,
               {{tr_mark("Del"), tr_mark(" all back to the default voice (asked twice)")},
                {"M", tr_mark(" next microphone")}});
}

int count_own(int group, int& total) {
    int own = 0;
    total = 0;
    for (const RecordItem& item : record_items) {
        if (item.group != group) continue;
        ++total;
        own += record_item_is_own(item) ? 1 : 0;
    }
    return own;
}

int place_in_group() {
    int place = 1;
    for (int i = 0; i < record_pos; ++i)
        place += record_items[static_cast<size_t>(i)].group ==
                         record_items[static_cast<size_t>(record_pos)].group
                     ? 1
                     : 0;
    return place;
}

}  // namespace

void draw_item() {
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, area_w, lay.status_y + 9);
    settextstyle(DEFAULT_FONT, 0, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    int total = 0;
    const int own = count_own(item.group, total);
    char head[120];
    std::snprintf(head, sizeof head, tr("%s   %d OF %d"), tr(record_group_titles[item.group]),
                  place_in_group(), total);
    setcolor(ink(11));
    outtextxy(14, lay.group_y, head);
    std::snprintf(head, sizeof head, tr("YOURS: %d OF %d"), own, total);
    setcolor(ink(7));
    outtextxy(area_w - 14 - textwidth(head), lay.group_y, head);

    draw_big_text(item.text);

    // What it is for, a line for each library that says it.
    settextjustify(CENTER_TEXT, TOP_TEXT);
    setcolor(ink(15));
    int lines = 0;
    for (const RecordTarget& t : item.targets) {
        if (lines == lay.purpose_lines) break;
        outtextxy(area_w / 2, lay.purpose_y + 11 * lines++, t.purpose.c_str());
    }
    if (lay.targets_y >= 0) {
        std::string where = tr("saved in");
        for (size_t i = 0; i < item.targets.size(); ++i)
            where += std::string(i ? "," : "") + " " +
                     tr_format(tr("%s as \"%s\""), record_library_names[item.targets[i].library],
                               item.targets[i].key.c_str());
        setcolor(ink(8));
        outtextxy(area_w / 2, lay.targets_y, where.c_str());
    }
    settextjustify(LEFT_TEXT, TOP_TEXT);
    draw_status();
}

void draw_screen() {
    clearviewport();
    setbkcolor(1);
    open_activity_screen(tr("  RECORD YOUR OWN VOICE"), 11, 8, 15, 14);
    area_w = max_x - 30;
    area_h = max_y - 36;
    lay = area_h >= 300 ? kTall : kShort;
    draw_item();
    draw_microphone();
    draw_meter_frame();
    draw_meter(0, 0, false, false);
    draw_elapsed(0);
    draw_message();
    draw_keys();
}

}  // namespace recscreen
