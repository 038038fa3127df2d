#!/bin/bash
# Home brings a lost view back: the pointer in the left margin scrolls the view away until
# no tower is left in it; back in the middle the view stays lost; Home brings the tower back
# into view. The game is recorded and replays to every digest, headless and in the window.
# Usage: test_home.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The view without the height arrow's column, the one other black thing drawn.
readonly VIEW=660x800+0+0

tower_share()
{
    black=$(black_fraction "$(shot view)" "$VIEW")
}
tower_in_view()
{
    tower_share
    fcheck "$black > 0.008"
}
tower_gone()
{
    tower_share
    fcheck "$black < 0.0005"
}

recording=$WORK/home.qrec
game_to_play record --steady --record "$recording"
poll 10 tower_in_view || fail "no tower in view (black share $black)"
log "the tower stands in view: black share $black"

xdo mousemove --window "$GAME_WIN" 0 400
poll 10 tower_gone || fail "the view did not scroll away from the tower (black share $black)"
xdo mousemove --window "$GAME_WIN" 400 400
sleep 0.5
tower_gone || fail "the view came back by itself (black share $black)"
log "scrolled away: black share $black"

key Home
poll 5 tower_in_view || fail "Home did not bring the tower back (black share $black)"
log "Home: the tower is back in view, black share $black"
sleep 0.5
game_close
recorded_ms=$(( $(now_ms) - GAME_START_MS ))

replays_alike "$recording" "$recorded_ms" 8
tower_in_view || fail "the window replay does not end with the tower in view (black share $black)"
log "the window replay ends with the tower in view"
game_close
