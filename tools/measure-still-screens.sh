#!/bin/bash
# What each screen of the real game costs while nobody touches it: the game's share of a
# core (user and system time over wall time) and the frames it shows, on the title, the
# instructions, in play, paused, hidden and on the last frame of a finished replay.
# Usage: tools/measure-still-screens.sh BUILD [SECONDS]
# (BUILD is a build folder with its staged res/ and tests/; SECONDS per screen, default 3.)
# The shares are the machine's as much as the game's: a loaded machine gives a busy game
# less. The frame counts are the game's own.
set -euo pipefail
build=$(readlink -f "${1:?usage: $0 BUILD [SECONDS]}")
seconds=${2:-3}
. "$(dirname "$0")/../tests/e2e/lib.sh"
E2E_FRAME_COUNTER=$build/tests/libquorbel_frame_count.so
export E2E_COUNT_FRAMES=1
e2e_init "$build/quorbel" "$build" "$build/tests/quorbel_wm_close"

cpu_ticks()
{
    local stat
    stat=$(<"/proc/$GAME_PID/stat")
    read -r -a fields <<<"${stat##*) }"
    echo $(( fields[11] + fields[12] ))
}

# measure NAME: share of a core and frames shown over SECONDS, after a second to settle.
measure()
{
    sleep 1
    local t0 c0 f0 t1 c1 f1
    t0=$(now_ms); c0=$(cpu_ticks); f0=$(frames_shown)
    sleep "$seconds"
    t1=$(now_ms); c1=$(cpu_ticks); f1=$(frames_shown)
    awk -v n="$1" -v c="$(( c1 - c0 ))" -v t="$(( t1 - t0 ))" -v hz="$(getconf CLK_TCK)" -v f="$(( f1 - f0 ))" \
        'BEGIN { printf "%-16s %5.1f %% of a core, %6.1f frames a second\n", n, 100 * c / hz / (t / 1000), f / (t / 1000) }'
}

recording=$WORK/measured.qrec
game_to_title play --record "$recording"
measure title
click 1
poll 5 shows "$INSTRUCTIONS_REF" "$TITLE_REF" || fail "no instructions"
measure instructions
click 1
poll 5 animates || fail "play does not start"
measure play
key p
measure paused
key p
xdotool windowunmap --sync "$GAME_WIN"
measure hidden
xdotool windowmap --sync "$GAME_WIN"
game_close

stage_res "$WORK/replay"
game_start "$WORK/replay" --replay "$recording" --speed 16
game_window
poll 60 test -s "$WORK/replay/stdout" || fail "the replay did not end"
measure "finished replay"
game_close
