// SPDX-License-Identifier: GPL-3.0-or-later
// The recording screen: one item at a time, the words to say in big letters, what they are for
// and whether the parent has recorded them; a take from the microphone with its level meter,
// played back at once as the child will hear it; the keys shown at the foot.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "activities/word_list.hpp"
#include "kit/kit.hpp"
#include "platform/capture.hpp"
#include "platform/conio.hpp"
#include "platform/datafiles.hpp"
#include "platform/dos_keys.hpp"
#include "platform/dosrt.hpp"
#include "platform/graphics.hpp"
#include "platform/speaker.hpp"
#include "platform/trace.hpp"
#include "record/record.hpp"
#include "shell/shell.hpp"
#include "voice/slb_writer.hpp"

namespace {

// Where things go in the play area, for screens of 350 lines and of 200.
struct RecordLayout {
    int group_y;
    int big_top, big_h;
    int purpose_y, purpose_lines;
    int targets_y;  // -1: not shown
    int status_y;
    int meter_y, meter_h;
    int message_y;
    int keys_y, keys_step;
};
constexpr RecordLayout kTall = {6, 22, 84, 112, 3, 146, 162, 182, 14, 206, 240, 23};
constexpr RecordLayout kShort = {2, 11, 32, 44, 2, -1, 64, 75, 9, 87, 109, 18};

RecordLayout lay = kTall;
int area_w, area_h;  // the play area
bool two_colour;

int record_pos;  // the item shown
bool mic_ok;
std::string mic_error;
bool take_waiting;  // a take that Enter would keep
std::vector<uint8_t> take_bits;
std::string message_text[2];
int message_colour = 15;

// Colours that read on the blue background, or white on two-colour displays.
int ink(int colour) {
    return two_colour ? 15 : colour;
}

void trace_item() {
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    trace_event("record_item", {{"pos", record_pos},
                                {"group", record_group_titles[item.group]},
                                {"text", pc_text(item.text)},
                                {"key", pc_text(item.targets.front().key)},
                                {"library", record_library_names[item.targets.front().library]},
                                {"own", record_item_is_own(item)}});
}

void draw_message() {
    setfillstyle(SOLID_FILL, 0);
    bar(0, lay.message_y, area_w, lay.message_y + 21);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(ink(message_colour));
    for (int i = 0; i < 2; ++i) outtextxy(14, lay.message_y + 2 + 11 * i, message_text[i].c_str());
}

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

double bits_seconds(size_t n) {
    return static_cast<double>(speaker_bytes_duration_us(n)) / 1e6;
}

void draw_status() {
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    char text[120];
    int colour = 7;
    if (take_waiting) {
        std::snprintf(text, sizeof text, "NEW TAKE: %.1f s, NOT KEPT YET",
                      bits_seconds(take_bits.size()));
        colour = 14;
    } else if (record_item_is_own(item)) {
        const std::vector<uint8_t>* b = record_bits_for(item.targets.front());
        std::snprintf(text, sizeof text, "YOUR RECORDING: %.1f s",
                      b ? bits_seconds(b->size()) : 0.0);
        colour = 10;
    } else {
        std::snprintf(text, sizeof text, "NOT RECORDED YET: THE DEFAULT VOICE SAYS IT");
    }
    setfillstyle(SOLID_FILL, 0);
    bar(0, lay.status_y - 1, area_w, lay.status_y + 9);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    setcolor(ink(colour));
    outtextxy(area_w / 2, lay.status_y, text);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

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
    draw_lamp(area_w - 140, "CLIPPED", clipped, 12);
    draw_lamp(area_w - 70, "QUIET", quiet, 14);
}

void draw_meter_frame() {
    const int y = lay.meter_y, h = lay.meter_h;
    setcolor(ink(7));
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, 0, 1);
    outtextxy(14, y + h / 2 + 1, "LEVEL");
    rectangle(meter_left(), y, meter_right(), y + h);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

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
        draw_button(static_cast<int16_t>(x), static_cast<int16_t>(y), h.key, ink(7), 0, 8, 15);
        x += textwidth(h.key) + 14;
        setcolor(ink(15));
        settextjustify(LEFT_TEXT, TOP_TEXT);
        outtextxy(x, y + 5, h.label);
        x += textwidth(h.label) + 18;
    }
}

