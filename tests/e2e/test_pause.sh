#!/bin/bash
# The pause in the real game: p in play freezes the view (two screenshots a second apart
# are the same picture) with "Paused" in its middle, p again lets it move; Escape does the
# same. A game recorded with --steady and pauses in it replays to every digest headless
# and ends on the same line in the window.
# Usage: test_pause.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

readonly MIDDLE=360x120+220+340

# pause_and_resume KEY: KEY freezes the view with "Paused" written in its middle; KEY
# again sets it moving.
pause_and_resume()
{
    local running edges_running edges_paused
    running=$(shot running)
    edges_running=$(edge_fraction "$running" "$MIDDLE")
    key "$1"
    poll 10 frozen || fail "$1 did not freeze the view: $FROZEN_FACTS"
    edges_paused=$(edge_fraction "$FROZEN_SHOT" "$MIDDLE")
    # The word's sharp white letters make many edges where the sky has few.
    fcheck "$edges_paused > 0.03 && $edges_paused > 2 * $edges_running" ||
        fail "no \"Paused\" in the middle of the view: edges $edges_paused paused, $edges_running running"
    log "$1 pauses: $FROZEN_FACTS; edges in the middle $edges_running -> $edges_paused"
    key "$1"
    poll 5 animates || fail "$1 again did not set the view moving"
    log "$1 again resumes"
}

recording=$WORK/paused.qrec
game_to_title record --steady --record "$recording"
click 1
click 1
poll 5 animates || fail "play does not start after the second click"
# The balls start to land and the tower settles.
sleep 3
pause_and_resume p
sleep 1
pause_and_resume Escape
# Zoom keys and a click while paused change nothing, and the picture stays still.
key p
poll 10 frozen || fail "p did not freeze the view a second time: $FROZEN_FACTS"
before=$FROZEN_SHOT
key w w s
click 1
sleep 0.5
frozen || fail "the view moved after keys and a click while paused: $FROZEN_FACTS"
difference=$(rmse "$before" "$FROZEN_SHOT")
fcheck "$difference == 0" || fail "zoom keys or a click changed the paused view: RMSE $difference"
key p
sleep 1
game_close
recorded_ms=$(( $(now_ms) - GAME_START_MS ))

headless=$(headless "$recording" \
    2>"$WORK/headless.err") || fail "the headless replay failed: $(cat "$WORK/headless.err")"
[[ ! -s $WORK/headless.err ]] || fail "headless replay said: $(cat "$WORK/headless.err")"
log "headless: $headless"

stage_res "$WORK/replay"
game_start "$WORK/replay" --replay "$recording" --speed 8
game_window
poll $(( recorded_ms / 8000 + 30 )) test -s "$WORK/replay/stdout" || fail "the window replay did not reach its end"
windowed=$(cat "$WORK/replay/stdout")
game_close
[[ $windowed == "$headless" ]] || fail "the window replay ended on '$windowed', headless on '$headless'"
log "the window replay ended on the same line"
