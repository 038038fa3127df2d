#!/bin/bash
# F12 in the real game: the screenshot lands in the Quorbel folder of the Pictures folder
# that ~/.config/user-dirs.dirs names, as an 800 x 800 PNG that matches the window; a
# second one is a second file; a folder that cannot be made gives one line on stderr and
# the game plays on. F12 changes nothing in the game: the recording made meanwhile
# replays with every digest.
# Usage: test_screenshot.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

export HOME=$WORK/home
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME/.config"
printf 'XDG_PICTURES_DIR="$HOME/Bilder"\n' >"$HOME/.config/user-dirs.dirs"
folder=$HOME/Bilder/Quorbel
# The number of whole 800 x 800 PNG pictures in the folder (a file being written is not one yet).
pictures()
{
    local n=0 f
    for f in "$folder"/quorbel-*.png; do
        [[ -e $f && $(identify -format '%m %w %h' "$f" 2>/dev/null) == "PNG 800 800" ]] && n=$((n + 1))
    done
    echo "$n"
}

recording=$WORK/game.qrec
stage_res "$WORK/game"
game_start "$WORK/game" --record "$recording"
game_window
# The title screen stands still: the picture must be the window as it shows it.
sleep 1
key F12
poll 5 eval '(( $(pictures) == 1 ))' || fail "no 800x800 PNG in $folder (stderr: $(head -c 300 "$GAME_DIR/stderr"))"
first=$(find "$folder" -name 'quorbel-*.png')
window=$(shot title)
# Below the note that now says where the picture went.
difference=$(rmse "$first" "$window" 800x640+0+160)
fcheck "$difference < 0.02" || fail "the screenshot differs from the window: RMSE $difference"
log "title screenshot $first, RMSE $difference against the window"

click 1
click 1
sleep 1
key F12
poll 5 eval '(( $(pictures) == 2 ))' || fail "the second F12 did not give a second file"

# The folder is now a file: the game says why and goes on.
mv "$folder" "$folder.saved"
touch "$folder"
key F12
poll 5 eval '[[ -s $GAME_DIR/stderr ]]' || fail "no word on stderr for a folder that cannot be made"
[[ $(cat "$GAME_DIR/stderr") == "quorbel: cannot save the screenshot: $folder: is not a folder" ]] ||
    fail "unexpected stderr: $(cat "$GAME_DIR/stderr")"
sleep 0.5
game_alive || fail "the game ended after a failed screenshot"

"$WM_CLOSE" "$GAME_WIN" || fail "could not close the window"
game_wait_exit 3
(( GAME_STATUS == 0 )) || fail "the game ended with status $GAME_STATUS"
summary=$(headless "$recording") ||
    fail "the recording made with F12 did not replay: $summary"
log "replayed: $summary"
