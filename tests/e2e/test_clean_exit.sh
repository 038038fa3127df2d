#!/bin/bash
# The game ends as cleanly as it plays: a headless replay and a windowed game closed the
# way a window manager does both end with status 0 and nothing on stderr, with the leak
# check on. In the sanitizer build (tools/test-sanitize.sh) that is LeakSanitizer's check
# at exit: the world's masses, springs and balls are freed, and the libraries' own blocks
# (Mesa's driver, libdbus) are what the game's built-in suppressions name. In any other
# build the same run checks the status and the silence alone.
# Usage: test_clean_exit.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The game's own suppressions only: none from the test programs' file.
export LSAN_OPTIONS=detect_leaks=1
export HOME=$WORK/home
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"

recording=$(dirname "$0")/../replays/ladder-60hz.qrec
status=0
headless "$recording" >"$WORK/replay.out" 2>"$WORK/replay.err" || status=$?
(( status == 0 )) || fail "the headless replay ended with status $status: $(head -c 800 "$WORK/replay.err")"
[[ ! -s $WORK/replay.err ]] || fail "the headless replay wrote on stderr: $(head -c 800 "$WORK/replay.err")"
log "headless replay: status 0, stderr silent ($(cat "$WORK/replay.out"))"

# A short game: play with the swarm falling, a screenshot and a saved game, then close.
game_to_title game
click 1
click 1
poll 10 animates || fail "play does not start"
key F12 F2
poll 10 eval 'compgen -G "$HOME/.local/share/quorbel/screenshots/*.png" >/dev/null' ||
    fail "no screenshot (stderr: $(head -c 300 "$GAME_DIR/stderr"))"
poll 10 eval 'compgen -G "$HOME/.local/share/quorbel/replays/*.qrec" >/dev/null' ||
    fail "no saved game (stderr: $(head -c 300 "$GAME_DIR/stderr"))"
game_close
log "windowed game closed: status 0, stderr silent"
