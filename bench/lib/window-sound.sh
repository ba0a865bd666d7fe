# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmarks that run the program in a window with real sound.
#
#   window_sound_begin WORK DISPLAY_NUMBER [-L MODULE]...
#
# WORK is a new folder: HOME and the sound server's folders go in it. Xvfb is started on
# :DISPLAY_NUMBER (DISPLAY), and a private PulseAudio daemon whose default sink is the null
# sink "out", with any further arguments (more modules). On exit every process in pids (theirs
# and what the caller adds) is ended, and WORK is removed unless KEEP is set (then it is named).

window_sound_cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ -n "${KEEP:-}" ]; then
        echo "kept: $window_sound_work"
    else
        rm -rf "$window_sound_work"
    fi
}

window_sound_begin() {
    local work=$1 display=$2
    shift 2
    window_sound_work=$work
    mkdir -p "$work/home" "$work/run" "$work/data"
    chmod 700 "$work/run"
    export HOME="$work/home" PULSE_RUNTIME_PATH="$work/run" XDG_RUNTIME_DIR="$work/run"
    export PULSE_SERVER="unix:$work/run/native"
    pids=()
    trap window_sound_cleanup EXIT
    trap 'exit 1' INT TERM
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
        --log-target=file:"$work/pulse.log" \
        -L "module-native-protocol-unix socket=$work/run/native" \
        -L "module-null-sink sink_name=out rate=48000" "$@" &
    pids+=($!)
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl set-default-sink out
    export DISPLAY=":$display"
    sleep 0.5
}
