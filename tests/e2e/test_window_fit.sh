#!/bin/bash
# The window fits the desktop, under openbox (and without a window manager) on screens of
# several sizes, one with a panel (openbox's margins, which it takes off the work area as
# a panel's strut does): 800 x 800 where the work area holds it with the frame, else the
# largest square that does; all of the window, frame included, on the work area; in play
# the ground and the tower's base in view. A size (--size, -geometry) above what fits is refused with the
# limit; -geometry's place is kept. The window carries the game's class and icon, and the
# window manager knew the class when it took the window on.
# Usage: test_window_fit.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
E2E_OWN_DISPLAY=1
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
screen_references

# A work area with a panel along the bottom, as openbox makes it from its margins.
panel_config()
{
    cat >"$WORK/rc-$1.xml" <<XML
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>$1</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
    echo "$WORK/rc-$1.xml"
}

# desktop SCREEN PANEL: a fresh screen under openbox with a panel of PANEL pixels below,
# or with PANEL "none" a bare screen without a window manager. Sets WA_X WA_Y WA_W WA_H,
# the work area openbox announces (the screen without it).
desktop()
{
    e2e_new_screen "$1"
    if [[ $2 == none ]]; then
        WA_X=0 WA_Y=0 WA_W=${1%x*} WA_H=${1#*x}
        return
    fi
    if (( $2 > 0 )); then wm_start "$(panel_config "$2")"; else wm_start; fi
    read -r WA_X WA_Y WA_W WA_H < <(xprop -root -notype 32c _NET_WORKAREA | tr -d ',' | awk '{ print $3, $4, $5, $6 }')
    (( WA_H == ${1#*x} - $2 )) || fail "$1: openbox's work area is ${WA_W}x$WA_H, not $2 px less"
}

# frame: sets FL FR FT FB, the frame openbox put around the game's window (none without
# a window manager).
frame()
{
    local extents
    if [[ -z ${E2E_WM_PID:-} ]]; then
        FL=0 FR=0 FT=0 FB=0
        return
    fi
    extents=$(xprop -id "$GAME_WIN" -notype 32c _NET_FRAME_EXTENTS) || return 1
    read -r FL FR FT FB < <(tr -d ',' <<<"$extents" | awk '{ print $3, $4, $5, $6 }')
    [[ -n $FB ]]
}

# settled SIDE: the window is SIDE x SIDE with its frame, over five checks in a row.
settled()
{
    local i
    for i in 1 2 3 4 5; do
        window_size_is "$1" "$1" && frame || return 1
        sleep 0.1
    done
}

# scaled_shot NAME: a shot of the window scaled to 800 x 800. Prints the path.
scaled_shot()
{
    local full
    full=$(shot "$1")
    convert "$full" -resize 800x800! "$WORK/$1-800.miff"
    echo "$WORK/$1-800.miff"
}

# title_shown: the window, whatever its size, shows the whole title picture.
title_shown()
{
    matches "$(scaled_shot title)" "$TITLE_REF" "$INSTRUCTIONS_REF"
}

# ground_in_view NAME: a shot in play, scaled to 800 x 800, shows the hills above the
# ground line at the bottom left (the balls walk below them) and the black tower
# standing on the ground in the bottom middle.
ground_in_view()
{
    local scaled hills base
    scaled=$(scaled_shot "$1")
    hills=$(off_share "$scaled" "$VIEW_START" 150x60+0+690)
    base=$(black_fraction "$scaled" 400x100+200+700)
    GROUND_FACTS="hills off $hills, black at the tower's base $base"
    fcheck "$hills < 0.3 && $base > 0.02"
}
VIEW_START=$(reference_view 5 5 view-start)

# --- The screens: SCREEN PANEL [OPTION...]. The side expected is worked out from what
# openbox says of its work area and frame, so another theme's frame changes nothing.
cases=(
    "1280x1024 0"
    "1024x768 24"
    "1280x720 0"
    "1920x1080 0 --size 1000"
    "1366x768 none"
)
for c in "${cases[@]}"; do
    read -r screen panel options <<<"$c"
    desktop "$screen" "$panel"
    name=${screen}-$panel
    stage_res "$WORK/$name"
    # shellcheck disable=SC2086
    game_start "$WORK/$name" $options
    game_window
    poll 10 frame || fail "$name: openbox gave the window no frame extents"
    if [[ -n $options ]]; then
        side=${options##* }
    else
        side=$(( WA_W - FL - FR < WA_H - FT - FB ? WA_W - FL - FR : WA_H - FT - FB ))
        (( side > 800 )) && side=800
    fi
    poll 10 settled "$side" || fail "$name: the window is not ${side}x$side: $(window_geometry)"
    read -r x y w h < <(window_geometry)
    left=$(( x - FL )) top=$(( y - FT )) right=$(( x + w + FR )) bottom=$(( y + h + FB ))
    log "$name ${options:-(no option)}: window ${w}x$h at $x,$y; frame $FL,$FR,$FT,$FB; outer $left,$top to $right,$bottom; work area ${WA_W}x$WA_H+$WA_X+$WA_Y"
    (( left >= WA_X && top >= WA_Y && right <= WA_X + WA_W && bottom <= WA_Y + WA_H )) ||
        fail "$name: the window with its frame, $left,$top to $right,$bottom, leaves the work area"
    # Where 800 x 800 fits, the frame's corner stays where the game has always put it.
    if (( side == 800 )); then
        (( left == 100 && top == 100 )) || fail "$name: the 800x800 window's frame is at $left,$top, not 100,100"
    fi
    poll 30 title_shown || fail "$name: no title screen: $LAST_MATCH"
    xdotool mousemove --window "$GAME_WIN" $(( side / 2 )) $(( side / 2 )) click 1
    sleep 0.5
    xdotool click 1
    poll 5 animates || fail "$name: play does not start"
    sleep 2   # the start-up tower falls onto the ground
    poll 10 ground_in_view "$name-play" || fail "$name: $GROUND_FACTS"
    log "$name: $GROUND_FACTS"
    game_close
done

# --- What a desktop knows of the window.
desktop 1920x1080 0
stage_res "$WORK/props"
game_start "$WORK/props"
game_window
poll 10 eval '[[ $(xprop -id "$GAME_WIN" WM_CLASS) == *"\"quorbel\", \"Quorbel\""* ]]' ||
    fail "no class on the window: $(xprop -id "$GAME_WIN" WM_CLASS)"
# Openbox reads the class once, when it takes a window on: it knew it then (the game maps
# its window again once the class is set, which a slow machine may not have seen through).
poll 10 eval '[[ $(xprop -id "$GAME_WIN" _OB_APP_CLASS) == *"\"Quorbel\""* ]]' ||
    fail "openbox took the window on without its class: $(xprop -id "$GAME_WIN" _OB_APP_CLASS)"
# The icon is the game's own, pixel for pixel (openbox puts a stock icon of its own on a
# window that has none).
xprop -id "$GAME_WIN" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ' >"$WORK/icon.x"
/usr/bin/python3 - "$BUILD/res/icons/quorbel.tga" >"$WORK/icon.tga.txt" <<'PY'
import sys
from PIL import Image
icon = Image.open(sys.argv[1]).convert("RGBA")
values = [icon.width, icon.height]
values += [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in icon.getdata()]
print(",".join(str(v) for v in values))
PY
cmp -s "$WORK/icon.x" "$WORK/icon.tga.txt" ||
    fail "the window's icon is not res/icons/quorbel.tga: $(head -c 80 "$WORK/icon.x")"
log "class $(xprop -id "$GAME_WIN" WM_CLASS | sed 's/.*= //'), icon $(cut -d, -f1,2 "$WORK/icon.x" | tr , x) from res/icons/quorbel.tga"
game_close

# Without its icon file the window opens all the same, without a word.
stage_res "$WORK/no-icon"
rm "$WORK/no-icon/res/icons/quorbel.tga"
game_start "$WORK/no-icon"
game_window
poll 30 shows "$TITLE_REF" "$INSTRUCTIONS_REF" || fail "no icon file: no title screen: $LAST_MATCH"
game_close

# --- -geometry: its place is kept, and its size goes by --size's rules.
stage_res "$WORK/geometry"
game_start "$WORK/geometry" -geometry 600x600+50+40
game_window
poll 10 settled 600 || fail "-geometry 600x600+50+40: the window is not 600x600: $(window_geometry)"
read -r x y w h < <(window_geometry)
(( x - FL == 50 && y - FT == 40 )) || fail "-geometry +50+40: the frame is at $(( x - FL )),$(( y - FT ))"
log "-geometry 600x600+50+40: window ${w}x$h at $x,$y, frame at $(( x - FL )),$(( y - FT ))"
game_close

# --- Sizes above what the desktop holds: 1024x768 with a panel holds 743 less the panel.
desktop 1024x768 24
limit=$(( WA_H - 25 ))   # openbox's frame: 20 above, 5 below
refused=("--size 800" "-geometry 800x800" "-geometry 744x744+0+0")
for args in "${refused[@]}"; do
    # shellcheck disable=SC2086
    game_start "$WORK/geometry" $args
    game_wait_exit 10
    (( GAME_STATUS == 2 )) || fail "$args: status $GAME_STATUS, not 2"
    message=$(cat "$GAME_DIR/stderr")
    [[ $message == "quorbel: ${args%% *} wants "*"from 400 to $limit "* ]] || fail "$args: $message"
    log "$args: '$message'"
done
# The largest that fits is taken.
game_start "$WORK/geometry" --size "$limit"
game_window
poll 10 settled "$limit" || fail "--size $limit: the window is not ${limit}x$limit: $(window_geometry)"
game_close
