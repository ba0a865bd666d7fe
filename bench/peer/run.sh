#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the program as a user meets it, under Xvfb, with the same tools that measured the
# peer programs: start-up to the first frame, key to screen (idle and under a 20 keys/s mash),
# idle CPU and resident memory. Prints the summary table.
#
#   bench/peer/run.sh [BUILD_DIR] [RUNS]
#
# Needs: apt-get install -y xvfb xdotool x11-utils libx11-dev libxext-dev libxtst-dev python3,
# and the measuring tools in ../shared/bench beside this repository (or BENCH_TOOLS=DIR).
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-5}
tools="${BENCH_TOOLS:-$here/../shared/bench}"
[ -f "$tools/peerbench.py" ] || { echo "no measuring tools at $tools" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$tools/." "$work"
cd "$work"
gcc -O2 -o xbench xbench.c -lX11 -lXext -lXtst
# Key trials in the talking keyboard (menu item D), which waits for a key and shows each one.
# The voice is switched off first (adult control, I then S): a key typed while a letter is
# being said waits for the end of the word, which would measure the recording, not the program.
python3 peerbench.py --name letravox --runs "$runs" --mash-latency ${PEERBENCH_ARGS:-} \
    --prep "xdotool key i; sleep 1; xdotool key s; sleep 2; xdotool key d; sleep 2; xdotool key a; sleep 3" \
    --prep-wait 2 \
    -- "$build/letravox" --window --data-dir "$build/data"
python3 summarize.py results letravox
# Reference lines, measured on this machine with the same tools (medians): the smallest
# sensible SDL2 program (the floor probe), and a peer drawing program for children.
echo
echo "| reference (same tools, medians) | first frame ms | RSS idle MiB |"
echo "|---|---|---|"
echo "| floor probe | 140 | 99.5 |"
echo "| peer drawing program | 187 | 161 |"
