// SPDX-License-Identifier: GPL-3.0-or-later
// Recording your own voice: the parent's screen that walks through everything the program says,
// records each item from the microphone, turns it into the speaker's one-bit sound and saves
// the parent's speech libraries in the user's data folder, where the program finds them first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// --- The walk: what the program says, library by library -------------------------------------

// The libraries a recording can go into.
enum RecordLibrary { LIB_ALPHABET, LIB_BANGER, LIB_ABCSONG, LIB_WORDS, RECORD_LIBRARIES };
extern const char* const record_library_names[RECORD_LIBRARIES];

// The parts of the walk, in order.
enum RecordGroup {
    GROUP_LETTERS,
    GROUP_WORDS,
    GROUP_BABY,
    GROUP_PRAISE,
    GROUP_SONG,
    GROUP_OWN_WORDS,
    RECORD_GROUPS
};
extern const char* const record_group_titles[RECORD_GROUPS];

// Where a recording goes: a library and the key the program says it by there.
struct RecordTarget {
    int library;
    std::string key;
    std::string purpose;  // what the program says it for, from that library
};

// One thing to say. An item that two libraries say alike ("Super!" after the praise burst of
// both) is one item with two targets, so that the parent records it once.
struct RecordItem {
    int group;
    std::string text;  // what to say, shown big
    std::vector<RecordTarget> targets;
};

extern std::vector<RecordItem> record_items;

// The walk from the program's speech keys; own_words are the words of the parent's word list
// that the default voice has no recording for, said from words.slb.
void build_record_items(const std::vector<std::string>& own_words);
// The words of the loaded word list that are not the default word at their place (upper case,
// each once).
std::vector<std::string> record_own_words();

// --- A take: following the microphone, and making the recording ------------------------------

inline constexpr double TAKE_BLOCK_S = 0.010;       // the level is followed 10 ms at a time
inline constexpr double TAKE_SILENCE_STOP_S = 1.0;  // a take stops after this much silence
inline constexpr double TAKE_NOTHING_STOP_S = 10;   // or when nothing has been said this long
inline constexpr double TAKE_MAX_S = 40;            // or at this length (31.6 s fit)
inline constexpr float TAKE_CLIP_LEVEL = 0.99f;     // a sample at full scale
inline constexpr float TAKE_QUIET_PEAK = 0.1f;      // a voice whose loudest is below -20 dB

enum TakeEnd { TAKE_GOING, TAKE_STOPPED, TAKE_SILENCE, TAKE_NOTHING, TAKE_TOO_LONG };

struct Take {
    int rate = 0;
    size_t block = 0;              // samples a block
    std::vector<float> samples;    // all that was heard
    std::vector<float> block_rms;  // the level of each whole block
    float loudest_rms = 0;
    float peak = 0;
    bool clipped = false;  // three samples in a row at full scale
    int clip_run = 0;
    float meter_mark = 0;  // the loudest the meter has shown
    TakeEnd end = TAKE_GOING;
};

void take_begin(Take& t, int rate);
// Takes in what the microphone heard; returns true when the take has ended by itself.
bool take_feed(Take& t, const float* x, size_t n);
// The peak of the last 30 ms, for the meter.
float take_level(const Take& t);
double take_seconds(const Take& t);
// The level below which a block counts as silence: above the room's noise, and never below
// -42 dB.
float take_voice_threshold(const Take& t);
// Whether the voice has been heard yet.
bool take_voice_heard(const Take& t);

// What a finished take gives.
struct TakeResult {
    bool ok = false;
    std::string error;  // why it was refused: nothing heard, too long
    bool clipped = false;
    bool quiet = false;
    size_t from = 0, to = 0;                  // the part kept, in samples of the take
    size_t context_from = 0, context_to = 0;  // the part the conversion was given
    std::vector<uint8_t> bits;                // the one-bit recording
    std::vector<float> clear;                 // its clear sound (voice/clear_sound.hpp)
};

// Trims the take to the voice, then levels and converts it as suits a microphone recording;
// refuses a recording that passes the speech buffers' 65,534 bytes.
TakeResult take_finish(const Take& t);

struct Audio;
// The one place that says how a microphone recording becomes one-bit sound: `in` converted,
// and the bits of its samples keep_from to keep_to kept; with `clear`, their clear sound.
std::string record_convert(const Audio& in, size_t keep_from, size_t keep_to,
                           std::vector<uint8_t>& bits, std::vector<float>* clear = nullptr);

