#!/bin/bash
# Start-up time and memory of the real game, measured from outside.
#
#   tools/measure-startup.sh [BUILD-DIR] [RUNS]      (defaults: build, 10)
#
# Each run starts BUILD-DIR/quorbel in BUILD-DIR (the game reads ./res) and polls, with
# no pause between polls, for its window and then for the window's first drawn frame: the
# window reads back black until the first buffer swap, and the title screen is not black.
# One poll (an `import` of the window) takes tens of milliseconds, so the first frame is
# known to lie between the start of the last black poll (early_ms) and the end of the
# first bright one (late_ms); the start-up time is taken as the middle of the two. Then it
# reads the game's peak resident memory (VmHWM) a second after the first frame, on the
# title screen, and again after three seconds of play (two clicks in). Prints every run
# and the medians.
#
# Without a display it runs itself under xvfb-run (Mesa's llvmpipe draws).
set -euo pipefail

if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

BUILD=$(readlink -f "${1:-build}")
RUNS=${2:-10}
GAME=$BUILD/quorbel
[[ -x $GAME && -d $BUILD/res ]] || { echo "no game or no res/ in $BUILD" >&2; exit 2; }

now_ns() { date +%s%N; }

# mean_brightness WINDOW: the mean of a 64 x 64 patch at the window's centre, 0..1.
mean_brightness()
{
    import -window "$1" -crop 64x64+368+368 +repage -format '%[fx:mean]' info: 2>/dev/null || echo 0
}

median()
{
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

results=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$results" "$errors"; [[ -n ${pid:-} ]] && kill -9 "$pid" 2>/dev/null || true' EXIT

row() { printf '%-6s %9s %8s %8s %10s %12s %12s\n' "$@"; }
row run window_ms early_ms late_ms startup_ms hwm_title_kB hwm_play_kB
for ((run = 1; run <= RUNS; ++run)); do
    start=$(now_ns)
    (cd "$BUILD" && SDL_AUDIODRIVER=dummy exec "$GAME") >/dev/null 2>"$errors" &
    pid=$!

    win=""
    until [[ -n $win ]]; do
        win=$(xdotool search --pid "$pid" --name '^Quorbel!$' 2>/dev/null | head -n 1) || true
        kill -0 "$pid" 2>/dev/null || { echo "the game ended before its window showed: $(cat "$errors")" >&2; exit 1; }
        (( ($(now_ns) - start) / 1000000 < 30000 )) || { echo "no window within 30 s" >&2; exit 1; }
    done
    window_ms=$(( ($(now_ns) - start) / 1000000 ))

    while :; do
        poll_start=$(now_ns)
        bright=$(mean_brightness "$win")
        awk "BEGIN { exit !($bright > 0.02) }" && break
        last_black=$poll_start
        (( ($(now_ns) - start) / 1000000 < 30000 )) || { echo "no frame within 30 s" >&2; exit 1; }
    done
    end=$(now_ns)
    early_ms=$(( (${last_black:-$poll_start} - start) / 1000000 ))
    late_ms=$(( (end - start) / 1000000 ))
    startup_ms=$(( (early_ms + late_ms) / 2 ))
    unset last_black

    sleep 1
    hwm_title=$(hwm_kb "$pid")
    xdotool mousemove --window "$win" 400 400 click 1 sleep 0.3 click 1
    sleep 3
    hwm_play=$(hwm_kb "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""

    row "$run" "$window_ms" "$early_ms" "$late_ms" "$startup_ms" "$hwm_title" "$hwm_play"
    echo "$window_ms $early_ms $late_ms $startup_ms $hwm_title $hwm_play" >>"$results"
done

column_median() { cut -d' ' -f"$1" "$results" | median; }
row median "$(column_median 1)" "$(column_median 2)" "$(column_median 3)" "$(column_median 4)" \
    "$(column_median 5)" "$(column_median 6)"
