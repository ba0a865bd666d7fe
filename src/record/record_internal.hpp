// SPDX-License-Identifier: GPL-3.0-or-later
// What the recording screen's files share: the item shown, the take waiting to be kept, and the
// drawing, take and saving steps each calls of the others. Included only inside src/record/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/record.hpp"

namespace recscreen {

// --- The screen's state (record_screen.cpp) ---

extern int record_pos;  // the item shown
extern bool mic_ok;
extern std::string mic_error;
extern bool take_waiting;  // a take that Enter would keep
extern std::vector<uint8_t> take_bits;
extern std::vector<float> take_clear;  // its clear sound

// Asks a yes-or-no question under the meter; true for Y.
bool ask(const std::string& question);
// Shows another item, dropping any take that was waiting.
void go_to(int pos);

// --- Drawing (record_draw.cpp) ---

extern bool two_colour;  // CGA and Hercules: everything in white

// One or two lines under the meter; a long text is broken at a space.
void show_message(const std::string& text, int colour);
void draw_status();
// The microphone's name, or that it is not one but the computer's own sound.
void draw_microphone();
void draw_meter(float level, float loudest, bool clipped, bool quiet);
void draw_elapsed(double secs);
void draw_item();
void draw_screen();

// --- Takes (record_take_flow.cpp) ---

// Plays a recording in the chosen sound: with the clear sound, `clear` where it has one.
void play_bits(const std::vector<uint8_t>& bits, bool own, const std::vector<float>* clear);
// Space or R: a take, until Space, a second of silence, or Esc (which drops it).
void record_take();
// Enter: the waiting take becomes the item's recording, saved at once.
bool keep_take();
// Before leaving an item: a take that was not kept is kept or dropped, as the parent says.
void settle_take();

// --- Saving (record_save.cpp) ---

// Saves every library a changed item goes into; false, with the message shown, on failure.
bool save_item_libraries(const RecordItem& item);
// Saves the libraries that are not yet what their recordings make, as the screen is left.
void save_stale();
// Del: everything back to the default voice, asked twice.
void reset_voice();

}  // namespace recscreen
