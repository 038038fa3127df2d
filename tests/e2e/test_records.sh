#!/bin/bash
# The hall of fame in the real game: h on the title shows the verified games of the
# replays folder over the title (the cache empty: they are verified in the background and
# fill in), h again gives the title back unchanged, and a digit plays the chosen game back
# in the window, whose summary at the end tells the same best height and balls as
# --verify's line for that file. None of it is recorded: the --record file of the game on
# the title replays with every digest.
# Usage: test_records.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

export HOME=$WORK/home
export XDG_DATA_HOME=$WORK/data
export XDG_CACHE_HOME=$WORK/cache
folder=$XDG_DATA_HOME/quorbel/replays
mkdir -p "$HOME" "$folder"

# A short game of our own: through the screens into play, balls falling for a while.
stage_res "$WORK/made"
game_start "$WORK/made" --record "$WORK/made.qrec"
game_window
click 1
click 1
sleep 3
game_close
cp "$WORK/made.qrec" "$folder/a-made.qrec"
echo "my best towers" >"$folder/b-notes.txt"
verify_line=$("$QUORBEL" --verify "$folder/a-made.qrec") || fail "the made game does not verify: $verify_line"
log "--verify: $verify_line"
[[ $verify_line =~ verified:\ best\ ([0-9.]+)\ m,\ ([0-9]+)\ balls ]] || fail "unexpected --verify line: $verify_line"
best=${BASH_REMATCH[1]}
used=${BASH_REMATCH[2]}

game_to_title look --record "$WORK/title.qrec"
title=$(shot title)
key h
poll 10 eval '! matches "$(shot table)" "$TITLE_REF" "$INSTRUCTIONS_REF"' ||
    fail "h did not show the table over the title: $LAST_MATCH"
# The verification came in from the background: the cache holds the made game's.
poll 20 eval '[[ -n $(ls "$XDG_CACHE_HOME/quorbel" 2>/dev/null) ]]' || fail "nothing was verified in the background"
sleep 0.5
withTable=$(shot with-table)
key h
poll 10 shows "$TITLE_REF" "$INSTRUCTIONS_REF" || fail "h again did not give the title back: $LAST_MATCH"
fcheck "$(rmse "$(shot back)" "$title") < 0.01" || fail "the title changed under the table"
key h
sleep 0.5
fcheck "$(rmse "$(shot again)" "$withTable") < 0.01" || fail "the table opened otherwise the second time"
key 1
# The made game plays back in the window at its pace and prints its summary at the end.
poll 30 eval '[[ -s $GAME_DIR/stdout ]]' || fail "no replay summary (stderr: $(head -c 300 "$GAME_DIR/stderr"))"
summary=$(cat "$GAME_DIR/stdout")
log "replayed: $summary"
[[ $summary == *", best $best m, $used balls used"* ]] ||
    fail "the replay's summary '$summary' does not tell best $best m and $used balls as --verify did"
game_close

# The game on the title holds none of the table's keys: it replays to every digest.
headless "$WORK/title.qrec" >/dev/null 2>"$WORK/title.err" || fail "the title's recording: $(cat "$WORK/title.err")"
[[ ! -s $WORK/title.err ]] || fail "the title's recording said: $(cat "$WORK/title.err")"