void draw_keys() {
    const int y = lay.keys_y, step = lay.keys_step;
    draw_hints(y, {{"Space", " start/stop a take"},
                   {"P", " play"},
                   {"Enter", " keep, go on"},
                   {"R", " record again"}});
    draw_hints(y + step, {{"N", " leave the default"},
                          {"\x1b \x1a", " item"},
                          {"\x18 \x19", " part"},
                          {"Esc", " save and leave"}});
    draw_hints(y + 2 * step, {{"Del", " all back to the default voice (asked twice)"}});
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

void draw_item() {
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, area_w, lay.status_y + 9);
    settextstyle(DEFAULT_FONT, 0, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    int total = 0;
    const int own = count_own(item.group, total);
    char head[120];
    std::snprintf(head, sizeof head, "%s   %d OF %d", record_group_titles[item.group],
                  place_in_group(), total);
    setcolor(ink(11));
    outtextxy(14, lay.group_y, head);
    std::snprintf(head, sizeof head, "YOURS: %d OF %d", own, total);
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
        std::string where = "saved in";
        for (size_t i = 0; i < item.targets.size(); ++i)
            where += std::string(i ? "," : "") + " " +
                     record_library_names[item.targets[i].library] + " as \"" +
                     item.targets[i].key + "\"";
        setcolor(ink(8));
        outtextxy(area_w / 2, lay.targets_y, where.c_str());
    }
    settextjustify(LEFT_TEXT, TOP_TEXT);
    draw_status();
}

void draw_screen() {
    clearviewport();
    setbkcolor(1);
    open_activity_screen("  RECORD YOUR OWN VOICE", 11, 8, 15, 14);
    area_w = max_x - 30;
    area_h = max_y - 36;
    lay = area_h >= 300 ? kTall : kShort;
    draw_item();
    draw_meter_frame();
    draw_meter(0, 0, false, false);
    draw_elapsed(0);
    draw_message();
    draw_keys();
}

void play_bits(const std::vector<uint8_t>& bits, bool own) {
    if (bits.empty()) return;
    const auto n = static_cast<uint16_t>(std::min<size_t>(bits.size(), SPEECH_BUFFER_SIZE));
    trace_event("take_play", {{"bytes", static_cast<unsigned>(n)},
                              {"ms", static_cast<double>(speaker_bytes_duration_us(n)) / 1000.0},
                              {"take", own}});
    // The same one-bit path as the program's speech; any key stops it here.
    speaker_play_bits(bits.data(), n, true);
}

bool ask(const std::string& question) {
    while (kbhit()) getch();
    show_message(question, 14);
    int k = std::toupper(getch());
    if (k == 0) getch();
    return k == 'Y';
}

void go_to(int pos) {
    const int last = static_cast<int>(record_items.size()) - 1;
    record_pos = std::clamp(pos, 0, last);
    take_waiting = false;
    take_bits.clear();
    draw_item();
    draw_meter(0, 0, false, false);
    draw_elapsed(0);
    trace_item();
}

// Saves one library and notes in the trace where it went and what it holds.
std::string save_library_traced(int lib) {
    const std::string err = record_save_library(lib);
    trace_event("record_save",
                {{"library", record_library_names[lib]},
                 {"path", record_libraries[lib].saved_path},
                 {"own", static_cast<unsigned long>(record_libraries[lib].own.size())},
                 {"error", err}});
    return err;
}

// Saves every library a changed item goes into; false, with the message shown, on failure.
bool save_item_libraries(const RecordItem& item) {
    bool ok = true;
    for (size_t i = 0; i < item.targets.size(); ++i) {
        const int lib = item.targets[i].library;
        bool done = false;
        for (size_t j = 0; j < i; ++j) done |= item.targets[j].library == lib;
        if (done) continue;
        const std::string err = save_library_traced(lib);
        if (!err.empty()) {
            record_libraries[lib].stale = true;
            show_message("NOT SAVED: " + err, 12);
            ok = false;
        }
    }
    return ok;
}

