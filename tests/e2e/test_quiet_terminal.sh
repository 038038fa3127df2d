#!/bin/bash
# Without a sound device the game says so in its own one line and nothing from the
# libraries beneath it reaches the terminal; it plays on in silence and closes cleanly.
# Usage: test_quiet_terminal.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# ALSA with a card that no machine has: the library's search for it fails step by step.
export E2E_AUDIO=alsa AUDIODEV=hw:99
game_to_title nosound
click 1
click 1
poll 5 animates || fail "play does not start without sound"
"$WM_CLOSE" "$GAME_WIN" || fail "could not close the window"
game_wait_exit 3
(( GAME_STATUS == 0 )) || fail "the game ended with status $GAME_STATUS"
lines=$(wc -l <"$GAME_DIR/stderr")
(( lines == 1 )) || fail "$lines lines on stderr, not 1: $(head -c 800 "$GAME_DIR/stderr")"
grep -q '^quorbel: cannot open the audio device, playing without sound (' "$GAME_DIR/stderr" ||
    fail "not the game's own line: $(cat "$GAME_DIR/stderr")"
log "no sound device: one line, '$(cat "$GAME_DIR/stderr")'"
