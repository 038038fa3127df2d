#!/bin/bash
# The game on a display without a window manager: F11 and --fullscreen cover the screen
# from its corner, F11 again puts the window back where it was at its size, as often as
# it is pressed; Ctrl+Q ends the game with status 0 and a silent stderr, on every screen,
# fullscreen or not, and with a window manager too.
# Usage: test_bare_desktop.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
E2E_OWN_DISPLAY=1
E2E_SCREEN=1280x1024x24
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# placed_at X Y W H: the window's geometry is exactly that.
placed_at()
{
    [[ $(window_geometry) == "$1 $2 $3 $4" ]]
}

# toggles_back X Y W H: F11 covers the screen from its corner, F11 again gives the window
# back its place and size; twice over, so no second press drifts it.
toggles_back()
{
    local round
    for round in 1 2; do
        key F11
        poll 5 placed_at 0 0 1280 1024 || fail "F11 ($round) did not cover the screen: $(window_geometry)"
        key F11
        poll 5 placed_at "$@" || fail "F11 again ($round) did not put the window back at $*: $(window_geometry)"
    done
    log "F11 twice, twice over: 0 0 1280 1024 and back to $*"
}

# to_title NAME OPTION...: a game started with the options, up to its first picture.
to_title()
{
    stage_res "$WORK/$1"
    game_start "$WORK/$1" "${@:2}"
    game_window
    poll 30 eval '! uniform "$(shot first)"' || fail "$1: nothing drawn"
}

# quits: Ctrl+Q ends the game at once, status 0, nothing on stderr.
quits()
{
    # The window is gone before the keys are let go: xdotool's releases then find no
    # window, and say so.
    xdotool key --window "$GAME_WIN" ctrl+q 2>/dev/null || true
    game_wait_exit 5
    (( GAME_STATUS == 0 )) || fail "Ctrl+Q ended the game with status $GAME_STATUS"
    game_quiet_stderr
}

to_title placed -geometry 500x500+300+50
poll 5 placed_at 300 50 500 500 || fail "-geometry 500x500+300+50 put the window at $(window_geometry)"
toggles_back 300 50 500 500
click 1
click 1
poll 5 animates || fail "play does not start"
toggles_back 300 50 500 500
key F11
poll 5 placed_at 0 0 1280 1024 || fail "F11 in play did not cover the screen: $(window_geometry)"
quits
log "Ctrl+Q in play, fullscreen: status 0"

to_title full --fullscreen
poll 5 placed_at 0 0 1280 1024 || fail "--fullscreen did not cover the screen from its corner: $(window_geometry)"
key F11
poll 5 placed_at 100 100 800 800 || fail "F11 after --fullscreen did not bring the window to 100,100: $(window_geometry)"
quits
log "--fullscreen: 0 0 1280 1024, F11 gives 100 100 800 800; Ctrl+Q on the title: status 0"

# Under a window manager Ctrl+Q ends the game as well, while it is paused.
wm_start
game_to_title managed
click 1
click 1
poll 5 animates || fail "play does not start under the window manager"
key p
quits
log "Ctrl+Q under openbox, paused: status 0"