// Enter: the waiting take becomes the item's recording, saved at once.
bool keep_take() {
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    for (const RecordTarget& t : item.targets)
        record_libraries[t.library].own[slb_normalise_key(t.key)] = take_bits;
    trace_event("take_keep", {{"key", pc_text(item.targets.front().key)},
                              {"bytes", static_cast<unsigned long>(take_bits.size())}});
    take_waiting = false;
    take_bits.clear();
    return save_item_libraries(item);
}

// Before leaving an item: a take that was not kept is kept or dropped, as the parent says.
void settle_take() {
    if (!take_waiting) return;
    if (ask("KEEP THE NEW TAKE OF \"" + record_items[static_cast<size_t>(record_pos)].text +
            "\"? Y/N")) {
        keep_take();
    } else {
        take_waiting = false;
        take_bits.clear();
    }
}

}  // namespace

bool record_take_start(Take& t) {
    if (!mic_ok) {
        show_message("NO MICROPHONE: " + mic_error, 12);
        return false;
    }
    take_waiting = false;
    take_bits.clear();
    draw_status();
    show_message("LISTENING: SAY IT NOW. SPACE STOPS, AND SO DOES A SECOND OF SILENCE.", 10);
    take_begin(t, mic_rate());
    mic_start();
    trace_event("take_start", {{"rate", t.rate}});
    return true;
}

bool record_listen(Take& t) {
    static std::vector<float> heard;
    delay(10);
    heard.clear();
    mic_read(heard);
    const bool ended = take_feed(t, heard.data(), heard.size());
    const float level = take_level(t);
    t.meter_mark = std::max(t.meter_mark, level);
    draw_meter(level, t.meter_mark, t.clipped, take_voice_heard(t) && t.peak < TAKE_QUIET_PEAK);
    draw_elapsed(take_seconds(t));
    return ended;
}

void record_take_end(Take& t, bool cancelled) {
    mic_stop();
    if (t.end == TAKE_GOING) t.end = TAKE_STOPPED;
    static const char* const kEnds[] = {"going", "stopped", "silence", "nothing", "too long"};
    trace_event("take_end", {{"reason", cancelled ? "cancelled" : kEnds[t.end]},
                             {"ms", take_seconds(t) * 1000},
                             {"samples", static_cast<unsigned long>(t.samples.size())},
                             {"peak", static_cast<double>(t.peak)},
                             {"clipped", t.clipped}});
    if (cancelled) {
        show_message("THE TAKE WAS STOPPED AND NOT KEPT.", 7);
        return;
    }
    TakeResult r = take_finish(t);
    trace_event("take_result", {{"ok", r.ok},
                                {"error", r.error},
                                {"from", static_cast<unsigned long>(r.from)},
                                {"to", static_cast<unsigned long>(r.to)},
                                {"context_from", static_cast<unsigned long>(r.context_from)},
                                {"context_to", static_cast<unsigned long>(r.context_to)},
                                {"bytes", static_cast<unsigned long>(r.bits.size())},
                                {"clipped", r.clipped},
                                {"quiet", r.quiet}});
    draw_meter(0, t.meter_mark, r.clipped, r.quiet);
    if (!r.ok) {
        show_message(r.error + ". PRESS SPACE TO TRY AGAIN.", 12);
        return;
    }
    take_bits = std::move(r.bits);
    take_waiting = true;
    draw_status();
    std::string note = "ENTER KEEPS IT, R RECORDS AGAIN, P PLAYS IT AGAIN.";
    int colour = 10;
    if (r.clipped) {
        note = "IT CLIPPED: TOO LOUD FOR THE MICROPHONE. MOVE BACK A LITTLE AND PRESS R. " + note;
        colour = 12;
    } else if (r.quiet) {
        note = "TOO QUIET: SPEAK UP OR COME CLOSER, AND PRESS R. " + note;
        colour = 14;
    }
    show_message(note, colour);
    // Heard at once, as the child will hear it.
    play_bits(take_bits, true);
}

