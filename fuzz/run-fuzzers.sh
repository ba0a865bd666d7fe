#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in their own build folder and runs the four at once,
# each for a bounded time (one core each) under the address and undefined-behaviour sanitizers.
# Any crash or report fails the run; its input is left in the build folder as crash-* (or
# leak-*, timeout-*), and each target's output is shown when all have ended.
#
#   fuzz/run-fuzzers.sh [SECONDS_EACH]     (60 by default)
#
# FUZZ_BUILD_DIR builds elsewhere (build-fuzz by default). A folder already configured with
# LETRAVOX_FUZZ=ON is used as it is configured, so that one clang tree can hold the sanitized
# tests and the fuzz targets both.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=$(nproc)

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DLETRAVOX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
elif ! grep -q '^LETRAVOX_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
    echo "run-fuzzers: $build is configured without LETRAVOX_FUZZ=ON" >&2
    exit 2
fi
cmake --build "$build" -j"$jobs" --target fuzz_slb_library fuzz_slb_decode fuzz_word_list \
    fuzz_word_voice fuzz_catalogue

# Seeds: a small good library (HI, A, an empty name; stored, high-bit and escape packings),
# without and with filler entries before its own, and stored bytes for each packing.
seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds/fuzz_slb_library" "$seeds/fuzz_slb_decode" "$seeds/fuzz_word_list" \
    "$seeds/fuzz_word_voice" "$seeds/fuzz_catalogue"
library() {
    printf 'Sonaweave Library\x1a\x4c\x00\x00\x00'                      # directory at 76
    printf '\x00\x00\x00\x00\xaa\x55\x01\x00\x04\x00\x00\x00\x80\x40\x20\x10' # 22: stored
    printf '\x00\x00\x00\x00\xaa\x55\x01\x01\x03\x00\x00\x00\x41\x85\x03'     # 38: high-bit runs
    printf '\x00\x00\x00\x00\xaa\x55\x01\x02\x0b\x00\x00\x00'                 # 53: escape runs
    printf '\xfe\x01\xfe\x33\xfe\x01\x02\x44\xfe\x00\x11'
    printf '\xbb\x55\x02HI\x16\x00\x00\x00'
    printf '\xbb\x55\x01A\x26\x00\x00\x00'
    printf '\xbb\x55\x00\x35\x00\x00\x00'
}
{ printf '\x00\x00'; library; } >"$seeds/fuzz_slb_library/good"
{ printf '\x0f\xff'; library; } >"$seeds/fuzz_slb_library/good-after-3930"
{ printf '\x99\x0a'; library; } >"$seeds/fuzz_slb_library/good-after-2601"
printf '\x00\x80\x40\x20' >"$seeds/fuzz_slb_decode/stored"
printf '\x01\x41\x85\x03\xc2\x00\x7f' >"$seeds/fuzz_slb_decode/high-bit"
printf '\x02\xfe\x00\x11\xfe\x04\x22' >"$seeds/fuzz_slb_decode/escape1"
printf '\x02\xfe\x01\xfe\x33\xfe\x01\x02\x44' >"$seeds/fuzz_slb_decode/escape2"
# The default word list, one with DOS line ends and a Ctrl-Z, and one word too long for its slot.
cp data/words1.lib "$seeds/fuzz_word_list/default"
printf 'HI\r\nBYE\r\n\tUP  CUP\r\n\x1aNOT READ' >"$seeds/fuzz_word_list/dos"
printf 'ABCDEFGHIJKLMNOPQRSTUVWXYZ NEXT' >"$seeds/fuzz_word_list/long"
# UTF-8 with letters beyond A to Z and a word the PC character set cannot show.
printf '\xef\xbb\xbf\xc3\x84PFEL caf\xc3\xa9\n\xe2\x82\xacURO cat' >"$seeds/fuzz_word_list/utf8"
# A words library holding HI and A, looked up as HI.
{ printf '\x01'; library; } >"$seeds/fuzz_word_voice/good"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The targets write their files under TMPDIR: a folder of this run's, gone at the end even
# where a target crashed and could not remove its own.
work=$(mktemp -d "${TMPDIR:-/tmp}/letravox-fuzzers-XXXXXX")
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
# A catalogue as msgfmt makes it: texts, plural forms and the Polish rule.
msgfmt --output-file="$seeds/fuzz_catalogue/good" tests/catalogue/pl-fixture.po
targets=(fuzz_slb_library fuzz_slb_decode fuzz_word_list fuzz_word_voice fuzz_catalogue)
echo "== ${targets[*]}: ${duration}s each, at once"
for target in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus" "$work/$target"
    dict=()
    [ "$target" = fuzz_slb_library ] || [ "$target" = fuzz_word_voice ] && dict=(-dict=fuzz/slb.dict)
    TMPDIR="$work/$target" "$build/fuzz/$target" "${dict[@]}" -max_total_time="$duration" \
        -timeout=10 -rss_limit_mb=2048 -max_len=70000 -print_final_stats=1 \
        -artifact_prefix="$build/$target-" "$corpus" "$seeds/$target" >"$work/$target.log" 2>&1 &
    pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
    target=${targets[i]}
    status=0
    wait "${pids[i]}" || status=$?
    echo "== $target (exit status $status)"
    cat "$work/$target.log"
    [ "$status" -eq 0 ] || failed+=("$target")
done
pids=()
if [ ${#failed[@]} -ne 0 ]; then
    echo "== fuzzers FAILED: ${failed[*]}"
    exit 1
fi
echo "== fuzzers found nothing"
