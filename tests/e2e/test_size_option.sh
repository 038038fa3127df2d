#!/bin/bash
# --size N on a screen of 1600 x 1400: a 1200 x 1200 window shows what an 800 x 800 one
# shows, scaled (the title, and in play the sky, the HUD and the height arrow); sizes
# outside 400 up to what the screen holds, and malformed ones, end the game at once with
# status 2 and one line naming the option and the range.
# Usage: test_size_option.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
E2E_OWN_DISPLAY=1
E2E_SCREEN=1600x1400x24
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
screen_references

# --- Bad values: status 2, one line on stderr, nothing on stdout, no window.
stage_res "$WORK/bad"
bad_values=("399" "0" "-800" "abc" "12x" "" "1e3" "1401" "5000")
for value in "${bad_values[@]}"; do
    game_start "$WORK/bad" --size "$value"
    game_wait_exit 10
    (( GAME_STATUS == 2 )) || fail "--size '$value': status $GAME_STATUS, not 2"
    lines=$(wc -l <"$GAME_DIR/stderr")
    message=$(head -n 1 "$GAME_DIR/stderr")
    (( lines == 1 )) || fail "--size '$value': $lines lines on stderr: $(cat "$GAME_DIR/stderr")"
    [[ $message == *--size*400* ]] || fail "--size '$value': the message names no option and range: $message"
    [[ ! -s $GAME_DIR/stdout ]] || fail "--size '$value': output on stdout"
    log "--size '$value': status 2, '$message'"
done
# Above the screen the message names the screen's limit.
game_start "$WORK/bad" --size 1401
game_wait_exit 10
grep -q "from 400 to 1400" "$GAME_DIR/stderr" || fail "--size 1401: no range up to 1400: $(cat "$GAME_DIR/stderr")"

# play_shots NAME SIDE [OPTION...]: a game of SIDE x SIDE pixels through its title and
# into play; leaves NAME-title.miff and NAME-play.miff in WORK, scaled to 800 x 800.
play_shots()
{
    local name=$1 side=$2 frame
    shift 2
    stage_res "$WORK/$name"
    game_start "$WORK/$name" "$@"
    game_window
    poll 10 window_size_is "$side" "$side" || fail "$name: the window is not ${side}x${side}: $(window_geometry)"
    title_now()
    {
        frame=$(shot "$name-raw")
        convert "$frame" -resize 800x800! "$WORK/$name-title.miff"
        fcheck "$(rmse "$WORK/$name-title.miff" "$TITLE_REF") < 0.08"
    }
    poll 30 title_now || fail "$name: no title screen (rmse $(rmse "$WORK/$name-title.miff" "$TITLE_REF"))"
    xdotool mousemove --window "$GAME_WIN" $(( side / 2 )) $(( side / 2 )) click 1
    sleep 0.5
    xdotool click 1
    poll 5 animates || fail "$name: play does not start"
    sleep 1
    frame=$(shot "$name-raw")
    convert "$frame" -resize 800x800! "$WORK/$name-play.miff"
    window_size_is "$side" "$side" || fail "$name: the window did not keep its size: $(window_geometry)"
    game_close
}

play_shots plain 800
play_shots large 1200 --size 1200
log "title: rmse $(rmse "$WORK/large-title.miff" "$WORK/plain-title.miff") between 1200 scaled and 800"
fcheck "$(rmse "$WORK/large-title.miff" "$WORK/plain-title.miff") < 0.05" || fail "the 1200 title does not match the 800 one"

# Regions of the 800 x 800 view in play: sky nothing else covers, the HUD's two lines,
# the height arrow 50 px in from the right and bottom edges.
readonly SKY=300x120+460+90 HUD=330x80+0+0 ARROW=80x80+710+710
# Balls rain through both, differently: a few tenths of the sky may differ; a wrong part of
# the backdrop, or one drawn at another scale, puts nearly all of it off.
share=$(off_share "$WORK/large-play.miff" "$WORK/plain-play.miff" "$SKY")
fcheck "$share < 0.3" || fail "the sky differs: $share of its pixels"
hud_large=$(edge_fraction "$WORK/large-play.miff" "$HUD")
hud_plain=$(edge_fraction "$WORK/plain-play.miff" "$HUD")
fcheck "$hud_plain > 0.02 && $hud_large > $hud_plain * 0.6 && $hud_large < $hud_plain * 1.6" ||
    fail "the HUD text differs: edges $hud_large at 1200, $hud_plain at 800"
# The arrow is white; the same share of its region is near white at both sizes.
white()
{
    convert "$1[$2]" +repage -colorspace gray -threshold 85% -format '%[fx:mean]' info:
}
arrow_large=$(white "$WORK/large-play.miff" "$ARROW")
arrow_plain=$(white "$WORK/plain-play.miff" "$ARROW")
fcheck "$arrow_plain > 0.1 && $arrow_large > $arrow_plain * 0.6 && $arrow_large < $arrow_plain * 1.6" ||
    fail "the arrow differs: white $arrow_large at 1200, $arrow_plain at 800"
log "play: sky off $share; HUD edges $hud_large / $hud_plain; arrow white $arrow_large / $arrow_plain"