namespace {

// Space or R: a take, until Space, a second of silence, or Esc (which drops it).
void record_take() {
    Take t;
    if (!record_take_start(t)) return;
    bool stopped = false, cancelled = false;
    for (;;) {
        const bool ended = record_listen(t);
        while (kbhit()) {
            const int k = getch();
            if (k == 0) {
                getch();
            } else if (k == ' ') {
                stopped = true;
            } else if (k == KEY_ESC) {
                cancelled = true;
            }
        }
        if (ended || stopped || cancelled) break;
    }
    record_take_end(t, cancelled);
}

// N: the item keeps the default voice; a recording of the parent's goes only when they say so.
void leave_default() {
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    take_waiting = false;
    take_bits.clear();
    if (record_item_is_own(item)) {
        if (!ask("USE THE DEFAULT VOICE FOR \"" + item.text +
                 "\"? YOUR RECORDING OF IT GOES. Y/N")) {
            show_message("YOUR RECORDING IS KEPT.", 7);
            draw_status();
            return;
        }
        for (const RecordTarget& t : item.targets)
            record_libraries[t.library].own.erase(slb_normalise_key(t.key));
        if (!save_item_libraries(item)) return;
    }
    trace_event("take_default", {{"key", pc_text(item.targets.front().key)}});
    if (record_pos + 1 < static_cast<int>(record_items.size())) go_to(record_pos + 1);
    show_message("THE DEFAULT VOICE SAYS \"" + item.text + "\".", 7);
}

void reset_voice() {
    if (!ask("BACK TO THE DEFAULT VOICE? EVERY RECORDING OF YOURS IS REMOVED. Y/N")) {
        show_message("NOTHING WAS REMOVED.", 7);
        return;
    }
    if (!ask("ARE YOU SURE? PRESS Y ONCE MORE TO REMOVE ALL YOUR RECORDINGS.")) {
        show_message("NOTHING WAS REMOVED.", 7);
        return;
    }
    std::vector<std::string> removed;
    const std::string err = record_reset(removed);
    trace_event("record_reset",
                {{"removed", static_cast<unsigned long>(removed.size())}, {"error", err}});
    go_to(record_pos);
    if (!err.empty())
        show_message("NOT ALL COULD BE REMOVED: " + err, 12);
    else
        show_message("THE DEFAULT VOICE IS BACK.", 10);
}

// The next or previous part's first item.
int part_start(int dir) {
    const int n = static_cast<int>(record_items.size());
    const int group = record_items[static_cast<size_t>(record_pos)].group;
    int i = record_pos;
    if (dir > 0) {
        while (i < n && record_items[static_cast<size_t>(i)].group == group) ++i;
        return i < n ? i : record_pos;
    }
    while (i > 0 && record_items[static_cast<size_t>(i)].group == group) --i;
    const int prev = record_items[static_cast<size_t>(i)].group;
    if (prev == group) return 0;
    while (i > 0 && record_items[static_cast<size_t>(i - 1)].group == prev) --i;
    return i;
}

// A library in the current folder is found before the parent's: they should know.
std::string shadowing_note() {
    for (const char* name : record_library_names) {
        const std::string found = data_find(name);
        if (!found.empty() && found.rfind("./", 0) == 0)
            return std::string("NOTE: ") + found.substr(2) +
                   " IN THIS FOLDER IS USED BEFORE YOUR RECORDINGS.";
    }
    return "";
}

void save_stale() {
    for (int lib = 0; lib < RECORD_LIBRARIES; ++lib) {
        if (!record_libraries[lib].stale) continue;
        const std::string err = save_library_traced(lib);
        if (!err.empty())
            dos::printf("letravox: %s not saved: %s\n", record_library_names[lib], err.c_str());
    }
}

}  // namespace

