#!/bin/sh
# Installs the game's .deb on this machine with apt, starts the game from the
# installed launcher on a private X display, and removes the package again.
# It changes the system and needs root (or sudo without a password), so .ci/run
# runs it and plain ctest does not.
# Usage: tests/package/test_deb.sh [quorbel_VERSION_ARCH.deb]   (default: tools/package.sh builds one)
set -eu
self=$(readlink -f "$0")
deb=""
if [ $# -gt 0 ]; then deb=$(readlink -f "$1"); fi
cd "$(dirname "$self")/../.."
repo=$(pwd)

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
else
    echo "test_deb: skipped: installing a package needs root or sudo"
    exit 0
fi

# A private X server, so nothing opens on a desktop and no other window is found.
if [ -z "${QUORBEL_DEB_TEST_XVFB:-}" ]; then
    ./tools/setup.sh
    QUORBEL_DEB_TEST_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x1024x24 -noreset" "$self" ${deb:+"$deb"}
fi

if [ -z "$deb" ]; then deb=$(./tools/package.sh); fi
echo "test_deb: $deb"

# apt reads the file as its own unprivileged user, so the folder must be readable.
tmp=$(mktemp -d)
chmod 755 "$tmp"
cp "$deb" "$tmp/"
pid=""
installed=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    if [ -n "$installed" ]; then
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quorbel >/dev/null 2>&1 || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

. "$(dirname "$self")/checks.sh"

picture_on_screen() {
    # A drawn title screen has many colours; missing pictures draw as flat quads,
    # and a game that failed to start draws nothing at all.
    import -silent -window "$1" "$tmp/shot.png" &&
        colours=$(identify -format '%k' "$tmp/shot.png") &&
        echo "$colours colours" && test "$colours" -gt 200
}

wait_for_picture() {
    # Bounded poll: the first frames come right after the window maps.
    for _ in $(seq 50); do
        if picture_on_screen "$1"; then return 0; fi
        sleep 0.2
    done
    return 1
}

cd "$tmp"
installed=yes
if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y ./quorbel_*.deb >"$tmp/apt.log" 2>&1; then
    cat "$tmp/apt.log"
    echo "test_deb: apt-get install failed"
    exit 1
fi

check "package is installed" sh -c 'dpkg-query -W -f="\${Status}" quorbel | grep -qx "install ok installed"'
check "launcher is on the PATH" test "$(command -v quorbel)" = /usr/bin/quorbel
check "font link resolves to fonts-quicksand" \
    test "$(readlink -f /usr/share/quorbel/res/fonts/Cookies.ttf)" = /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf
check "menu entry installed" desktop-file-validate /usr/share/applications/io.github.quorbel.Quorbel.desktop
check "manual page installed" sh -c 'MANWIDTH=80 man 6 quorbel | grep -q CONTROLS'

# Start it as a person would: by name, from a folder that holds no res/.
mkdir "$tmp/home"
cd "$tmp/home"
SDL_AUDIODRIVER=dummy quorbel >"$tmp/game.log" 2>&1 &
pid=$!
cd "$repo"
window=$(timeout 20 xdotool search --sync --name '^Quorbel!$' | head -n 1 || true)
check "window \"Quorbel!\" appears" test -n "$window"
check "game runs in its data folder" test "$(readlink "/proc/$pid/cwd")" = /usr/share/quorbel
check "launcher hands over to the game" test "$(readlink "/proc/$pid/exe")" = /usr/libexec/quorbel/quorbel
if [ -n "$window" ]; then
    check "title screen is drawn" wait_for_picture "$window"
fi
check "game still running" kill -0 "$pid"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
if [ "$failed" -gt 0 ]; then
    echo "game output:"
    sed 's/^/    /' "$tmp/game.log"
fi

check "package removes cleanly" $SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y quorbel
installed=""
check "launcher gone" test ! -e /usr/bin/quorbel
check "data folder gone" test ! -e /usr/share/quorbel

finish "test_deb"
