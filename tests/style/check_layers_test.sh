#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/check-layers on a copy of the source tree: the tree as it is passes, and each planted
# include that goes up, sideways between peers, into another layer's internal header or to SDL
# outside its backend makes it fail, naming the file and line.
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

copy_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/tests" "$work/tree/tools"
    cp -R "$source_dir/src" "$work/tree/src"
}

copy_tree
if ! out=$("$source_dir/tools/check-layers" "$work/tree" 2>&1); then
    echo "FAIL: the real tree is refused:"
    echo "$out"
    failures=$((failures + 1))
fi

# passes or fails | file to plant in | the line planted | what a refusal must say
while IFS='|' read -r result file planted expect; do
    [ -n "$file" ] || continue
    copy_tree
    mkdir -p "$(dirname "$work/tree/$file")"
    printf '%s\n' "$planted" >>"$work/tree/$file"
    line=$(wc -l <"$work/tree/$file" | tr -d ' ')
    if out=$("$source_dir/tools/check-layers" "$work/tree" 2>&1); then
        if [ "$result" = fails ]; then
            echo "FAIL: $file with '$planted' passes"
            failures=$((failures + 1))
        fi
    elif [ "$result" = passes ]; then
        echo "FAIL: $file with '$planted', an include that points down, is refused:"
        echo "$out"
        failures=$((failures + 1))
    elif ! printf '%s\n' "$out" | grep -q -F "$file:$line" ||
        ! printf '%s\n' "$out" | grep -q -F "$expect"; then
        echo "FAIL: $file with '$planted': expected '$file:$line' and '$expect' in:"
        echo "$out"
        failures=$((failures + 1))
    fi
done <<'CASES'
fails|src/kit/kit.cpp|#include "shell/shell.hpp"|from shell, a layer above kit
fails|src/kit/base/state.cpp|#include "kit/kit.hpp"|from kit, a layer above kit/base
fails|src/platform/platform.cpp|#include "speech/speech.hpp"|from speech, a layer above platform
fails|src/platform/sdl/sdl_keys.cpp|#include "kit/base/state.hpp"|from kit/base, a layer above platform
fails|src/voice/converter.cpp|#include "speech/speech.hpp"|from speech, a layer above voice
fails|src/activities/abc_song.cpp|#include "record/record.hpp"|from its peer record
fails|src/record/record_items.cpp|#include "draw/easy_draw.hpp"|from its peer draw
fails|src/draw/easy_draw.cpp|#include "activities/activities.hpp"|from its peer activities
fails|src/record/record_store.cpp|#include "speech/slb_internal.hpp"|the internal header of speech
fails|src/kit/kit.cpp|#include "platform/capture_internal.hpp"|the internal header of platform
fails|src/shell/menu.cpp|#include "extras/thing.hpp"|outside the layers
fails|src/kit/zoom.cpp|#include <SDL.h>|SDL is included outside src/platform/sdl/
fails|tests/kit/kit_test.cpp|#include "SDL2/SDL.h"|SDL is included outside src/platform/sdl/
passes|src/speech/speech.cpp|#include "voice/converter.hpp"|
passes|src/shell/start.cpp|#include "record/record.hpp"|
passes|src/kit/kit.cpp|#include "kit/base/state.hpp"|
passes|src/platform/web/web_keys.cpp|#include "platform/internal.hpp"|
passes|src/web_main.cpp|#include "record/record.hpp"|
passes|src/platform/sdl/sdl_audio.cpp|#include <SDL.h>|
CASES
exit $((failures > 0))
