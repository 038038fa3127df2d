#!/bin/bash
# Polite on the desktop: while its window is hidden the game stops asking for frames and
# its process sleeps; shown again, it plays on with the tower as it was.
# Usage: test_hidden_idle.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

readonly TICKS=$(getconf CLK_TCK)

# cpu_share SECONDS: the game's CPU time (all threads, user and system) over about
# SECONDS of wall time, as a share of one core.
cpu_ticks()
{
    # Fields after the command name in /proc/PID/stat; utime and stime are 14 and 15.
    local stat
    stat=$(<"/proc/$GAME_PID/stat")
    read -r -a fields <<<"${stat##*) }"
    echo $(( fields[11] + fields[12] ))
}
cpu_share()
{
    local t0 c0 t1 c1
    t0=$(now_ms)
    c0=$(cpu_ticks)
    sleep "$1"
    t1=$(now_ms)
    c1=$(cpu_ticks)
    awk -v c="$(( c1 - c0 ))" -v t="$(( t1 - t0 ))" -v hz="$TICKS" 'BEGIN { printf "%.3f", c / hz / (t / 1000) }'
}

game_to_title run
click 1
click 1
poll 10 animates || fail "play does not start"
# Let the start-up tower land, so the picture before hiding is the standing tower.
tower_settled()
{
    black=$(black_fraction "$(shot tower)" 400x300+200+500)
    fcheck "$black > 0.03"
}
poll 10 tower_settled || fail "no tower in play (black share $black)"

visible=$(cpu_share 3)
log "visible: $visible of a core"

xdotool windowunmap --sync "$GAME_WIN"
# The game learns of it through its event queue: wait until a short sample is quiet.
settled()
{
    fcheck "$(cpu_share 0.5) < 0.1"
}
poll 5 settled || fail "the game stays busy while hidden"
hidden=$(cpu_share 3)
log "hidden: $hidden of a core"

xdotool windowmap --sync "$GAME_WIN"
poll 10 animates || fail "play does not resume when the window shows again"
again=$(cpu_share 1)
log "shown again: $again of a core"

fcheck "$visible > 0.25" || fail "the game is not busy while visible ($visible of a core): nothing to compare"
fcheck "$hidden < 0.1" || fail "hidden, the game still uses $hidden of a core"
fcheck "$again > 0.25" || fail "shown again, the game does not draw ($again of a core)"

# The frame after the gap covers all of it; the tower must come through standing.
poll 10 tower_settled || fail "the tower is gone after the window was hidden (black share $black)"
game_close
