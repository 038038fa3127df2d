#!/bin/bash
# The game as a player meets it: the window, the title and instruction screens, play with
# its backdrop, tower, HUD and height arrow, the zoom keys, wheel notches and a resize
# request on every screen.
# Usage: test_screens.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

game_to_title run
log "title shows ($LAST_MATCH)"
[[ $(mean_rgb "$WORK/showing.miff" 800x800+0+0) != "$E2E_CLEAR_RGB" ]] || fail "title is the clear colour"
name=$(xdotool getwindowname "$GAME_WIN")
[[ $name == "Quorbel!" ]] || fail "window title is '$name'"
window_is_full_size || fail "window is not 800x800: $(window_geometry)"

# stays_on SCREEN OTHER KEY...: the zoom keys and wheel notches leave SCREEN as it is.
# Had "w" or "s" moved the camera, the screen picture would be drawn at another size; had
# a notch counted as a press, the screen would have moved on. The resize request comes
# after them, so once the window is back to 800x800 they were all handled.
stays_on()
{
    local screen=$1 other=$2 button
    shift 2
    key "$@"
    for button in 4 5 6 7; do click "$button"; done
    request_resize
    if poll 1 eval '! shows "$screen" "$other"'; then
        fail "$(basename "$screen") changed after keys $*, the wheel and a resize: $LAST_MATCH"
    fi
    log "$(basename "$screen") unchanged by keys $*, the wheel and a resize"
}

stays_on "$TITLE_REF" "$INSTRUCTIONS_REF" w w w s

# A click shows the instructions, drawn at the same size as the title.
click 1
poll 5 shows "$INSTRUCTIONS_REF" "$TITLE_REF" || fail "no instructions after a click: $LAST_MATCH"
log "instructions show ($LAST_MATCH)"
stays_on "$INSTRUCTIONS_REF" "$TITLE_REF" s s s w

# A click starts play: the picture moves.
click 1
poll 5 animates || fail "play does not start after the second click"
log "play runs"

# The starting view, x -5..5 and y 0..10 m; after four zoom-out steps of 0.55273 m the
# camera backs away to 7.21092 m and the ground limit lifts it as high; four zoom-in steps
# bring it back to 5 m from the plane but leave it at that height.
view_start=$(reference_view 5 5 view-start)
view_out=$(reference_view 7.21092 7.21092 view-out)
view_back=$(reference_view 7.21092 5 view-back)
# A stretch of sky that no cloud, ball path, HUD or tower covers in any of the three views.
readonly SKY=300x120+460+90

# sees_view REFERENCE OTHER: the sky region matches REFERENCE and not OTHER.
sees_view()
{
    local frame near far
    frame=$(shot view)
    near=$(off_share "$frame" "$1" "$SKY")
    far=$(off_share "$frame" "$2" "$SKY")
    VIEW_FACTS="sky pixels off: $near against $(basename "$1"), $far against $(basename "$2")"
    fcheck "$near < 0.3 && $far > 0.6"
}

# play_checks NAME: backdrop, HUD, tower and arrow of the starting view. Sets PLAY_FACTS.
play_checks()
{
    local frame sky hud_edges sky_edges black arrow expected
    frame=$(shot "$1")
    sky=$(off_share "$frame" "$view_start" "$SKY")
    hud_edges=$(edge_fraction "$frame" 250x62+8+12)
    sky_edges=$(edge_fraction "$frame" 250x62+540+12)
    black=$(black_fraction "$frame" 400x300+200+500)
    arrow=$(mean_rgb "$frame" 5x5+748+748)
    expected=$(convert "$BUILD/res/images/arrow.tga" -alpha off -resize 75x75! -gravity center \
        -crop 5x5+0+0 +repage -format '%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]' info:)
    PLAY_FACTS="sky pixels off $sky, HUD edges $hud_edges vs sky $sky_edges, tower black $black, arrow centre ($arrow) for ($expected)"
    # The backdrop fills the view.
    fcheck "$sky < 0.3" || return 1
    # White text at half opacity makes many sharp steps; the sky beside it has none.
    fcheck "$hud_edges > 0.04 && $hud_edges > 4 * $sky_edges" || return 1
    # The black tower stands in the bottom middle.
    fcheck "$black > 0.03" || return 1
    # The arrow is drawn last, so its centre pixel is the picture's centre, whatever lies
    # under it and whichever way it points.
    colours_near "$arrow" "$expected" 30
}

# colours_near "R G B" "R G B" TOLERANCE
colours_near()
{
    local a b i
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    for i in 0 1 2; do
        (( ${a[i]} - ${b[i]} <= $3 && ${b[i]} - ${a[i]} <= $3 )) || return 1
    done
}

poll 10 play_checks play || fail "play screen: $PLAY_FACTS"
log "play screen: $PLAY_FACTS"

# Wheel notches in play neither zoom nor crash, and a resize request is put right; the
# frames after it are whole again.
for button in 4 5 6 7 4 5 6 7; do click "$button"; done
request_resize
game_alive || fail "the game died after wheel notches in play"
poll 5 animates || fail "play stopped after wheel notches and a resize"
poll 10 play_checks after-resize || fail "play screen after wheel notches and a resize: $PLAY_FACTS"
log "wheel notches and a resize change nothing: $PLAY_FACTS"

# "w" backs the camera away: the tower shrinks to about (5 / 7.2)^2 of its area. Balls
# climbing it hide a varying part of it, so the bound is loose; the backdrop check above
# is the exact one.
area_before=$(black_fraction "$(shot zoom-before)")
key w w w w
poll 5 sees_view "$view_out" "$view_start" || fail "w did not zoom out: $VIEW_FACTS"
area_out=$(black_fraction "$(shot zoom-out)")
fcheck "$area_out < 0.85 * $area_before" || fail "w did not shrink the tower: area $area_before -> $area_out"
log "w zooms out: $VIEW_FACTS; tower area $area_before -> $area_out"

# "s" brings the camera closer again.
key s s s s
poll 5 sees_view "$view_back" "$view_out" || fail "s did not zoom in: $VIEW_FACTS"
log "s zooms in: $VIEW_FACTS"

game_close
log "closed with status 0"
