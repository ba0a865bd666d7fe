// SPDX-License-Identifier: GPL-3.0-or-later
// Speech libraries for the tests of menu items A and B: every recording the two activities and
// the menu say, each of a known length.
#pragma once

#include <string>

#include "support/headless_run.hpp"
#include "support/slb_fixture.hpp"

namespace banger_song {

inline constexpr int WORD_MS = 300;    // every word of banger.slb but "yousay"
inline constexpr int YOUSAY_MS = 400;  // "yousay", told apart by its length
inline constexpr int SONG_MS = 3000;   // "abcsong"

// A folder holding banger.slb and abcsong.slb.
inline std::string write_voices(const testsupport::TempDir& dir) {
    std::vector<testsupport::SlbItem> words;
    for (const char* key :
         {"HI", "MENULETTER", "THANKYOU", "BYE", "DADA", "MAMA", "ILOVEU", "PLEASE", "UP", "DRINK",
          "BALL", "NOSE", "SUPER", "A", "HUG", "ABCD", "HAPPY", "GREAT", "WAYTOGO"})
        words.push_back({key, testsupport::recording_ms(WORD_MS)});
    words.push_back({"YOUSAY", testsupport::recording_ms(YOUSAY_MS)});
    dir.write("banger.slb", testsupport::make_slb(words));
    dir.write("abcsong.slb",
              testsupport::make_slb({{"ABCSONG", testsupport::recording_ms(SONG_MS)}}));
    return dir.path();
}

}  // namespace banger_song
