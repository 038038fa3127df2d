#!/bin/bash
# The replay viewer in the real window, on a recorded game of the corpus (90 s of a
# ladder being built):
# - a "Replay" label in the top right corner, from the first frame;
# - Space freezes the view (two shots a second apart are one picture) and shows the bar
#   with its text along the bottom; Space again sets the view moving;
# - paused, Right then Left gives the picture Left alone gave: the same frame, drawn alike;
# - Home shows the title screen the recording starts on;
# - a click at the right end of the bar jumps to the end: the replay prints the same
#   summary as the headless one; End afterwards shows that same last frame;
# - a copy of the recording with another seed parts from it at its first digest: the view
#   stops there with a line saying so, stderr names the frame, and the game ends with 1.
# Usage: test_replay_viewer.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
readonly RECORDING=$(readlink -f "$(dirname "$0")/../replays/ladder-60hz.qrec")
e2e_init "$@"

readonly LABEL=150x50+640+0
readonly BAR=800x50+0+750
readonly ABOVE_BAR=800x680+0+60

# settled NAME: a frozen view, kept as WORK/NAME.miff; prints the path.
settled()
{
    poll 10 frozen || fail "$1: the view did not stand still: $FROZEN_FACTS"
    cp "$FROZEN_SHOT" "$WORK/$1.miff"
    echo "$WORK/$1.miff"
}

expected=$(headless "$RECORDING") || fail "the recording does not replay headless"
screen_references
stage_res "$WORK/viewer"
game_start "$WORK/viewer" --replay "$RECORDING"
game_window
sleep 4
poll 5 animates || fail "the replay does not play"

# The label: white letters in the corner, where the sky has no sharp edges.
label_edges=$(edge_fraction "$(shot label)" "$LABEL")
fcheck "$label_edges > 0.02" || fail "no Replay label in the top right corner: edges $label_edges"
log "label: edges $label_edges in the corner"

# Space: a still picture with the bar; the bar's track and text make sharp edges.
key space
paused=$(settled paused)
bar_edges=$(edge_fraction "$paused" "$BAR")
fcheck "$bar_edges > 0.03" || fail "no bar along the bottom while paused: edges $bar_edges"
log "Space pauses; the bar's edges $bar_edges"
key space
poll 5 animates || fail "Space again did not set the view moving"
log "Space again goes on"

# Paused, Left, then Right and Left again: the frame Left showed, drawn alike.
key space
settled paused.again >/dev/null
key Left
back=$(settled back)
key Right
on=$(settled on)
key Left
again=$(settled back.again)
moved=$(rmse "$back" "$on" "$ABOVE_BAR")
same=$(rmse "$back" "$again")
fcheck "$moved > 0.01" || fail "Right did not move the replay on: RMSE $moved"
fcheck "$same < 0.002" || fail "Right then Left did not come back to the same picture: RMSE $same"
log "Left, Right, Left: RMSE $moved after Right, $same back"

# Home: the recording's start, the title screen (the label and the bar drawn over it).
key Home
home=$(settled home)
near=$(rmse "$home" "$TITLE_REF" "$ABOVE_BAR")
far=$(rmse "$home" "$INSTRUCTIONS_REF" "$ABOVE_BAR")
fcheck "$near < 0.08 && $far > $near * 2" ||
    fail "Home does not show the title: rmse $near to the title, $far to the instructions"
log "Home shows the title: rmse $near to the title, $far to the instructions"

# A click at the right end of the bar: the end, and the summary of a replay played through.
xdo mousemove --window "$GAME_WIN" 790 781 click 1
poll 10 test -s "$WORK/viewer/stdout" || fail "a click at the end of the bar did not reach the end"
[[ $(cat "$WORK/viewer/stdout") == "$expected" ]] ||
    fail "the replay ended on '$(cat "$WORK/viewer/stdout")', headless on '$expected'"
last=$(settled last)
log "a click in the bar jumps to the end: $expected"
key Home
settled home.again >/dev/null
key End
end=$(settled end)
same=$(rmse "$last" "$end" "$ABOVE_BAR")
fcheck "$same < 0.002" || fail "End did not show the last frame: RMSE $same"
log "End shows the last frame: RMSE $same"
game_close

# Another seed: the replay parts at its first digest and stops there.
parted=$WORK/parted.qrec
cp "$RECORDING" "$parted"
chmod u+w "$parted"
python3 - "$parted" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[19] ^= 1  # the seed's low byte, after the magic, the format, the version's length and "1.0.0"
open(sys.argv[1], "wb").write(data)
PY
stage_res "$WORK/parted"
game_start "$WORK/parted" --replay "$parted"
game_window
poll 20 grep -q "replay diverged at frame" "$WORK/parted/stderr" || fail "no word of the divergence on stderr"
stopped=$(settled stopped)
note_edges=$(edge_fraction "$stopped" 600x40+10+80)
fcheck "$note_edges > 0.02" || fail "no line about the divergence on the view: edges $note_edges"
log "a divergence stops the view with a line on it (edges $note_edges): $(head -n 1 "$WORK/parted/stderr")"
"$WM_CLOSE" "$GAME_WIN" || fail "could not send WM_DELETE_WINDOW to $GAME_WIN"
game_wait_exit 5
(( GAME_STATUS == 1 )) || fail "a diverged replay ended with status $GAME_STATUS"
