#!/bin/bash
# Makes the README's screenshots with the end-to-end test harness: the title screen, and
# play a few seconds in, after carrying one ball onto the tower.
# Writes docs/screenshots/title.png and docs/screenshots/play.png.
#
# Usage: tools/screenshots.sh [BUILD-DIR]    (default: build, as tools/test.sh makes it)
# Uses the display it is given; without one it starts a private Xvfb.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
. "$root/tests/e2e/lib.sh"
e2e_init "$build/quorbel" "$build" "$build/tests/quorbel_wm_close"
out=$root/docs/screenshots
mkdir -p "$out"

game_to_title run
convert "$(shot title)" "$out/title.png"
log "wrote $out/title.png"

click 1
click 1
poll 10 animates || fail "play does not start"

# Balls need a few seconds to fall in. Wait until they walk on the ground (y 0 to 0.4 m, window rows 770 to 800) between the
# edge-scroll margins, then carry one of them to 1.4 m above the tower's top pair of
# nodes, where it becomes a new node (the two springs are well under 3 m).
BALL_ORANGE='rgb(255,138,40)'
ground_ball()
{
    local frame
    frame=$(shot ground)
    BALL=$(convert "$frame[460x30+170+768]" -fuzz 12% -fill black +opaque "$BALL_ORANGE" \
        -fill white -opaque "$BALL_ORANGE" txt:- | awk -F'[,:]' '/#FFFFFF/ { print $1 + 170, $2 + 768; exit }')
    [[ -n $BALL ]]
}
tower_black()
{
    black_fraction "$1" 400x400+200+400
}

# The picture is taken a moment after the release, while the height popup shows.
for attempt in 1 2 3; do
    poll 20 ground_ball || fail "no ball reached the ground"
    before=$(tower_black "$(shot before)")
    read -r bx by <<<"$BALL"
    xdotool mousemove --window "$GAME_WIN" "$bx" "$by" mousedown 1 \
        mousemove --window "$GAME_WIN" 400 620 sleep 0.2 \
        mousemove --window "$GAME_WIN" 400 560 sleep 0.2 \
        mousemove --window "$GAME_WIN" 400 512 sleep 0.3 mouseup 1 sleep 0.3
    frame=$(shot play)
    # A new node brings two springs: more black.
    if fcheck "$(tower_black "$frame") > $before * 1.1"; then
        log "built a node from the ball at $bx,$by (attempt $attempt)"
        break
    fi
    log "attempt $attempt: nothing built from the ball at $bx,$by"
done

convert "$frame" "$out/play.png"
log "wrote $out/play.png"
game_close
