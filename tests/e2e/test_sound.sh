#!/bin/bash
# The real game's sound reaches the device: the sound libraries are opened only once the
# title is on the screen, and the music plays from there on. SDL's disk driver writes what
# the mixer plays into a file, which holds sound after a few seconds on the title, and the
# game says nothing on stderr (SDL's disk driver announces itself, as only it does).
# Usage: test_sound.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

export E2E_AUDIO=disk SDL_DISKAUDIOFILE=$WORK/sound.raw SDL_DISKAUDIODELAY=0
game_to_title sound
poll 10 eval '(( $(stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0) > 400000 ))' ||
    fail "the sound device got no more than $(stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0) bytes"
"$WM_CLOSE" "$GAME_WIN" || fail "could not close the window"
game_wait_exit 3
(( GAME_STATUS == 0 )) || fail "the game ended with status $GAME_STATUS"
# SDL's disk driver announces itself (a driver for tests, which no player chooses).
said=$(grep -v '^CRITICAL: ' "$GAME_DIR/stderr" || true)
[[ -z $said ]] || fail "the game said: ${said:0:500}"
# 16-bit samples: the music is not silence.
loud=$(od -An -v -td2 -w2 "$SDL_DISKAUDIOFILE" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > 1000) n++ } END { print n + 0 }')
(( loud > 1000 )) || fail "the sound written is silence ($loud loud samples)"
log "the device got $(stat -c %s "$SDL_DISKAUDIOFILE") bytes, $loud loud samples"
