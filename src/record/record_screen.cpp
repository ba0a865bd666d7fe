// SPDX-License-Identifier: GPL-3.0-or-later
// The recording screen: one item at a time, the words to say in big letters, what they are for
// and whether the parent has recorded them; a take from the microphone with its level meter,
// played back at once as the child will hear it; the microphone, which the parent may change;
// the keys shown at the foot.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "kit/base/state.hpp"
#include "kit/kit.hpp"
#include "platform/capture.hpp"
#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/conio.hpp"
#include "platform/datafiles.hpp"
#include "platform/dos_keys.hpp"
#include "platform/dosrt.hpp"
#include "platform/graphics.hpp"
#include "platform/trace.hpp"
#include "record/record_internal.hpp"
#include "speech/speech.hpp"
#include "speech/word_list.hpp"
#include "voice/slb_writer.hpp"

namespace recscreen {

int record_pos;
bool mic_ok;
std::string mic_error;
bool take_waiting;
std::vector<uint8_t> take_bits;

namespace {

void trace_item() {
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    trace_event("record_item", {{"pos", record_pos},
                                {"group", record_group_titles[item.group]},
                                {"text", pc_text(item.text)},
                                {"key", pc_text(item.targets.front().key)},
                                {"library", record_library_names[item.targets.front().library]},
                                {"own", record_item_is_own(item)}});
}

}  // namespace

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

namespace {

// N: the item keeps the default voice; a recording of the parent's goes only when they say so.
void leave_default() {
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    take_waiting = false;
    take_bits.clear();
    if (record_item_is_own(item)) {
        // TRANSLATORS: Y is the key that says yes, in any language.
        if (!ask(tr_format(tr("USE THE DEFAULT VOICE FOR \"%s\"? YOUR RECORDING OF IT GOES. Y/N"),
                           item.text.c_str()))) {
            show_message(tr("YOUR RECORDING IS KEPT."), 7);
            draw_status();
            return;
        }
        for (const RecordTarget& t : item.targets) {
            record_libraries[t.library].own.erase(slb_normalise_key(t.key));
            record_libraries[t.library].own_clear.erase(slb_normalise_key(t.key));
        }
        if (!save_item_libraries(item)) return;
    }
    trace_event("take_default", {{"key", pc_text(item.targets.front().key)}});
    if (record_pos + 1 < static_cast<int>(record_items.size())) go_to(record_pos + 1);
    show_message(tr_format(tr("THE DEFAULT VOICE SAYS \"%s\"."), item.text.c_str()), 7);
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
            return tr_format(tr("NOTE: %s IN THIS FOLDER IS USED BEFORE YOUR RECORDINGS."),
                             found.substr(2).c_str());
    }
    return "";
}

// An extended key: Del, or a move to another item or part.
void extended_key(int scan) {
    if (scan == SCAN_DEL) {
        settle_take();
        reset_voice();
        return;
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
}

// P: the waiting take, or else what the item says now.
void play_item() {
    if (take_waiting) {
        play_bits(take_bits, true, &take_clear);
        return;
    }
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    const std::vector<uint8_t>* b = record_bits_for(item.targets.front());
    if (b)
        play_bits(*b, false, record_clear_for(item.targets.front()));
    else
        show_message(tr("THERE IS NOTHING TO PLAY FOR THIS ONE YET."), 7);
}

// Enter: the waiting take kept, and on to the next item.
void keep_and_go_on() {
    const bool had = take_waiting;
    if (had && !keep_take()) return;
    if (record_pos + 1 < static_cast<int>(record_items.size())) {
        go_to(record_pos + 1);
        if (had) show_message(tr("KEPT. NEXT ONE: PRESS SPACE AND SAY IT."), 10);
    } else {
        draw_item();
        show_message(had ? tr("KEPT. THAT WAS THE LAST ONE: ESC SAVES AND LEAVES.")
                         : tr("THAT WAS THE LAST ONE: ESC SAVES AND LEAVES."),
                     10);
    }
}

std::string monitor_warning() {
    return tr_format(
        tr("\"%s\" RECORDS WHAT THE COMPUTER PLAYS, NOT YOUR VOICE. PRESS M FOR ANOTHER."),
        mic_name().c_str());
}

// M: the next of the sound server's microphones. A take waiting to be kept stays: it was
// heard already.
void next_microphone() {
    const std::string was = mic_name();
    mic_ok = mic_open_next(mic_error);
    draw_microphone();
    if (!mic_ok)
        show_message(tr_format(tr("THIS MICROPHONE CANNOT BE OPENED: %s. PRESS M FOR ANOTHER."),
                               charset::from_utf8(mic_error).c_str()),
                     12);
    else if (mic_is_monitor(mic_name()))
        show_message(monitor_warning(), 12);
    else if (mic_name() == was)
        show_message(tr("THERE IS NO OTHER MICROPHONE TO CHOOSE."), 7);
    else
        show_message(mic_name().empty()
                         ? std::string(tr("THE MICROPHONE IS NOW THE DESKTOP'S DEFAULT."))
                         : tr_format(tr("THE MICROPHONE IS NOW \"%s\"."), mic_name().c_str()),
                     10);
}

// One key of the screen's; false for Esc, which saves and leaves.
bool screen_key(int k) {
    if (k == 0) {
        extended_key(getch());
        return true;
    }
    k = std::toupper(k);
    if (k == ' ' || k == 'R') {
        record_take();
    } else if (k == 'P') {
        play_item();
    } else if (k == KEY_ENTER) {
        keep_and_go_on();
    } else if (k == 'N') {
        leave_default();
    } else if (k == 'M') {
        next_microphone();
    } else if (k == KEY_ESC) {
        settle_take();
        save_stale();
        return false;
    }
    return true;
}

}  // namespace

}  // namespace recscreen

