#!/bin/bash
# Start-up of the game against an empty GLUT program that opens the same window, timed
# alike and side by side in one run.
#
#   tools/measure-first-frame.sh [BUILD-DIR] [RUNS]      (defaults: build, 10)
#
# Each run starts the game (BUILD-DIR/quorbel, in BUILD-DIR, which holds res/) and then
# BUILD-DIR/bench/empty_window, both with BUILD-DIR/bench/libfirst_swap.so preloaded: at
# the first buffer swap it finishes the frame, notes the time and the peak resident memory
# (VmHWM) and ends the program. Prints each run, the medians and the game's figures in
# units of the empty program's.
#
# Without a display it runs itself under xvfb-run (Mesa's llvmpipe draws).
set -euo pipefail

if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

BUILD=$(readlink -f "${1:-build}")
RUNS=${2:-10}
SHIM=$BUILD/bench/libfirst_swap.so
for f in "$BUILD/quorbel" "$BUILD/bench/empty_window" "$SHIM"; do
    [[ -e $f ]] || { echo "missing $f (configure with -DQUORBEL_BENCH=ON and build)" >&2; exit 2; }
done

out=$(mktemp)
results=$(mktemp)
trap 'rm -f "$out" "$results"' EXIT

# first_frame PROGRAM: milliseconds from launch to the first finished frame, and VmHWM kB.
first_frame()
{
    : >"$out"
    local start
    start=$(date +%s%N)
    (cd "$BUILD" && FIRST_SWAP_OUT=$out SDL_AUDIODRIVER=dummy LD_PRELOAD=$SHIM exec "$1") >/dev/null 2>&1 || true
    read -r end hwm <"$out" || { echo "$1 ended without a frame" >&2; exit 1; }
    echo "$(( (end - start) / 1000 )) $hwm" | awk '{ printf "%.1f %d", $1 / 1000, $2 }'
}

median()
{
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

row() { printf '%-6s %14s %14s %14s %14s\n' "$@"; }
row run game_ms empty_ms game_hwm_kB empty_hwm_kB
for ((run = 1; run <= RUNS; ++run)); do
    read -r game_ms game_kb <<<"$(first_frame "$BUILD/quorbel")"
    read -r empty_ms empty_kb <<<"$(first_frame "$BUILD/bench/empty_window")"
    row "$run" "$game_ms" "$empty_ms" "$game_kb" "$empty_kb"
    echo "$game_ms $empty_ms $game_kb $empty_kb" >>"$results"
done

column_median() { cut -d' ' -f"$1" "$results" | median; }
g=$(column_median 1); e=$(column_median 2); gk=$(column_median 3); ek=$(column_median 4)
row median "$g" "$e" "$gk" "$ek"
# The ratio of each run's pair, then their median: both programs of a run shared its load.
tr=$(awk '{ print $1 / $2 }' "$results" | median)
mr=$(awk '{ print $3 / $4 }' "$results" | median)
printf 'game in empty programs: first frame %.2f x, peak memory %.2f x (medians of the runs'"'"' ratios)\n' "$tr" "$mr"
