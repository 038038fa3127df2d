#!/bin/bash
# A window replay answers whatever the file holds (under openbox on the test's own
# display):
# - a recorded frame of 4294967295 ms (a game recorded across a suspend) is waited for no
#   longer than the game steps a frame: the replay plays on and prints the same summary as
#   the headless one;
# - a file of 10 MB of frames of 0 ms (a 1 ms frame after each thousand, the most the
#   reader allows), far more than the window can play as it comes due: a resize, F11
#   five times, then the window manager's close request ends the game at once. The time from the request to the end is logged (before the replay played a
#   bounded share per display, it was tens of seconds); the bound here only tells a hang;
# - a steady game's pile of 5000 balls, then four frames that each hold 65534 moves of a
#   held ball (each move looks at every mass and spring: about 1.5 s of work a frame on the
#   build machine): the window splits such a frame over its displays, so a resize and the
#   close request are answered at the next display. The times are logged (about 150 to
#   700 ms here, most of it the window manager and the exit); the bound only tells a hang,
#   since wall time on a loaded machine measures the machine. ReplayTest shows by frames
#   and digests, on a clock of its own, that the frame is split and plays to the same end.
# Usage: test_replay_answers.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
E2E_OWN_DISPLAY=1
. "$(dirname "$0")/lib.sh"
readonly SUSPENDED=$(readlink -f "$(dirname "$0")/../fixtures/replays/suspended-frame.qrec")
e2e_init "$@"
wm_start

# --- The frame of 49.7 days.
expected=$(headless "$SUSPENDED") || fail "the suspended frame's file does not replay headless"
stage_res "$WORK/suspended"
game_start "$WORK/suspended" --replay "$SUSPENDED"
game_window
poll 10 test -s "$WORK/suspended/stdout" || fail "the window replay waited on the long frame"
[[ $(cat "$WORK/suspended/stdout") == "$expected" ]] ||
    fail "the window replay ended on '$(cat "$WORK/suspended/stdout")', headless on '$expected'"
log "a frame of 4294967295 ms played on: $expected"
game_close

# --- 10 MB of frames of 0 ms, after a click through the title and the instructions.
zeros=$WORK/zeros.qrec
python3 - "$SUSPENDED" "$zeros" <<'PY'
import sys
fixture = open(sys.argv[1], "rb").read()
header = fixture[:22 + int.from_bytes(fixture[10:14], "little")]
# Left button down and up at (400, 400), a frame of 16 ms; again at the same place.
click = bytes([0x43, 0, 0, 0xA0, 0x06, 0xA0, 0x06, 0x43, 0, 1, 0, 0, 0x10,
               0x43, 0, 0, 0, 0, 0x43, 0, 1, 0, 0, 0x10])
thousand = b"\x00" * 1000 + b"\x01"
count = (10 * 1024 * 1024 - len(header) - len(click)) // len(thousand)
open(sys.argv[2], "wb").write(header + click + thousand * count)
PY
for speed in 4 16; do
    stage_res "$WORK/zeros$speed"
    game_start "$WORK/zeros$speed" --replay "$zeros" --speed "$speed"
    game_window
    sleep 1
    xdotool windowsize "$GAME_WIN" 640 480
    sleep 0.2
    # Five presses, as when a close was once seen to go unanswered: it ends full screen.
    for press in 1 2 3 4 5; do
        key F11
        sleep 0.2
    done
    sleep 0.3
    game_alive || fail "the replay ended early: $(head -c 300 "$GAME_DIR/stderr")"
    asked=$(now_ms)
    "$WM_CLOSE" "$GAME_WIN" || fail "could not send WM_DELETE_WINDOW to $GAME_WIN"
    game_wait_exit 10
    (( GAME_STATUS == 0 )) || fail "closing the replay ended it with status $GAME_STATUS"
    [[ ! -s $WORK/zeros$speed/stdout ]] || fail "the replay reached its end before the close"
    log "10 MB of 0 ms frames at --speed $speed: closed $(( $(now_ms) - asked )) ms after the request"
done

# --- A pile of thousands of balls, then frames of 65534 moves of a held ball.
held=$WORK/held.qrec
"$BUILD/tests/quorbel_craft_replay" "$held" 5000 65534 0 4 >/dev/null || fail "could not craft $held"
stage_res "$WORK/held"
game_start "$WORK/held" --replay "$held" --speed 16
game_window
# The pile plays in about ten seconds at this pace; the frames of held moves take longer.
sleep 14
game_alive || fail "the replay ended early: $(head -c 300 "$GAME_DIR/stderr")"
asked=$(now_ms)
xdotool windowsize "$GAME_WIN" 640 480
poll 5 window_is_full_size || fail "the window did not return to 800x800: $(window_geometry)"
resized=$(( $(now_ms) - asked ))
log "frames of 65534 held moves: a resize answered $resized ms after the request"
[[ ! -s $WORK/held/stdout ]] || fail "the replay reached its end before the close"
asked=$(now_ms)
"$WM_CLOSE" "$GAME_WIN" || fail "could not send WM_DELETE_WINDOW to $GAME_WIN"
game_wait_exit 10
closed=$(( $(now_ms) - asked ))
(( GAME_STATUS == 0 )) || fail "closing the replay ended it with status $GAME_STATUS"
log "frames of 65534 held moves: closed $closed ms after the request"
(( resized < 5000 )) || fail "the resize waited $resized ms for the frame"
(( closed < 5000 )) || fail "the close waited $closed ms for the frame"
