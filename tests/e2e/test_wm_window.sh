#!/bin/bash
# The game under a real window manager (openbox on the test's own display): maximized it
# shows the whole view in the centred square, between dark bars, and aims true: a ball
# seen in a screenshot is picked up, follows the pointer and attaches beside the tower.
# Full screen by F11 and by --fullscreen, there and back; full screen and a refused resize
# from outside start no loop of requests. Normal play leaves stderr empty.
# Usage: test_wm_window.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
E2E_OWN_DISPLAY=1
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
wm_start
screen_references
readonly DARK_BAR=60   # the bars' brightest channel stays below this

# square: sets SQ_LEFT, SQ_TOP and SQ_SIDE, the centred square of the window as it is.
square()
{
    local x y w h
    read -r x y w h < <(window_geometry)
    SQ_SIDE=$(( w < h ? w : h ))
    SQ_LEFT=$(( (w - SQ_SIDE) / 2 ))
    SQ_TOP=$(( (h - SQ_SIDE) / 2 ))
}

# px UNITS START: the window pixel of a point of the game's 800 x 800 units along one axis.
px()
{
    echo $(( $2 + ($1 * SQ_SIDE + 400) / 800 ))
}

# square_shot NAME: the square of a shot, scaled to 800 x 800. Prints the path.
square_shot()
{
    local full out=$WORK/$1-square.miff
    full=$(shot "$1")
    convert "$full" -crop "${SQ_SIDE}x${SQ_SIDE}+${SQ_LEFT}+${SQ_TOP}" +repage -resize 800x800! "$out"
    echo "$out"
}

# square_shows REFERENCE OTHER: the square, scaled, matches REFERENCE and not OTHER.
square_shows()
{
    square
    matches "$(square_shot square)" "$1" "$2"
}

# bars_dark: the bars beside the square (if any) are plain dark.
bars_dark()
{
    local full x y w h bar
    full=$(shot bars)
    read -r x y w h < <(window_geometry)
    square
    (( SQ_LEFT > 0 )) || return 0
    for bar in "${SQ_LEFT}x${h}+0+0" "${SQ_LEFT}x${h}+$(( SQ_LEFT + SQ_SIDE ))+0"; do
        for c in $(mean_rgb "$full" "$bar"); do
            (( c < DARK_BAR )) || { log "bar $bar is not dark: $(mean_rgb "$full" "$bar")"; return 1; }
        done
    done
}

# configures SECONDS: the ConfigureNotify events the game window gets in that time. The
# game asking again and again for a size the window manager refuses shows up here.
configures()
{
    timeout "$1" xev -id "$GAME_WIN" -event structure 2>/dev/null | grep -c ConfigureNotify || true
}

maximized_width()
{
    local x y w h
    read -r x y w h < <(window_geometry)
    (( w == 1280 && h > 900 && h < 1024 ))
}

fullscreen_now()
{
    window_size_is 1280 1024 && [[ $(wm_state) == *_NET_WM_STATE_FULLSCREEN* ]]
}

windowed_800()
{
    window_settled_full_size && [[ $(wm_state) != *_NET_WM_STATE_FULLSCREEN* ]]
}

# --- A plain start: 800 x 800, then maximized.
game_to_title wm
window_settled_full_size || fail "the window is not 800x800 under openbox: $(window_geometry)"
wmctrl -i -r "$GAME_WIN" -b add,maximized_vert,maximized_horz
poll 5 maximized_width || fail "the window did not maximize: $(window_geometry)"
read -r _ _ mw mh < <(window_geometry)
log "maximized to ${mw}x${mh}"
poll 5 square_shows "$TITLE_REF" "$INSTRUCTIONS_REF" || fail "maximized: the square does not show the title: $LAST_MATCH"
log "maximized: the whole title shows in the square ($LAST_MATCH)"
bars_dark || fail "maximized: the bars are not dark"
events=$(configures 1)
(( events <= 2 )) || fail "maximized: $events configure events in a second: the game keeps asking"
log "maximized: $events configure events in a second"

# A resize request while maximized: openbox refuses it; the game asks once, not on and on.
xdotool windowsize "$GAME_WIN" 640 480
events=$(configures 1)
(( events <= 3 )) || fail "refused resize: $events configure events in a second"
maximized_width || fail "the refused resize changed the window: $(window_geometry)"
log "refused resize: $events configure events in a second, still ${mw}x${mh}"

# Into play.
click 1
poll 5 square_shows "$INSTRUCTIONS_REF" "$TITLE_REF" || fail "no instructions after a click: $LAST_MATCH"
click 1
poll 5 animates || fail "play does not start"
sleep 3   # the start-up tower settles and balls gather on the ground

