#!/bin/bash
# Damaged installations. Without any one of its nine pictures, or without any sound, the
# game still starts and plays (the picture becomes a plain square, the sound silence).
# Without a usable font it cannot show its HUD: it says so in FreeType's words on stderr
# and stops at once with a failure status, without crashing.
# Usage: test_missing_files.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

readonly FONT_MESSAGE="FT_New_Face failed (there is probably a problem with your font file)"

screen_references
white=$WORK/white.miff
convert -size 800x800 xc:white "$white"

# plays_without NAME PATH...: with the files or folders PATH (under res/) gone, the game
# shows the title, then the instructions, each as a white square if its picture is the
# one gone, then plays and takes a click in play.
plays_without()
{
    local name=$1
    shift
    local run=$WORK/$name title=$TITLE_REF instructions=$INSTRUCTIONS_REF path
    stage_res "$run"
    for path in "$@"; do
        rm -rf "${run:?}/res/$path"
        [[ $path == images/titlescreen.tga ]] && title=$white
        [[ $path == images/instructions.tga ]] && instructions=$white
    done
    game_start "$run"
    game_window
    poll 30 shows "$title" "$instructions" || fail "$name: no title screen: $LAST_MATCH"
    click 1
    poll 10 shows "$instructions" "$title" || fail "$name: no instructions: $LAST_MATCH"
    click 1
    poll 10 animates || fail "$name: play does not run"
    click 1
    poll 10 animates || fail "$name: play stopped after a click"
    uniform "$WORK/anim.b.miff" && fail "$name: play draws nothing"
    "$WM_CLOSE" "$GAME_WIN"
    game_wait_exit 3
    (( GAME_STATUS == 0 )) || fail "$name: ended with status $GAME_STATUS"
    log "$name: plays; stderr: $(tr '\n' '|' <"$run/stderr" | head -c 300)"
}

for picture in background titlescreen instructions cloud01 mass_shinyball spring_glurb \
               mass_massdude selector arrow; do
    [[ -f $BUILD/res/images/$picture.tga ]] || fail "no $picture.tga in the build's res/"
    plays_without "no-$picture" "images/$picture.tga"
done
plays_without no-sounds audio

# A font that cannot be opened ends start-up: the exact message, a failure status, no
# signal, within a second of the start.
font_breaks()
{
    local name=$1 run=$WORK/$1
    stage_res "$run"
    local font=$run/res/fonts/Cookies.ttf
    rm -f "$font"
    case $name in
        font-missing) ;;
        font-empty) : >"$font" ;;
        font-garbage) head -c 20000 "$BUILD/res/images/background.tga" >"$font" ;;
    esac
    game_start "$run"
    game_wait_exit 1
    (( GAME_STATUS != 0 && GAME_STATUS < 128 )) || fail "$name: exit status $GAME_STATUS"
    local said
    said=$(cat "$run/stderr")
    [[ $said == "$FONT_MESSAGE" ]] || fail "$name: stderr is '$said'"
    log "$name: status $GAME_STATUS after $GAME_EXIT_MS ms"
}

for name in font-missing font-empty font-garbage; do
    font_breaks "$name"
done
