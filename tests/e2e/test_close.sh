#!/bin/bash
# Closing the window the way a window manager does (WM_DELETE_WINDOW) ends the game at
# once with status 0 and a silent stderr, on every screen: the title, the instructions,
# and play with its music playing and the tower moving.
# Usage: test_close.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

screen_references

# screen name, clicks to reach it, and how to know it shows
cases=(
    "title        0 shows $TITLE_REF $INSTRUCTIONS_REF"
    "instructions 1 shows $INSTRUCTIONS_REF $TITLE_REF"
    "play         2 animates"
)

for entry in "${cases[@]}"; do
    read -r screen clicks check <<<"$entry"
    read -r -a check <<<"$check"
    game_to_title "$screen"
    for (( i = 0; i < clicks; ++i )); do click 1; done
    poll 10 "${check[@]}" || fail "$screen: the screen did not show"
    closed_at=$(now_ms)
    game_close
    log "$screen: closed with status 0 in $(( $(now_ms) - closed_at )) ms"
done
