# Shared helpers of the end-to-end tests: sourced by tests/e2e/test_*.sh and by
# tools/screenshots.sh, never run on its own.
#
# A test calls `e2e_init GAME BUILD-DIR WM-CLOSE-HELPER`, then starts the real game with
# `game_start`, drives it with xdotool and reads the screen back with ImageMagick. It uses
# the X display it is given; without one it starts a private Xvfb on a free number.
# Every wait is a bounded poll; nothing sleeps and hopes.
#
# Pictures are kept as uncompressed MIFF files: encoding a PNG of the dithered sky costs
# seconds on a busy machine, a MIFF a few milliseconds. ImageMagick's display shows them.
#
# Balls rain through the whole sky in play, so checks of the scenery count the share of
# pixels that differ instead of an average.
#
# Screen facts the checks rely on (window pixels, 800 x 800, y down):
# - the title and instruction pictures fill the window exactly;
# - in play the view starts at x -5..5, y 0..10 m, so the 16 x 30 m backdrop shows its
#   middle 10/16 across and its bottom third;
# - the HUD text starts at (10, 33) and (10, 66), white at half opacity;
# - the height arrow's centre sits 50 px from the right and bottom edges, drawn last;
# - the tower is drawn pure black.

set -euo pipefail

readonly E2E_WINDOW_NAME='^Quorbel!$'
readonly E2E_SIZE=800
E2E_BALLS=$(readlink -f "$(dirname "${BASH_SOURCE[0]}")/balls.py")
readonly E2E_BALLS

# Clear colour of the window: (0, 118, 163).
readonly E2E_CLEAR_RGB="0 118 163"

E2E_PIDS=()
E2E_XVFB_PID=""
E2E_FAILED=0

log()
{
    printf '%s %s\n' "$(date +%T.%N | cut -c1-12)" "$*" >&2
}

fail()
{
    E2E_FAILED=1
    log "FAIL: $*"
    exit 1
}

# Float comparison through awk: `fcheck "$a < 0.1"`.
fcheck()
{
    awk "BEGIN { exit !($1) }"
}

now_ms()
{
    echo $(( $(date +%s%N) / 1000000 ))
}

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails after SECONDS.
poll()
{
    local limit=$1
    shift
    local deadline=$(( $(now_ms) + limit * 1000 ))
    while true; do
        if "$@"; then
            return 0
        fi
        if (( $(now_ms) > deadline )); then
            return 1
        fi
        sleep 0.1
    done
}

