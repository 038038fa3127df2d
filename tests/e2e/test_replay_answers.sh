#!/bin/bash
# A window replay answers whatever the file holds (under openbox on the test's own
# display):
# - a recorded frame of 4294967295 ms (a game recorded across a suspend) is waited for no
#   longer than the game steps a frame: the replay plays on and prints the same summary as
#   the headless one;
# - a file of 10 MB of frames of 0 ms (a 1 ms frame after each thousand, the most the
#   reader allows), far more than the window can play as it comes due: a resize, F11
#   five times, then the window manager's close request ends the game at once. The time from the request to the end is logged (before the replay played a
#   bounded share per display, it was tens of seconds); the bound here only tells a hang.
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
