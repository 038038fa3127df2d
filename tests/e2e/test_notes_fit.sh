#!/bin/bash
# Every note fits in the view and can be read: F12's note in windows of 400 to 1055
# pixels, for a short folder, a very long one and a folder that cannot be made, lies
# whole inside the view (the picture with the note against the one before it), and its
# letters are tall enough to read in the smallest window.
# Usage: test_notes_fit.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
E2E_OWN_DISPLAY=1
E2E_SCREEN=1600x1200x24
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

long=$WORK/home/a-folder-name-far-longer-than-any-window-is-wide-$(printf 'x%.0s' {1..60})/and-one-more-level/data
blocked=$WORK/home/a-long-folder-that-is-a-file-$(printf 'y%.0s' {1..80})
mkdir -p "$WORK/home/.config" "$WORK/home/short" "$long"
touch "$blocked"

# note_box BEFORE AFTER: "X Y W H" of the pixels that differ between the two pictures,
# or nothing when none does.
note_box()
{
    local diff=$WORK/note-diff.miff
    convert "$1" "$2" -compose difference -composite -colorspace gray -threshold 8% "$diff"
    fcheck "$(convert "$diff" -format '%[fx:mean]' info:) > 0" || return 0
    local box
    box=$(convert "$diff" -format '%@' info:)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no bounding box in '$box'"
    echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# shows_note: the window shows a note that the picture BEFORE lacks. Sets BOX.
shows_note()
{
    local after w=0
    after=$(shot after)
    BOX=$(note_box "$BEFORE" "$after")
    [[ -n $BOX ]] || return 1
    read -r _ _ w _ <<<"$BOX"
    (( w > 20 ))
}

# fits SIDE DATA-HOME WHAT: in a SIDE x SIDE window, F12 on the title puts up a note
# that lies whole inside the view, with letters at least MIN_HEIGHT pixels tall.
fits()
{
    local side=$1 x y w h
    game_start_in_home "notes-$side-$3" "$2" --size "$side" -geometry +0+0
    BEFORE=$(shot before)
    key F12
    poll 10 shows_note || fail "$side px, $3: no note after F12 (box '$BOX')"
    read -r x y w h <<<"$BOX"
    (( x >= 2 && y >= 2 && x + w <= side - 2 && y + h <= side / 2 )) ||
        fail "$side px, $3: the note at ${w}x${h}+${x}+${y} runs off the ${side}-pixel view"
    (( h >= 12 )) || fail "$side px, $3: the note is only $h pixels tall"
    log "$side px, $3: note ${w}x${h}+${x}+${y} inside the view"
    game_close_noisy "$3"
}

# game_start_in_home NAME DATA-HOME OPTION...: the game with HOME in the test's folder.
game_start_in_home()
{
    local name=$1 data=$2
    shift 2
    [[ -n ${TITLE_REF:-} ]] || screen_references
    stage_res "$WORK/$name"
    HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$data game_start "$WORK/$name" "$@"
    game_window
    poll 30 shows_scaled_title || fail "$name: no title screen"
}

# shows_scaled_title: the window is not plain: the title has been drawn.
shows_scaled_title()
{
    ! uniform "$(shot title)"
}

# game_close_noisy WHAT: closes the game; a folder that cannot be made says so in one line.
game_close_noisy()
{
    "$WM_CLOSE" "$GAME_WIN" || fail "could not close the window"
    game_wait_exit 3
    (( GAME_STATUS == 0 )) || fail "the game ended with status $GAME_STATUS"
    if [[ $1 == blocked ]]; then
        grep -q 'is not a folder' "$GAME_DIR/stderr" || fail "no reason on stderr: $(cat "$GAME_DIR/stderr")"
    else
        game_quiet_stderr
    fi
}

for side in 400 600 719 800 1055; do
    fits "$side" "$WORK/home/short" short
    fits "$side" "$long" long
    fits "$side" "$blocked" blocked
done
