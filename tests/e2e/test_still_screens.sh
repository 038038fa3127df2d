#!/bin/bash
# A screen that cannot change until the player acts costs nothing: on the title, the
# instructions, a paused game and the last frame of a finished replay the game shows no
# frame for a second without input, and the first input brings one. The frames are
# counted (the game's buffer swaps), not timed. The waits are in no recorded frame, and a
# recording made across them replays to every digest, headless and in the window.
# Usage: test_still_screens.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
export E2E_COUNT_FRAMES=1

# still: no frame is shown for a whole second. Sets STILL_FACTS.
still()
{
    local before after
    before=$(frames_shown)
    sleep 1
    after=$(frames_shown)
    STILL_FACTS="frames $before -> $after in a second"
    (( after == before ))
}

# shows_more THAN: more than THAN frames have been shown.
shows_more()
{
    (( $(frames_shown) > $1 ))
}

# stays_still WHAT: the screen settles into stillness, then a pointer move (an input
# that changes nothing there) brings a frame, and it is still again.
stays_still()
{
    poll 10 still || fail "$1: frames go on without input: $STILL_FACTS"
    log "$1: $STILL_FACTS"
    local before
    before=$(frames_shown)
    xdo mousemove --window "$GAME_WIN" 300 $(( 300 + RANDOM % 100 ))
    poll 5 shows_more "$before" || fail "$1: a pointer move brought no frame"
    poll 10 still || fail "$1: frames go on after the move: $STILL_FACTS"
    log "$1: a pointer move brought a frame, then none: $STILL_FACTS"
}

# plays: play shows frame after frame, without input.
plays()
{
    local before
    before=$(frames_shown)
    sleep 1
    (( $(frames_shown) > before + 3 ))
}

recording=$WORK/still.qrec
game_to_title record --record "$recording"
[[ -s $GAME_DIR/frames ]] || fail "no frames counted: the counter did not load"
stays_still "title"
click 1
poll 5 shows "$INSTRUCTIONS_REF" "$TITLE_REF" || fail "no instructions after a click: $LAST_MATCH"
stays_still "instructions"
click 1
poll 5 plays || fail "play shows no frames after the second click"
sleep 2
key p
stays_still "paused"
key p
poll 5 plays || fail "play does not go on after p"
# The first frame after the pause is an ordinary one: the tower comes through standing.
sleep 2
key Escape
poll 10 still || fail "Escape: frames go on while paused: $STILL_FACTS"
key Escape
poll 5 plays || fail "play does not go on after Escape"
sleep 1
game_close
recorded_ms=$(( $(now_ms) - GAME_START_MS ))

# The waits are in no frame: the game time falls short of the time the game ran by at
# least the seconds spent checking that the still screens stayed still. The window replay
# ends on the same line, then stays on its last frame without drawing; F2 there puts up a
# note (a frame) and takes it down when it is due (one more).
replays_alike "$recording" "$recorded_ms" 4
[[ $HEADLESS =~ ,\ ([0-9.]+)\ s\ of\ game\ time ]] || fail "no game time in '$HEADLESS'"
fcheck "${BASH_REMATCH[1]} * 1000 < $recorded_ms - 6000" ||
    fail "the recording holds ${BASH_REMATCH[1]} s of game time for a game of $recorded_ms ms: the waits were handed to the world"
poll 10 still || fail "finished replay: frames go on: $STILL_FACTS"
log "finished replay: $STILL_FACTS"
before=$(frames_shown)
key F2
poll 5 shows_more "$before" || fail "finished replay: F2 brought no frame for its note"
poll 10 shows_more $(( before + 1 )) || fail "finished replay: the note was not taken down"
poll 10 still || fail "finished replay: frames go on after the note: $STILL_FACTS"
log "finished replay: F2's note shown and taken down in $(( $(frames_shown) - before )) frames"
game_close
