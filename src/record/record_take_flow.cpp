// SPDX-License-Identifier: GPL-3.0-or-later
// The recording screen's takes: listening with the meter going, the take trimmed, converted and
// played back at once, and kept (saved) or dropped.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/capture.hpp"
#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/conio.hpp"
#include "platform/dos_keys.hpp"
#include "platform/speaker.hpp"
#include "platform/trace.hpp"
#include "record/record_internal.hpp"
#include "speech/speech.hpp"
#include "voice/clear_sound.hpp"
#include "voice/slb_writer.hpp"

namespace recscreen {

// The waiting take's clear sound, beside take_bits.
std::vector<float> take_clear;

// The clear sound is played only when the caller gives one, the speech setting asks for it and its
// length matches the bits; otherwise the one-bit sound is played. `own` changes nothing heard: it
// only goes into the trace.
void play_bits(const std::vector<uint8_t>& bits, bool own, const std::vector<float>* clear) {
    if (bits.empty()) return;
    // Cut to the speech buffer's size first and narrowed to 16 bits after, so a long recording
    // loses its end rather than having its length wrap round.
    const auto n = static_cast<uint16_t>(std::min<size_t>(bits.size(), SPEECH_BUFFER_SIZE));
    const bool in_clear =
        clear && speech_sound() == SpeechSound::clear && clear->size() == clear_frames_for(n);
    trace_event("take_play", {{"bytes", static_cast<unsigned>(n)},
                              {"ms", static_cast<double>(speaker_bytes_duration_us(n)) / 1000.0},
                              {"take", own},
                              {"clear", in_clear}});
    // The same paths as the program's speech, in the sound it is set to; any key stops it.
    if (in_clear)
        speaker_play_samples(clear->data(), clear->size(), CLEAR_RATE, n, true);
    else
        speaker_play_bits(bits.data(), n, true);
}

// Enter: the waiting take becomes the item's recording, saved at once.
bool keep_take() {
    // Needs a waiting take and an item with at least one target, since `front()` is called on the
    // targets below.
    const RecordItem& item = record_items[static_cast<size_t>(record_pos)];
    for (const RecordTarget& t : item.targets) {
        RecordLibraryState& s = record_libraries[t.library];
        const std::string key = slb_normalise_key(t.key);
        // This replaces an earlier recording under the same key. Its old clear sound must then be
        // replaced or erased too, or it would stay beside bits it was not made from.
        s.own[key] = take_bits;
        // Its clear sound goes with it into the library's companion.
        if (take_clear.size() == clear_frames_for(take_bits.size()))
            s.own_clear[key] = take_clear;
        else
            s.own_clear.erase(key);
    }
    trace_event("take_keep", {{"key", pc_text(item.targets.front().key)},
                              {"bytes", static_cast<unsigned long>(take_bits.size())}});
    // Cleared before the save, so nothing is waiting afterwards whatever the save returns; the
    // recording itself is by then in `record_libraries`.
    take_waiting = false;
    take_bits.clear();
    take_clear.clear();
    return save_item_libraries(item);
}

// Before leaving an item: a take that was not kept is kept or dropped, as the parent says.
void settle_take() {
    // `record_pos` must still point at the item the take was made for, as both the question and
    // `keep_take` look the item up by it.
    if (!take_waiting) return;
    if (ask(tr_format(tr("KEEP THE NEW TAKE OF \"%s\"? Y/N"),
                      record_items[static_cast<size_t>(record_pos)].text.c_str()))) {
        keep_take();
    } else {
        take_waiting = false;
        take_bits.clear();
    }
}

void record_take() {
    Take t;
    if (!record_take_start(t)) return;
    bool stopped = false, cancelled = false;
    for (;;) {
        const bool ended = record_listen(t);
        // Every waiting key is read before the flags are tested. If Space and Esc arrive in the
        // same turn, Esc wins, because `record_take_end` is told only of `cancelled`.
        while (kbhit()) {
            const int k = getch();
            // A zero announces a special key whose code follows. That code is read and dropped
            // here, or a code of 32 would pass for a space and stop the take.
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

}  // namespace recscreen

using namespace recscreen;

bool record_take_start(Take& t) {
    if (!mic_ok) {
        show_message(tr("NO MICROPHONE: ") + charset::from_utf8(mic_error), 12);
        return false;
    }
    // An earlier take is dropped only once a microphone is known to be there; after this,
    // cancelling does not bring it back.
    take_waiting = false;
    take_bits.clear();
    draw_status();
    show_message(tr("LISTENING: SAY IT NOW. SPACE STOPS, AND SO DOES A SECOND OF SILENCE."), 10);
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
    // With nothing read, `n` is 0 and the take does not advance: its time limits count samples,
    // not time on the clock.
    const bool ended = take_feed(t, heard.data(), heard.size());
    const float level = take_level(t);
    t.meter_mark = std::max(t.meter_mark, level);
    // The quiet sign waits for a voice, so a silent room does not raise it, and it goes out once
    // any sample reaches `TAKE_QUIET_PEAK`.
    draw_meter(level, t.meter_mark, t.clipped, take_voice_heard(t) && t.peak < TAKE_QUIET_PEAK);
    draw_elapsed(take_seconds(t));
    return ended;
}

void record_take_end(Take& t, bool cancelled) {
    mic_stop();
    // `take_feed` sets the other endings itself, so a take still going here was ended by a key.
    if (t.end == TAKE_GOING) t.end = TAKE_STOPPED;
    // Indexed by `t.end`, so the order must follow the enum's values.
    static const char* const kEnds[] = {"going", "stopped", "silence", "nothing", "too long"};
    trace_event("take_end", {{"reason", cancelled ? "cancelled" : kEnds[t.end]},
                             {"ms", take_seconds(t) * 1000},
                             {"samples", static_cast<unsigned long>(t.samples.size())},
                             {"peak", static_cast<double>(t.peak)},
                             {"clipped", t.clipped}});
    if (cancelled) {
        show_message(tr("THE TAKE WAS STOPPED AND NOT KEPT."), 7);
        return;
    }
    TakeResult r = take_finish(t);
    // Traced before the bits are moved out below, while their size can still be read.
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
        show_message(r.error + tr(". PRESS SPACE TO TRY AGAIN."), 12);
        return;
    }
    take_bits = std::move(r.bits);
    take_clear = std::move(r.clear);
    take_waiting = true;
    draw_status();
    std::string note = tr("ENTER KEEPS IT, R RECORDS AGAIN, P PLAYS IT AGAIN.");
    int colour = 10;
    // A take can be both, for instance with a clipped knock outside a soft voice; the clipping
    // message then comes first.
    if (r.clipped) {
        note =
            tr("IT CLIPPED: TOO LOUD FOR THE MICROPHONE. MOVE BACK A LITTLE AND PRESS R. ") + note;
        colour = 12;
    } else if (r.quiet) {
        note = tr("TOO QUIET: SPEAK UP OR COME CLOSER, AND PRESS R. ") + note;
        colour = 14;
    }
    show_message(note, colour);
    // Heard at once, as the child will hear it.
    play_bits(take_bits, true, &take_clear);
}