using namespace recscreen;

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
    if (const std::string busy = record_lock(); !busy.empty()) {
        dos::printf(tr_utf8("letravox: %s"), (busy + "\n").c_str());
        show_message(charset::from_utf8(busy) + tr(" PRESS A KEY."), 12);
        getch();
        closegraph();
        dos::exit(1);
    }

    load_word_list();
    const std::string problems = record_load();
    build_record_items(record_own_words());
    mic_ok = mic_open(mic_error);
    record_pos = 0;
    take_waiting = false;
    trace_event("record_start", {{"items", static_cast<unsigned long>(record_items.size())},
                                 {"mic", mic_ok},
                                 {"mic_name", mic_name()},
                                 {"user_dir", record_user_dir()}});
    draw_screen();
    trace_item();
    std::string note = shadowing_note(), missing;
    for (int lib = 0; lib < LIB_WORDS; ++lib)
        if (record_libraries[lib].default_path.empty())
            missing += std::string(" ") + record_library_names[lib];
    if (!missing.empty())
        note = tr_format(
            tr("THE DEFAULT VOICE WAS NOT FOUND (%s): WHAT YOU DO NOT RECORD THERE STAYS SILENT."),
            missing.substr(1).c_str());
    if (!mic_ok)
        show_message(
            tr("NO MICROPHONE, BUT YOU CAN STILL LISTEN (P): ") + charset::from_utf8(mic_error),
            12);
    else if (!problems.empty())
        show_message(tr("SOME LIBRARIES COULD NOT BE READ: ") + problems, 12);
    else if (mic_is_monitor(mic_name()))
        show_message(monitor_warning(), 12);
    else if (!mic_setting_problem().empty())
        show_message(tr("THE MICROPHONE SETTING WILL NOT DO, SO THE DEFAULT IS USED: ") +
                         mic_setting_problem(),
                     14);
    else if (!note.empty())
        show_message(note, 14);
    else
        show_message(tr("PRESS SPACE, THEN SAY THE WORDS ABOVE."), 15);
}

int record_voice_main() {
    // However the run ends (the window closed during a take throws through here), the
    // microphone is closed while the sound system is still up, and the folder let go.
    struct MicCloser {
        ~MicCloser() {
            mic_close();
            record_unlock();
        }
    } closer;
    record_screen_open();
    while (screen_key(getch())) {
    }
    mic_close();
    closegraph();
    return 0;
}