# Pick up a ball seen on the ground, drag it beside the tower and let go.
square
target_x=$(px 400 "$SQ_LEFT")
target_y=$(px 536 "$SQ_TOP")   # 3.3 m up in the starting view, over the tower's top spring
target_box="40x40+$(( target_x - 20 ))+$(( target_y - 20 ))"
before=$(black_fraction "$(shot before)" "$target_box")
fcheck "$before < 0.05" || fail "the target is not open sky before the drag: black $before"
held=""
for attempt in 1 2 3 4 5; do
    # Only between the side margins: a pointer resting in one scrolls the view, and the
    # target would no longer be over the tower.
    read -r bx by count < <(balls find "$(px 170 "$SQ_LEFT")" $(( SQ_TOP + SQ_SIDE * 3 / 4 )) $(( SQ_SIDE * 460 / 800 )) $(( SQ_SIDE / 4 - 2 )))
    (( count > 150 )) || { sleep 0.5; continue; }
    xdotool mousemove --window "$GAME_WIN" "$bx" "$by"
    sleep 0.2
    xdotool mousedown 1
    # Half way up, in open sky, the held ball must be drawn under the pointer.
    mid_x=$(( (bx + target_x) / 2 ))
    mid_y=$(px 300 "$SQ_TOP")
    xdotool mousemove --window "$GAME_WIN" "$mid_x" "$mid_y"
    sleep 0.4
    read -r cx cy count < <(balls centre "$mid_x" "$mid_y" 40)
    if (( count > 200 && (cx - mid_x) ** 2 + (cy - mid_y) ** 2 <= 25 )); then
        held="$bx,$by"
        log "attempt $attempt: ball at $bx,$by held; drawn at $cx,$cy under the pointer at $mid_x,$mid_y ($count px)"
        break
    fi
    log "attempt $attempt: no ball held from $bx,$by (orange near the pointer: $count px at $cx,$cy)"
    xdotool mouseup 1
    sleep 0.5
done
[[ -n $held ]] || fail "no ball could be picked up and dragged"
xdotool mousemove --window "$GAME_WIN" "$target_x" "$target_y"
sleep 0.4
read -r cx cy count < <(balls centre "$target_x" "$target_y" 40)
(( count > 200 && (cx - target_x) ** 2 + (cy - target_y) ** 2 <= 25 )) ||
    fail "the held ball is not under the pointer at $target_x,$target_y: $count px at $cx,$cy"
xdotool mouseup 1
attached()
{
    fcheck "$(black_fraction "$(shot after)" "$target_box") > 0.2"
}
poll 3 attached || fail "the ball released beside the tower did not attach (black $(black_fraction "$WORK/after.miff" "$target_box"))"
log "released at $target_x,$target_y: the ball is now a black node of the tower"

# Back to 800 x 800 when un-maximized.
wmctrl -i -r "$GAME_WIN" -b remove,maximized_vert,maximized_horz
poll 5 window_settled_full_size || fail "un-maximized, the window is not 800x800: $(window_geometry)"

# F11 into the full screen and back.
key F11
poll 5 fullscreen_now || fail "F11 did not make the window fullscreen: $(window_geometry) $(wm_state)"
sleep 0.5
fullscreen_now || fail "the full screen did not last: $(window_geometry)"
bars_dark || fail "fullscreen: the bars are not dark"
events=$(configures 1)
(( events <= 2 )) || fail "fullscreen: $events configure events in a second"
log "F11: fullscreen 1280x1024, $events configure events in a second"
key F11
poll 5 windowed_800 || fail "the second F11 did not bring back the 800x800 window: $(window_geometry) $(wm_state)"
log "F11 again: back to 800x800"

# The full screen from outside, as a window manager's own key would make it.
wmctrl -i -r "$GAME_WIN" -b add,fullscreen
poll 5 fullscreen_now || fail "wmctrl did not make the window fullscreen: $(window_geometry)"
events=$(configures 1)
(( events <= 3 )) || fail "fullscreen from outside: $events configure events in a second"
fullscreen_now || fail "fullscreen from outside did not last: $(window_geometry)"
wmctrl -i -r "$GAME_WIN" -b remove,fullscreen
poll 5 windowed_800 || fail "out of the full screen from outside, not 800x800: $(window_geometry)"
log "fullscreen from outside and back: $events configure events in a second while fullscreen"
game_close

# --- --fullscreen: the title fills the screen's square and stays; F11 gives the window.
stage_res "$WORK/fs"
game_start "$WORK/fs" --fullscreen
game_window
poll 10 fullscreen_now || fail "--fullscreen: not fullscreen: $(window_geometry) $(wm_state)"
poll 30 square_shows "$TITLE_REF" "$INSTRUCTIONS_REF" || fail "--fullscreen: no title in the square: $LAST_MATCH"
sleep 1
fullscreen_now || fail "--fullscreen did not last: $(window_geometry)"
bars_dark || fail "--fullscreen: the bars are not dark"
log "--fullscreen: the title fills the square of 1280x1024 ($LAST_MATCH)"
key F11
poll 5 windowed_800 || fail "F11 from --fullscreen did not give an 800x800 window: $(window_geometry) $(wm_state)"
poll 5 shows "$TITLE_REF" "$INSTRUCTIONS_REF" || fail "the 800x800 window does not show the title: $LAST_MATCH"
log "F11 from --fullscreen: an 800x800 window with the title"
game_close
