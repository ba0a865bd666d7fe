// SPDX-License-Identifier: GPL-3.0-or-later
// The word said by its own text: for a parent's words, which the voice's libraries have no
// recording of. Texts are in the PC character set, as the word list holds them. Each call
// plays through the speaker like any recording, blocks until it has been heard, and leaves a
// "say" event in the trace naming the text and where its sound came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The parent's own recordings of words, found by the data search like any library.
inline constexpr const char WORDS_LIBRARY[] = "words.slb";

// Says the recording of `text` in the parent's words.slb, whose keys are the words as the list
// holds them (matched as the list is read: UTF-8, in capitals). False, with nothing said or
// printed, when there is no such library or it has no such word.
bool speech_say_from_words(const char* text);

// Why the words library at `path` cannot be used in full: it cannot be opened, is not a
// library, its directory is damaged, or one of its recordings cannot be read. "" when every
// recording in it can be said.
std::string words_library_check(const std::string& path);
// The same for the words.slb that the data search finds ("" when there is none). A problem is
// told once a run, naming the file and why, on the standard output and in the trace
// ("words_library_error"); the words are then said as if the library lacked them.
std::string words_library_problem();

// Says `key` from the open library if it holds it. False, with nothing said or printed, if not.
bool speech_say_if_held(const char* key);

// Says `text` as the speech synthesiser makes it: kept from an earlier time in the cache, or
// made now and kept. Returns the bytes played, 0 when nothing could be said (a build without
// the synthesiser, or one that cannot be started: that is told once on the standard output).
uint16_t speech_say_made(const char* text);

// The text the synthesiser is given for `text`: UTF-8, in small letters, since it spells
// some words written in capitals letter by letter.
std::string speech_made_text(const char* text);
// What a made recording of `text` is kept under in the cache: the text and synth_id().
std::string speech_made_id(const char* text);

// A key of the words library as the word list would hold it: UTF-8 (or else the PC character
// set) in capitals, so that "äpfel.wav" built into a library is found for the word ÄPFEL; ""
// for a key that no word can be.
std::string words_key_as_word(const std::string& key);

// The recording of `text` in the words library at `path`, read as speech_say_from_words reads
// it. Returns "" or why there is none.
// With `key`, also the directory's key of the word's entry.
std::string words_library_load(const std::string& path, const std::string& text,
                               std::vector<uint8_t>& bits, std::string* key = nullptr);
