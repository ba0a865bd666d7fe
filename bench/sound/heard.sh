#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# When the program's speech is heard through a real sound server, in both sounds: the program
# in a window under Xvfb (with openbox), a private PulseAudio daemon whose default sink is a
# null sink recorded by parecord, and say the alphabet (menu C) driven with xdotool, once with
# --voice-sound speaker and once with --voice-sound clear, each with --trace. For every traced
# say it prints when the trace says it played and when it was heard, and the program's CPU
# while it speaks (from /proc/PID/stat).
#
#   bench/sound/heard.sh BUILD_DIR [DISPLAY_NUMBER] [KEY_PRESSES] [LANGUAGE]
#
# A letter takes two presses, one to name it again and one to end its kaleidoscope. LANGUAGE (a
# code of --languages: de, sv, ...) runs the program in that language; KEY_PRESSES is then by
# default two for each of its letters and two more, so that every letter is said, and the
# first again after the praise. Without it, English with 14 presses.
#
# The recording and the trace have different clocks: they are lined up by the first sound, the
# menu's greeting, which nothing sounds before. A say is traced when its playback has ended,
# with its length; it started that length earlier. Fly-in tones lead straight into the first
# say of a letter and fly-out tones follow the second at once, so a say is timed by its start
# where silence comes before it and by its end where silence follows.
set -eu
build=$(cd "${1:?build folder}" && pwd)
display=${2:-180}
language=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
language_args=()
presses=${3:-14}
if [ -n "$language" ]; then
    letters="$here/../../data/lang/$language/alphabet.txt"
    [ -f "$letters" ] || { echo "heard.sh: no language $language" >&2; exit 2; }
    language_args=(--language "$language")
    presses=${3:-$((2 * $(grep -cv '^#' "$letters") + 2))}
fi
work=$(mktemp -d /tmp/letravox-heard-XXXXXX)
# shellcheck source=bench/lib/window-sound.sh
. "$here/../lib/window-sound.sh"
window_sound_begin "$work" "$display"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

echo "language: ${language:-en (the default)}, $presses key presses"
for sound in speaker clear; do
    # A short latency: with the recorder's default (about 2 s) the null sink renders in blocks
    # that long, and a stream opened meanwhile waits up to a block before it is played.
    parecord --latency-msec=50 -d out.monitor --file-format=wav --rate=48000 --channels=1 \
        "$work/$sound.wav" &
    rec=$!
    sleep 0.5
    XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=pulse "$build/letravox" --window --scale 1 \
        --seed 1 --voice-sound "$sound" --trace "$work/$sound.jsonl" --data-dir "$build/data" \
        ${language_args[@]+"${language_args[@]}"} >"$work/$sound.log" 2>&1 &
    prog=$!
    python3 "$here/cpu_sampler.py" "$prog" "$work/$sound.jsonl" >"$work/$sound.cpu" &
    sampler=$!
    sleep 3
    xdotool mousemove 640 500
    xdotool key c
    sleep 3
    for _ in $(seq "$presses"); do
        xdotool key space
        sleep 2
    done
    xdotool key Escape
    sleep 1.5
    xdotool key Escape
    sleep 0.5
    xdotool key y
    # A key that came during a fly-in is dropped: then the run is ended from outside.
    for _ in $(seq 50); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$prog" 2>/dev/null && kill -TERM "$prog"
    wait "$prog" && echo "$sound: program exit code 0" || echo "$sound: program exit code $?"
    wait "$sampler" || true
    sleep 0.5
    kill -INT "$rec"
    wait "$rec" 2>/dev/null || true
    grep -q '"clear_sound"' "$work/$sound.jsonl" && grep '"clear_sound"' "$work/$sound.jsonl"
done

python3 "$here/heard.py" "$work" speaker clear
