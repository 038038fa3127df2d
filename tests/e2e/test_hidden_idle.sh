#!/bin/bash
# Polite on the desktop: while its window is hidden the game stops asking for frames (none
# is shown, counted by the game's buffer swaps); shown again, it plays on with the tower
# as it was.
# Usage: test_hidden_idle.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

export E2E_COUNT_FRAMES=1

# frames_in_a_second: the frames the game showed over about a second.
frames_in_a_second()
{
    local before
    before=$(frames_shown)
    sleep 1
    echo $(( $(frames_shown) - before ))
}

game_to_title run
click 1
click 1
poll 10 animates || fail "play does not start"
# Let the start-up tower land, so the picture before hiding is the standing tower.
tower_settled()
{
    black=$(black_fraction "$(shot tower)" 400x300+200+500)
    fcheck "$black > 0.03"
}
poll 10 tower_settled || fail "no tower in play (black share $black)"

visible=$(frames_in_a_second)
log "visible: $visible frames in a second"

xdotool windowunmap --sync "$GAME_WIN"
# The game learns of it through its event queue: wait until a second passes without a frame.
settled()
{
    hidden=$(frames_in_a_second)
    (( hidden == 0 ))
}
poll 10 settled || fail "the game goes on drawing while hidden ($hidden frames in a second)"
log "hidden: no frame in a second"

xdotool windowmap --sync "$GAME_WIN"
poll 10 animates || fail "play does not resume when the window shows again"
again=$(frames_in_a_second)
log "shown again: $again frames in a second"

(( visible > 3 )) || fail "the game does not draw while visible ($visible frames in a second)"
(( again > 3 )) || fail "shown again, the game does not draw ($again frames in a second)"

# The frame after the gap is an ordinary one; the tower comes through standing.
poll 10 tower_settled || fail "the tower is gone after the window was hidden (black share $black)"
game_close
