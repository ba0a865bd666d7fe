#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The default voice's texts said by other voices of the synthesiser, as item lists for
# voice_bench: a set the encoder's settings were not chosen on, to check a change against.
#
#   bench/voice/other-voices.sh ITEMS.tsv OUT_DIR [VARIANT ...]
#
# ITEMS.tsv is the list the voice generator leaves in its work folder; each VARIANT (default
# m3 f2 f4) is one of the synthesiser's voice variants, said with the program's other settings.
# Writes OUT_DIR/VARIANT/items.tsv and its recordings; then, for each,
#   build/bench/voice/voice_bench OUT_DIR/VARIANT/items.tsv --methods speech
set -eu
[ $# -ge 2 ] || { echo "usage: $0 ITEMS.tsv OUT_DIR [VARIANT ...]" >&2; exit 2; }
items=$1 out=$2
shift 2
[ $# -gt 0 ] || set -- m3 f2 f4
for v in "$@"; do
    dir=$out/$v
    mkdir -p "$dir"
    printf '# library\tkey\ttext\twav\n' >"$dir/items.tsv"
    n=0
    # The song is sung, not spoken: it is left out.
    grep -v '^#' "$items" | while IFS="$(printf '\t')" read -r lib key text wav; do
        [ "$key" = abcsong ] && continue
        n=$((n + 1))
        espeak-ng -v "en-us+$v" -s 160 -p 50 -a 100 -g 0 -k 0 -w "$dir/item_$n.wav" -- "$text"
        printf '%s\t%s\t%s\t%s\n' "$lib" "$key" "$text" "$dir/item_$n.wav" >>"$dir/items.tsv"
    done
done