# e2e_init GAME BUILD-DIR WM-CLOSE-HELPER
e2e_init()
{
    if (( $# < 3 )); then
        echo "usage: $0 PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE" >&2
        exit 2
    fi
    QUORBEL=$(readlink -f "$1")
    BUILD=$(readlink -f "$2")
    WM_CLOSE=$(readlink -f "$3")
    [[ -x $QUORBEL ]] || fail "no game at $QUORBEL"
    [[ -d $BUILD/res ]] || fail "no staged res/ in $BUILD"
    [[ -x $WM_CLOSE ]] || fail "no close helper at $WM_CLOSE"
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorbel-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    # The game writes into the player's folders (the list of own games after --record, F2,
    # F12): a test's go into its work folder, and a test may point them elsewhere.
    export HOME=$WORK/player XDG_DATA_HOME=$WORK/player/.local/share XDG_CONFIG_HOME=$WORK/player/.config \
        XDG_CACHE_HOME=$WORK/player/.cache
    mkdir -p "$HOME"
    # An interrupted test still stops its game and its Xvfb.
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    e2e_display
    log "display $DISPLAY, work folder $WORK"
}

e2e_display()
{
    # A test that starts a window manager, or needs a larger screen, sets E2E_OWN_DISPLAY=1
    # before e2e_init and always gets a server of its own.
    if [[ ${E2E_OWN_DISPLAY:-0} != 1 && -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
        return
    fi
    # -displayfd makes the server pick a free number and report it once it takes clients.
    local fifo=$WORK/displayfd
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$fifo" 2>"$WORK/xvfb.log" &
    E2E_XVFB_PID=$!
    local number=""
    read -r -t 10 number <"$fifo" || true
    [[ -n $number ]] || fail "Xvfb did not start (see $WORK/xvfb.log)"
    export DISPLAY=":$number"
}

e2e_cleanup()
{
    local status=$?
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then
            kill -9 "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    if [[ -n $E2E_XVFB_PID ]]; then
        kill "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_XVFB_PID" 2>/dev/null || true
    fi
    if (( status != 0 || E2E_FAILED )); then
        echo "e2e: screenshots and logs kept in $WORK" >&2
    else
        rm -rf "$WORK"
    fi
}

# ---------------------------------------------------------------------------
# The game

# stage_res DIR: DIR/res mirrors the build's res/ with symbolic links to every file, so a
# test may delete or replace any of them without touching the build.
stage_res()
{
    mkdir -p "$1"
    cp -rs "$BUILD/res" "$1/res"
}

# game_start DIR [OPTION...]: starts the game with DIR as working folder and the options
# given. Sets GAME_PID and GAME_DIR; standard output and error go to DIR/stdout and
# DIR/stderr. SDL's audio driver is E2E_AUDIO (dummy unless set); AUDIODEV passes through.
game_start()
{
    GAME_DIR=$1
    shift
    GAME_WIN=""
    # In a sanitizer build the leak check of a windowed game is test_clean_exit.sh's (it
    # sets LSAN_OPTIONS); the other tests leave it off and look at what they test, while
    # memory errors still end the game with a report.
    # With E2E_COUNT_FRAMES=1 the frames shown are counted into GAME_DIR/frames
    # (frames_shown); in a sanitizer build the counter may come before its runtime.
    local preload=${LD_PRELOAD:-}
    if [[ ${E2E_COUNT_FRAMES:-0} == 1 ]]; then
        [[ -f ${E2E_FRAME_COUNTER:-} ]] || fail "no frame counter (E2E_FRAME_COUNTER='${E2E_FRAME_COUNTER:-}')"
        preload=$E2E_FRAME_COUNTER
    fi
    (cd "$GAME_DIR" && SDL_AUDIODRIVER=${E2E_AUDIO:-dummy} LSAN_OPTIONS=${LSAN_OPTIONS:-detect_leaks=0} \
        LD_PRELOAD=$preload QUORBEL_FRAME_COUNT=$GAME_DIR/frames \
        ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
        exec "$QUORBEL" "$@") \
        >"$GAME_DIR/stdout" 2>"$GAME_DIR/stderr" &
    GAME_PID=$!
    GAME_START_MS=$(now_ms)
    E2E_PIDS+=("$GAME_PID")
}

# game_window: waits for the game's window to be mapped and sets GAME_WIN.
game_window()
{
    GAME_WIN=$(timeout 30 xdotool search --sync --onlyvisible --pid "$GAME_PID" --name "$E2E_WINDOW_NAME" \
        2>/dev/null | head -n 1) || true
    [[ -n $GAME_WIN ]] || fail "no visible window named Quorbel! (stderr: $(head -c 500 "$GAME_DIR/stderr"))"
}

# frames_shown: the frames the game has shown so far (started with E2E_COUNT_FRAMES=1).
frames_shown()
{
    local n=0
    [[ -s $GAME_DIR/frames ]] && read -r n <"$GAME_DIR/frames"
    echo "${n:-0}"
}

game_alive()
{
    kill -0 "$GAME_PID" 2>/dev/null
}

# game_wait_exit SECONDS: waits for the game to end; sets GAME_STATUS and GAME_EXIT_MS
# (milliseconds since game_start). Fails if it is still running after SECONDS.
game_wait_exit()
{
    poll "$1" eval '! game_alive' || fail "the game still runs $1 s later"
    GAME_EXIT_MS=$(( $(now_ms) - GAME_START_MS ))
    GAME_STATUS=0
    wait "$GAME_PID" || GAME_STATUS=$?
}

# game_close: closes the window as a window manager does and expects the process to end
# at once with status 0 and without a word on stderr.
game_close()
{
    "$WM_CLOSE" "$GAME_WIN" || fail "could not send WM_DELETE_WINDOW to $GAME_WIN"
    game_wait_exit 3
    (( GAME_STATUS == 0 )) || fail "closing the window ended the game with status $GAME_STATUS"
    game_quiet_stderr
}

# The game writes nothing on stderr when all its files are fine.
game_quiet_stderr()
{
    if [[ -s $GAME_DIR/stderr ]]; then
        fail "unexpected output on stderr: $(head -c 800 "$GAME_DIR/stderr")"
    fi
}

# window_geometry: prints "X Y WIDTH HEIGHT" of the game window.
window_geometry()
{
    local info
    info=$(xwininfo -id "$GAME_WIN") || return 1
    awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
         /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
         END { print x, y, w, h }' <<<"$info"
}

window_is_full_size()
{
    local x y w h
    read -r x y w h < <(window_geometry)
    [[ $w == "$E2E_SIZE" && $h == "$E2E_SIZE" ]]
}

# The window stays 800 x 800 over five checks in a row, 0.1 s apart.
window_settled_full_size()
{
    local i
    for i in 1 2 3 4 5; do
        window_is_full_size || return 1
        sleep 0.1
    done
}

# request_resize: asks for 640 x 480, as a user dragging the border would, and waits
# until the game has put its window back to 800 x 800. The game sees the request only
# after every input event sent before it, so this also shows those were handled.
request_resize()
{
    xdotool windowsize "$GAME_WIN" 640 480
    poll 5 window_settled_full_size || fail "the window did not return to 800x800: $(window_geometry)"
}

# xdo ARGS...: xdotool. Without a window manager the focus is PointerRoot, which xdotool
# reports as a server bug on every key and click; they still reach the window.
xdo()
{
    xdotool "$@" 2> >(grep -v XGetInputFocus >&2)
}

# click [BUTTON]: one press and release with the pointer at the window's centre.
click()
{
    xdo mousemove --window "$GAME_WIN" 400 400 click "${1:-1}"
}

# key KEY...: key presses sent to the game window.
key()
{
    local k
    for k in "$@"; do
        xdo key --window "$GAME_WIN" "$k"
    done
}

# balls WHAT ARGS...: tests/e2e/balls.py on a fresh shot of the window.
balls()
{
    local what=$1 full
    shift
    full=$(shot balls)
    convert "$full" "$WORK/balls.ppm"
    /usr/bin/python3 "$E2E_BALLS" "$what" "$WORK/balls.ppm" "$@"
}

# headless FILE: the game replays a recording headless. In a sanitizer build a leak
# fails it as any memory error does.
headless()
{
    "$QUORBEL" --replay "$1" --headless
}

# ---------------------------------------------------------------------------
# A window manager

# wm_start [CONFIG-FILE]: starts openbox (with that rc.xml) on the test's display and
# waits until it manages windows. Sets E2E_WM_PID.
wm_start()
{
    openbox --sm-disable ${1:+--config-file "$1"} >"$WORK/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    E2E_PIDS+=("$E2E_WM_PID")
    poll 10 eval 'wmctrl -m >/dev/null 2>&1' || fail "openbox did not start (see $WORK/openbox.log)"
    # openbox names itself before it announces the work area; a game started in between
    # would see the whole screen.
    poll 10 eval 'xprop -root -notype _NET_WORKAREA 2>/dev/null | grep -q "= [0-9]"' ||
        fail "openbox announced no work area (see $WORK/openbox.log)"
}

# e2e_new_screen WIDTHxHEIGHT: stops the test's window manager and its own Xvfb and
# starts a fresh Xvfb of that size in their place (for tests that try several screens).
e2e_new_screen()
{
    if [[ -n ${E2E_WM_PID:-} ]]; then
        kill "$E2E_WM_PID" 2>/dev/null || true
        wait "$E2E_WM_PID" 2>/dev/null || true
        E2E_WM_PID=""
    fi
    if [[ -n $E2E_XVFB_PID ]]; then
        kill "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_XVFB_PID" 2>/dev/null || true
        E2E_XVFB_PID=""
    fi
    rm -f "$WORK/displayfd"
    E2E_SCREEN="${1}x24"
    E2E_OWN_DISPLAY=1
    e2e_display
}

# wm_state: the window's _NET_WM_STATE atoms, as the window manager set them.
wm_state()
{
    xprop -id "$GAME_WIN" _NET_WM_STATE
}

# window_size_is WIDTH HEIGHT
window_size_is()
{
    local x y w h
    read -r x y w h < <(window_geometry)
    [[ $w == "$1" && $h == "$2" ]]
}

# ---------------------------------------------------------------------------
# Screenshots and regions. Geometries are ImageMagick's WxH+X+Y in window pixels.

# shot NAME: the window's area of the whole screen, as WORK/NAME.miff. Prints the path.
shot()
{
    local x y w h out=$WORK/$1.miff
    read -r x y w h < <(window_geometry)
    import -silent -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
    echo "$out"
}

# mean_rgb FILE GEOMETRY: prints the region's mean colour as three integers 0..255.
mean_rgb()
{
    convert "$1" -crop "$2" +repage \
        -format '%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]' info:
}

# rmse A B [GEOMETRY]: root mean square difference of two pictures (or of one region of
# both), 0 for equal, 1 for black against white.
rmse()
{
    local a=$1 b=$2
    if (( $# > 2 )); then
        a="$1[$3]"
        b="$2[$3]"
    fi
    local out
    out=$(compare -metric RMSE "$a" "$b" null: 2>&1) || true
    [[ $out =~ \(([0-9.e+-]+)\) ]] || fail "compare failed: $out"
    echo "${BASH_REMATCH[1]}"
}

# off_share A B GEOMETRY: the share of the region's pixels whose brightness differs by
# more than 2 % between the two pictures. A few balls passing through cost a few
# percent; a wrong part of the backdrop puts nearly every pixel off.
off_share()
{
    convert "$1[$3]" "$2[$3]" -compose difference -composite -colorspace gray -threshold 2% \
        -format '%[fx:mean]' info:
}

# black_fraction FILE [GEOMETRY]: the share of pixels whose every channel is below 3 %:
# the tower's pure black, which no picture of the scenery uses.
black_fraction()
{
    local file=$1
    [[ $# -gt 1 ]] && file="$1[$2]"
    convert "$file" +repage -separate -evaluate-sequence max -threshold 3% -negate -format '%[fx:mean]' info:
}

# edge_fraction FILE GEOMETRY: the share of pixels on a sharp edge (a step of more than
# 15 % in brightness within one pixel): text has many, sky and soft clouds none.
edge_fraction()
{
    convert "$1" -crop "$2" +repage -colorspace gray -morphology Edge Square:1 -threshold 15% \
        -format '%[fx:mean]' info:
}

# uniform FILE: true when the whole picture is one colour (nothing drawn, or cleared only).
uniform()
{
    fcheck "$(convert "$1" -format '%[fx:standard_deviation]' info:) < 0.002"
}

# reference_screen PICTURE NAME: the picture scaled to fill the window, as WORK/NAME.miff.
reference_screen()
{
    local out=$WORK/$2.miff
    convert "$BUILD/res/images/$1" -alpha off -resize "${E2E_SIZE}x${E2E_SIZE}!" "$out"
    echo "$out"
}

# reference_view CAMERA-Y HALF-EXTENT NAME: the part of the backdrop picture that a view
# centred on (0, CAMERA-Y) m, HALF-EXTENT m each way, shows; as WORK/NAME.miff. The
# backdrop spans x -8..8 and y 0..30 m; it is first scaled to 100 px per meter so the
# crop falls on whole pixels.
reference_view()
{
    local out=$WORK/$3.miff geometry
    geometry=$(awk -v cy="$1" -v h="$2" 'BEGIN {
        side = int(200 * h + 0.5)
        printf "%dx%d+%d+%d", side, side, int(100 * (8 - h) + 0.5), int(100 * (30 - cy - h) + 0.5) }')
    convert "$BUILD/res/images/background.tga" -alpha off -resize 1600x3000! \
        -crop "$geometry" +repage -resize "${E2E_SIZE}x${E2E_SIZE}!" "$out"
    echo "$out"
}

# screen_references: TITLE_REF and INSTRUCTIONS_REF, the two screen pictures as the
# window should show them.
screen_references()
{
    TITLE_REF=$(reference_screen titlescreen.tga title-ref)
    INSTRUCTIONS_REF=$(reference_screen instructions.tga instructions-ref)
}

# game_to_title NAME [OPTION...]: a game in WORK/NAME with the whole of res/, started with
# the options given, up to its title screen.
game_to_title()
{
    [[ -n ${TITLE_REF:-} ]] || screen_references
    stage_res "$WORK/$1"
    game_start "$WORK/$1" "${@:2}"
    game_window
    poll 30 shows "$TITLE_REF" "$INSTRUCTIONS_REF" || fail "$1: no title screen: $LAST_MATCH"
}

# game_to_play NAME [OPTION...]: as game_to_title, then two clicks into play, which moves.
game_to_play()
{
    game_to_title "$@"
    click 1
    click 1
    poll 5 animates || fail "$1: play does not start after the second click"
}

# replays_alike RECORDING RECORDED-MS SPEED: the recording of a game that ran RECORDED-MS
# replays headless to every digest without a word on stderr (its summary in HEADLESS),
# and in the window at SPEED (a whole number) times its pace ends on the same line. The
# window replay is left on its last frame.
replays_alike()
{
    HEADLESS=$(headless "$1" 2>"$WORK/headless.err") ||
        fail "$(basename "$1") does not replay headless: $(cat "$WORK/headless.err")"
    [[ ! -s $WORK/headless.err ]] || fail "headless replay said: $(cat "$WORK/headless.err")"
    log "headless: $HEADLESS"
    stage_res "$WORK/replay"
    game_start "$WORK/replay" --replay "$1" --speed "$3"
    game_window
    poll $(( $2 / ($3 * 1000) + 30 )) test -s "$WORK/replay/stdout" || fail "the window replay did not reach its end"
    [[ $(cat "$WORK/replay/stdout") == "$HEADLESS" ]] ||
        fail "the window replay ended on '$(cat "$WORK/replay/stdout")', headless on '$HEADLESS'"
    log "the window replay ended on the same line"
}

# matches PICTURE REFERENCE OTHER: PICTURE matches REFERENCE closely and OTHER clearly less.
matches()
{
    local near far
    near=$(rmse "$1" "$2")
    far=$(rmse "$1" "$3")
    LAST_MATCH="rmse $near to $(basename "$2"), $far to $(basename "$3")"
    fcheck "$near < 0.08 && $far > $near * 2"
}

# shows REFERENCE OTHER: the window matches REFERENCE closely and OTHER clearly less.
shows()
{
    matches "$(shot showing)" "$1" "$2"
}

# frozen: two shots a second apart are one picture. Sets FROZEN_SHOT and FROZEN_FACTS.
frozen()
{
    local a b difference
    a=$(shot frozen.a)
    sleep 1
    b=$(shot frozen.b)
    difference=$(rmse "$a" "$b")
    FROZEN_SHOT=$b
    FROZEN_FACTS="RMSE $difference a second apart"
    fcheck "$difference == 0"
}

# animates: two shots 0.3 s apart differ (play moves; the title and instructions do not).
animates()
{
    local a b
    a=$(shot anim.a)
    sleep 0.3
    b=$(shot anim.b)
    fcheck "$(rmse "$a" "$b") > 0.002"
}
