#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The recording screen's benchmark on a real sound server: a private PulseAudio daemon of its
# own (nothing machine-wide is touched) whose default capture source is a pipe that the
# benchmark writes, and whose default output is a null sink.
#
#   bench/record/run-bench.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-8}
bench="$build/bench/record/record_bench"
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
work=$(mktemp -d /tmp/letravox-pulse-XXXXXX)
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" PULSE_RUNTIME_PATH="$work/run" XDG_RUNTIME_DIR="$work/run"
export PULSE_SERVER="unix:$work/run/native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=file:"$work/pulse.log" \
    -L "module-native-protocol-unix socket=$work/run/native" \
    -L "module-null-sink sink_name=out rate=48000" \
    -L "module-pipe-source source_name=mic file=$work/mic.fifo format=float32le rate=48000 channels=1" &
pulse=$!
cleanup() { kill "$pulse" 2>/dev/null || true; wait "$pulse" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT INT TERM
i=0
until pactl info >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "the sound server did not start:" >&2; cat "$work/pulse.log" >&2; exit 1; }
    sleep 0.1
done
pactl set-default-source mic
pactl set-default-sink out
echo "== end of a take to its playback (output: PulseAudio null sink)"
SDL_AUDIODRIVER=pulse "$bench" latency "$runs"
echo "== level meter behind the sound (input: PulseAudio pipe source)"
SDL_AUDIODRIVER=pulse "$bench" meter "$work/mic.fifo" "$runs"
