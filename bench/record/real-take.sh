#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One real take, as a parent makes it: the recording screen in a window under Xvfb (with
# openbox, or none), a private PulseAudio daemon whose default source is a null sink's monitor
# that paplay plays a spoken word into, and the program's output on another null sink recorded
# with parecord. Space is pressed with xdotool; the take stops itself, is played back, Enter
# keeps it, Esc leaves. It prints the trace of the take, the files saved and what was heard.
#
#   bench/record/real-take.sh BUILD_DIR [DISPLAY_NUMBER] [openbox]
set -eu
build=$(cd "${1:?build folder}" && pwd)
display=${2:-160}
wm=${3:-}
work=$(mktemp -d /tmp/letravox-take-XXXXXX)
# shellcheck source=bench/lib/window-sound.sh
. "$(dirname "$0")/../lib/window-sound.sh"
window_sound_begin "$work" "$display" -L "module-null-sink sink_name=mic rate=48000"
pactl set-default-source mic.monitor
if [ "$wm" = openbox ]; then openbox >/dev/null 2>&1 & pids+=($!); sleep 1; fi
# The word: espeak-ng's "A", with a breath before and the silence after.
espeak-ng -s 120 -w "$work/word.wav" "ay"
sox -n -r 22050 -c 1 -b 16 "$work/lead.wav" trim 0 0.3
sox -n -r 22050 -c 1 -b 16 "$work/tail.wav" trim 0 2.5
sox "$work/lead.wav" "$work/word.wav" "$work/tail.wav" "$work/mic.wav"
# A short latency: with the recorder's default (about 2 s) the null sink renders in blocks that
# long, and a stream opened meanwhile waits up to a block before it is played.
parecord --latency-msec=50 -d out.monitor --file-format=wav --rate=48000 --channels=1 "$work/heard.wav" &
rec=$!
XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=pulse "$build/letravox" --record-voice --scale 1 \
    --trace "$work/trace.jsonl" --data-dir "$build/data" >"$work/out.log" 2>&1 &
prog=$!
sleep 3
xdotool mousemove 640 500
xdotool key space
sleep 0.3
paplay -d mic "$work/mic.wav"
sleep 3
xdotool key Return
sleep 1
xdotool key Escape
wait "$prog" && echo "program: exit code 0" || echo "program: exit code $?"
sleep 2
kill -INT "$rec"
wait "$rec" 2>/dev/null || true
grep -E '"(mic_open|take_start|take_end|take_result|take_play|take_keep|record_save|exit)"' \
    "$work/trace.jsonl" | cut -c1-200
find "$work/data" -type f -printf '%P %s bytes\n' | sort
python3 - "$work/heard.wav" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1]); r = w.getframerate(); d = w.readframes(w.getnframes())
x = struct.unpack('<%dh' % (len(d) // 2), d)
blocks = [i for i in range(0, len(x) - 480, 480) if max(abs(v) for v in x[i:i + 480]) > 300]
print('heard on the output: %.2f s of sound in %.2f s recorded' % (len(blocks) / 100, len(x) / r))
PY
