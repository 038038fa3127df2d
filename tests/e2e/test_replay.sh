#!/bin/bash
# A game recorded in the real window replays to the same digests headless and in the
# window. xdotool plays: through the title and the instructions, balls picked up at the
# top of the start-up tower and attached above it, zoom keys, the pointer in a corner to
# scroll. The recording then replays headless (status 0, every digest matched) and in the
# window at 16 times the pace, which ends on the same summary line while the viewer's own
# clicks and keys change nothing. A recording game that is killed leaves a file that
# replays up to its last second and says it was cut short.
# Usage: test_replay.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

recording=$WORK/game.qrec
stage_res "$WORK/record"
game_start "$WORK/record" --record "$recording"
game_window
[[ -s $recording ]] || fail "the recording was not started"

click 1
click 1
# The first balls land, walk to the tower and climb it within about 15 s of play.
sleep 16
# Under a fresh camera the view's centre (400, 400) is world (0, 5) and a meter is 80
# pixels. The start-up tower has settled on the ground with its two top masses near
# (-1, 2.2) and (1, 2.2) m, pixels (320, 624) and (480, 624); the balls crowd there. Each
# drag takes a ball from a top mass to above the tower: a new node.
for spot in "320 624 400 550" "480 624 400 550" "400 550 400 480" "320 624 250 550" "400 480 400 410"; do
    read -r fx fy tx ty <<<"$spot"
    xdo mousemove --window "$GAME_WIN" "$fx" "$fy"
    sleep 0.2
    xdo mousedown 1
    for step in 1 2 3 4 5; do
        xdo mousemove --window "$GAME_WIN" $(( fx + (tx - fx) * step / 5 )) $(( fy + (ty - fy) * step / 5 ))
        sleep 0.05
    done
    sleep 0.3
    xdo mouseup 1
    sleep 1
done
key w w w
sleep 0.5
key s
sleep 0.5
# The lower-left corner scrolls the view down and left; it stops at the ground.
xdo mousemove --window "$GAME_WIN" 5 795
sleep 1.5
xdo mousemove --window "$GAME_WIN" 400 400
sleep 0.5
game_close
recorded_ms=$(( $(now_ms) - GAME_START_MS ))
log "recorded $(stat -c %s "$recording") bytes in $recorded_ms ms"

headless=$(headless "$recording" 2>"$WORK/headless.err") || status=$?
[[ ${status:-0} == 0 ]] || fail "headless replay ended with status $status: $(cat "$WORK/headless.err")"
[[ ! -s $WORK/headless.err ]] || fail "headless replay said: $(cat "$WORK/headless.err")"
log "headless: $headless"
[[ $headless =~ ([0-9]+)\ tower\ masses ]] || fail "no summary line: $headless"
(( BASH_REMATCH[1] > 4 )) || fail "no ball was attached: $headless"

stage_res "$WORK/replay"
game_start "$WORK/replay" --replay "$recording" --speed 16
game_window
# The viewer's mouse and keys do nothing to the replayed game.
click 1
key w w s
xdo mousemove --window "$GAME_WIN" 5 5
poll $(( recorded_ms / 16000 + 30 )) test -s "$WORK/replay/stdout" || fail "the window replay did not reach its end"
windowed=$(cat "$WORK/replay/stdout")
game_close
[[ $windowed == "$headless" ]] || fail "the window replay ended on '$windowed', headless on '$headless'"
log "window replay at 16x ended on the same line"

# A recording game killed after a few seconds: every frame up to its last flush replays.
killed=$WORK/killed.qrec
stage_res "$WORK/killed"
game_start "$WORK/killed" --record "$killed"
game_window
click 1
click 1
sleep 3
kill -9 "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
cut=$(headless "$killed" 2>"$WORK/killed.err") || fail "the killed game's recording did not replay: $(cat "$WORK/killed.err")"
grep -q "the recording was cut short after frame" "$WORK/killed.err" || fail "no word of the cut: $(cat "$WORK/killed.err")"
log "killed game: $cut"
