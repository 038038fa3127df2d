#!/bin/bash
# The view and a carried ball under openbox, recorded. A ball picked up from the ground and
# held still in the left scroll margin for a second is drawn under the pointer while the
# view scrolls beneath it. The pointer resting in the margin scrolls the view (the view moves
# between two shots a second apart); moved out of the window through the right edge, the view stays
# put (two shots a second apart show the same view) until it comes back. The recording of
# all this replays headless to every digest.
# Usage: test_pointer_away.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
E2E_OWN_DISPLAY=1
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
wm_start

# The pointer at a quarter of a margin's width from its inner border scrolls the view at
# 24 x (3/8)^3 = 1.27 m/s, 100 px a second.
readonly SCROLLED=40
readonly STILL=2

# view_shift A B: how many pixels the view moved sideways from picture A to picture B: the
# shift that best lays the sky and clouds of the band below the HUD of A onto B's. Balls
# falling through it and climbing the tower do not move it.
view_shift()
{
    /usr/bin/python3 -c '
import sys
import numpy as np
from PIL import Image
def band(path):
    return np.asarray(Image.open(path).convert("L")).astype(float)[80:380]
a, b = band(sys.argv[1]), band(sys.argv[2])
w = a.shape[1]
cost = [np.abs(a[:, max(0, -s):w - max(0, s)] - b[:, max(0, s):w - max(0, -s)]).mean() for s in range(-300, 301)]
print(abs(int(np.argmin(cost)) - 300))' "$1" "$2"
}

# two_shots NAME: two shots of the window a second apart, NAME.a and NAME.b.
two_shots()
{
    shot "$1.a" >/dev/null
    sleep 1
    shot "$1.b" >/dev/null
}

# view_moved NAME: how far the view moved sideways between the two shots, pixels.
# (Measured once the pointer has moved on: on a busy machine it takes seconds.)
view_moved()
{
    convert "$WORK/$1.a.miff" "$WORK/$1.a.ppm"
    convert "$WORK/$1.b.miff" "$WORK/$1.b.ppm"
    view_shift "$WORK/$1.a.ppm" "$WORK/$1.b.ppm"
}

recording=$WORK/away.qrec
game_to_title away --record "$recording"
window_settled_full_size || fail "the window is not 800x800 under openbox: $(window_geometry)"
click 1
poll 5 shows "$INSTRUCTIONS_REF" "$TITLE_REF" || fail "no instructions after a click: $LAST_MATCH"
click 1
poll 5 animates || fail "play does not start"
sleep 3   # the start-up tower settles and balls gather on the ground

# --- A ball carried into the left margin and held still there for a second.
margin_x=115   # in the left margin: the view scrolls left at 24 x (45/160)^3 = 0.53 m/s
margin_y=300
held=""
for attempt in 1 2 3 4 5; do
    read -r bx by count < <(balls find 0 600 800 198)
    (( count > 150 )) || { sleep 0.5; continue; }
    xdo mousemove --window "$GAME_WIN" "$bx" "$by"
    sleep 0.2
    xdo mousedown 1
    xdo mousemove --window "$GAME_WIN" 400 "$margin_y"
    sleep 0.4
    read -r cx cy count < <(balls centre 400 "$margin_y" 40)
    if (( count > 200 && (cx - 400) ** 2 + (cy - margin_y) ** 2 <= 4 )); then
        held="$bx,$by"
        log "attempt $attempt: ball from $bx,$by held; drawn at $cx,$cy under the pointer at 400,$margin_y"
        break
    fi
    log "attempt $attempt: no ball held from $bx,$by (orange near the pointer: $count px at $cx,$cy)"
    xdo mouseup 1
    sleep 0.5
done
[[ -n $held ]] || fail "no ball could be picked up and carried"
xdo mousemove --window "$GAME_WIN" "$margin_x" "$margin_y"
sleep 1
read -r cx cy count < <(balls centre "$margin_x" "$margin_y" 40)
log "held still a second in the margin: drawn at $cx,$cy ($count px), pointer at $margin_x,$margin_y"
(( count > 200 && (cx - margin_x) ** 2 + (cy - margin_y) ** 2 <= 4 )) ||
    fail "the carried ball fell behind the pointer at $margin_x,$margin_y: $count px at $cx,$cy"
xdo mouseup 1

# --- The pointer resting in the margin scrolls; out of the window the view stays put.
xdo mousemove --window "$GAME_WIN" 400 400
sleep 0.3
xdo mousemove --window "$GAME_WIN" 700 400
two_shots scrolling
# Out through the right edge, onto the desktop beside the window.
xdo mousemove --window "$GAME_WIN" 900 400
sleep 0.2
two_shots away
# Back in, in the left margin: the view scrolls again, back toward the start.
xdo mousemove --window "$GAME_WIN" 100 400
two_shots back
xdo mousemove --window "$GAME_WIN" 400 400

moved=$(view_moved scrolling)
log "pointer in the right margin: the view moved $moved px in a second"
(( moved > SCROLLED )) || fail "the view did not scroll with the pointer in the margin ($moved px)"
moved=$(view_moved away)
log "pointer out of the window: the view moved $moved px in a second"
(( moved < STILL )) || fail "the view moved while the pointer was out of the window ($moved px)"
moved=$(view_moved back)
log "pointer back in the left margin: the view moved $moved px in a second"
(( moved > SCROLLED )) || fail "the view did not scroll again once the pointer was back ($moved px)"
game_close

# --- The recording, with its leave and entry, replays to every digest. The digests hold the
# view's place: had the leave not been recorded, the replay would scroll on where the game
# stood still, and part ways at the next digest.
summary=$(headless "$recording") ||
    fail "the recording did not replay headless (status $?)"
log "replayed headless: $summary"
