#!/bin/bash
# F2 in the real game: the game so far lands in $XDG_DATA_HOME/quorbel/replays (here
# ~/.local/share, XDG_DATA_HOME unset) as a complete recording. It replays headless with
# every digest matched and its end checked, and it is the same game as the one recorded
# with --record at the same time: byte for byte up to F2's frame, and the --record file
# cut there replays to the same summary. A second F2 gives a second, longer file. A
# folder that cannot be made gives one line on stderr and the game plays on. F2 changes
# nothing in the game: the --record file replays with every digest. The three files are
# listed as the player's own games, by their content.
# Usage: test_save_game.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

export HOME=$WORK/home
unset XDG_DATA_HOME
mkdir -p "$HOME"
folder=$HOME/.local/share/quorbel/replays

# The number of saved games in the folder.
saved()
{
    local n=0 f
    for f in "$folder"/quorbel-*.qrec; do
        [[ -s $f ]] && n=$((n + 1))
    done
    echo "$n"
}

recording=$WORK/game.qrec
stage_res "$WORK/game"
game_start "$WORK/game" --record "$recording"
game_window
click 1
click 1
# Balls fall, land and start for the tower.
sleep 3
xdo mousemove --window "$GAME_WIN" 300 500
key F2
poll 5 eval '(( $(saved) == 1 ))' || fail "no saved game in $folder (stderr: $(head -c 300 "$GAME_DIR/stderr"))"
first=$(ls "$folder"/quorbel-*.qrec)
[[ $(basename "$first") =~ ^quorbel-[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.qrec$ ]] ||
    fail "the saved game's name has no date and time: $first"
sleep 2
key F2
poll 5 eval '(( $(saved) == 2 ))' || fail "the second F2 did not give a second file"
second=$(ls "$folder"/quorbel-*.qrec | grep -v -x -F "$first")

# The folder is now a file: the game says why, once, and goes on.
mv "$folder" "$folder.saved"
touch "$folder"
key F2
poll 5 eval '[[ -s $GAME_DIR/stderr ]]' || fail "no word on stderr for a folder that cannot be made"
before=$(shot before)
sleep 0.5
after=$(shot after)
game_alive || fail "the game ended after a failed save"
[[ $(cat "$GAME_DIR/stderr") == "quorbel: cannot save the game: $folder: is not a folder" ]] ||
    fail "unexpected stderr: $(cat "$GAME_DIR/stderr")"
moved=$(rmse "$before" "$after")
fcheck "$moved > 0" || fail "the game stood still after a failed save"
rm "$folder"
mv "$folder.saved" "$folder"
"$WM_CLOSE" "$GAME_WIN" || fail "could not close the window"
game_wait_exit 3
(( GAME_STATUS == 0 )) || fail "the game ended with status $GAME_STATUS"

whole=$(headless "$recording" 2>"$WORK/whole.err") || fail "the --record file did not replay: $(cat "$WORK/whole.err")"
[[ ! -s $WORK/whole.err ]] || fail "the --record file's replay said: $(cat "$WORK/whole.err")"
log "--record: $whole"
for game in "$first" "$second"; do
    summary=$(headless "$game" 2>"$WORK/saved.err") || fail "$game did not replay: $(cat "$WORK/saved.err")"
    [[ ! -s $WORK/saved.err ]] || fail "$game's replay said: $(cat "$WORK/saved.err")"
    # All but the end record (a tag, a digest of 8 bytes and the best height of 4) is the --record file's start.
    body=$(( $(stat -c %s "$game") - 13 ))
    cmp -s -n "$body" "$game" "$recording" || fail "$game is not the --record file up to its end"
    head -c "$body" "$recording" >"$WORK/cut.qrec"
    cut=$(headless "$WORK/cut.qrec" 2>/dev/null) || fail "the --record file cut at $body bytes did not replay"
    [[ $summary == "$cut" ]] || fail "$game ends on '$summary', the --record file at the same frame on '$cut'"
    log "saved: $summary"
done
(( $(stat -c %s "$second") > $(stat -c %s "$first") )) || fail "the second save is not longer than the first"

# The game lists every recording it wrote for its player by its content, F2's saves and
# the --record file once closed, and nothing else: those replay without the work limit.
list=$HOME/.local/share/quorbel/own-games
[[ -f $list ]] || fail "no list of the player's own games at $list"
expected=$(sha256sum "$first" "$second" "$recording" | cut -d' ' -f1 | sort)
[[ $(sort "$list") == "$expected" ]] || fail "the list of own games holds '$(cat "$list")', not the three files' hashes"