void record_screen_open() {
    if (registerfarbgidriver(CGA_driver_far) < 0 || registerfarbgidriver(EGAVGA_driver_far) < 0 ||
        registerfarbgidriver(Herc_driver_far) < 0 || registerfarbgifont(triplex_font_far) < 0)
        dos::exit(1);
    init_graphics();
    max_x = static_cast<int16_t>(getmaxx());
    max_y = static_cast<int16_t>(getmaxy());
    center_x = max_x / 2;
    center_y = max_y / 2;
    two_colour = gfx_driver == HERCMONO || gfx_driver == CGA;
    speech_params = &slb_params;
    *speech_params = SpeechParams{};

    load_word_list();
    const std::string problems = record_load();
    build_record_items(record_own_words());
    mic_ok = mic_open(mic_error);
    record_pos = 0;
    take_waiting = false;
    trace_event("record_start", {{"items", static_cast<unsigned long>(record_items.size())},
                                 {"mic", mic_ok},
                                 {"user_dir", record_user_dir()}});
    draw_screen();
    trace_item();
    std::string note = shadowing_note(), missing;
    for (int lib = 0; lib < LIB_WORDS; ++lib)
        if (record_libraries[lib].default_path.empty())
            missing += std::string(" ") + record_library_names[lib];
    if (!missing.empty())
        note = "THE DEFAULT VOICE WAS NOT FOUND (" + missing.substr(1) +
               "): WHAT YOU DO NOT RECORD THERE STAYS SILENT.";
    if (!mic_ok)
        show_message("NO MICROPHONE, BUT YOU CAN STILL LISTEN (P): " + mic_error, 12);
    else if (!problems.empty())
        show_message("SOME LIBRARIES COULD NOT BE READ: " + problems, 12);
    else if (!note.empty())
        show_message(note, 14);
    else
        show_message("PRESS SPACE, THEN SAY THE WORDS ABOVE.", 15);
}

int record_voice_main() {
    // However the run ends (the window closed during a take throws through here), the
    // microphone is closed while the sound system is still up.
    struct MicCloser {
        ~MicCloser() { mic_close(); }
    } closer;
    record_screen_open();
    for (;;) {
        int k = getch();
        if (k == 0) {
            const int scan = getch();
            if (scan == SCAN_DEL) {
                settle_take();
                reset_voice();
                continue;
            }
            int to = record_pos;
            if (scan == SCAN_LEFT) to = record_pos - 1;
            if (scan == SCAN_RIGHT) to = record_pos + 1;
            if (scan == SCAN_UP || scan == SCAN_PGUP) to = part_start(-1);
            if (scan == SCAN_DOWN || scan == SCAN_PGDN) to = part_start(1);
            if (scan == SCAN_HOME) to = 0;
            if (scan == SCAN_END) to = static_cast<int>(record_items.size()) - 1;
            to = std::clamp(to, 0, static_cast<int>(record_items.size()) - 1);
            if (to != record_pos) {
                settle_take();
                go_to(to);
            }
            continue;
        }
        k = std::toupper(k);
        if (k == ' ' || k == 'R') {
            record_take();
        } else if (k == 'P') {
            if (take_waiting) {
                play_bits(take_bits, true);
            } else {
                const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
                const std::vector<uint8_t>* b = record_bits_for(item.targets.front());
                if (b)
                    play_bits(*b, false);
                else
                    show_message("THERE IS NOTHING TO PLAY FOR THIS ONE YET.", 7);
            }
        } else if (k == KEY_ENTER) {
            const bool had = take_waiting;
            if (had && !keep_take()) continue;
            if (record_pos + 1 < static_cast<int>(record_items.size())) {
                go_to(record_pos + 1);
                if (had) show_message("KEPT. NEXT ONE: PRESS SPACE AND SAY IT.", 10);
            } else {
                draw_item();
                show_message(had ? "KEPT. THAT WAS THE LAST ONE: ESC SAVES AND LEAVES."
                                 : "THAT WAS THE LAST ONE: ESC SAVES AND LEAVES.",
                             10);
            }
        } else if (k == 'N') {
            leave_default();
        } else if (k == KEY_ESC) {
            settle_take();
            save_stale();
            break;
        }
    }
    mic_close();
    closegraph();
    return 0;
}

int record_voice_reset() {
    std::vector<std::string> removed;
    const std::string err = record_reset(removed);
    for (const std::string& p : removed) std::printf("removed %s\n", p.c_str());
    if (!err.empty()) {
        std::fprintf(stderr, "letravox: %s", err.c_str());
        return 1;
    }
    std::printf("%s\n", removed.empty() ? "letravox: the default voice is in use; nothing to remove"
                                        : "letravox: the default voice is back");
    return 0;
}