// --- The parent's libraries ------------------------------------------------------------------

using RecordBits = std::map<std::string, std::vector<uint8_t>>;  // key (upper case) -> recording
// key (upper case) -> its clear sound (voice/clear_sound.hpp), as long as the key's recording
using RecordClear = std::map<std::string, std::vector<float>>;

struct RecordLibraryState {
    std::string default_path;  // "" when no default library was found
    RecordBits defaults;       // what the default voice says
    RecordBits own;            // the parent's recordings: the takes kept on the screen
    // What the library in the user's folder says that is no take of the parent's (words
    // slbtool made, a library made by hand): said where there is no take, never counted theirs.
    RecordBits made;
    RecordBits loaded;       // the takes as last read or written: this screen's changes show
    std::string saved_path;  // the parent's library in the user's data folder, if any
    bool stale = false;      // that library is not what its recordings and defaults make
    // The clear sound of the parent's takes and of what was made, beside their bits: what the
    // companions in the user's folder held for them, or a take's own as it was kept. A key
    // without one plays its bits in the clear sound too.
    RecordClear own_clear, made_clear;
    RecordClear default_clear;  // the default voice's, read from its companion when first asked
    bool default_clear_read = false;
};
extern RecordLibraryState record_libraries[RECORD_LIBRARIES];

// The keys a library must hold, in the order the program lists them.
std::vector<std::string> record_library_keys(int library);

// The user's data folder and the folder of the parent's own recordings in it.
std::string record_user_dir();
std::string record_takes_dir();

// Takes the parent's folder for this program, until it ends: one recording screen at a time,
// so that one never saves over another's takes. "" when this program has it (or there is no
// folder that could be locked; saving then says why), else why not.
std::string record_lock();
// Lets it go (for tests: another screen in the same process).
void record_unlock();
// Removes the temporary files (NAME.XXXXXX) of saves cut short, in the user's data folder and
// in recorded/; only while this program has the folder. The paths removed.
std::vector<std::string> record_clean_temporaries();

// Reads the defaults and the parent's libraries; with the folder locked, clears what saves cut
// short left first. Returns "" or what could not be read.
std::string record_load();
// Writes one library (the parent's recordings and, for the rest of its keys, what was made
// for them or else the default voice's) through a temporary file and a rename, and its clear
// sound companion beside it (each key that has a clear sound). What is on disk is read again
// first and this screen's changes applied to it, so that nothing saved meanwhile is lost. With no
// recording of the parent's left the default voice is found again (with what was made for the
// library, if anything). Returns "" or the message.
std::string record_save_library(int library);
// The saved recording of an item's target, the parent's or else the default's; null if none.
const std::vector<uint8_t>* record_bits_for(const RecordTarget& t);
// Its clear sound, beside those bits; null if it has none.
const std::vector<float>* record_clear_for(const RecordTarget& t);
// Whether the parent has recorded the item (in any library it goes into).
bool record_item_is_own(const RecordItem& item);
// Removes the libraries the recording screen saved and the parent's recordings; one made or
// changed by hand (the screen keeps a list of what it saved) is kept and named in `kept`,
// unless `all`. The paths removed, or the message.
std::string record_reset(std::vector<std::string>& removed, std::vector<std::string>& kept,
                         bool all);
std::string record_reset(std::vector<std::string>& removed);

// Reads every entry of a library as the program's speech module reads it: each key the
// program finds, with its recording. Returns "" or why not.
std::string record_read_library(const std::string& path, RecordBits& out);

// --- The screen ------------------------------------------------------------------------------

// The program's main function for --record-voice.
int record_voice_main();
// Its pieces, which the benchmark times on a real sound device: the start (graphics, the
// libraries, the walk, the microphone, the screen drawn); a take's start (false, with the
// message shown, without a microphone); one 10 ms step of listening, true when the take has
// ended by itself; and its end: trimmed, converted, shown and played back.
void record_screen_open();
bool record_take_start(Take& t);
bool record_listen(Take& t);
void record_take_end(Take& t, bool cancelled);
// --record-voice --reset: back to the default voice, without a screen; with `all`, libraries
// made by hand go too. Returns the exit code.
int record_voice_reset(bool all = false);
